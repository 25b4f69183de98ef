/*
 * Makes GDI fonts with fixed creation parameters, measures text with DrawTextA, and turns a text
 * watermark's settings into a face GDI+ can draw, its style and its GDI+ font.
 * ResolveWatermarkFont picks the face through DrawableFace and maps the style code. DrawableFace
 * tries the face in GDI+, then the face GDI's font mapper substitutes for it, then GDI+'s generic
 * sans-serif. CreateWatermarkFont builds the GDI+ font in pixels, and MeasureWatermarkText
 * measures the text on a display DC in a GDI font of the same face and negative em height.
 * PrepareTextWatermark runs these three in that order.
 */
#include "imaging/gdi_text.h"

#include "imaging/font_style.h"
#include "imaging/gdip_font.h"

#include <climits>

namespace {

// CreateFontA's parameters, in its order.
struct FontDescription {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = FW_NORMAL;
    DWORD italic = 0;
    DWORD underline = 0;
    DWORD strikeout = 0;
    DWORD charSet = DEFAULT_CHARSET;
    DWORD outputPrecision = OUT_CHARACTER_PRECIS;
    DWORD clipPrecision = CLIP_CHARACTER_PRECIS;
    DWORD quality = DEFAULT_QUALITY;
    DWORD pitchAndFamily = FF_MODERN | DEFAULT_PITCH;
    std::string face;
};

constexpr int kBoldWeight = 600;  // semi-bold, not FW_BOLD
constexpr int kFallbackHeight = 12;
const char kFallbackFace[] = "宋体";

}  // namespace

GdiFont CreateGdiFont(std::int32_t height, std::int32_t width, std::int32_t escapement,
                      std::int32_t orientation, bool bold, bool italic, bool underline,
                      bool strikeout, const std::string& face) {
    FontDescription font;
    font.height = height;
    font.width = width;
    font.escapement = escapement;
    font.orientation = orientation;
    font.weight = bold ? kBoldWeight : FW_NORMAL;
    font.italic = italic ? 1 : 0;
    font.underline = underline ? 1 : 0;
    font.strikeout = strikeout ? 1 : 0;
    font.face = face;
    // A refused font leaves the owner empty, and MeasureText then skips selecting it.
    return GdiFont(CreateFontA(font.height, font.width, font.escapement, font.orientation,
                               font.weight, font.italic, font.underline, font.strikeout,
                               font.charSet, font.outputPrecision, font.clipPrecision, font.quality,
                               font.pitchAndFamily, font.face.c_str()));
}

void MeasureText(const std::string& text, std::int32_t& width, std::int32_t& height, HFONT font,
                 HDC dc) {
    RECT extent = {0, 0, 0, 0};
    OwnedDc displayDc;
    GdiFont fallbackFont;
    // Only without a DC does it create anything; both owners free what they hold when the function
    // returns.
    if (dc == nullptr) {
        displayDc.reset(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
        dc = displayDc.get();
        if (font == nullptr) {
            fallbackFont =
                CreateGdiFont(kFallbackHeight, 0, 0, 0, false, false, false, false, kFallbackFace);
            font = fallbackFont.get();
        }
    }
    {
        // Declared after the DC and the fallback font, so it is undone before they are freed.
        ObjectSelection selection;
        if (font != nullptr) selection.Select(dc, font);
        // DrawTextA takes an int count, so a text past INT_MAX is cut to INT_MAX rather than
        // wrapping negative.
        const int length = text.size() > static_cast<std::size_t>(INT_MAX)
                               ? INT_MAX
                               : static_cast<int>(text.size());
        // DT_CALCRECT only lays the text out, growing extent from 0,0; without a DC extent stays
        // zero, giving 0 × 0.
        if (dc != nullptr) DrawTextA(dc, text.c_str(), length, &extent, DT_CALCRECT);
    }
    width = extent.right - extent.left;
    height = extent.bottom - extent.top;
}

namespace {

bool GdiplusKnowsFace(const std::string& face) {
    GdipFontFamily family;
    // Only the status of the creation is used.
    return family.CreateFromName(face) == gdip::kOk;
}

// The face GDI's font mapper picks for a font asked for in `face`, with the program's parameters.
std::string FaceGdiPicks(const std::string& face) {
    // EmHeight(12) is -12, a 12-pixel em; what is read back is the face, not the size.
    GdiFont font =
        CreateGdiFont(EmHeight(kFallbackHeight), 0, 0, 0, false, false, false, false, face);
    OwnedDc dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    // Declared after the font and the DC, so the font is selected out before either is freed.
    ObjectSelection selection;
    if (!selection.Select(dc.get(), font.get())) return {};
    char picked[LF_FACESIZE] = {};
    // An empty result sends DrawableFace on to the generic face.
    if (GetTextFaceA(dc.get(), LF_FACESIZE, picked) <= 0) return {};
    // Terminated again in case the copy filled the whole buffer.
    picked[LF_FACESIZE - 1] = '\0';
    return picked;
}

}  // namespace

std::string DrawableFace(const std::string& face) {
    if (GdiplusKnowsFace(face)) return face;
    const std::string substitute = FaceGdiPicks(face);
    // A substitute GDI+ does not know is passed over just like an empty one.
    if (!substitute.empty() && GdiplusKnowsFace(substitute)) return substitute;
    GdipFontFamily generic;
    generic.CreateGenericSansSerif();
    const std::string genericName = generic.Name();
    // With no generic name either, the requested face is kept as it was.
    return genericName.empty() ? face : genericName;
}

WatermarkFont ResolveWatermarkFont(const WatermarkFontSettings& settings) {
    WatermarkFont font;
    font.face = DrawableFace(settings.face);
    font.size = settings.size;
    font.flags = MapFontStyle(settings.styleCode, settings.underline, settings.strikeout);
    font.underline = settings.underline;
    font.strikeout = settings.strikeout;
    return font;
}

gdip::Status CreateWatermarkFont(const WatermarkFont& watermarkFont, GdipFont& font) {
    // Pixel units, so the em matches the negative GDI height MeasureWatermarkText asks for.
    return font.Create(watermarkFont.face, static_cast<float>(watermarkFont.size),
                       watermarkFont.flags.gdipStyle, gdip::kUnitPixel);
}

void MeasureWatermarkText(const WatermarkFont& watermarkFont, const std::string& text,
                          std::int32_t& width, std::int32_t& height) {
    // Underline and strikeout come from the font's own fields; the flags hold them only as GDI+
    // bits.
    GdiFont gdiFont = CreateGdiFont(EmHeight(watermarkFont.size), 0, 0, 0, watermarkFont.flags.bold,
                                    watermarkFont.flags.italic, watermarkFont.underline,
                                    watermarkFont.strikeout, watermarkFont.face);
    // With no DC, MeasureText measures on its own display DC, and gdiFont outlives the call.
    MeasureText(text, width, height, gdiFont.get(), nullptr);
}

void PrepareTextWatermark(const WatermarkFontSettings& settings, const std::string& text,
                          std::int32_t& width, std::int32_t& height, GdipFont& font) {
    const WatermarkFont watermarkFont = ResolveWatermarkFont(settings);
    CreateWatermarkFont(watermarkFont, font);
    // Measured in the resolved face, so the box matches the face the GDI+ font draws.
    MeasureWatermarkText(watermarkFont, text, width, height);
}
