// Period-3 stripes, the picture that shows whether a reduction is filtered: one black column then
// two white ones. Halved by point sampling they stay full-contrast stripes (a grey-level standard
// deviation of 0.47); filtered they come out an even grey of two thirds white.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/conversions.h"
#include "imaging/encoders.h"
#include "imaging/gdip_handles.h"
#include "imaging/image_format.h"

namespace testing_support {

inline std::uint32_t StripeColour(int column) {
    return column % 3 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
}

// A 32-bit ARGB bitmap of vertical period-3 stripes.
inline GdipImage StripedPicture(int width, int height) {
    gdip::GpImage* bitmap = nullptr;
    gdip::Table().GdipCreateBitmapFromScan0(width, height, 0, gdip::kPixelFormat32bppARGB, nullptr,
                                            &bitmap);
    GdipImage image(bitmap);
    const gdip::Rect rect = {0, 0, width, height};
    gdip::BitmapData data{};
    if (gdip::Table().GdipBitmapLockBits(bitmap, &rect, gdip::kImageLockModeWrite,
                                         gdip::kPixelFormat32bppARGB, &data) != gdip::kOk) {
        image.reset();
        return image;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.scan0) +
                                                     static_cast<std::ptrdiff_t>(y) * data.stride);
        for (int x = 0; x < width; ++x) row[x] = StripeColour(x);
    }
    gdip::Table().GdipBitmapUnlockBits(bitmap, &data);
    return image;
}

// The stripes as a PNG file; false when it cannot be written.
inline bool WriteStripedPicture(const std::string& path, int width, int height) {
    GdipImage stripes = StripedPicture(width, height);
    if (!stripes) return false;
    const CLSID png = EncoderClsid(kFormatPng);
    const WideText widePath = ToWideText(path);
    return gdip::Table().GdipSaveImageToFile(stripes.get(), widePath.data(), &png, nullptr) ==
           gdip::kOk;
}

// The mean and standard deviation of the grey level (0..1, the mean of red, green and blue) of
// pixels given as 0x..RRGGBB.
struct GreyLevel {
    double mean = 0;
    double deviation = 0;
};
template <typename Pixel>
GreyLevel GreyLevelOf(const std::vector<Pixel>& pixels) {
    GreyLevel level;
    if (pixels.empty()) return level;
    double sum = 0, squares = 0;
    for (const Pixel pixel : pixels) {
        const double grey =
            (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / (3.0 * 255.0);
        sum += grey;
        squares += grey * grey;
    }
    level.mean = sum / pixels.size();
    level.deviation = std::sqrt(std::max(0.0, squares / pixels.size() - level.mean * level.mean));
    return level;
}

// What a filtered reduction of the stripes gives: grey of two thirds white, deviating by less
// than 0.1.
constexpr double kStripesGrey = 2.0 / 3.0;
constexpr double kGreyDeviationAtMost = 0.1;

}  // namespace testing_support
