// Scaled drawing of GDI+ pictures through the program's own resampler (imaging/resample_kernel.h).
// GDI+ does not low-pass filter a reduction (and under Wine no interpolation mode does), so a
// picture drawn smaller by GDI+ comes out point-sampled: jagged edges, dotted thin lines, moiré.
//
// The picture's pixels are read once, through one lock of the whole picture in its own format
// where the resampler can take that format as it is (24-bit RGB, 32-bit RGB, ARGB, PARGB), so no
// converted copy of it is made; other formats are handed over by GDI+ as premultiplied ARGB.
// Nothing here keeps state between calls: pictures may be drawn on several threads at once.
#pragma once

#include "imaging/gdip_handles.h"

namespace gdip_pixel_format {
constexpr gdip::PixelFormat k24bppRGB = 0x21808;
constexpr gdip::PixelFormat k32bppRGB = 0x22009;
constexpr gdip::PixelFormat k32bppARGB = 0x26200A;
constexpr gdip::PixelFormat k32bppPARGB = 0xE200B;
}  // namespace gdip_pixel_format

// The whole picture scaled to width × height, drawn with its top-left corner at (x, y) over what
// a 32-bit ARGB or 24-bit RGB bitmap holds (source over); only the part inside the bitmap is
// made. False, with nothing drawn, when the pixels of either cannot be reached (a metafile, a
// bitmap of another format): the caller then draws through GDI+.
bool DrawResampledOnto(gdip::GpImage* bitmap, gdip::GpImage* picture, int x, int y, int width,
                       int height);

// The part (part.x, part.y, part.width × part.height) of the picture scaled to width × height, as
// a new 32-bit PARGB bitmap; empty when the picture's pixels cannot be reached.
GdipImage ResampledPart(gdip::GpImage* picture, int width, int height, const gdip::Rect& part);

// Whether every pixel of the picture is opaque: a format without alpha, a palette without
// transparent entries, or 32-bit (P)ARGB pixels whose alpha is 255 everywhere. False when it
// cannot be told cheaply (other formats with alpha).
bool IsOpaquePicture(gdip::GpImage* picture);
