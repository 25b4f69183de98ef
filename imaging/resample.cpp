/*
 * Connects GDI+ pictures to the resampler. A picture is locked whole, either in its own format
 * when ConvertPixels can read that format or as PARGB otherwise. LockedPictureRows then hands its
 * rows to Resample as premultiplied pixels, and one of three ResampleTarget classes writes the
 * result. DrawResampledOnto clips the scaled picture to the bitmap, locks only the visible
 * rectangle and composes source over it. ResampledPart copies rows into a new PARGB bitmap.
 * IsOpaquePicture decides from the format flags, the palette, or a scan of every alpha byte.
 */
#include "imaging/resample.h"

#include "imaging/locked_bits.h"
#include "imaging/resample_kernel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace gdip_pixel_format;

// The format a picture is locked in: its own when the rows can be read as they are.
gdip::PixelFormat LockFormatFor(gdip::GpImage* picture) {
    gdip::PixelFormat format = 0;
    // When the format cannot be read, PARGB is asked for, and the lock then hands over converted
    // pixels.
    if (gdip::Table().GdipGetImagePixelFormat(picture, &format) != gdip::kOk) return k32bppPARGB;
    // These four are the formats ConvertPixels reads directly. Every other format is locked as
    // PARGB, so ConvertPixels' default case only sees PARGB.
    switch (format) {
        case k24bppRGB:
        case k32bppRGB:
        case k32bppARGB:
        case k32bppPARGB:
            return format;
        default:
            return k32bppPARGB;
    }
}

// Pixels of a locked picture's row as premultiplied pixels.
void ConvertPixels(const BYTE* source, gdip::PixelFormat format, int count, std::uint32_t* into) {
    switch (format) {
        case k24bppRGB:
            for (int x = 0; x < count; ++x, source += 3) {
                // A 24-bit row holds blue, green, red per pixel. For example, the bytes 0x0A,
                // 0x14, 0x1E become 0xFF1E140A, opaque.
                into[x] = 0xFF000000u | std::uint32_t{source[2]} << 16 |
                          std::uint32_t{source[1]} << 8 | source[0];
            }
            break;
        case k32bppRGB:
            std::memcpy(into, source, static_cast<std::size_t>(count) * 4);
            // The fourth byte is not alpha in this format, so it is forced to 255.
            for (int x = 0; x < count; ++x) into[x] |= 0xFF000000u;
            break;
        case k32bppARGB:
            std::memcpy(into, source, static_cast<std::size_t>(count) * 4);
            for (int x = 0; x < count; ++x) {
                // Only pixels with alpha below 255 are premultiplied. An opaque pixel (0xFF000000
                // or more) reads the same either way.
                if (into[x] < 0xFF000000u) into[x] = Premultiplied(into[x]);
            }
            break;
        default:  // premultiplied already
            std::memcpy(into, source, static_cast<std::size_t>(count) * 4);
    }
}

// Three bytes per pixel for 24-bit rows, four for every other format a picture is locked in here.
int BytesPerPixel(gdip::PixelFormat format) { return format == k24bppRGB ? 3 : 4; }

// The rows of a locked picture as premultiplied pixels, converted one row at a time.
class LockedPictureRows : public ResampleSource {
  public:
    LockedPictureRows(const LockedBits& bits, gdip::PixelFormat format, int width)
        : bits_(bits), format_(format), width_(width) {}

    // PARGB rows are returned as locked, without a copy. Other formats are converted into row_, so
    // the pointer is good only until the next Row call on this object.
    const std::uint32_t* Row(int y) override {
        const BYTE* source = bits_.Row(static_cast<UINT>(y));
        if (format_ == k32bppPARGB) return reinterpret_cast<const std::uint32_t*>(source);
        row_.resize(static_cast<std::size_t>(width_));
        ConvertPixels(source, format_, width_, row_.data());
        return row_.data();
    }
    void CopyRow(int y, int first, int count, std::uint32_t* into) override {
        // Converts only `count` pixels starting at column `first`, the column range the down-first
        // pass reads.
        const BYTE* source = bits_.Row(static_cast<UINT>(y)) + first * BytesPerPixel(format_);
        ConvertPixels(source, format_, count, into);
    }

  private:
    // A reference: the LockedBits must outlive this object, as it does on ResamplePicture's stack.
    const LockedBits& bits_;
    gdip::PixelFormat format_;
    int width_;
    std::vector<std::uint32_t> row_;
};

// Rows laid over a locked straight-alpha ARGB rectangle.
class ComposedRows : public ResampleTarget {
  public:
    ComposedRows(const LockedBits& bits, int width) : bits_(bits), width_(width) {}
    void PutRow(int y, const std::uint32_t* pixels) override {
        auto* row = reinterpret_cast<std::uint32_t*>(bits_.Row(static_cast<UINT>(y)));
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t pixel = pixels[x];
            // Alpha 0 (below 0x01000000) leaves the bitmap's pixel as it is. Partial alpha is
            // composed over the bitmap's straight-alpha pixel.
            if (pixel >= 0xFF000000u) {
                row[x] = pixel;  // opaque: premultiplied and straight are the same
            } else if (pixel >= 0x01000000u) {
                row[x] = ComposedOver(pixel, row[x]);
            }
        }
    }

  private:
    const LockedBits& bits_;
    int width_;
};

// Rows laid over a locked 24-bit RGB rectangle, which is opaque: so is what they make.
class ComposedRgbRows : public ResampleTarget {
  public:
    ComposedRgbRows(const LockedBits& bits, int width) : bits_(bits), width_(width) {}
    void PutRow(int y, const std::uint32_t* pixels) override {
        BYTE* row = bits_.Row(static_cast<UINT>(y));
        for (int x = 0; x < width_; ++x, row += 3) {
            std::uint32_t pixel = pixels[x];
            if (pixel < 0x01000000u) continue;  // transparent
            // The pixel under is given alpha 255, so ComposedOver returns an opaque pixel, and
            // only its three colour bytes are stored.
            if (pixel < 0xFF000000u) {
                const std::uint32_t under =
                    0xFF000000u | std::uint32_t{row[2]} << 16 | std::uint32_t{row[1]} << 8 | row[0];
                pixel = ComposedOver(pixel, under);
            }
            row[0] = static_cast<BYTE>(pixel);
            row[1] = static_cast<BYTE>(pixel >> 8);
            row[2] = static_cast<BYTE>(pixel >> 16);
        }
    }

  private:
    const LockedBits& bits_;
    int width_;
};

// Rows copied as they are into a locked PARGB rectangle.
class CopiedRows : public ResampleTarget {
  public:
    CopiedRows(const LockedBits& bits, int width) : bits_(bits), width_(width) {}
    void PutRow(int y, const std::uint32_t* pixels) override {
        // Copies width_ pixels. The row handed over by Resample has part.width pixels, the same as
        // the locked rectangle.
        std::memcpy(bits_.Row(static_cast<UINT>(y)), pixels, static_cast<std::size_t>(width_) * 4);
    }

  private:
    const LockedBits& bits_;
    int width_;
};

bool BitmapSize(gdip::GpImage* picture, UINT& width, UINT& height) {
    // Sizes above 0x7FFFFFFF are refused, so the later casts to int stay positive.
    return gdip::Table().GdipGetImageWidth(picture, &width) == gdip::kOk &&
           gdip::Table().GdipGetImageHeight(picture, &height) == gdip::kOk && width > 0 &&
           height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF;
}

// Scales the picture's part into the target; false when its pixels cannot be reached.
bool ResamplePicture(gdip::GpImage* picture, int width, int height, const gdip::Rect& part,
                     ResampleTarget& target) {
    UINT pictureWidth = 0, pictureHeight = 0;
    if (!BitmapSize(picture, pictureWidth, pictureHeight)) return false;
    const gdip::PixelFormat format = LockFormatFor(picture);
    // The whole picture is locked even when only a part is made, because the filter reads source
    // pixels around the part.
    const LockedBits bits(picture, pictureWidth, pictureHeight, gdip::kImageLockModeRead, format);
    if (bits.Status() != gdip::kOk) return false;
    LockedPictureRows rows(bits, format, static_cast<int>(pictureWidth));
    ResampleGeometry geometry;
    geometry.sourceWidth = static_cast<int>(pictureWidth);
    geometry.sourceHeight = static_cast<int>(pictureHeight);
    geometry.targetWidth = width;
    geometry.targetHeight = height;
    // The part is in the coordinates of the scaled picture (width × height), not of the source.
    geometry.firstColumn = part.x;
    geometry.firstRow = part.y;
    geometry.columns = part.width;
    geometry.rows = part.height;
    Resample(geometry, rows, target);
    return true;
}

}  // namespace

bool DrawResampledOnto(gdip::GpImage* bitmap, gdip::GpImage* picture, int x, int y, int width,
                       int height) {
    if (width <= 0 || height <= 0) return false;
    UINT bitmapWidth = 0, bitmapHeight = 0;
    if (!BitmapSize(bitmap, bitmapWidth, bitmapHeight)) return false;
    gdip::PixelFormat format = 0;
    // The status is not checked: on failure format stays 0 and the test below returns false.
    gdip::Table().GdipGetImagePixelFormat(bitmap, &format);
    if (format != k32bppARGB && format != k24bppRGB) return false;
    // The part of the scaled picture inside the bitmap, in 64 bits: x + width may pass 2^31.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, bitmapWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, bitmapHeight);
    // Returns true: nothing lies inside the bitmap, so the draw is complete and no GDI+ drawing is
    // needed.
    if (left >= right || top >= bottom) return true;  // all of it outside: nothing to draw
    const gdip::Rect visible = {static_cast<int>(left), static_cast<int>(top),
                                static_cast<int>(right - left), static_cast<int>(bottom - top)};
    // Read as well as write, because composing needs the pixels already in the bitmap.
    const LockedBits bits(bitmap, visible, gdip::kImageLockModeRead | gdip::kImageLockModeWrite,
                          format);
    if (bits.Status() != gdip::kOk) return false;
    const gdip::Rect part = {static_cast<int>(left - x), static_cast<int>(top - y), visible.width,
                             visible.height};
    if (format == k24bppRGB) {
        ComposedRgbRows target(bits, visible.width);
        return ResamplePicture(picture, width, height, part, target);
    }
    ComposedRows target(bits, visible.width);
    return ResamplePicture(picture, width, height, part, target);
}

GdipImage ResampledPart(gdip::GpImage* picture, int width, int height, const gdip::Rect& part) {
    if (part.width <= 0 || part.height <= 0) return GdipImage();
    gdip::GpImage* made = nullptr;
    // The status is not checked: on failure `made` stays null and the empty bitmap is returned.
    gdip::Table().GdipCreateBitmapFromScan0(part.width, part.height, 0, k32bppPARGB, nullptr,
                                            &made);
    GdipImage bitmap(made);
    if (!bitmap) return bitmap;
    bool drawn = false;
    {
        // A write-only lock is enough: the geometry's columns and rows equal the part's size, so
        // each row is copied in whole.
        const LockedBits bits(bitmap.get(), static_cast<UINT>(part.width),
                              static_cast<UINT>(part.height), gdip::kImageLockModeWrite,
                              k32bppPARGB);
        if (bits.Status() == gdip::kOk) {
            CopiedRows target(bits, part.width);
            drawn = ResamplePicture(picture, width, height, part, target);
        }
    }
    if (!drawn) bitmap.reset();
    return bitmap;
}

namespace {

// GDI+ pixel format flags.
constexpr gdip::PixelFormat kIndexed = 0x10000;
constexpr gdip::PixelFormat kAlpha = 0x40000;
constexpr gdip::PixelFormat kPremultipliedAlpha = 0x80000;

bool PaletteIsOpaque(gdip::GpImage* picture) {
    INT size = 0;
    // The palette buffer starts with two UINTs (flags and count). A size no larger than that has
    // no entries, and it counts as not opaque.
    if (gdip::Table().GdipGetImagePaletteSize(picture, &size) != gdip::kOk ||
        size < static_cast<INT>(2 * sizeof(UINT)))
        return false;
    // 64-bit storage, rounded up to whole 8-byte units, keeps the ColorPalette aligned.
    std::vector<std::uint64_t> storage((static_cast<std::size_t>(size) + 7) / 8);
    auto* palette = reinterpret_cast<gdip::ColorPalette*>(storage.data());
    if (gdip::Table().GdipGetImagePalette(picture, palette, size) != gdip::kOk) return false;
    // The count is bounded by the entries that fit in the reported size, so a larger count is
    // never read past the buffer.
    const std::size_t entries = std::min<std::size_t>(
        palette->count, (static_cast<std::size_t>(size) - 2 * sizeof(UINT)) / sizeof(gdip::ARGB));
    for (std::size_t i = 0; i < entries; ++i) {
        // Any entry with alpha below 255 makes the picture non-opaque, whether or not a pixel uses
        // it.
        if ((palette->entries[i] >> 24) != 0xFF) return false;
    }
    return true;
}

bool AlphaIsOpaqueEverywhere(gdip::GpImage* picture, gdip::PixelFormat format) {
    UINT width = 0, height = 0;
    if (!BitmapSize(picture, width, height)) return false;
    const LockedBits bits(picture, width, height, gdip::kImageLockModeRead, format);
    if (bits.Status() != gdip::kOk) return false;
    for (UINT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bits.Row(y));
        // ANDing the pixels keeps 0xFF in the top byte only if every alpha in the row is 0xFF. For
        // example, alphas 0xFF and 0xFE leave 0xFE, which returns false.
        std::uint32_t all = 0xFF000000u;
        for (UINT x = 0; x < width; ++x) all &= row[x];
        if (all < 0xFF000000u) return false;
    }
    return true;
}

}  // namespace

bool IsOpaquePicture(gdip::GpImage* picture) {
    gdip::PixelFormat format = 0;
    if (gdip::Table().GdipGetImagePixelFormat(picture, &format) != gdip::kOk) return false;
    // Formats with neither alpha flag are opaque. Among formats with alpha, only 32-bit ARGB and
    // PARGB are scanned; the rest, such as 64-bit ARGB, give false.
    if (format & kIndexed) return PaletteIsOpaque(picture);
    if (!(format & (kAlpha | kPremultipliedAlpha))) return true;
    if (format == k32bppARGB || format == k32bppPARGB) {
        return AlphaIsOpaqueEverywhere(picture, format);
    }
    return false;
}
