/*
 * Supplies the preview's text, its place on the fixed-size preview picture and its font style
 * bits. Placement uses WatermarkPosition with the preview's width and height, the same placement a
 * converted picture gets. Style bits are derived from the checked button and the two effect boxes.
 */
#include "fontwindow/preview_rules.h"

#include "base/maker.h"
#include "base/text.h"

// The separator is the two characters backslash and n, not a newline. FontPreviewText passes it
// through WatermarkTextWithLineBreaks like typed text.
std::string FontPreviewPresetText() { return std::string("榆雀网络") + "\\n" + kMakerWebHost; }

std::string FontPreviewText(const std::string& typedWatermarkText) {
    // Only text that is blank after trimming is replaced by the preset; other text is kept
    // untrimmed.
    const std::string& kept =
        text::Trim(typedWatermarkText).empty() ? FontPreviewPresetText() : typedWatermarkText;
    return WatermarkTextWithLineBreaks(kept);
}

PixelPoint FontPreviewPlacement(std::int32_t textWidth, std::int32_t textHeight,
                                const std::string& position) {
    return WatermarkPosition(kFontPreviewWidth, kFontPreviewHeight, textWidth, textHeight,
                             position);
}

// For example, button 3 with strikeout and underline gives gdiplusStyle 3 + 8 + 4 = 15, with GDI
// bold and italic both set. A button outside 0..3 counts as 0.
PreviewFontStyle PreviewFontStyleFor(int checkedRadio, bool strikeout, bool underline) {
    PreviewFontStyle style;
    const int base = checkedRadio >= 0 && checkedRadio <= 3 ? checkedRadio : 0;
    style.gdiplusStyle = base;
    style.gdiBold = base == 1 || base == 3;
    style.gdiItalic = base == 2 || base == 3;
    if (strikeout) style.gdiplusStyle += 8;
    if (underline) style.gdiplusStyle += 4;
    return style;
}
