// What a run writes and reports when pictures share an output name, when rows of the list come
// and go under it, and when pictures are not written: through the real main window, its start
// button, its progress lines and its end message.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/main_window_harness.h"
#include "tests/support/modal_recorder.h"
#include "tests/support/run_support.h"

using testing_support::Decode;
using testing_support::Decoded;
using testing_support::FilesIn;
using testing_support::ReadFileBytes;
using testing_support::RecordedMessageTexts;
using testing_support::WriteFileBytes;

namespace {

// The three colours the cases draw with; Named maps decoded pixels back to these names within a
// tolerance.
constexpr gdip::ARGB kRed = 0xFFE02020;
constexpr gdip::ARGB kGreen = 0xFF20C020;
constexpr gdip::ARGB kBlue = 0xFF2040C0;

// Fixture for runs through the real main window. Its SetUp calls the base SetUp and then Fresh,
// and each looping test calls Fresh again before every case. The helpers are public so the cases'
// arrange lambdas can list pictures, pick an output format and read back what the run wrote.
class RunOutputsTest : public testing_support::RunWindowTest {
  public:  // the cases' lambdas arrange the window through the fixture
    void SetUp() override {
        // If the base SetUp fails fatally, this returns before Fresh runs on a window that may not
        // exist.
        ASSERT_NO_FATAL_FAILURE(RunWindowTest::SetUp());
        Fresh();
    }

    // Ticks the convert-format box first, so the chosen format item applies to the run.
    void ConvertTo(const std::string& formatItem) {
        Check("选择框_转换格式");
        Select("组合框_新格式", formatItem);
    }

    // A second folder under the data path, ending in a backslash so file names can be appended. It
    // lets a case list two pictures with the same file name.
    std::string OtherFolder() const { return data_->Path() + "别处\\"; }

    // A picture of one colour in the second pictures folder, listed.
    void AddOtherPicture(const std::string& name, gdip::ARGB colour) {
        // The return value is ignored, so calling this again once the folder exists does no harm.
        CreateDirectoryA(OtherFolder().c_str(), nullptr);
        testing_support::WriteSolidPicture(OtherFolder() + name, 24, 16, colour);
        AddRow(OtherFolder(), name);
    }

    // A file named like a picture that no decoder reads.
    void AddUnreadable(const std::string& name) {
        // The extension gets it listed like a picture; the run then logs a load failure for it and
        // names it in the end message.
        WriteFileBytes(Picture(name), "not a picture");
        AddRow(PicturesFolder(), name);
    }

    // The files a folder holds, sorted, and the colour in the middle of each.
    std::map<std::string, std::string> ColoursIn(const std::string& folder) {
        std::map<std::string, std::string> colours;
        for (const std::string& name : FilesIn(folder)) {
            const Decoded picture = Decode(folder + name);
            // A file that Decode cannot read gives empty pixels and is recorded as "none" rather
            // than failing the test. Otherwise the middle pixel is sampled: for a 24×16 output
            // that is (12, 8).
            colours[name] = picture.pixels.empty()
                                ? "none"
                                : Named(picture.At(picture.width / 2, picture.height / 2));
        }
        return colours;
    }

    // The nearest of the three colours the cases draw with.
    static std::string Named(gdip::ARGB colour) {
        // The first known colour within kPixelTolerance wins. Any other colour falls through to
        // ColourText, so a mismatch shows the actual value. JPEG outputs are lossy, hence the
        // tolerance.
        const std::pair<const char*, gdip::ARGB> known[] = {
            {"red", kRed}, {"green", kGreen}, {"blue", kBlue}};
        for (const auto& [name, value] : known) {
            if (imaging_test::ChannelDistance(colour, value) <= testing_support::kPixelTolerance)
                return name;
        }
        return testing_support::ColourText(colour);
    }
};

// ---------------------------------------------------------------------------------------------
// Outputs of one run never replace each other.

struct NameCase {
    const char* name;
    std::function<void(RunOutputsTest&)> arrange;
    std::vector<std::string> lines;
    // The output folder's files afterwards, with the colour each holds.
    std::map<std::string, std::string> outputs;
    // The end message when every picture is written; cases with failures give the longer text.
    std::string message = "全部处理完毕";
};

TEST_F(RunOutputsTest, PicturesThatShareAnOutputNameAreWrittenUnderNumberedNames) {
    const std::vector<NameCase> cases = {
        {"a.png and a.jpg to JPG",
         [](RunOutputsTest& t) {
             // Both pictures want a.jpg. The first listed gets it, and the second gets a(2).jpg
             // plus a saved-as line.
             t.AddPicture("a.png", 24, 16, kRed);
             t.AddPicture("a.jpg", 24, 16, kBlue, kFormatJpeg);
             t.ConvertTo("JPG");
         },
         {"正在处理:a.png", "正在处理:a.jpg", "另存为:a(2).jpg", "处理完毕"},
         {{"a.jpg", "red"}, {"a(2).jpg", "blue"}}},
        {"the same file listed twice",
         [](RunOutputsTest& t) {
             t.AddPicture("a.png", 24, 16, kGreen);
             t.AddRow(t.PicturesFolder(), "a.png");
             t.ConvertTo("PNG");
         },
         {"正在处理:a.png", "正在处理:a.png", "另存为:a(2).png", "处理完毕"},
         {{"a.png", "green"}, {"a(2).png", "green"}}},
        {"three pictures, one name, in other letter case",
         [](RunOutputsTest& t) {
             // Names collide regardless of letter case. P.BMP's numbered name keeps its own stem,
             // "P(2)". p.gif, from the other folder, finds p.jpg and P(2).jpg both taken and gets
             // p(3).jpg.
             t.AddPicture("p.png", 24, 16, kRed);
             t.AddPicture("P.BMP", 24, 16, kGreen, kFormatBmp);
             t.AddOtherPicture("p.gif", kBlue);
             t.ConvertTo("JPG");
         },
         {"正在处理:p.png", "正在处理:P.BMP", "另存为:P(2).jpg", "正在处理:p.gif",
          "另存为:p(3).jpg", "处理完毕"},
         {{"p.jpg", "red"}, {"P(2).jpg", "green"}, {"p(3).jpg", "blue"}}},
        {"a numbered name another picture is called by",
         [](RunOutputsTest& t) {
             // a(2).png's own output is a(2).png. So the third picture, after a.png takes a.png,
             // must skip a(2) and use a(3).
             t.AddPicture("a(2).png", 24, 16, kRed);
             t.AddPicture("a.png", 24, 16, kGreen);
             t.AddOtherPicture("a.png", kBlue);
             t.ConvertTo("PNG");
         },
         {"正在处理:a(2).png", "正在处理:a.png", "正在处理:a.png", "另存为:a(3).png", "处理完毕"},
         {{"a(2).png", "red"}, {"a.png", "green"}, {"a(3).png", "blue"}}},
        {"an output left by an earlier run is replaced",
         [](RunOutputsTest& t) {
             // A file already in the output folder that no picture of this run wrote is simply
             // replaced: there is no numbered name and no saved-as line.
             CreateDirectoryA(t.OutputFolder().c_str(), nullptr);
             testing_support::WriteSolidPicture(t.Output("a.jpg"), 24, 16, kBlue, kFormatJpeg);
             t.AddPicture("a.png", 24, 16, kRed);
             t.ConvertTo("JPG");
         },
         {"正在处理:a.png", "处理完毕"},
         {{"a.jpg", "red"}}},
        {"a name whose picture was not written is free for the next",
         [](RunOutputsTest& t) {
             // The unreadable a.png claims no name, so a.jpg's output keeps a.jpg.
             t.AddUnreadable("a.png");
             t.AddPicture("a.jpg", 24, 16, kBlue, kFormatJpeg);
             t.ConvertTo("JPG");
         },
         {"正在处理:a.png", "载入失败:a.png", "正在处理:a.jpg", "处理完毕"},
         {{"a.jpg", "blue"}},
         "全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\na.png"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh window so rows, log lines and recorded messages do not
        // carry over between cases.
        Fresh();
        c.arrange(*this);
        Start();
        EXPECT_EQ(c.lines, LogLines());
        EXPECT_EQ(c.outputs, ColoursIn(OutputFolder()));
        // Exactly one message box is expected per run: the end message.
        EXPECT_EQ(std::vector<std::string>{c.message}, RecordedMessageTexts());
    }
}

struct SourceCase {
    const char* name;
    std::function<void(RunOutputsTest&)> arrange;
    std::vector<std::string> lines;
    std::map<std::string, std::string> files;  // the pictures folder afterwards
    std::string message;
    // For each of these names, the file's bytes are read before the run and compared after it.
    std::vector<std::string> untouched;  // sources that must keep their bytes
};

// The output folder is the pictures' own folder: a picture is never written over its own file,
// as before, nor over the file of another picture listed for the run.
TEST_F(RunOutputsTest, NoListedPictureIsWrittenOverByARenamedOrOtherOutput) {
    const std::vector<SourceCase> cases = {
        {"its own name: skipped",
         [](RunOutputsTest& t) {
             t.AddPicture("a.png", 24, 16, kRed);
             // The output name equals the source's own name, so the picture is skipped, logged,
             // and named in the end message.
             t.ConvertTo("原格式");
         },
         {"正在处理:a.png", "跳过(不覆盖原图):a.png", "处理完毕"},
         {{"a.png", "red"}},
         "全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\na.png",
         {"a.png"}},
        {"the name of a picture later in the list",
         [](RunOutputsTest& t) {
             // b.png's output b.jpg is the file of a picture listed later, so it becomes b(2).jpg.
             // b.jpg's own output is then itself, so it is skipped.
             t.AddPicture("b.png", 24, 16, kRed);
             t.AddPicture("b.jpg", 24, 16, kBlue, kFormatJpeg);
             t.ConvertTo("JPG");
         },
         {"正在处理:b.png", "另存为:b(2).jpg", "正在处理:b.jpg", "跳过(不覆盖原图):b.jpg",
          "处理完毕"},
         {{"b.png", "red"}, {"b.jpg", "blue"}, {"b(2).jpg", "red"}},
         "全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\nb.jpg",
         {"b.png", "b.jpg"}},
        {"the name of a picture earlier in the list",
         [](RunOutputsTest& t) {
             // The order is reversed from the previous case. c.jpg is skipped first, and c.png
             // still avoids c.jpg and gets c(2).jpg.
             t.AddPicture("c.jpg", 24, 16, kBlue, kFormatJpeg);
             t.AddPicture("c.png", 24, 16, kGreen);
             t.ConvertTo("JPG");
         },
         {"正在处理:c.jpg", "跳过(不覆盖原图):c.jpg", "正在处理:c.png", "另存为:c(2).jpg",
          "处理完毕"},
         {{"c.jpg", "blue"}, {"c.png", "green"}, {"c(2).jpg", "green"}},
         "全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\nc.jpg",
         {"c.jpg", "c.png"}},
        {"a numbered name that is a listed picture's",
         [](RunOutputsTest& t) {
             // d.png takes d.tiff. d.bmp finds d.tiff taken and d(2).tiff belonging to a listed
             // picture, so it gets d(3).tiff. d(2).tiff would write over itself and is skipped.
             t.AddPicture("d.png", 24, 16, kRed);
             t.AddPicture("d.bmp", 24, 16, kGreen, kFormatBmp);
             t.AddPicture("d(2).tiff", 24, 16, kBlue, kFormatTiff);
             t.ConvertTo("TIFF");
         },
         {"正在处理:d.png", "正在处理:d.bmp", "另存为:d(3).tiff", "正在处理:d(2).tiff",
          "跳过(不覆盖原图):d(2).tiff", "处理完毕"},
         {{"d.png", "red"},
          {"d.bmp", "green"},
          {"d(2).tiff", "blue"},
          {"d.tiff", "red"},
          {"d(3).tiff", "green"}},
         "全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\nd(2).tiff",
         {"d.png", "d.bmp", "d(2).tiff"}},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The output folder is set to the pictures folder, so outputs land beside their sources.
        C("编辑框1").SetText(PicturesFolder());
        c.arrange(*this);
        std::map<std::string, std::string> before;
        // The bytes are read after arrange, which writes the sources, and before Start.
        for (const std::string& name : c.untouched) before[name] = ReadFileBytes(Picture(name));
        Start();
        EXPECT_EQ(c.lines, LogLines());
        EXPECT_EQ(c.files, ColoursIn(PicturesFolder()));
        EXPECT_EQ(std::vector<std::string>{c.message}, RecordedMessageTexts());
        for (const auto& [name, bytes] : before) {
            EXPECT_EQ(bytes, ReadFileBytes(Picture(name))) << name << " was written over";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rows are followed by identity while the run goes on.

struct RowCase {
    const char* name;
    std::string whenLogged;  // the line at which the user acts
    std::function<void(RunOutputsTest&)> act;
    std::vector<std::string> converted;  // in the order of the run
};

// The row index is the position at the moment the message is handled, not when it was posted.
void RemoveRow(RunOutputsTest& t, int row) {
    // Posted, as a key press would come: the run handles it with its pending messages.
    PostMessageA(t.C("超级列表框1").Hwnd(), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

// The list holds a–d. Removing a row already done or at hand changes nothing that is converted.
// Removing a row not yet reached (index 2 at b is c; index 3 at a is d) drops it. A row added at
// the end is converted after the rest.
TEST_F(RunOutputsTest, RowsRemovedOrAddedDuringARunAreFollowed) {
    const std::vector<RowCase> cases = {
        {"the first row, while it is at hand",
         "正在处理:a.png",
         [](RunOutputsTest& t) { RemoveRow(t, 0); },
         {"a", "b", "c", "d"}},
        {"the first row, once the run is further",
         "正在处理:c.png",
         [](RunOutputsTest& t) { RemoveRow(t, 0); },
         {"a", "b", "c", "d"}},
        {"a row in the middle that is done",
         "正在处理:c.png",
         [](RunOutputsTest& t) { RemoveRow(t, 1); },
         {"a", "b", "c", "d"}},
        {"the row at hand, in the middle",
         "正在处理:b.png",
         [](RunOutputsTest& t) { RemoveRow(t, 1); },
         {"a", "b", "c", "d"}},
        {"a row in the middle not reached yet",
         "正在处理:b.png",
         [](RunOutputsTest& t) { RemoveRow(t, 2); },
         {"a", "b", "d"}},
        {"the last row",
         "正在处理:a.png",
         [](RunOutputsTest& t) { RemoveRow(t, 3); },
         {"a", "b", "c"}},
        {"a row added",
         "正在处理:b.png",
         [](RunOutputsTest& t) { t.AddRow(t.PicturesFolder(), "e.png"); },
         {"a", "b", "c", "d", "e"}},
        {"a row removed before and one added",
         "正在处理:c.png",
         [](RunOutputsTest& t) {
             // At c, removing row 0 (a, already done) shifts every index down by one. The added
             // e.png is still converted after d.
             RemoveRow(t, 0);
             t.AddRow(t.PicturesFolder(), "e.png");
         },
         {"a", "b", "c", "d", "e"}},
        {"every row removed, then one added",
         "正在处理:b.png",
         [](RunOutputsTest& t) {
             // The clear at b drops c and d. The added e.png is the only row left for the run.
             t.C("超级列表框1").DeleteAllRows();
             t.AddRow(t.PicturesFolder(), "e.png");
         },
         {"a", "b", "e"}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
            AddPicture(name, 20, 20, kBlue);
        }
        testing_support::WriteSolidPicture(Picture("e.png"), 20, 20, kBlue);
        ConvertTo("BMP");
        // The act runs when the run logs the named line; c is captured by reference and outlives
        // the run.
        WhenLogged(c.whenLogged, [this, &c] { c.act(*this); });
        Start();
        std::vector<std::string> lines, written;
        // The expected log and files derive from converted. {"a","b","d"} gives three processing
        // lines, the end line, and a.bmp, b.bmp, d.bmp. Each converted list is in alphabetical
        // order, so written is already sorted.
        for (const std::string& name : c.converted) {
            lines.push_back("正在处理:" + name + ".png");
            written.push_back(name + ".bmp");
        }
        lines.push_back("处理完毕");
        EXPECT_EQ(lines, LogLines());
        std::vector<std::string> files = FilesIn(OutputFolder());
        // FilesIn's order is not relied on.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(written, files);
        EXPECT_EQ(std::vector<std::string>{"全部处理完毕"}, RecordedMessageTexts());
    }
}

// Each row keeps its key while rows before it go, and a key is never given again, not even after
// the list was cleared. (The list view's own item IDs, LVM_MAPINDEXTOID, start again from 0 after
// LVM_DELETEALLITEMS under Wine: a row added after a clear could pass for one converted before.)
TEST_F(RunOutputsTest, RowKeysFollowTheirRowsAndAreNeverGivenAgain) {
    forms::Control list = C("超级列表框1");
    for (const char* name : {"a.png", "b.png", "c.png"}) AddRow(PicturesFolder(), name);
    const std::uintptr_t a = list.RowKey(0), b = list.RowKey(1), c = list.RowKey(2);
    // Key 0 is reserved for "no row", as the last check shows.
    EXPECT_NE(0u, a);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    list.DeleteRow(0);
    // A key whose row is gone maps to -1.
    EXPECT_EQ(-1, list.RowWithKey(a));
    EXPECT_EQ(0, list.RowWithKey(b));
    EXPECT_EQ(1, list.RowWithKey(c));
    EXPECT_EQ("c.png", list.CellText(list.RowWithKey(c), 0));
    list.DeleteAllRows();
    AddRow(PicturesFolder(), "d.png");
    const std::uintptr_t d = list.RowKey(0);
    // After DeleteAllRows, the new row's key differs from every key handed out before the clear.
    for (std::uintptr_t old : {a, b, c}) EXPECT_NE(old, d);
    EXPECT_EQ(-1, list.RowWithKey(b));
    // Asking for a row that does not exist gives key 0.
    EXPECT_EQ(0u, list.RowKey(5)) << "no row, no key";
}

// ---------------------------------------------------------------------------------------------
// The end message names what was not written.

TEST_F(RunOutputsTest, TheEndMessageNamesThePicturesNotWritten) {
    // Up to 10 failed names are listed in the message; the 11th adds an ellipsis line instead of
    // its name.
    struct Case {
        int notWritten;
        bool ellipsis;
    } cases[] = {{1, false}, {10, false}, {11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.notWritten) + " not written");
        Fresh();
        AddPicture("好.png", 20, 20, kBlue);
        std::vector<std::string> names;
        // For 3 failures the names are 坏1.png, 坏2.png, 坏3.png, listed after the good picture.
        for (int i = 1; i <= c.notWritten; ++i) {
            names.push_back("坏" + std::to_string(i) + ".png");
            AddUnreadable(names.back());
        }
        ConvertTo("JPG");
        Start();
        std::string expected = "全部处理完毕\r\n其中 " + std::to_string(c.notWritten) +
                               " 张图片未能转换，详见处理记录";
        // With 11 failures only 坏1 to 坏10 are appended, each on its own CRLF line, followed by the
        // ellipsis line.
        for (std::size_t i = 0; i < names.size() && i < 10; ++i) expected += "\r\n" + names[i];
        if (c.ellipsis) expected += "\r\n……";
        EXPECT_EQ(std::vector<std::string>{expected}, RecordedMessageTexts());
        // The unreadable files leave nothing in the output folder; only the good picture's JPG is
        // written.
        EXPECT_EQ(std::vector<std::string>{"好.jpg"}, FilesIn(OutputFolder()));
    }
}

}  // namespace
