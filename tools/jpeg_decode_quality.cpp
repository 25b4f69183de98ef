// One JPEG file decoded by the program's loader (its own decoder, GDI+ for what that leaves) and by
// GDI+ alone, compared with each other and with ImageMagick's decode of the same file (a binary
// PPM), and both decodes timed (tools/jpeg-decode-quality.sh).
//
//   jpeg_decode_quality <picture.jpg> <imagemagick.ppm> [repeats]
//
// Prints one line: the name, the size, whether the program's own decoder took the file, the
// largest and the mean absolute difference per channel against GDI+ and against ImageMagick,
// the median decode time of each (file to readable pixels) and GDI+'s resolution against the
// program's.
#include "imaging/canvas.h"
#include "imaging/gdiplus_session.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/locked_bits.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue
};

bool ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

// Parses a binary PPM ("P6") whose maximum sample value is 255. `field` skips whitespace and '#'
// comments, then reads decimal digits, giving 0 when none follow. For "P6 4 2 255\n" it reads
// width 4 and height 2, so 4*2*3 = 24 pixel bytes are needed.
bool ReadPpm(const char* path, Pixels& into) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    std::size_t at = 0;
    auto field = [&]() {
        while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#')) {
            if (bytes[at] == '#')
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            else
                ++at;
        }
        int value = 0;
        while (at < bytes.size() && std::isdigit(bytes[at]))
            value = value * 10 + (bytes[at++] - '0');
        return value;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return false;
    at = 2;
    into.width = field();
    into.height = field();
    if (field() != 255) return false;
    // Skips the single whitespace byte after the maximum value, which `field` leaves unread; the
    // samples start right after it.
    ++at;
    const std::size_t need = static_cast<std::size_t>(into.width) * into.height * 3;
    // Bytes past the 24 (or `need`) samples are ignored.
    if (bytes.size() - at < need) return false;
    into.rgb.assign(bytes.begin() + at, bytes.begin() + at + need);
    return true;
}

// Returns false for a zero size or a failed lock, leaving `into` untouched, so `Difference` then
// reports "size".
bool ReadBitmap(gdip::GpImage* image, Pixels& into) {
    int width = 0, height = 0;
    PictureSize(image, &width, &height);
    if (width <= 0 || height <= 0) return false;
    const LockedBits bits(image, static_cast<UINT>(width), static_cast<UINT>(height),
                          gdip::kImageLockModeRead, gdip::kPixelFormat24bppRGB);
    if (bits.Status() != gdip::kOk) return false;
    into.width = width;
    into.height = height;
    into.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits.Row(static_cast<UINT>(y));
        std::uint8_t* out = into.rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            // GDI+'s 24-bit rows store blue, green, red; they are reordered into the red-first
            // layout of `Pixels`. `Row` accounts for any stride padding.
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return true;
}

// Makes GDI+ hand out the picture's pixels (a decoder may decode only then).
void Touch(gdip::GpImage* image) {
    // The lock is released when `bits` leaves scope, and its status is not checked: only the time
    // the decode takes matters here.
    int width = 0, height = 0;
    PictureSize(image, &width, &height);
    const LockedBits bits(image, static_cast<UINT>(width), static_cast<UINT>(height),
                          gdip::kImageLockModeRead, gdip::kPixelFormat24bppRGB);
}

// Both inputs must have the same size and hold pixels, or the column shows "size". The mean runs
// over every channel byte: with 2 pixels (6 bytes) and differences summing to 3, it prints 0.5000.
std::string Difference(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return "    size    -";
    int largest = 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        // The bytes are promoted to int, so the difference can be negative before `abs`.
        const int d = std::abs(a.rgb[i] - b.rgb[i]);
        largest = std::max(largest, d);
        sum += d;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%5d %7.4f", largest, sum / a.rgb.size());
    return text;
}

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    // The counter is converted to milliseconds by its frequency, so differences of two calls are
    // elapsed milliseconds.
    return 1000.0 * counter.QuadPart / frequency.QuadPart;
}

// The median time, in ms, of decoding the file `repeats` times through `load`.
template <typename Load>
double MedianTime(int repeats, Load load) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const double start = Now();
        load();
        times.push_back(Now() - start);
    }
    // After sorting, an even count takes the upper of the two middle times: for 4 times, index 2.
    // `main` keeps `repeats` at 1 or more, so `times` is never empty.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

GdipImage LoadWithGdiplus(const char* path) {
    // Each byte of the path becomes one wide character.
    const std::wstring wide(path, path + std::strlen(path));
    gdip::GpImage* image = nullptr;
    // A failed load disposes of any image GDI+ still returned and yields an empty GdipImage.
    if (gdip::Table().GdipLoadImageFromFile(wide.c_str(), &image) != gdip::kOk &&
        image != nullptr) {
        gdip::Table().GdipDisposeImage(image);
        image = nullptr;
    }
    return GdipImage(image);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: jpeg_decode_quality <picture.jpg> <imagemagick.ppm> [repeats]\n");
        return 2;
    }
    if (!EnsureCanvasGdiplus()) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    const char* path = argv[1];
    // A missing, zero, negative or non-numeric repeat count gives 1.
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;

    std::vector<std::uint8_t> bytes;
    bool taken = false;
    // `taken` only records whether the program's own decoder reads the header and decodes the
    // file; its pixels are thrown away, and the compared pixels come from `LoadPictureFile` below.
    if (ReadFileBytes(path, bytes)) {
        jpeg::JpegDecoder decoder;
        if (decoder.ReadHeader(bytes.data(), bytes.size())) {
            const int width = decoder.Info().width, height = decoder.Info().height;
            std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 3);
            taken = decoder.Decode(rows.data(), static_cast<std::ptrdiff_t>(width) * 3);
        }
    }

    Pixels gdiplus, own, magick;
    GdipImage reference = LoadWithGdiplus(path);
    GdipImage loaded = LoadPictureFile(path);
    if (reference) ReadBitmap(reference.get(), gdiplus);
    if (loaded) ReadBitmap(loaded.get(), own);
    ReadPpm(argv[2], magick);
    // The resolutions are read while both images are still held, because they are released before
    // the timing.
    float gdiplusDpi = 0, ownDpi = 0;
    if (reference) gdip::Table().GdipGetImageHorizontalResolution(reference.get(), &gdiplusDpi);
    if (loaded) gdip::Table().GdipGetImageHorizontalResolution(loaded.get(), &ownDpi);
    // Releasing both images here means each timed run below loads the file afresh.
    reference.reset();
    loaded.reset();

    // Each timed run covers the load plus `Touch`, so a decoder that decodes only on lock is
    // counted in full.
    const double gdiplusMs = MedianTime(repeats, [&] {
        GdipImage image = LoadWithGdiplus(path);
        if (image) Touch(image.get());
    });
    const double ownMs = MedianTime(repeats, [&] {
        GdipImage image = LoadPictureFile(path);
        if (image) Touch(image.get());
    });

    // The name is taken after the last '/' or, failing that, after the last '\\'.
    const char* name = std::strrchr(path, '/');
    if (name == nullptr) name = std::strrchr(path, '\\');
    name = name != nullptr ? name + 1 : path;
    // The size shown is that of the loader's picture, 0x0 if it failed. The three differences are
    // own against GDI+, own against ImageMagick, and GDI+ against ImageMagick.
    std::printf("%-22s %9s %-4s %s   %s   %s %8.1f %8.1f %7.1f %7.1f\n", name,
                (std::to_string(own.width) + "x" + std::to_string(own.height)).c_str(),
                taken ? "own" : "GDI+", Difference(own, gdiplus).c_str(),
                Difference(own, magick).c_str(), Difference(gdiplus, magick).c_str(), gdiplusMs,
                ownMs, gdiplusDpi, ownDpi);
    return 0;
}
