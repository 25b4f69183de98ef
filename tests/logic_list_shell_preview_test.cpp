// The picture list's intake and preview fit, the shell texts, and the font preview's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/maker.h"
#include "fontwindow/preview_rules.h"
#include "base/text.h"
#include "picturelist/list_rules.h"
#include "shellutil/shell_rules.h"

namespace {

// Used by the cases below where a double-byte character's trail byte equals the backslash, so it
// must not be read as a path separator or as the start of a "\n" escape.
const std::string kTrail5C = "淺";  // 9C 5C: its trail byte is '\'

// Only the five lower-case spellings map to icons 1 to 5; upper case, "jpeg", "tif", an empty
// string or a trailing space all fall back to icon 0.
TEST(PictureIconIndex, ExactCaseSensitiveExtensions) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"bmp", 1}, {"jpg", 2},  {"gif", 3}, {"tiff", 4}, {"png", 5}, {"BMP", 0},
        {"JPG", 0}, {"jpeg", 0}, {"tif", 0}, {"", 0},     {"txt", 0}, {"png ", 0},
    };
    for (const auto& [extension, index] : cases) {
        // The quotes make a trailing space, as in "png ", visible in a failure message.
        SCOPED_TRACE("extension \"" + extension + "\"");
        EXPECT_EQ(index, PictureIconIndex(extension));
    }
}

// A ".*" or ".png" that already starts with a dot is not given a second one, and an empty
// extension still gets its dot, giving "*.".
TEST(ExtensionIconPattern, ADotFollowsTheStarUnlessTheExtensionBringsOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {".*", "*.*"}, {"png", "*.png"}, {".png", "*.png"}, {"tiff", "*.tiff"}, {"", "*."},
    };
    for (const auto& [extension, pattern] : cases) {
        SCOPED_TRACE("extension \"" + extension + "\"");
        EXPECT_EQ(pattern, ExtensionIconPattern(extension));
    }
}

// The cases show the extension matched anywhere inside the list of types, ignoring case. So
// fragments such as "jp", and pieces that span a comma such as "f,png", pass while "jpeg" fails. A
// path with no extension, or with a dot only in a folder name, fails.
TEST(DroppedPath, ExtensionMustOccurInTheListOfTypes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"C:\\pics\\a.jpg", true},
        {"C:\\pics\\A.JPG", true},
        {"C:\\pics\\b.tif", true},
        {"C:\\pics\\b.tiff", true},
        {"C:\\pics\\x.jp", true},
        {"C:\\pics\\x.f,png", true},
        {"C:\\pics\\c.jpeg", false},
        {"C:\\pics\\note.txt", false},
        {"C:\\pics", false},
        {"C:\\x.png", true},
        {"C:\\v1.2\\photo", false},
        {"C:\\pics\\ends in a dot.", false},
        {"", false},
        {"C:\\" + kTrail5C + ".PNG", true},
        {"C:\\a.bmp,jpg", true},
    };
    for (const auto& [path, accepted] : cases) {
        SCOPED_TRACE("path \"" + path + "\"");
        EXPECT_EQ(accepted, AcceptsDroppedPath(path));
    }
}

// The folder keeps its trailing backslash and is empty when the path has none. The icon follows
// the case-sensitive rule, so "A.JPG" is accepted on a drop yet shows icon 0.
TEST(PictureListRow, FileNameFolderAndIcon) {
    struct Case {
        const char* name;
        std::string path;
        std::string fileName;
        std::string folder;
        int icon;
    };
    const std::vector<Case> cases = {
        {"upper-case extension gets icon 0", "C:\\pics\\A.JPG", "A.JPG", "C:\\pics\\", 0},
        {"tif gets icon 0", "C:\\pics\\b.tif", "b.tif", "C:\\pics\\", 0},
        {"folder named like a picture", "C:\\x.png", "x.png", "C:\\", 5},
        {"text file from the open dialog", "C:\\a\\note.txt", "note.txt", "C:\\a\\", 0},
        {"bmp", "D:\\照片\\p.bmp", "p.bmp", "D:\\照片\\", 1},
        {"gif", "p.gif", "p.gif", "", 3},
        {"tiff in a 5C folder", "C:\\" + kTrail5C + "\\t.tiff", "t.tiff", "C:\\" + kTrail5C + "\\",
         4},
        {"name ending in a 5C character", "C:\\a\\" + kTrail5C + ".jpg", kTrail5C + ".jpg",
         "C:\\a\\", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureListRow row = PictureListRowForPath(c.path);
        EXPECT_EQ(c.fileName, row.fileName);
        EXPECT_EQ(c.folder, row.folder);
        EXPECT_EQ(c.icon, row.iconIndex);
    }
}

// Large pictures shrink by the smaller of 256/w and 205/h, and sizes and offsets are truncated.
// For 1024x768 the scale is 0.25, giving 256x192 at y=(205-192)/2=6. Pictures already inside the
// box keep their size: 100x50 sits at x=(256-100)/2=78, y=(205-50)/2=77.
TEST(FitPreview, FitsInto256By205KeepingProportionsAndCentres) {
    struct Case {
        std::int32_t width, height;
        PreviewPlacement expected;  // x, y, width, height
    };
    const std::vector<Case> cases = {
        {1024, 768, {0, 6, 256, 192}}, {300, 600, {77, 0, 102, 205}}, {1000, 10, {0, 101, 256, 2}},
        {100, 50, {78, 77, 100, 50}},  {257, 206, {0, 0, 256, 205}},  {1000, 1, {0, 102, 256, 0}},
        {256, 205, {0, 0, 256, 205}},  {10, 1000, {127, 0, 2, 205}},  {1, 1, {127, 102, 1, 1}},
        {0, 0, {128, 102, 0, 0}},
    };
    // A 1000x1 picture scales to a height of 0.256, truncated to 0, and is still centred at y=102.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PreviewPlacement p = FitPreview(c.width, c.height);
        EXPECT_EQ(c.expected.x, p.x);
        EXPECT_EQ(c.expected.y, p.y);
        EXPECT_EQ(c.expected.width, p.width);
        EXPECT_EQ(c.expected.height, p.height);
    }
}

TEST(PictureSizeLabel, WidthXHeightWithoutSpaces) {
    EXPECT_EQ("1024x768", PictureSizeLabel(1024, 768));
    EXPECT_EQ("1x1", PictureSizeLabel(1, 1));
}

TEST(ExplorerCommandLine, TwoSpacesThenTheQuotedFolder) {
    EXPECT_EQ("explorer.exe  \"C:\\照片\\输出\"", ExplorerCommandLine("C:\\照片\\输出"));
    EXPECT_EQ("explorer.exe  \"C:\"", ExplorerCommandLine("C:"));
}

TEST(BannerPage, TwentySevenLinesJoinedByCrLf) {
    const std::string page = BannerPage("host.example.com");
    // A trailing CRLF would make Split return an empty 28th line. This check therefore comes
    // before the count.
    ASSERT_NE("\r\n", page.substr(page.size() - 2)) << "no line break after the last line";
    const std::vector<std::string> lines = text::Split(page, "\r\n");
    ASSERT_EQ(27u, lines.size());
    EXPECT_EQ("<html>", lines[0]);
    EXPECT_EQ("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />",
              lines[2]);
    EXPECT_EQ("<title>Load..</title>", lines[3]);
    EXPECT_EQ("\tfont-size: 9pt;", lines[7]);
    EXPECT_EQ("\tcolor: #FFFFFF;", lines[8]);
    EXPECT_EQ("\tbackground-color: #317D8B;", lines[11]);
    EXPECT_EQ("\toverflow: hidden;", lines[12]);
    EXPECT_EQ("", lines[17]);
    EXPECT_EQ("<body>", lines[18]);
    EXPECT_EQ("  <tr>", lines[20]);
    EXPECT_EQ("    <td align=\"center\" valign=\"middle\">Loading...</td>", lines[21]);
    EXPECT_EQ("  </tr>", lines[22]);
    EXPECT_EQ(
        "<Script Language=\"JavaScript\" type=\"Text/JavaScript\" "
        "Src=\"http://host.example.com/Link/GoSoft.Asp?ID=14&SoftName=\"></Script>",
        lines[24]);
    EXPECT_EQ("</body>", lines[25]);
    EXPECT_EQ("</html>", lines[26]);
    // Although the page declares gb2312, it may hold no byte at or above 0x80.
    for (unsigned char c : page) {
        ASSERT_LT(c, 0x80) << "the page is plain ASCII";
    }
    EXPECT_NE(std::string::npos, BannerPage().find(std::string("http://") + kMakerWebHost + "/"))
        << "by default the page loads from the maker's host";
}

TEST(MakerHost, IsUnderTheReservedExampleDomain) {
    const std::string host = kMakerWebHost;
    const std::string domain = ".example.com";
    // Guarding the length first keeps substr from being called with a start past the end, which
    // would throw std::out_of_range.
    ASSERT_GT(host.size(), domain.size());
    EXPECT_EQ(domain, host.substr(host.size() - domain.size()));
}

// A typed text counts as blank when it holds only ASCII or full-width spaces, and then the preset
// is shown. Any other text is kept untrimmed, with each two-character backslash-n turned into
// CRLF.
TEST(FontPreviewText, PresetWhenBlankElseTheTextWithLineBreaks) {
    const std::string presetShown = std::string("榆雀网络") + "\r\n" + kMakerWebHost;
    struct Case {
        const char* name;
        std::string typed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", presetShown},
        {"spaces", "   ", presetShown},
        {"full-width spaces", "　 　", presetShown},
        {"A, backslash, n, B", "A\\nB", "A\r\nB"},
        {"kept untrimmed", " A ", " A "},
        {"untrimmed with a break", " A\\nB ", " A\r\nB "},
        {"5C trail then n", kTrail5C + "n", kTrail5C + "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FontPreviewText(c.typed));
    }
    // The stored preset keeps the literal backslash-n; only FontPreviewText turns it into a line
    // break.
    EXPECT_EQ(std::string("榆雀网络") + "\\n" + kMakerWebHost, FontPreviewPresetText());
}

// The sample is 340x160 with a 10-pixel margin. For example, bottom right for 100x20 gives
// x=340-100-10=230 and y=160-20-10=130.
TEST(FontPreviewPlacement, OnThe340By160Sample) {
    struct Case {
        const char* name;
        std::int32_t w, h;
        std::string position;
        std::int32_t x, y;
    };
    // Centring truncates toward zero: (340-101)/2=119.5 becomes 119, and for a too-wide 351 the x
    // is (340-351)/2=-5.5, giving -5. An unknown or empty position falls back to top left.
    const std::vector<Case> cases = {
        {"bottom right", 100, 20, "右下", 230, 130},
        {"centre of odd sizes", 101, 21, "居中", 119, 69},
        {"top edge, too wide", 351, 20, "顶边", -5, 10},
        {"bottom edge", 100, 20, "底边", 120, 130},
        {"top left", 100, 20, "左上", 10, 10},
        {"top right", 100, 20, "右上", 230, 10},
        {"bottom left", 100, 20, "左下", 10, 130},
        {"no position selected", 100, 20, "", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPoint p = FontPreviewPlacement(c.w, c.h, c.position);
        EXPECT_EQ(c.x, p.x);
        EXPECT_EQ(c.y, p.y);
    }
}

// The GDI+ style is the radio index 0 to 3 (regular, bold, italic, bold italic), plus 4 for
// underline and 8 for strikeout. So radio 3 with both lines gives 15. An index outside 0 to 3
// counts as regular, and bold and italic follow bits 1 and 2 of the base.
TEST(PreviewFontStyle, RadioBaseStyleAndLineBits) {
    struct Case {
        int radio;
        bool strikeout, underline;
        std::int32_t gdiplus;
        bool bold, italic;
    };
    const std::vector<Case> cases = {
        {0, false, false, 0, false, false}, {1, false, false, 1, true, false},
        {2, false, false, 2, false, true},  {3, false, false, 3, true, true},
        {0, true, true, 12, false, false},  {0, true, false, 8, false, false},
        {0, false, true, 4, false, false},  {3, true, true, 15, true, true},
        {-1, false, true, 4, false, false}, {4, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("radio " + std::to_string(c.radio) + (c.strikeout ? " strikeout" : "") +
                     (c.underline ? " underline" : ""));
        PreviewFontStyle style = PreviewFontStyleFor(c.radio, c.strikeout, c.underline);
        EXPECT_EQ(c.gdiplus, style.gdiplusStyle);
        EXPECT_EQ(c.bold, style.gdiBold);
        EXPECT_EQ(c.italic, style.gdiItalic);
    }
}

}  // namespace
