// Helpers shared by the imaging tests: GDI+ start-up, pixel reading, solid pictures, a scratch
// folder that is removed again.
#pragma once

#include <gtest/gtest.h>

#include "imaging/canvas.h"
#include "imaging/gdiplus_session.h"
#include "base/kernel_handle.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace imaging_test {

// Shifting a 32-bit colour by 24 leaves only the alpha byte, so no mask is needed. The other three
// helpers take one byte each, at bits 16, 8 and 0.
inline int Alpha(gdip::ARGB c) { return static_cast<int>(c >> 24); }
inline int Red(gdip::ARGB c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int Green(gdip::ARGB c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(gdip::ARGB c) { return static_cast<int>(c & 0xFF); }

// The largest difference of one channel (alpha included).
inline int ChannelDistance(gdip::ARGB a, gdip::ARGB b) {
    // Example: 0xFF102030 against 0xFF152010 differs by 32 in blue, 0 in green, 5 in red and 0 in
    // alpha, which gives 32.
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

inline gdip::ARGB PixelAt(gdip::GpImage* image, int x, int y) {
    gdip::ARGB colour = 0;
    // On failure colour stays 0, and the expectation records which coordinates could not be read.
    EXPECT_EQ(gdip::kOk, gdip::Table().GdipBitmapGetPixel(image, x, y, &colour))
        << "pixel (" << x << ", " << y << ")";
    return colour;
}

// Every pixel of a bitmap, row by row, as 32-bit ARGB.
inline std::vector<gdip::ARGB> Pixels(gdip::GpImage* image, int& width, int& height) {
    // width and height are written even when the lock below fails, so callers get the size
    // together with an empty vector.
    PictureSize(image, &width, &height);
    // The cast makes the product be computed in size_t rather than int.
    std::vector<gdip::ARGB> pixels(static_cast<std::size_t>(width) * height);
    gdip::Rect rect = {0, 0, width, height};
    gdip::BitmapData data{};
    // Asking for 32bppARGB makes GDI+ convert from the bitmap's own format, such as an indexed
    // GIF, while locking.
    if (gdip::Table().GdipBitmapLockBits(image, &rect, gdip::kImageLockModeRead,
                                         gdip::kPixelFormat32bppARGB, &data) != gdip::kOk) {
        ADD_FAILURE() << "the bitmap's pixels cannot be read";
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // Rows are found through stride, which may exceed width times 4 or be negative, so each
        // row is copied separately rather than the whole block at once.
        const auto* row = reinterpret_cast<const gdip::ARGB*>(
            static_cast<const BYTE*>(data.scan0) + static_cast<std::ptrdiff_t>(y) * data.stride);
        std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    // The pixels are copied out first because data.scan0 is no longer valid after unlocking.
    gdip::Table().GdipBitmapUnlockBits(image, &data);
    return pixels;
}

// A bitmap of one colour.
inline GdipImage SolidPicture(int width, int height, gdip::ARGB colour) {
    gdip::GpImage* bitmap = nullptr;
    // Stride 0 and a null scan0 let GDI+ allocate the bitmap's memory itself. The results of these
    // calls are not checked.
    gdip::Table().GdipCreateBitmapFromScan0(width, height, 0, gdip::kPixelFormat32bppARGB, nullptr,
                                            &bitmap);
    GdipImage image(bitmap);
    gdip::GpGraphics* graphics = nullptr;
    gdip::Table().GdipGetImageGraphicsContext(bitmap, &graphics);
    // owner ends when the function returns, after the clear has been applied, while image goes
    // back to the caller.
    GdipGraphics owner(graphics);
    gdip::Table().GdipGraphicsClear(graphics, colour);
    return image;
}

// A fresh folder under the temporary folder, removed with its files at the end of the test.
class ScratchFolder {
  public:
    ScratchFolder() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        // Starting from the tick count, n rises until CreateDirectoryA makes a new folder, because
        // the call fails on one that already exists. path_ stays empty until then.
        for (unsigned n = GetTickCount(); path_.empty(); ++n) {
            std::string candidate = std::string(base) + "imaging-test-" + std::to_string(n);
            // The trailing backslash lets callers append a file name directly.
            if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate + "\\";
        }
    }
    ~ScratchFolder() {
        WIN32_FIND_DATAA found;
        // The pattern "*" also finds "." and "..". DeleteFileA fails on those, and the loop
        // carries on.
        const FindHandle search(FindFirstFileA((path_ + "*").c_str(), &found));
        if (search) {
            do {
                DeleteFileA((path_ + found.cFileName).c_str());
            } while (FindNextFileA(search.get(), &found));
        }
        // Only files directly in the folder are deleted, and RemoveDirectoryA succeeds only once
        // the folder is empty.
        RemoveDirectoryA(path_.c_str());
    }
    // Copies are disallowed because each copy's destructor would remove the same folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with its trailing backslash.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Starts the canvas layer's GDI+ once for the whole test program.
class GdiplusTest : public testing::Test {
  protected:
    // gtest calls this before the first test of each suite built on this fixture.
    static void SetUpTestSuite() { ASSERT_TRUE(EnsureCanvasGdiplus()); }
};

}  // namespace imaging_test

namespace imaging_test {

// A picture like a photograph: smooth colour waves over two gradients, with grain.
inline GdipImage PhotoLikePicture(int width, int height) {
    gdip::GpImage* bitmap = nullptr;
    gdip::Table().GdipCreateBitmapFromScan0(width, height, 0, gdip::kPixelFormat32bppARGB, nullptr,
                                            &bitmap);
    GdipImage image(bitmap);
    gdip::Rect rect = {0, 0, width, height};
    gdip::BitmapData data{};
    if (gdip::Table().GdipBitmapLockBits(bitmap, &rect, gdip::kImageLockModeWrite,
                                         gdip::kPixelFormat32bppARGB, &data) != gdip::kOk) {
        ADD_FAILURE() << "cannot write the picture";
        // On lock failure the blank bitmap is still returned, and the test is already marked
        // failed.
        return image;
    }
    // A fixed seed makes the picture the same on every run.
    unsigned seed = 12345;
    auto grain = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // (seed >> 16) % 9 lies in 0 to 8, so the grain is between -4 and 4.
        return static_cast<int>((seed >> 16) % 9) - 4;
    };
    auto byte = [](double v) {
        // The value is truncated toward zero, then clamped into 0 to 255.
        return static_cast<gdip::ARGB>(std::clamp(static_cast<int>(v), 0, 255));
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<gdip::ARGB*>(static_cast<BYTE*>(data.scan0) +
                                                  static_cast<std::ptrdiff_t>(y) * data.stride);
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // At x = 0, y = 0 the sines vanish, so r is 40, g is 20 and b is 120, each plus grain.
            // Grain is drawn three times per pixel, in the order red, green, blue.
            const double r = 255 * u * 0.7 + 60 * std::sin(v * 9) + 40 + grain();
            const double g = 200 * v + 40 * std::sin(u * 13 + v * 5) + 20 + grain();
            const double b = 120 + 100 * std::sin((u - v) * 7) + grain();
            // Every pixel gets full alpha.
            row[x] = 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
        }
    }
    gdip::Table().GdipBitmapUnlockBits(bitmap, &data);
    return image;
}

// The first bytes of a file.
inline std::string FileStart(const std::string& path, std::size_t count) {
    std::string bytes(count, '\0');
    const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened gives an empty string.
    if (!file) return {};
    DWORD read = 0;
    ReadFile(file.get(), &bytes[0], static_cast<DWORD>(count), &read, nullptr);
    // The string is cut to the bytes actually read, so a file shorter than count, or a failed
    // read, gives fewer bytes.
    bytes.resize(read);
    return bytes;
}

inline bool FileExists(const std::string& path) {
    // Any attributes count, so a folder of that name also makes this true.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace imaging_test
