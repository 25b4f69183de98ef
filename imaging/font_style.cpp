/*
 * Sets bold and italic from the style code, then builds the GDI+ style bits from them plus
 * strikeout and underline.
 */
#include "imaging/font_style.h"

WatermarkFontFlags MapFontStyle(std::int32_t fontStyleCode, bool underline, bool strikeout) {
    WatermarkFontFlags flags;
    switch (fontStyleCode) {
        case kStyleBold:
            flags.bold = true;
            break;
        case kStyleItalic:
            flags.italic = true;
            break;
        case kStyleBoldItalic:
            flags.bold = true;
            flags.italic = true;
            break;
        default:
            break;
    }
    flags.gdipStyle = (flags.bold ? kGdipStyleBold : 0) | (flags.italic ? kGdipStyleItalic : 0);
    // The bits are distinct, so += acts as OR: bold italic with both lines gives 1+2+8+4 = 15.
    if (strikeout) flags.gdipStyle += kGdipStyleStrikeout;
    if (underline) flags.gdipStyle += kGdipStyleUnderline;
    return flags;
}
