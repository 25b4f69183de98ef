/*
 * Composites the partly transparent pixels of a GDI+ bitmap onto a solid background colour, in
 * place. It reads the size and pixel format and returns kOk at once for formats with neither alpha
 * flag. Otherwise it locks the whole bitmap read-write as 32bpp ARGB, passes each pixel whose
 * alpha is below 255 to FlattenedPixel, and unlocks to write the rows back. Any GDI+ failure comes
 * back as its status.
 */
#include "imaging/flatten.h"

#include <cstddef>

#include "imaging/flatten_rules.h"

namespace {

// GDI+ pixel format flags: the format has an alpha channel, straight or premultiplied.
constexpr gdip::PixelFormat kPixelFormatAlpha = 0x40000;
constexpr gdip::PixelFormat kPixelFormatPremultipliedAlpha = 0x80000;

}  // namespace

gdip::Status FlattenOnto(gdip::GpImage* bitmap, std::uint32_t backgroundRgb) {
    const gdip::Api& api = gdip::Table();
    float width = 0, height = 0;
    gdip::Status status = api.GdipGetImageDimension(bitmap, &width, &height);
    if (status != gdip::kOk) return status;
    // A bitmap without alpha (the canvas of an opaque picture) is opaque already.
    gdip::PixelFormat format = 0;
    status = api.GdipGetImagePixelFormat(bitmap, &format);
    if (status != gdip::kOk) return status;
    if (!(format & (kPixelFormatAlpha | kPixelFormatPremultipliedAlpha))) return gdip::kOk;
    const gdip::Rect rect = {0, 0, static_cast<int>(width), static_cast<int>(height)};
    gdip::BitmapData data{};
    status =
        api.GdipBitmapLockBits(bitmap, &rect, gdip::kImageLockModeRead | gdip::kImageLockModeWrite,
                               gdip::kPixelFormat32bppARGB, &data);
    if (status != gdip::kOk) return status;
    for (UINT y = 0; y < data.height; ++y) {
        // The product is signed, so a negative stride steps through the rows backward.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.scan0) +
                                                     static_cast<std::ptrdiff_t>(y) * data.stride);
        for (UINT x = 0; x < data.width; ++x) {
            // Alpha is the top byte: 0x80FF0000 (alpha 0x80) is rewritten, while 0xFF123456 is
            // left as it is.
            if (row[x] < 0xFF000000u) row[x] = FlattenedPixel(row[x], backgroundRgb);
        }
    }
    return api.GdipBitmapUnlockBits(bitmap, &data);
}
