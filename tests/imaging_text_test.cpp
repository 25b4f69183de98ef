// GDI fonts and text metrics, the watermark's font set-up, and the GDI+ font wrappers.
#include "imaging_test_support.h"

#include "imaging/gdi_text.h"
#include "imaging/gdip_font.h"

#include <string>

namespace {

// Reads back the LOGFONTA that GDI holds for the handle. GetObjectA returns the number of bytes it
// filled, so anything other than the whole structure fails the expectation, and the
// zero-initialised description may then be only partly filled.
LOGFONTA Describe(HFONT font) {
    LOGFONTA description = {};
    EXPECT_EQ(static_cast<int>(sizeof description),
              GetObjectA(font, sizeof description, &description));
    return description;
}

// Each case changes only the four style flags against a fixed height of 30 and zero width,
// escapement and orientation. The weight column therefore isolates how the bold flag is turned
// into a weight: 600 when set, 400 otherwise.
TEST(CreateGdiFont, UsesTheProgramsFixedParameters) {
    struct Case {
        const char* name;
        bool bold, italic, underline, strikeout;
        LONG weight;
    } cases[] = {
        {"regular", false, false, false, false, 400},
        {"bold is 600", true, false, false, false, 600},
        {"italic", false, true, false, false, 400},
        {"bold italic", true, true, false, false, 600},
        {"underline and strikeout", false, false, true, true, 400},
        {"everything", true, true, true, true, 600},
    };
    // SCOPED_TRACE names the case in any failure, since one loop checks every combination.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GdiFont font =
            CreateGdiFont(30, 0, 0, 0, c.bold, c.italic, c.underline, c.strikeout, "宋体");
        ASSERT_NE(nullptr, font.get());
        const LOGFONTA d = Describe(font.get());
        EXPECT_EQ(30, d.lfHeight);
        EXPECT_EQ(0, d.lfWidth);
        EXPECT_EQ(0, d.lfEscapement);
        EXPECT_EQ(0, d.lfOrientation);
        EXPECT_EQ(c.weight, d.lfWeight);
        EXPECT_EQ(c.italic ? 1 : 0, d.lfItalic);
        EXPECT_EQ(c.underline ? 1 : 0, d.lfUnderline);
        EXPECT_EQ(c.strikeout ? 1 : 0, d.lfStrikeOut);
        EXPECT_EQ(DEFAULT_CHARSET, d.lfCharSet);
        EXPECT_EQ(OUT_CHARACTER_PRECIS, d.lfOutPrecision);
        EXPECT_EQ(CLIP_CHARACTER_PRECIS, d.lfClipPrecision);
        EXPECT_EQ(DEFAULT_QUALITY, d.lfQuality);
        EXPECT_EQ(0x30, d.lfPitchAndFamily);
        EXPECT_STREQ("宋体", d.lfFaceName);
    }
}

// The face string is changed after the font is made, so a font still reporting the old name shows
// the name was copied at creation. An empty face still gives a non-null handle whose name reads
// back empty.
TEST(CreateGdiFont, CopiesTheFaceNameAndKeepsAnEmptyOne) {
    std::string face = "Arial";
    GdiFont font = CreateGdiFont(12, 0, 0, 0, false, false, false, false, face);
    face = "changed";
    EXPECT_STREQ("Arial", Describe(font.get()).lfFaceName);
    GdiFont noFace = CreateGdiFont(12, 0, 0, 0, false, false, false, false, "");
    ASSERT_NE(nullptr, noFace.get());
    EXPECT_STREQ("", Describe(noFace.get()).lfFaceName);
}

// Both fields start at -1 so that if MeasureText never writes an output, the test sees -1 rather
// than a plausible zero.
struct Extent {
    std::int32_t width = -1, height = -1;
};

// Turns MeasureText's out-parameters into a returned value. A null font and DC leave MeasureText
// to pick its own font and context, which the tests below compare against explicit ones.
Extent Measure(const std::string& text, HFONT font = nullptr, HDC dc = nullptr) {
    Extent extent;
    MeasureText(text, extent.width, extent.height, font, dc);
    return extent;
}

// Lines are split at CRLF. The width is that of the widest line and the height is the sum of the
// line heights, so with a requested cell height of 24 one line measures 24 and the two-line text
// 48.
TEST(MeasureText, TwoLinesAreAsWideAsTheLongerAndTwiceAsTall) {
    GdiFont font = CreateGdiFont(24, 0, 0, 0, false, false, false, false, "宋体");
    const Extent a = Measure("A", font.get());
    const Extent bb = Measure("BB", font.get());
    const Extent both = Measure("A\r\nBB", font.get());
    EXPECT_GT(bb.width, a.width);
    EXPECT_EQ(bb.width, both.width);
    EXPECT_EQ(2 * a.height, both.height);
    EXPECT_EQ(24, a.height) << "the cell height asked for";
}

// The fallback is identified by equal extents with an explicitly created 12-pixel 宋体 font. The
// texts are a single Latin letter, a CJK string and a two-line text, so both the per-character
// width and the line splitting must agree.
TEST(MeasureText, WithoutFontOrContextMeasuresIn12PixelSongti) {
    GdiFont songti = CreateGdiFont(12, 0, 0, 0, false, false, false, false, "宋体");
    const char* texts[] = {"A", "榆雀网络", "A\r\nBB"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Extent fallback = Measure(text);
        const Extent explicitFont = Measure(text, songti.get());
        EXPECT_EQ(explicitFont.width, fallback.width);
        EXPECT_EQ(explicitFont.height, fallback.height);
    }
    EXPECT_EQ(12, Measure("A").height);
    EXPECT_GT(Measure("榆雀网络").width, Measure("A").width);
}

// Selects the 40-pixel font into a memory DC before measuring with no font argument. MeasureText
// must use the font the DC already holds and leave it selected. A height under 40 would mean the
// 12-pixel fallback was chosen even though a DC was supplied.
TEST(MeasureText, AGivenContextWithoutFontMeasuresInItsOwnFontAndKeepsIt) {
    OwnedDc dc(CreateCompatibleDC(nullptr));
    GdiFont big = CreateGdiFont(40, 0, 0, 0, false, false, false, false, "宋体");
    ObjectSelection selection(dc.get(), big.get());
    const Extent extent = Measure("A", nullptr, dc.get());
    EXPECT_EQ(Measure("A", big.get(), dc.get()).height, extent.height);
    EXPECT_GE(extent.height, 40) << "the fallback font was used";
    EXPECT_EQ(big.get(), GetCurrentObject(dc.get(), OBJ_FONT));
}

// The DC's original font is recorded first. A font passed alongside the DC must be swapped in for
// the measurement and swapped back afterwards. Reading the font's LOGFONT afterwards shows the
// handle was not deleted by MeasureText.
TEST(MeasureText, AGivenFontIsSelectedOnlyWhileMeasuring) {
    OwnedDc dc(CreateCompatibleDC(nullptr));
    HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_FONT);
    GdiFont font = CreateGdiFont(30, 0, 0, 0, true, false, false, false, "宋体");
    EXPECT_EQ(30, Measure("A", font.get(), dc.get()).height);
    EXPECT_EQ(before, GetCurrentObject(dc.get(), OBJ_FONT));
    // The font stays the caller's: still usable.
    EXPECT_EQ(30, Describe(font.get()).lfHeight);
}

// An empty string measures zero wide both with the fallback and with an explicit font. The height
// is deliberately not checked.
TEST(MeasureText, AnEmptyTextHasNoWidth) {
    EXPECT_EQ(0, Measure("").width);
    GdiFont font = CreateGdiFont(20, 0, 0, 0, false, false, false, false, "宋体");
    EXPECT_EQ(0, Measure("", font.get()).width);
}

// GDI+ reports the bold bit of a font from the weight of the face it found. The face that stands
// in for 宋体 here is of medium weight, so the style bits are read from a face whose regular weight
// is 400.
const char kLatinFace[] = "DejaVu Sans";

// Uses the GDI+ fixture from the test support header, so every watermark test runs with that
// setup.
class WatermarkFontTest : public imaging_test::GdiplusTest {};

// Each case maps a style code and two decorations to the GDI+ style bits and to the matching GDI
// bold and italic flags. The GDI+ bits are bold 1, italic 2, underline 4 and strikeout 8. So
// regular with both decorations is 4+8=12, and bold italic with strikeout is 1+2+8=11.
TEST_F(WatermarkFontTest, PrepareTextWatermarkMakesTheFontAndMeasuresTheRunsText) {
    struct Case {
        const char* name;
        std::int32_t code;
        bool underline, strikeout;
        std::int32_t gdipStyle;
        bool gdiBold, gdiItalic;
    } cases[] = {
        {"regular with both decorations", kStyleRegular, true, true, 12, false, false},
        {"bold", kStyleBold, false, false, 1, true, false},
        {"italic with underline", kStyleItalic, true, false, 6, false, true},
        {"bold italic with strikeout", kStyleBoldItalic, false, true, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatermarkFontSettings settings;
        settings.face = kLatinFace;
        settings.size = 30;
        settings.styleCode = c.code;
        settings.underline = c.underline;
        settings.strikeout = c.strikeout;

        GdipFont font;
        std::int32_t width = -1, height = -1;
        // One call builds the GDI+ font and measures the text. Width and height start at -1 so any
        // output left unwritten is caught.
        PrepareTextWatermark(settings, "Yu\r\nQue", width, height, font);
        ASSERT_NE(nullptr, font.Handle());
        std::int32_t gdipStyle = -1, unit = -1;
        float size = 0;
        EXPECT_EQ(gdip::kOk, font.GetStyle(gdipStyle));
        EXPECT_EQ(c.gdipStyle, gdipStyle);
        font.GetSize(size);
        EXPECT_FLOAT_EQ(30.0f, size);
        font.GetUnit(unit);
        EXPECT_EQ(gdip::kUnitPixel, unit);

        // Measured at the em GDI+ draws: a GDI character height of 30, not a cell of 30.
        GdiFont same = CreateGdiFont(-30, 0, 0, 0, c.gdiBold, c.gdiItalic, c.underline, c.strikeout,
                                     kLatinFace);
        // The reference extent comes from a GDI font of character height -30 with the case's own
        // flags. PrepareTextWatermark must therefore measure with a font equal to that one, line
        // breaks included.
        const Extent expected = Measure("Yu\r\nQue", same.get());
        EXPECT_EQ(expected.width, width);
        EXPECT_EQ(expected.height, height);
        EXPECT_EQ(2 * Measure("Yu", same.get()).height, height) << "two lines";
        EXPECT_GT(height, 60) << "each line a cell taller than the em of 30";
    }
}

class GdipFontTest : public imaging_test::GdiplusTest {};

// With only a face name, Create defaults to size 12, style 0 (no bits set) and unit 2, GDI+'s
// pixel unit.
TEST_F(GdipFontTest, CreateWithOnlyAFamilyMakesA12PixelRegularFont) {
    GdipFont font;
    ASSERT_EQ(gdip::kOk, font.Create(kLatinFace));
    float size = 0;
    std::int32_t style = -1, unit = -1;
    EXPECT_EQ(gdip::kOk, font.GetSize(size));
    EXPECT_FLOAT_EQ(12.0f, size);
    EXPECT_EQ(gdip::kOk, font.GetStyle(style));
    EXPECT_EQ(0, style);
    EXPECT_EQ(gdip::kOk, font.GetUnit(unit));
    EXPECT_EQ(2, unit);
}

// The first Create passes size 20 and style 3, bold plus italic. A later failed Create must not
// leave that font behind. The handle ends null, and calls on the empty wrapper report
// kInvalidParameter.
TEST_F(GdipFontTest, AFamilyThatIsNotInstalledLeavesTheFontEmpty) {
    GdipFont font;
    ASSERT_EQ(gdip::kOk, font.Create("宋体", 20.0f, 3));
    EXPECT_NE(gdip::kOk, font.Create("No Such Face Anywhere"));
    EXPECT_EQ(nullptr, font.Handle()) << "the earlier font should be freed";
    std::int32_t style = 0;
    EXPECT_EQ(gdip::kInvalidParameter, font.GetStyle(style));
}

// The negative GDI height of -25 is a character height. CreateFromDC therefore yields a GDI+ font
// whose size is about 25, allowed to differ by one.
TEST_F(GdipFontTest, CreateFromDcTakesTheSelectedFont) {
    OwnedDc dc(CreateCompatibleDC(nullptr));
    GdiFont gdiFont = CreateGdiFont(-25, 0, 0, 0, false, false, false, false, "宋体");
    ObjectSelection selection(dc.get(), gdiFont.get());
    GdipFont font;
    ASSERT_EQ(gdip::kOk, font.CreateFromDC(dc.get()));
    float size = 0;
    font.GetSize(size);
    EXPECT_NEAR(25.0f, size, 1.0f);
}

// GetHeight needs a graphics object. A 10x10 blank canvas supplies an image graphics context,
// which is handed to GdipGraphics to own. A 40-pixel font's line height must be at least its em
// and below twice that.
TEST_F(GdipFontTest, GetHeightMeasuresOnAGraphicsContext) {
    Canvas canvas;
    ASSERT_TRUE(canvas.CreateBlank(10, 10));
    GdipGraphics graphics;
    gdip::GpGraphics* context = nullptr;
    ASSERT_EQ(gdip::kOk, gdip::Table().GdipGetImageGraphicsContext(canvas.Image(), &context));
    graphics.reset(context);
    GdipFont font;
    ASSERT_EQ(gdip::kOk, font.Create("宋体", 40.0f));
    float height = 0;
    EXPECT_EQ(gdip::kOk, font.GetHeight(graphics, height));
    EXPECT_GE(height, 40.0f);
    EXPECT_LT(height, 80.0f);
}

// Delete may be called on a font never created, and again after a deletion. Each time the handle
// ends null, and a fresh Create in between works normally.
TEST_F(GdipFontTest, DeleteOnAnEmptyFontDoesNothingAndCanBeRepeated) {
    GdipFont font;
    font.Delete();
    EXPECT_EQ(nullptr, font.Handle());
    ASSERT_EQ(gdip::kOk, font.Create("宋体"));
    font.Delete();
    EXPECT_EQ(nullptr, font.Handle());
    font.Delete();
    EXPECT_EQ(nullptr, font.Handle());
}

// CreateFromName succeeds only for an installed face. A failed lookup also leaves the handle null,
// as a failed GdipFont::Create does.
TEST_F(GdipFontTest, FamilyFromNameFindsInstalledFacesOnly) {
    GdipFontFamily family;
    EXPECT_EQ(gdip::kOk, family.CreateFromName("宋体"));
    EXPECT_NE(nullptr, family.Handle());
    EXPECT_NE(gdip::kOk, family.CreateFromName("No Such Face Anywhere"));
    EXPECT_EQ(nullptr, family.Handle());
}

}  // namespace
