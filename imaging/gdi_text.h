// GDI fonts and text measuring. The text watermark is drawn with GDI+, but its size in pixels is
// measured with GDI on a display DC, and the placement of the watermark follows that size.
#pragma once

#include "imaging/font_style.h"
#include "imaging/gdi_handles.h"
#include "imaging/gdiplus_api.h"

#include <windows.h>

#include <cstdint>
#include <string>

class GdipFont;

// The one place GDI fonts are made, with the program's fixed creation parameters: weight 600 for
// bold (400 otherwise), default character set, character output and clipping precision, default
// quality, modern family. A positive height is the cell height. Empty when GDI refuses.
GdiFont CreateGdiFont(std::int32_t height, std::int32_t width, std::int32_t escapement,
                      std::int32_t orientation, bool bold, bool italic, bool underline,
                      bool strikeout, const std::string& face);

// The extent of a text laid out by DrawTextA (CR LF breaks lines), in the context's device units.
// Without a context it measures on a fresh display DC, in the given font or, without one, in
// 12-pixel "宋体". With a context and no font it measures in the context's current font. Whatever
// it selects or creates is restored or freed before it returns. 0 × 0 when measuring fails.
void MeasureText(const std::string& text, std::int32_t& width, std::int32_t& height,
                 HFONT font = nullptr, HDC dc = nullptr);

// The GDI height that asks for a font whose em is `size` pixels: negative, a character height.
// GDI+ takes a font's size as its em, so text measured in this GDI font is measured at the size
// it is drawn. (A positive height is the cell height, which a face with internal leading fills
// with an em a fifth or so smaller than the one GDI+ draws.)
constexpr std::int32_t EmHeight(std::int32_t size) { return size > 0 ? -size : size; }

// The face a text watermark in `face` is drawn and measured in: the face itself when GDI+ knows
// it; otherwise (a face that is not installed, or none) the face GDI substitutes for it; when GDI+
// knows that one neither, GDI+'s generic sans-serif face. Never a face that draws nothing, as
// long as GDI+ runs.
std::string DrawableFace(const std::string& face);

// A text watermark's font as the settings hold it.
struct WatermarkFontSettings {
    std::string face;
    std::int32_t size = 0;       // em height in pixels
    std::int32_t styleCode = 1;  // FontStyleCode
    bool underline = false;
    bool strikeout = false;
};

// The font a text watermark is drawn and measured in: the drawable face, the em in pixels and the
// style. A plain value: every thread that draws the watermark makes its own GDI+ font from it.
struct WatermarkFont {
    std::string face;
    std::int32_t size = 0;
    WatermarkFontFlags flags;
    bool underline = false;
    bool strikeout = false;
};

// The settings' font made drawable (DrawableFace) and its style code mapped (MapFontStyle).
WatermarkFont ResolveWatermarkFont(const WatermarkFontSettings& settings);

// The GDI+ font of the watermark, in pixels, into `font`; the GDI+ status.
gdip::Status CreateWatermarkFont(const WatermarkFont& watermarkFont, GdipFont& font);

// The box the text takes when drawn in the font: measured with GDI on a display DC, in a GDI font
// of the same face and em.
void MeasureWatermarkText(const WatermarkFont& watermarkFont, const std::string& text,
                          std::int32_t& width, std::int32_t& height);

// The batch run's text watermark set-up in one step, from the watermark font settings and the
// run's watermark text: the GDI+ font in `font` and the measured box of the text.
void PrepareTextWatermark(const WatermarkFontSettings& settings, const std::string& text,
                          std::int32_t& width, std::int32_t& height, GdipFont& font);
