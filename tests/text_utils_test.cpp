// The text utilities on GBK text: searches and cuts at character boundaries, never inside a
// double-byte character whose trail byte looks like ASCII.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/text.h"

namespace {

// GBK characters whose trail byte is an ASCII byte the utilities look for.
const std::string kTrail5C = "淺";         // 9C 5C: trail byte is '\'
// A second character with a 5C trail but a different lead byte, so that two such characters in a
// row show that each lead byte is paired with its own trail.
const std::string kTrail5C2 = "乗";        // 81 5C
const std::string kTrail41 = "癆";         // B0 41: trail byte is 'A'
const std::string kTrailA1 = "啊";         // B0 A1: trail byte is the full-width space's byte
const std::string kFullWidthSpace = "　";  // A1 A1

// Every case below depends on these exact bytes, so if the source or execution character set
// changes the literals, this test fails first instead of the other cases passing or failing for
// the wrong reason.
TEST(TextFixture, CharactersHaveTheTrailBytesTheTestsRelyOn) {
    EXPECT_EQ(std::string("\x9C\x5C"), kTrail5C);
    EXPECT_EQ(std::string("\x81\x5C"), kTrail5C2);
    EXPECT_EQ(std::string("\xB0\x41"), kTrail41);
    EXPECT_EQ(std::string("\xB0\xA1"), kTrailA1);
    EXPECT_EQ(std::string("\xA1\xA1"), kFullWidthSpace);
}

// Traced: the bytes are a, 9C, 5C, backslash, b at offsets 0 to 4; 9C takes 5C as its trail, so
// offset 2 starts no character.
TEST(CharacterStarts, PairsLeadAndTrailBytes) {
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 3, 4}),
              text::CharacterStarts("a" + kTrail5C + "\\b"));
    // A lead byte at the very end has no partner and stands alone.
    EXPECT_EQ((std::vector<std::size_t>{0, 1}), text::CharacterStarts("a\x9C"));
    // An empty text has no characters at all, not a single start at offset 0.
    EXPECT_TRUE(text::CharacterStarts("").empty());
    // 0x80 and 0xFF are single bytes in code page 936.
    EXPECT_EQ((std::vector<std::size_t>{0, 1}), text::CharacterStarts("\x80\xFF"));
}

TEST(EndsWithLoneLeadByte, HalfACharacterAtTheEnd) {
    EXPECT_TRUE(text::EndsWithLoneLeadByte("a\x9C"));
    // The first two bytes pair up as one character, which leaves the final 9C with no partner.
    EXPECT_TRUE(text::EndsWithLoneLeadByte(kTrail5C + "\x9C"));
    EXPECT_FALSE(text::EndsWithLoneLeadByte(kTrail5C));
    EXPECT_FALSE(text::EndsWithLoneLeadByte("\x9C\x9C")) << "the second byte is a trail byte";
    EXPECT_FALSE(text::EndsWithLoneLeadByte(""));
    EXPECT_FALSE(text::EndsWithLoneLeadByte("a\\"));
}

// Positions are 1-based, and -1 means no match. The start is read only by Find; FindLast always
// gets 1.
struct FindCase {
    const char* name;
    std::string s;
    std::string what;
    int start;
    int expected;
};

// Traced, start inside a character: the bytes are 9C, 5C, backslash at positions 1 to 3, and start
// 2 falls on the trail, so the search moves to 3 and finds the backslash there. A needle that ends
// in a lead byte matches only when that byte is also lone in the text; otherwise the match would
// end halfway through a character.
TEST(Find, FindsOnlyAtCharacterBoundaries) {
    const std::vector<FindCase> cases = {
        {"plain", "abcabc", "c", 1, 3},
        {"from a later start", "abcabc", "c", 4, 6},
        {"start on the match", "abcabc", "c", 3, 3},
        {"start past the end", "abc", "c", 9, -1},
        {"start below one counts from the beginning", "abc", "a", -5, 1},
        {"absent", "abc", "x", 1, -1},
        {"empty needle", "abc", "", 1, -1},
        {"empty text", "", "a", 1, -1},
        {"trail byte 5C is no backslash", "C:" + kTrail5C, "\\", 1, -1},
        {"backslash after a 5C character", kTrail5C + "\\x", "\\", 1, 3},
        {"two 5C characters then a backslash", kTrail5C + kTrail5C2 + "\\", "\\", 1, 5},
        {"trail byte 41 is no A", kTrail41 + "A", "A", 1, 3},
        {"double-byte needle", "a" + kTrail5C + "b", kTrail5C, 1, 2},
        {"needle across two characters is no match", kTrail5C + kTrail5C2, "\x5C\x81", 1, -1},
        {"needle ending in a lead byte cuts no character", "x" + kTrail5C, "x\x9C", 1, -1},
        {"needle ending in a lead byte at the text's end", "x\x9C", "x\x9C", 1, 1},
        {"start inside a character moves to the next one", kTrail5C + "\\", "\\", 2, 3},
    };
    // SCOPED_TRACE puts each case's name on any failure it reports, so one loop can hold all the
    // cases.
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, text::Find(c.s, c.what, c.start));
    }
}

// Traced, last byte is a 5C trail: the backslashes sit at 3 and 7, and the 5C at 9 is the trail of
// the character at 8, so 7 is the last real match.
TEST(FindLast, FindsTheLastOccurrenceAtACharacterBoundary) {
    const std::vector<FindCase> cases = {
        {"plain", "a\\b\\c", "\\", 1, 4},
        {"absent", "abc", "\\", 1, -1},
        {"empty needle", "abc", "", 1, -1},
        {"last byte is a 5C trail", "C:\\dir\\" + kTrail5C, "\\", 1, 7},
        {"only 5C trails", kTrail5C + kTrail5C2, "\\", 1, -1},
        {"dot before a folder of 5C characters", "a.b\\" + kTrail5C, ".", 1, 2},
        {"longer needle", "a.b.c", ".c", 1, 4},
        {"trail byte 41", "A" + kTrail41, "A", 1, 1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, text::FindLast(c.s, c.what));
    }
}

struct TrimCase {
    const char* name;
    std::string s;
    std::string expected;
};

// The A1 cases check that Trim strips whole characters. In the first one the bytes B0 A1 A1 A1
// pair as (B0 A1)(A1 A1), so only the last pair is a space. A single A1 left at the end is half a
// character and is kept.
TEST(Trim, RemovesAsciiAndFullWidthSpacesAtBothEnds) {
    const std::vector<TrimCase> cases = {
        {"nothing to trim", "abc", "abc"},
        {"ascii spaces", "  a b  ", "a b"},
        {"full-width spaces", kFullWidthSpace + "a" + kFullWidthSpace + kFullWidthSpace, "a"},
        {"mixed", " " + kFullWidthSpace + " a " + kFullWidthSpace, "a"},
        {"only spaces", " " + kFullWidthSpace + " ", ""},
        {"empty", "", ""},
        {"tabs are kept", "\ta\t", "\ta\t"},
        {"inner full-width space kept", "a" + kFullWidthSpace + "b", "a" + kFullWidthSpace + "b"},
        {"character with trail A1 before a full-width space", kTrailA1 + kFullWidthSpace, kTrailA1},
        {"character with trail A1 after a full-width space", kFullWidthSpace + kTrailA1, kTrailA1},
        {"character with trail A1 before a space", kTrailA1 + " ", kTrailA1},
        {"5C character at the end", " " + kTrail5C + " ", kTrail5C},
        {"lone A1 at the end is no space", "a\xA1", "a\xA1"},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, text::Trim(c.s));
    }
}

// The character's bytes are B0 41, and 41 is the byte of 'A'. Only bytes that start a character
// are lowered, so that trail stays as it is. Lowering it would make a different character.
TEST(LowerAscii, LowersAsciiLettersButNeverATrailByte) {
    EXPECT_EQ("abc.jpg", text::LowerAscii("AbC.JPG"));
    EXPECT_EQ(kTrail41 + "a", text::LowerAscii(kTrail41 + "A"));
    EXPECT_EQ("x" + kTrail41 + kTrail41 + "z", text::LowerAscii("X" + kTrail41 + kTrail41 + "Z"));
    EXPECT_EQ("", text::LowerAscii(""));
    // Bytes outside A..Z stay: '@' and '[' border the range.
    EXPECT_EQ("@[`{", text::LowerAscii("@[`{"));
}

// The number is what LeadingNumber should give, and int32 is what LeadingInt32 should give: that
// number truncated toward zero and clamped to the int32 range.
struct NumberCase {
    const char* name;
    std::string s;
    double number;
    std::int32_t int32;
};

// The cases show the grammar that is read: leading ASCII spaces, an optional sign right before the
// digits, digits, at most one point, and no exponent. Anything else ends the number, and a text
// that has no digits gives 0. The int is taken from the double: seventeen nines after "2." round
// to 3.0, so LeadingInt32 gives 3, not 2. Four hundred nines overflow to infinity, which clamps to
// the int32 maximum.
TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::vector<NumberCase> cases = {
        {"decimal part after spaces", " 12.9", 12.9, 12},
        {"style 4.5", "4.5", 4.5, 4},
        {"negative", "-5", -5, -5},
        {"negative with decimals truncates toward zero", "-5.9", -5.9, -5},
        {"letters", "abc", 0, 0},
        {"empty", "", 0, 0},
        {"just above int32", "2147483648", 2147483648.0, kMax},
        {"int32 maximum", "2147483647", 2147483647.0, kMax},
        {"int32 minimum", "-2147483648", -2147483648.0, kMin},
        {"below int32", "-2147483649", -2147483649.0, kMin},
        {"eight nines", "99999999", 99999999, 99999999},
        {"no exponent", "1e5", 1, 1},
        {"plus sign", "+7", 7, 7},
        {"sign alone", "-", 0, 0},
        {"point alone", ".", 0, 0},
        {"fraction without whole part", ".5", 0.5, 0},
        {"point without fraction", "5.", 5, 5},
        {"trailing text", "800.9px", 800.9, 800},
        {"space after sign", "- 5", 0, 0},
        {"second point ends the number", "1.2.3", 1.2, 1},
        {"rounded as one number", "2.9999999999999999", 3, 3},
        {"width typed as 300", "300", 300, 300},
        {"hundreds of digits", std::string(400, '9'), std::numeric_limits<double>::infinity(),
         kMax},
        {"hundreds of digits, negative", "-" + std::string(400, '9'),
         -std::numeric_limits<double>::infinity(), kMin},
        {"hundreds of zeros after the point", "0." + std::string(400, '0') + "1", 0, 0},
        {"full-width space is not skipped", kFullWidthSpace + "5", 0, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.number, text::LeadingNumber(c.s));
        EXPECT_EQ(c.int32, text::LeadingInt32(c.s));
    }
}

TEST(Decimal, WritesSignedDecimalText) {
    EXPECT_EQ("0", text::Decimal(0));
    EXPECT_EQ("-5", text::Decimal(-5));
    EXPECT_EQ("16777215", text::Decimal(16777215));
}

struct ReplaceCase {
    const char* name;
    std::string s, from, to, expected;
};

// A single pass from left to right. Three backslashes hold one pair and one leftover, so they
// become two; four become two. The text that was put in is not scanned again, so replacing a with
// aa ends. Traced, 5C trail followed by n: the bytes 9C 5C 6E end in the bytes of "\n", but 5C
// belongs to 9C, so nothing is replaced.
TEST(ReplaceAll, ReplacesAtCharacterBoundariesInOnePass) {
    const std::vector<ReplaceCase> cases = {
        {"line breaks", "A\\nB\\nC", "\\n", "\r\n", "A\r\nB\r\nC"},
        {"none", "AB", "\\n", "\r\n", "AB"},
        {"empty from", "AB", "", "x", "AB"},
        {"doubled backslashes, one pass", "a\\\\\\b", "\\\\", "\\", "a\\\\b"},
        {"four backslashes", "\\\\\\\\", "\\\\", "\\", "\\\\"},
        {"5C trail followed by n is no line break", kTrail5C + "n", "\\n", "\r\n", kTrail5C + "n"},
        {"5C trail then backslash is no pair", kTrail5C + "\\x", "\\\\", "\\", kTrail5C + "\\x"},
        {"replacement is not rescanned", "aa", "a", "aa", "aaaa"},
        {"slashes", "C:/a/b", "/", "\\", "C:\\a\\b"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, text::ReplaceAll(c.s, c.from, c.to));
    }
}

struct SplitCase {
    const char* name;
    std::string s, delimiter;
    std::vector<std::string> expected;
};

// Every delimiter makes a cut, so neighbouring or trailing delimiters give empty parts. An empty
// text gives one empty part, and an empty delimiter gives the whole text unsplit.
TEST(Split, SplitsAtDelimitersOnCharacterBoundaries) {
    const std::vector<SplitCase> cases = {
        {"path", "C:\\a\\b", "\\", {"C:", "a", "b"}},
        {"empty parts kept", "a\\\\b\\", "\\", {"a", "", "b", ""}},
        {"empty text", "", "\\", {""}},
        {"no delimiter", "abc", "\\", {"abc"}},
        {"empty delimiter", "abc", "", {"abc"}},
        {"5C character stays whole", "C:\\" + kTrail5C + "\\x", "\\", {"C:", kTrail5C, "x"}},
        {"several 5C characters",
         kTrail5C + kTrail5C2 + "\\" + kTrail5C2,
         "\\",
         {kTrail5C + kTrail5C2, kTrail5C2}},
        {"longer delimiter", "a, b, c", ", ", {"a", "b", "c"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, text::Split(c.s, c.delimiter));
    }
}

// The actual text is computed when the case list is built, so each case holds a result rather than
// a call.
struct CutCase {
    const char* name;
    std::string actual, expected;
};

// Left, Right and Mid count bytes, not characters. Mid's start is 1-based: Mid(s, 2, 3) takes
// bytes 2 to 4, "bcd". A start of 0, or past the end, gives an empty text. Mid of the Chinese text
// from byte 3 for 2 bytes is exactly the second character.
TEST(LeftRightMid, CutByBytePositions) {
    const std::string s = "abcdef";
    const std::vector<CutCase> cases = {
        {"Left 2", text::Left(s, 2), "ab"},
        {"Left 0", text::Left(s, 0), ""},
        {"Left negative", text::Left(s, -1), ""},
        {"Left past the end", text::Left(s, 99), "abcdef"},
        {"Right 2", text::Right(s, 2), "ef"},
        {"Right 0", text::Right(s, 0), ""},
        {"Right past the end", text::Right(s, 99), "abcdef"},
        {"Mid from 2, 3 bytes", text::Mid(s, 2, 3), "bcd"},
        {"Mid to the end", text::Mid(s, 3), "cdef"},
        {"Mid count past the end", text::Mid(s, 5, 10), "ef"},
        {"Mid from the last byte", text::Mid(s, 6), "f"},
        {"Mid from past the end", text::Mid(s, 7), ""},
        {"Mid from 0", text::Mid(s, 0, 2), ""},
        {"Mid count 0", text::Mid(s, 2, 0), ""},
        {"Left of a Chinese text counts bytes", text::Left("宋体", 2), "宋"},
        {"Mid of a Chinese text counts bytes", text::Mid("宋体x", 3, 2), "体"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.actual);
    }
    // Length counts bytes, so two double-byte characters give 4.
    EXPECT_EQ(4, text::Length("宋体"));
    EXPECT_EQ(0, text::Length(""));
}

}  // namespace
