/*
 * Makes an 8-bit indexed copy of a GDI+ image. The source is locked as 32-bit ARGB and a palette
 * is built from its pixels. A new indexed bitmap then gets that palette, and its rows are dithered
 * from the source. MakeIndexedCopy checks the source and its size first, and the copy is set only
 * when every step succeeds.
 */
#include "imaging/indexed_copy.h"

#include "imaging/locked_bits.h"
#include "imaging/palette_quantizer.h"

#include <algorithm>
#include <new>

namespace {

gdip::Status SetPalette(gdip::GpImage* bitmap, const palette::Palette& chosen) {
    gdip::ColorPalette entries{};
    entries.flags = 0;
    entries.count = 256;  // unused entries stay black
    // A palette of more than 256 colours is cut to its first 256.
    std::copy_n(chosen.colours.begin(), std::min<std::size_t>(chosen.colours.size(), 256),
                entries.entries);
    return gdip::Table().GdipSetImagePalette(bitmap, &entries);
}

gdip::Status FillIndexedCopy(gdip::GpImage* source, UINT width, UINT height, GdipImage& copy) {
    LockedBits pixels(source, width, height, gdip::kImageLockModeRead, gdip::kPixelFormat32bppARGB);
    if (pixels.Status() != gdip::kOk) return pixels.Status();
    const gdip::BitmapData& data = pixels.Data();
    // The view counts its stride in whole pixels, so a 400-byte stride becomes 100.
    if (data.stride % 4 != 0) return gdip::kGenericError;
    palette::PixelView view;
    view.pixels = static_cast<const std::uint32_t*>(data.scan0);
    view.width = static_cast<int>(width);
    view.height = static_cast<int>(height);
    view.stride = data.stride / 4;
    const palette::Palette chosen = palette::BuildPalette(view);

    GdipImage indexed;
    gdip::GpImage* bitmap = nullptr;
    gdip::Status status =
        gdip::Table().GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height),
                                                0, gdip::kPixelFormat8bppIndexed, nullptr, &bitmap);
    // Owned at once, so each early return below releases it.
    indexed.reset(bitmap);
    // A success status that yields no bitmap counts as a generic error.
    if (status != gdip::kOk || !indexed) return status != gdip::kOk ? status : gdip::kGenericError;
    status = SetPalette(indexed.get(), chosen);
    if (status != gdip::kOk) return status;
    {
        LockedBits indices(indexed.get(), width, height, gdip::kImageLockModeWrite,
                           gdip::kPixelFormat8bppIndexed);
        if (indices.Status() != gdip::kOk) return indices.Status();
        palette::Ditherer ditherer(chosen, static_cast<int>(width));
        for (UINT y = 0; y < height; ++y) {
            ditherer.MapRow(reinterpret_cast<const std::uint32_t*>(pixels.Row(y)), indices.Row(y));
        }
    }
    copy = std::move(indexed);
    return gdip::kOk;
}

}  // namespace

gdip::Status MakeIndexedCopy(gdip::GpImage* source, GdipImage& copy) {
    // Cleared first, so every failure leaves copy empty.
    copy.reset();
    if (source == nullptr) return gdip::kInvalidParameter;
    UINT width = 0, height = 0;
    if (gdip::Table().GdipGetImageWidth(source, &width) != gdip::kOk ||
        gdip::Table().GdipGetImageHeight(source, &height) != gdip::kOk || width == 0 ||
        height == 0) {
        return gdip::kInvalidParameter;
    }
    // An allocation failure thrown inside becomes kOutOfMemory.
    try {
        return FillIndexedCopy(source, width, height, copy);
    } catch (const std::bad_alloc&) {
        copy.reset();
        return gdip::kOutOfMemory;
    }
}
