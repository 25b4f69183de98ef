// JPEG files of canvases written by the program's own encoder: decoded by GDI+ they come back
// close to the canvas, as close as GDI+'s own files; their headers are those GDI+ writes; a save
// that cannot be made leaves no new file; canvases of other pixel formats are still written by
// GDI+.
#include "imaging_test_support.h"

#include "imaging/conversions.h"
#include "imaging/encoders.h"
#include "imaging/image_format.h"
#include "imaging/locked_bits.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using imaging_test::FileExists;

constexpr gdip::PixelFormat kPixelFormat24bppRGB = 0x21808;
constexpr gdip::PixelFormat kPixelFormat32bppPARGB = 0xE200B;

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    std::vector<std::uint8_t> bytes(GetFileSize(file.get(), nullptr));
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// The canvas written by GDI+'s JPEG encoder with no parameters, as the program did before it had
// its own encoder.
gdip::Status SaveWithGdiplus(Canvas& canvas, const std::string& path) {
    const CLSID encoder = EncoderClsid(kFormatJpeg);
    const WideText wide = ToWideText(path);
    return gdip::Table().GdipSaveImageToFile(canvas.Image(), wide.data(), &encoder, nullptr);
}

// The colour (0xRRGGBB) of a test content at a pixel.
using Content = std::function<std::uint32_t(int x, int y)>;

std::uint32_t Rgb(int r, int g, int b) {
    auto byte = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Fills a canvas of that size and pixel format with the content.
void Paint(Canvas& canvas, int width, int height, gdip::PixelFormat format,
           const Content& content) {
    ASSERT_TRUE(canvas.CreateBlank(width, height, std::nullopt, format));
    LockedBits bits(canvas.Image(), width, height, gdip::kImageLockModeWrite,
                    gdip::kPixelFormat32bppARGB);
    ASSERT_EQ(gdip::kOk, bits.Status());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits.Row(y));
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | content(x, y);
    }
}

// The canvas's pixels and a decoded file's compared: PSNR of R, G and B together (99 when equal)
// and the largest difference of one channel.
struct Closeness {
    double psnr = 0;
    int worst = 255;
};

Closeness Compare(gdip::GpImage* reference, const std::string& path) {
    Closeness closeness;
    GdipImage decoded = LoadPictureFile(path);
    if (!decoded) {
        ADD_FAILURE() << path << " does not decode";
        return closeness;
    }
    int width = 0, height = 0, decodedWidth = 0, decodedHeight = 0;
    const std::vector<gdip::ARGB> a = imaging_test::Pixels(reference, width, height);
    const std::vector<gdip::ARGB> b =
        imaging_test::Pixels(decoded.get(), decodedWidth, decodedHeight);
    if (width != decodedWidth || height != decodedHeight || a.size() != b.size()) {
        ADD_FAILURE() << path << " decodes to " << decodedWidth << "x" << decodedHeight;
        return closeness;
    }
    double squared = 0;
    closeness.worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int d =
                static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
            squared += d * d;
            closeness.worst = std::max(closeness.worst, std::abs(d));
        }
    }
    closeness.psnr =
        squared == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * 3.0 * a.size() / squared);
    return closeness;
}

class JpegSaveTest : public imaging_test::GdiplusTest {
  protected:
    imaging_test::ScratchFolder folder_;
};

TEST_F(JpegSaveTest, FlatColoursComeBackWithinTwoLevels) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {7, 5}, {8, 8}, {16, 16}, {17, 9}, {1, 40}, {40, 1}, {333, 77}};
    const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0xC87828, 0x00FF00, 0x1020F0, 0x808080};
    for (gdip::PixelFormat format : {gdip::kPixelFormat32bppARGB, kPixelFormat24bppRGB}) {
        for (const auto& size : sizes) {
            for (std::uint32_t colour : colours) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " colour "
                                                << std::hex << colour << " format " << format);
                Canvas canvas;
                Paint(canvas, size.width, size.height, format,
                      [colour](int, int) { return colour; });
                const std::string path = folder_.Path() + "flat.jpg";
                ASSERT_EQ(gdip::kOk, canvas.SaveToFile(path, kFormatJpeg));
                EXPECT_LE(Compare(canvas.Image(), path).worst, 2);
            }
        }
    }
}

TEST_F(JpegSaveTest, PicturesComeBackAsCloseAsFromGdiplusOwnEncoder) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {7, 5}, {8, 8}, {16, 16}, {17, 9}, {1, 40}, {40, 1}, {333, 77}};
    unsigned seed = 1;
    const struct {
        const char* name;
        Content content;
    } contents[] = {
        {"gradient", [](int x, int y) { return Rgb(x * 5 % 256, y * 7 % 256, (x + y) * 3 % 256); }},
        {"noise",
         [&seed](int, int) {
             seed = seed * 1103515245u + 12345u;
             return seed >> 8 & 0xFFFFFF;
         }},
        {"stripes", [](int x, int) { return x % 4 < 2 ? 0xFFFFFFu : 0x202080u; }},
        {"thin lines",
         [](int x, int y) { return x % 6 == 0 || y % 9 == 0 ? 0x000000u : 0xF0E0D0u; }},
    };
    for (gdip::PixelFormat format : {gdip::kPixelFormat32bppARGB, kPixelFormat24bppRGB}) {
        for (const auto& size : sizes) {
            for (const auto& content : contents) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " "
                                                << content.name << " format " << format);
                Canvas canvas;
                seed = 1;
                Paint(canvas, size.width, size.height, format, content.content);
                const std::string own = folder_.Path() + "own.jpg";
                const std::string theirs = folder_.Path() + "gdiplus.jpg";
                ASSERT_EQ(gdip::kOk, canvas.SaveToFile(own, kFormatJpeg));
                ASSERT_EQ(gdip::kOk, SaveWithGdiplus(canvas, theirs));
                const Closeness ownCloseness = Compare(canvas.Image(), own);
                const Closeness gdiplusCloseness = Compare(canvas.Image(), theirs);
                // In a picture of few pixels one coefficient rounded the other way moves the PSNR
                // by tenths of a decibel.
                const double margin = size.width * size.height < 1000 ? 1.0 : 0.25;
                EXPECT_GE(ownCloseness.psnr, gdiplusCloseness.psnr - margin);
                EXPECT_GE(ownCloseness.psnr, 12.0);
                GdipImage gdiplusDecoded = LoadPictureFile(theirs);
                ASSERT_TRUE(gdiplusDecoded);
                // And close to GDI+'s file itself: the same tables and the same chroma reduction
                // (2x2 means instead come out below 24 dB on noise).
                EXPECT_GE(Compare(gdiplusDecoded.get(), own).psnr, 28.0);
            }
        }
    }
}

// The bytes of a JPEG file before its entropy-coded data: up to the end of the SOS segment.
std::vector<std::uint8_t> Headers(const std::vector<std::uint8_t>& file) {
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const std::size_t end = at + 2 + (file[at + 2] << 8 | file[at + 3]);
        if (file[at + 1] == 0xDA)
            return std::vector<std::uint8_t>(file.begin(),
                                             file.begin() + std::min(end, file.size()));
        at = end;
    }
    return {};
}

TEST_F(JpegSaveTest, TheHeadersAreThoseGdiplusWrites) {
    // JFIF header with the bitmap's resolution, quantisation tables, frame with its sampling
    // factors, Huffman tables and scan header, byte for byte.
    const struct {
        float x, y;  // 0: the bitmap's own
    } resolutions[] = {{0, 0}, {72, 72}, {150.7f, 300.2f}};
    for (gdip::PixelFormat format : {gdip::kPixelFormat32bppARGB, kPixelFormat24bppRGB}) {
        for (const auto& resolution : resolutions) {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << " resolution " << resolution.x);
            Canvas canvas;
            Paint(canvas, 50, 30, format, [](int x, int y) { return Rgb(x * 5, y * 8, 100); });
            if (resolution.x > 0) {
                ASSERT_EQ(gdip::kOk, gdip::Table().GdipBitmapSetResolution(
                                         canvas.Image(), resolution.x, resolution.y));
            }
            const std::string own = folder_.Path() + "own.jpg";
            const std::string theirs = folder_.Path() + "gdiplus.jpg";
            ASSERT_EQ(gdip::kOk, canvas.SaveToFile(own, kFormatJpeg));
            ASSERT_EQ(gdip::kOk, SaveWithGdiplus(canvas, theirs));
            const std::vector<std::uint8_t> ownHeaders = Headers(ReadFileBytes(own));
            ASSERT_GT(ownHeaders.size(), 100u);
            EXPECT_EQ(Headers(ReadFileBytes(theirs)), ownHeaders);
        }
    }
}

TEST_F(JpegSaveTest, AlphaIsIgnoredAsGdiplusIgnoresIt) {
    // Half-transparent and fully transparent pixels keep their colour, in GDI+'s file and in
    // the program's.
    Canvas canvas;
    ASSERT_TRUE(canvas.CreateBlank(32, 32));
    {
        LockedBits bits(canvas.Image(), 32, 32, gdip::kImageLockModeWrite,
                        gdip::kPixelFormat32bppARGB);
        ASSERT_EQ(gdip::kOk, bits.Status());
        for (int y = 0; y < 32; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bits.Row(y));
            for (int x = 0; x < 32; ++x) row[x] = (y < 16 ? 0x80000000u : 0x00000000u) | 0xC87828u;
        }
    }
    const std::string own = folder_.Path() + "own.jpg";
    const std::string theirs = folder_.Path() + "gdiplus.jpg";
    ASSERT_EQ(gdip::kOk, canvas.SaveToFile(own, kFormatJpeg));
    ASSERT_EQ(gdip::kOk, SaveWithGdiplus(canvas, theirs));
    for (const std::string& path : {own, theirs}) {
        SCOPED_TRACE(path);
        GdipImage decoded = LoadPictureFile(path);
        ASSERT_TRUE(decoded);
        for (const auto& [x, y] : {std::pair{3, 3}, std::pair{20, 28}}) {
            EXPECT_LE(imaging_test::ChannelDistance(0xFFC87828u,
                                                    imaging_test::PixelAt(decoded.get(), x, y)),
                      2)
                << "at " << x << ", " << y;
        }
    }
}

TEST_F(JpegSaveTest, BytesAreTheFilesBytesUnderANameOfChineseCharacters) {
    Canvas canvas;
    Paint(canvas, 45, 21, gdip::kPixelFormat32bppARGB,
          [](int x, int y) { return Rgb(x * 5, y * 9, x * y); });
    const std::string path = folder_.Path() + "图片文件.jpg";
    ASSERT_EQ(gdip::kOk, canvas.SaveToFile(path, kFormatJpeg));
    EXPECT_EQ(ReadFileBytes(path), canvas.SaveToBytes(kFormatJpeg));
}

TEST_F(JpegSaveTest, OtherPixelFormatsAreWrittenByGdiplus) {
    // A premultiplied canvas is not the own encoder's: its file is exactly GDI+'s.
    Canvas canvas;
    Paint(canvas, 45, 21, kPixelFormat32bppPARGB,
          [](int x, int y) { return Rgb(x * 5, y * 9, x * y); });
    const std::string path = folder_.Path() + "file.jpg";
    const std::string theirs = folder_.Path() + "gdiplus.jpg";
    ASSERT_EQ(gdip::kOk, canvas.SaveToFile(path, kFormatJpeg));
    ASSERT_EQ(gdip::kOk, SaveWithGdiplus(canvas, theirs));
    EXPECT_EQ(ReadFileBytes(theirs), ReadFileBytes(path));
}

TEST_F(JpegSaveTest, ASaveThatCannotBeMadeFailsAndLeavesNoNewFile) {
    Canvas canvas;
    Paint(canvas, 20, 20, gdip::kPixelFormat32bppARGB,
          [](int x, int) { return Rgb(x * 10, 0, 0); });
    const std::string missing = folder_.Path() + "missing\\a.jpg";
    EXPECT_EQ(gdip::kWin32Error, canvas.SaveToFile(missing, kFormatJpeg));
    EXPECT_FALSE(FileExists(missing));

    // A file of that name that cannot be written (held open by another with no sharing: a
    // read-only file cannot stand for it, as Wine run by root writes one) is kept as it was.
    const std::string held = folder_.Path() + "held.jpg";
    {
        const KernelHandle file(
            CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        WriteFile(file.get(), "old", 3, &written, nullptr);
        EXPECT_EQ(gdip::kWin32Error, canvas.SaveToFile(held, kFormatJpeg));
    }
    EXPECT_EQ((std::vector<std::uint8_t>{'o', 'l', 'd'}), ReadFileBytes(held));
}

}  // namespace
