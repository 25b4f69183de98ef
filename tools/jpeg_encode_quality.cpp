// Compares the program's own JPEG encoder with GDI+'s on pictures named on the command line: each
// picture is drawn onto a white 24-bit canvas (as a run draws an opaque picture) and written as
// JPEG by GDI+ (no encoder parameters), by the program's encoder (Canvas::SaveToFile) and by that
// encoder with 2x2-averaged chroma; each file is decoded by GDI+ and compared with the canvas's
// pixels. One line per picture and encoder: file size, PSNR of R, G and B together and of the
// luminance, PSNR of R, G and B against GDI+'s file decoded (99 for GDI+'s own), and the median
// encode time of a few saves (file writing included).
//
//   jpeg_encode_quality <output folder> <picture>...
#include "imaging/canvas.h"
#include "imaging/encoders.h"
#include "imaging/gdiplus_session.h"
#include "imaging/conversions.h"
#include "imaging/image_format.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/locked_bits.h"
#include "imaging/resample.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRepeats = 5;

// The 32-bit pixels of a picture, row by row with no padding; empty when they cannot be read.
std::vector<std::uint32_t> PixelsOf(gdip::GpImage* picture, int width, int height) {
    LockedBits bits(picture, width, height, gdip::kImageLockModeRead, gdip::kPixelFormat32bppARGB);
    if (bits.Status() != gdip::kOk) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bits.Row(y));
        std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return pixels;
}

double Psnr(double squaredError, double count) {
    if (squaredError == 0) return 99.0;
    return 10 * std::log10(255.0 * 255.0 * count / squaredError);
}

struct Quality {
    double rgb = 0, luminance = 0;
};

// The pixels of a picture file decoded by GDI+; empty when it cannot be decoded or its size is
// not that one.
std::vector<std::uint32_t> DecodedPixels(const std::string& path, int width, int height) {
    GdipImage decoded = LoadPictureFile(path);
    if (!decoded) return {};
    int decodedWidth = 0, decodedHeight = 0;
    PictureSize(decoded.get(), &decodedWidth, &decodedHeight);
    if (decodedWidth != width || decodedHeight != height) return {};
    return PixelsOf(decoded.get(), width, height);
}

// The PSNR of one set of pixels against another of the same size.
Quality Compare(const std::vector<std::uint32_t>& reference,
                const std::vector<std::uint32_t>& pixels) {
    Quality quality;
    double rgbError = 0, luminanceError = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        double luminance = 0;
        const double weights[3] = {0.114, 0.587, 0.299};  // blue, green, red
        for (int channel = 0; channel < 3; ++channel) {
            const double difference = static_cast<double>((reference[i] >> (8 * channel)) & 0xFF) -
                                      static_cast<double>((pixels[i] >> (8 * channel)) & 0xFF);
            rgbError += difference * difference;
            luminance += weights[channel] * difference;
        }
        luminanceError += luminance * luminance;
    }
    quality.rgb = Psnr(rgbError, 3.0 * pixels.size());
    quality.luminance = Psnr(luminanceError, static_cast<double>(pixels.size()));
    return quality;
}

// The median time of a few runs of `save`, in milliseconds; negative when one failed.
double MedianMilliseconds(const std::function<bool()>& save) {
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!save()) return -1;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<long>(data.nFileSizeLow);
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: jpeg_encode_quality <output folder> <picture>...\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    if (!EnsureCanvasGdiplus()) {
        std::fprintf(stderr, "GDI+ could not be started\n");
        return 1;
    }
    std::printf("%-28s %-10s %10s %9s %9s %11s %9s\n", "picture", "encoder", "bytes", "PSNR-RGB",
                "PSNR-Y", "RGB-v-GDI+", "ms");
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string name = BaseName(argv[i]);
        GdipImage picture = LoadPictureFile(argv[i]);
        int width = 0, height = 0;
        PictureSize(picture.get(), &width, &height);
        Canvas canvas;
        if (!picture ||
            !canvas.CreateBlank(width, height, RGB(255, 255, 255), gdip_pixel_format::k24bppRGB) ||
            !canvas.DrawImage(picture.get(), 0, 0, width, height)) {
            std::printf("%-28s cannot be read\n", name.c_str());
            ++failures;
            continue;
        }
        const std::vector<std::uint32_t> source = PixelsOf(canvas.Image(), width, height);
        const std::string stem = folder + name;
        const CLSID jpegEncoder = EncoderClsid(kFormatJpeg);

        struct Run {
            const char* encoder;
            std::string path;
            std::function<bool()> save;
        };
        const std::string gdiplusPath = stem + ".gdiplus.jpg";
        const std::string ownPath = stem + ".own.jpg";
        const std::string averagedPath = stem + ".own-averaged.jpg";
        const Run runs[] = {
            {"GDI+", gdiplusPath,
             [&] {
                 const WideText wide = ToWideText(gdiplusPath);
                 return gdip::Table().GdipSaveImageToFile(canvas.Image(), wide.data(), &jpegEncoder,
                                                          nullptr) == gdip::kOk;
             }},
            {"own", ownPath, [&] { return canvas.SaveToFile(ownPath, kFormatJpeg) == gdip::kOk; }},
            {"own-avg", averagedPath,
             [&] {
                 LockedBits bits(canvas.Image(), width, height, gdip::kImageLockModeRead,
                                 gdip_pixel_format::k24bppRGB);
                 if (bits.Status() != gdip::kOk) return false;
                 jpeg::EncoderInput input{bits.Row(0), bits.Data().stride, width, height, 3};
                 jpeg::EncoderSettings settings;
                 settings.chroma = jpeg::ChromaReduction::kAverage;
                 std::vector<std::uint8_t> bytes;
                 return jpeg::EncodeJpeg(input, settings, bytes) && WriteBytes(averagedPath, bytes);
             }},
        };
        std::vector<std::uint32_t> gdiplusPixels;  // GDI+'s file decoded (the first run)
        for (const Run& run : runs) {
            const double ms = MedianMilliseconds(run.save);
            const std::vector<std::uint32_t> pixels = DecodedPixels(run.path, width, height);
            if (ms < 0 || pixels.size() != source.size()) {
                std::printf("%-28s %-10s FAILED\n", name.c_str(), run.encoder);
                ++failures;
                continue;
            }
            if (gdiplusPixels.empty()) gdiplusPixels = pixels;
            const Quality quality = Compare(source, pixels);
            std::printf("%-28s %-10s %10ld %9.3f %9.3f %11.3f %9.1f\n", name.c_str(), run.encoder,
                        FileSize(run.path), quality.rgb, quality.luminance,
                        Compare(gdiplusPixels, pixels).rgb, ms);
        }
    }
    return failures == 0 ? 0 : 1;
}
