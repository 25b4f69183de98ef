// The text watermark's font settings. The program holds one for its whole run
// (app/program_state.h): loaded from the settings file at start, replaced by the font window's OK,
// read by every batch run.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/font_style.h"  // FontStyleCode: 1 regular, 2 bold, 3 italic, 4 bold italic

struct WatermarkTextStyle {
    std::string face = "宋体";
    std::int32_t size = 30;           // pixels, 6..80 after loading
    std::uint32_t textColour = 0;     // COLORREF
    std::int32_t style = kStyleBold;  // FontStyleCode, 1..4 after loading
    bool strikeout = false;
    bool underline = false;
    bool glow = true;
    bool shadow = false;
    std::uint32_t glowColour = 0xFFFFFF;  // COLORREF
    std::uint32_t shadowColour = 0;       // COLORREF
};
