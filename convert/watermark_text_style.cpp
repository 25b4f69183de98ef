/*
 * Hands out the one shared WatermarkTextStyle, made on its first call.
 */
#include "convert/watermark_text_style.h"

WatermarkTextStyle& TheWatermarkTextStyle() {
    static WatermarkTextStyle style;
    return style;
}
