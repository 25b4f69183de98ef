// The window-free rules of a run's outputs and rows: file names compared as Windows compares
// them, the numbered names "a(2).jpg", the names a run hands out and gives back, the walk through
// a list whose rows come and go, and the end message that names the pictures not written.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "convert/output_names.h"
#include "convert/row_walk.h"
#include "convert/run_messages.h"
#include "convert/run_rules.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
        hex += ' ';
    }
    return hex;
}

// ---------------------------------------------------------------------------------------------
// Names compared as Windows compares them.

struct SameNameCase {
    const char* name;
    std::string a, b;
    bool same;
};

TEST(FileNames, AreComparedIgnoringCaseCharacterByCharacter) {
    const std::vector<SameNameCase> cases = {
        {"ASCII letters", "Photo.JPG", "photo.jpg", true},
        {"different names", "a.jpg", "b.jpg", false},
        {"a prefix is not the name", "a.jpg", "a.jpgx", false},
        {"full-width letters", "\xA3\xC1.jpg" /* Ａ */, "\xA3\xE1.jpg" /* ａ */, true},
        {"Greek", "\xA6\xA1.png" /* Α */, "\xA6\xC1.png" /* α */, true},
        {"Cyrillic, with ё", "\xA7\xA7.png" /* Ё */, "\xA7\xD7.png" /* ё */, true},
        {"Roman numerals", "\xA2\xF1.png" /* Ⅰ */, "\xA2\xA1.png" /* ⅰ */, true},
        {"Chinese", "照片.jpg", "照片.JPG", true},
        {"different Chinese", "照片.jpg", "相片.jpg", false},
        // 乤 is 81 61 and 丄 is 81 41: their trail bytes are the codes of "a" and "A".
        {"a trail byte is no letter", "\x81\x61.jpg", "\x81\x41.jpg", false},
        {"a letter after a double-byte character",
         "\x81\x81"
         "a.jpg",
         "\x81\x81"
         "A.jpg",
         true},
    };
    for (const SameNameCase& c : cases) {
        EXPECT_EQ(c.same, IsSameFileName(c.a, c.b)) << c.name;
        EXPECT_EQ(c.same, IsSameFileName(c.b, c.a)) << c.name << " (turned round)";
    }
}

// Every character of code page 936 is folded as Windows folds it when it compares file names
// (its upper-case table, as CompareStringOrdinal ignoring case uses it): a character whose upper
// case exists in the code page becomes that character, every other one stays as it is.
TEST(FileNames, TheFoldAgreesWithWindowsForEveryCharacterOfCodePage936) {
    int letters = 0;
    auto check = [&](const std::string& bytes) {
        WCHAR wide[4] = {};
        const int units = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(),
                                              static_cast<int>(bytes.size()), wide, 4);
        if (units != 1) return;  // not a character of the code page
        WCHAR upper[2] = {wide[0], 0};
        CharUpperBuffW(upper, 1);
        ASSERT_EQ(CSTR_EQUAL, CompareStringOrdinal(wide, 1, upper, 1, TRUE)) << Hex(bytes);
        std::string expected = bytes;
        if (upper[0] != wide[0]) {
            char encoded[4] = {};
            BOOL lost = FALSE;
            // Without best fit: an upper case the code page lacks must not come back as the
            // nearest ASCII letter.
            const int length = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, upper, 1, encoded,
                                                   sizeof encoded, nullptr, &lost);
            if (!lost && length > 0) {
                expected.assign(encoded, static_cast<std::size_t>(length));
                ++letters;
            }
        }
        EXPECT_EQ(Hex(expected), Hex(FileNameKey(bytes))) << "character " << Hex(bytes);
    };
    for (int c = 0; c < 0x80; ++c) check(std::string(1, static_cast<char>(c)));
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    // a..z and the 93 double-byte letters with an upper case.
    EXPECT_EQ(26 + 93, letters);
}

struct NumberedCase {
    const char* name;
    std::string fileName;
    int number;
    std::string expected;
};

TEST(FileNames, TheNumberGoesBeforeTheExtension) {
    const std::vector<NumberedCase> cases = {
        {"plain", "a.jpg", 2, "a(2).jpg"},
        {"two digits", "a.jpg", 10, "a(10).jpg"},
        {"before the last dot only", "a.b.jpg", 3, "a.b(3).jpg"},
        {"no dot: at the end", "README", 2, "README(2)"},
        {"a name of its extension only", ".png", 2, "(2).png"},
        {"Chinese", "照片.jpg", 2, "照片(2).jpg"},
        {"already numbered", "a(2).jpg", 2, "a(2)(2).jpg"},
    };
    for (const NumberedCase& c : cases) {
        EXPECT_EQ(c.expected, NumberedFileName(c.fileName, c.number)) << c.name;
    }
}

TEST(FileNames, TheOutputNameReplacesTheLastExtension) {
    EXPECT_EQ("a.b.jpg", OutputFileName("a.b.png", "jpg"));
    EXPECT_EQ("README.png", OutputFileName("README", "png"));
    EXPECT_EQ("x.tif", OutputFileName("x.tif", ""));
    EXPECT_EQ("C:\\out\\a.b.jpg", OutputPath("C:\\out\\", "a.b.png", "jpg"));
}

// ---------------------------------------------------------------------------------------------
// The names a run hands out.

// One step of a run: a picture asks for a name (and is or is not written), or a name is given
// back.
struct NameStep {
    std::string wanted;
    std::string handed;
    bool written = true;  // false: the name is given back once the picture failed
};

struct NameBookCase {
    const char* name;
    std::vector<std::string> protectedNames;  // names of pictures the run reads
    std::vector<NameStep> steps;
};

TEST(OutputNameBook, HandsOutTheFirstFreeName) {
    const std::vector<NameBookCase> cases = {
        {"different names", {}, {{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}}},
        {"one name twice", {}, {{"a.jpg", "a.jpg"}, {"a.jpg", "a(2).jpg"}}},
        {"one name four times",
         {},
         {{"a.jpg", "a.jpg"}, {"a.jpg", "a(2).jpg"}, {"a.jpg", "a(3).jpg"}, {"a.jpg", "a(4).jpg"}}},
        {"in other letter case: numbered from its own spelling",
         {},
         {{"a.jpg", "a.jpg"}, {"a.jpg", "a(2).jpg"}, {"A.JPG", "A(3).JPG"}}},
        {"a numbered name taken by a picture of that name",
         {},
         {{"a(2).jpg", "a(2).jpg"}, {"a.jpg", "a.jpg"}, {"a.jpg", "a(3).jpg"}}},
        {"a name given back is free again",
         {},
         {{"a.jpg", "a.jpg", false}, {"a.jpg", "a.jpg"}, {"a.jpg", "a(2).jpg"}}},
        {"a numbered name given back is handed out again",
         {},
         {{"a.jpg", "a.jpg"}, {"a.jpg", "a(2).jpg", false}, {"a.jpg", "a(2).jpg"}}},
        {"a protected name is passed over", {"a.jpg"}, {{"a.jpg", "a(2).jpg"}}},
        {"protected in other letter case", {"A.JPG", "a(2).JPG"}, {{"a.jpg", "a(3).jpg"}}},
        {"protected and held names together",
         {"a(2).jpg"},
         {{"a.jpg", "a.jpg"}, {"a.jpg", "a(3).jpg"}, {"a.jpg", "a(4).jpg"}}},
        {"a name without an extension", {}, {{"README", "README"}, {"readme", "readme(2)"}}},
    };
    for (const NameBookCase& c : cases) {
        OutputNameBook book;
        auto isProtected = [&](const std::string& name) {
            return std::any_of(c.protectedNames.begin(), c.protectedNames.end(),
                               [&](const std::string& p) { return IsSameFileName(p, name); });
        };
        int step = 0;
        for (const NameStep& s : c.steps) {
            ++step;
            const std::string handed = book.Claim(s.wanted, isProtected);
            EXPECT_EQ(s.handed, handed) << c.name << ", step " << step;
            EXPECT_TRUE(book.Holds(handed)) << c.name << ", step " << step;
            if (!s.written) {
                book.Release(handed);
                EXPECT_FALSE(book.Holds(handed)) << c.name << ", step " << step;
            }
        }
    }
}

TEST(OutputNameBook, AsksAboutEachNameInTurnUntilOneIsFree) {
    OutputNameBook book;
    std::vector<std::string> asked;
    const std::string handed = book.Claim("p.png", [&](const std::string& name) {
        asked.push_back(name);
        return asked.size() < 3;
    });
    EXPECT_EQ("p(3).png", handed);
    EXPECT_EQ((std::vector<std::string>{"p.png", "p(2).png", "p(3).png"}), asked);
}

// ---------------------------------------------------------------------------------------------
// The walk through rows that come and go.

// A list of keyed rows that a case changes between the rows it hands out.
class FakeRows : public KeyedRows {
  public:
    explicit FakeRows(std::vector<Key> keys) : keys_(std::move(keys)) {}
    int Count() const override { return static_cast<int>(keys_.size()); }
    Key KeyAt(int row) const override { return keys_[static_cast<std::size_t>(row)]; }
    int RowWithKey(Key key) const override {
        auto found = std::find(keys_.begin(), keys_.end(), key);
        return found == keys_.end() ? -1 : static_cast<int>(found - keys_.begin());
    }
    void Remove(Key key) { keys_.erase(std::find(keys_.begin(), keys_.end(), key)); }
    void Append(Key key) { keys_.push_back(key); }
    void Clear() { keys_.clear(); }

  private:
    std::vector<Key> keys_;
};

struct WalkCase {
    const char* name;
    std::vector<KeyedRows::Key> rows;
    // Runs after the picture with this key was handed out, while it is at hand.
    KeyedRows::Key atKey;
    std::function<void(FakeRows&)> change;
    std::vector<KeyedRows::Key> handed;  // the keys handed out, in order
};

TEST(RowWalk, HandsOutEveryListedRowOnceInListOrder) {
    const std::vector<WalkCase> cases = {
        {"nothing changes", {1, 2, 3, 4}, 0, [](FakeRows&) {}, {1, 2, 3, 4}},
        {"the first row removed while it is at hand",
         {1, 2, 3, 4},
         1,
         [](FakeRows& r) { r.Remove(1); },
         {1, 2, 3, 4}},
        {"the first row removed later",
         {1, 2, 3, 4},
         3,
         [](FakeRows& r) { r.Remove(1); },
         {1, 2, 3, 4}},
        {"the row at hand removed",
         {1, 2, 3, 4},
         2,
         [](FakeRows& r) { r.Remove(2); },
         {1, 2, 3, 4}},
        {"a row in the middle removed before it is reached",
         {1, 2, 3, 4},
         2,
         [](FakeRows& r) { r.Remove(3); },
         {1, 2, 4}},
        {"the last row removed", {1, 2, 3, 4}, 2, [](FakeRows& r) { r.Remove(4); }, {1, 2, 3}},
        {"every row done so far removed",
         {1, 2, 3, 4},
         2,
         [](FakeRows& r) {
             r.Remove(1);
             r.Remove(2);
         },
         {1, 2, 3, 4}},
        {"a row added", {1, 2, 3}, 2, [](FakeRows& r) { r.Append(9); }, {1, 2, 3, 9}},
        {"a row added while the last is at hand",
         {1, 2, 3},
         3,
         [](FakeRows& r) { r.Append(9); },
         {1, 2, 3, 9}},
        {"one removed and one added",
         {1, 2, 3},
         2,
         [](FakeRows& r) {
             r.Remove(1);
             r.Append(9);
         },
         {1, 2, 3, 9}},
        {"every row removed", {1, 2, 3}, 1, [](FakeRows& r) { r.Clear(); }, {1}},
        {"every row removed, then new ones added",
         {1, 2, 3},
         2,
         [](FakeRows& r) {
             r.Clear();
             r.Append(7);
             r.Append(8);
         },
         {1, 2, 7, 8}},
        {"a row without a key is not the list's", {1, 0, 2}, 0, [](FakeRows&) {}, {1, 2}},
        {"no rows", {}, 0, [](FakeRows&) {}, {}},
    };
    for (const WalkCase& c : cases) {
        FakeRows rows(c.rows);
        RowWalk walk;
        std::vector<KeyedRows::Key> handed;
        while (const std::optional<int> row = walk.Next(rows)) {
            handed.push_back(rows.KeyAt(*row));
            if (handed.back() == c.atKey) c.change(rows);
            if (handed.size() > 20) break;  // a walk that never ends fails below
        }
        EXPECT_EQ(c.handed, handed) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The end message.

std::vector<std::string> PictureNames(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("图" + std::to_string(i) + ".png");
    return names;
}

TEST(RunFinishedMessage, NamesUpToTenPicturesNotWrittenThenAnEllipsis) {
    struct Case {
        int notWritten;
        std::string expected;
    };
    const std::string head = "全部处理完毕\r\n其中 ";
    const std::string tail = " 张图片未能转换，详见处理记录";
    std::string ten;
    for (const std::string& name : PictureNames(10)) ten += "\r\n" + name;
    const std::vector<Case> cases = {
        {0, "全部处理完毕"},
        {1, head + "1" + tail + "\r\n图1.png"},
        {10, head + "10" + tail + ten},
        {11, head + "11" + tail + ten + "\r\n……"},
        {25, head + "25" + tail + ten + "\r\n……"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, RunFinishedMessage(PictureNames(c.notWritten)))
            << c.notWritten << " not written";
    }
}

TEST(RunMessages, SavedAsLineNamesTheOutput) {
    EXPECT_EQ("另存为:a(2).jpg", SavedAsLine("a(2).jpg"));
}

}  // namespace
