// JPEG files loaded by the program (its own decoder for baseline files) against GDI+'s own decode
// of the same files: the same size and resolution and, pixel for pixel, the same colours within
// what the two decoders' arithmetic differs by; files the decoder leaves to GDI+ exactly as GDI+
// gives them; the EXIF orientation still applied.
#include <gtest/gtest.h>

#include "imaging/conversions.h"
#include "imaging/jpeg_decoder.h"
#include "tests/imaging_test_support.h"
#include "tests/support/jpeg_fixtures.h"
#include "tests/support/orientation_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using testing_support::FindSegment;
using testing_support::JpegFixture;
using Bytes = std::vector<std::uint8_t>;

// Every pixel of a picture as 24-bit RGB, with its size; empty for no picture.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

Rgb PixelsOf(gdip::GpImage* image) {
    Rgb rgb;
    if (image == nullptr) return rgb;
    PictureSize(image, &rgb.width, &rgb.height);
    gdip::Rect rect = {0, 0, rgb.width, rgb.height};
    gdip::BitmapData data{};
    if (gdip::Table().GdipBitmapLockBits(image, &rect, gdip::kImageLockModeRead,
                                         gdip::kPixelFormat24bppRGB, &data) != gdip::kOk) {
        ADD_FAILURE() << "cannot read the picture's pixels";
        return rgb;
    }
    for (int y = 0; y < rgb.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(data.scan0) +
                          static_cast<std::ptrdiff_t>(y) * data.stride;
        rgb.bytes.insert(rgb.bytes.end(), row, row + rgb.width * 3);
    }
    gdip::Table().GdipBitmapUnlockBits(image, &data);
    return rgb;
}

// The largest difference of one channel; -1 when the sizes differ.
int LargestDifference(const Rgb& a, const Rgb& b) {
    if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) return -1;
    int largest = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        largest = std::max(largest, std::abs(a.bytes[i] - b.bytes[i]));
    return largest;
}

GdipImage GdiplusDecode(const std::string& path) {
    const WideText wide = ToWideText(path);
    gdip::GpImage* image = nullptr;
    const gdip::Status status = gdip::Table().GdipLoadImageFromFile(wide.data(), &image);
    GdipImage owned(image);
    if (status != gdip::kOk) owned.reset();
    return owned;
}

bool OwnDecoderTakes(const Bytes& jpeg) {
    jpeg::JpegDecoder decoder;
    if (!decoder.ReadHeader(jpeg.data(), jpeg.size())) return false;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(decoder.Info().width) *
                                   decoder.Info().height * 3);
    return decoder.Decode(rows.data(), static_cast<std::ptrdiff_t>(decoder.Info().width) * 3);
}

// A picture the program's decoder made is a bitmap of memory; GDI+'s decode of a file keeps its
// file format.
bool DecodedByTheProgram(gdip::GpImage* image) {
    constexpr unsigned long kMemoryBitmap = 0xb96b3caa, kJpeg = 0xb96b3cae;
    GUID format = {};
    if (gdip::Table().GdipGetImageRawFormat(image, &format) != gdip::kOk) return false;
    EXPECT_TRUE(format.Data1 == kMemoryBitmap || format.Data1 == kJpeg) << std::hex << format.Data1;
    return format.Data1 == kMemoryBitmap;
}

class JpegLoadTest : public imaging_test::GdiplusTest {
  protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = folder_.Path() + name;
        testing_support::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    imaging_test::ScratchFolder folder_;
};

TEST_F(JpegLoadTest, BaselineFilesMatchGdiplusWithinTheDecodersDifference) {
    // 4:4:4 and grey use the same integer IDCT and colour arithmetic as GDI+ and come out
    // identical; subsampled chroma goes through a floating-point scaled IDCT and differs from
    // GDI+'s integer one by at most 2 levels here and there.
    struct Case {
        const char* fixture;
        int tolerance;
    } cases[] = {{"jpeg_q90_444", 0},  {"jpeg_q100_444", 0},     {"jpeg_grey", 0},
                 {"jpeg_q90_422", 2},  {"jpeg_q90_440", 2},      {"jpeg_q90_420", 2},
                 {"jpeg_q50_420", 2},  {"jpeg_restarts_420", 2}, {"jpeg_odd_1x1", 2},
                 {"jpeg_odd_17x9", 2}, {"jpeg_odd_33x31", 2}};
    for (const Case& c : cases) {
        const Bytes bytes = JpegFixture(c.fixture);
        ASSERT_TRUE(OwnDecoderTakes(bytes)) << c.fixture;
        const std::string path = Write(std::string(c.fixture) + ".jpg", bytes);
        GdipImage own = LoadPictureFile(path);
        GdipImage reference = GdiplusDecode(path);
        ASSERT_TRUE(own) << c.fixture;
        ASSERT_TRUE(reference) << c.fixture;
        EXPECT_TRUE(DecodedByTheProgram(own.get())) << c.fixture;
        const Rgb ownPixels = PixelsOf(own.get()), referencePixels = PixelsOf(reference.get());
        const int difference = LargestDifference(ownPixels, referencePixels);
        EXPECT_GE(difference, 0) << c.fixture << ": " << ownPixels.width << "x" << ownPixels.height
                                 << " against GDI+'s " << referencePixels.width << "x"
                                 << referencePixels.height;
        EXPECT_LE(difference, c.tolerance) << c.fixture;
    }
}

TEST_F(JpegLoadTest, FilesTheDecoderLeavesComeOutAsGdiplusDecodesThem) {
    const Bytes photo = JpegFixture("jpeg_q90_420");
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"progressive", JpegFixture("jpeg_progressive")},
        {"cmyk", JpegFixture("jpeg_cmyk")},
        {"truncated", Bytes(photo.begin(), photo.begin() + photo.size() * 2 / 3)},
        {"garbage after the start marker",
         [&photo] {
             Bytes b = {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A};
             b.insert(b.end(), photo.begin() + 2, photo.end());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(OwnDecoderTakes(c.bytes)) << c.name;
        const std::string path =
            Write(std::string("fallback-") + std::to_string(&c - cases) + ".jpg", c.bytes);
        GdipImage own = LoadPictureFile(path);
        GdipImage reference = GdiplusDecode(path);
        ASSERT_EQ(static_cast<bool>(reference), static_cast<bool>(own)) << c.name;
        if (!reference) continue;
        EXPECT_FALSE(DecodedByTheProgram(own.get())) << c.name;
        EXPECT_EQ(0, LargestDifference(PixelsOf(own.get()), PixelsOf(reference.get()))) << c.name;
    }
}

TEST_F(JpegLoadTest, TheResolutionIsGdiplusOwn) {
    // JFIF density unit and values, and whether the program's decoder takes the file; no JFIF:
    // the segment made unreadable. A density of 0 dots per inch is GDI+'s to give.
    struct Case {
        const char* name;
        int unit, x, y;
        bool jfif, taken;
    } cases[] = {{"aspect ratio 1:1", 0, 1, 1, true, true},
                 {"aspect ratio 72:72", 0, 72, 72, true, true},
                 {"aspect ratio 3:2", 0, 3, 2, true, true},
                 {"dots per inch", 1, 300, 150, true, true},
                 {"dots per centimetre", 2, 40, 20, true, true},
                 {"zero dots per inch", 1, 0, 0, true, false},
                 {"zero dots per centimetre", 2, 0, 10, true, false},
                 {"no JFIF segment", 0, 1, 1, false, true}};
    for (const Case& c : cases) {
        Bytes bytes = JpegFixture("jpeg_q90_420");
        const std::size_t app0 = FindSegment(bytes, 0xE0);
        ASSERT_NE(std::string::npos, app0);
        bytes[app0 + 11] = static_cast<std::uint8_t>(c.unit);
        bytes[app0 + 12] = static_cast<std::uint8_t>(c.x >> 8);
        bytes[app0 + 13] = static_cast<std::uint8_t>(c.x);
        bytes[app0 + 14] = static_cast<std::uint8_t>(c.y >> 8);
        bytes[app0 + 15] = static_cast<std::uint8_t>(c.y);
        if (!c.jfif) bytes[app0 + 7] = 'X';
        ASSERT_TRUE(OwnDecoderTakes(bytes)) << c.name;  // the loader decides by the density
        const std::string path =
            Write(std::string("dpi-") + std::to_string(&c - cases) + ".jpg", bytes);
        GdipImage own = LoadPictureFile(path);
        GdipImage reference = GdiplusDecode(path);
        ASSERT_TRUE(own && reference) << c.name;
        EXPECT_EQ(c.taken, DecodedByTheProgram(own.get())) << c.name;
        float ownX = 0, ownY = 0, referenceX = 0, referenceY = 0;
        gdip::Table().GdipGetImageHorizontalResolution(own.get(), &ownX);
        gdip::Table().GdipGetImageVerticalResolution(own.get(), &ownY);
        gdip::Table().GdipGetImageHorizontalResolution(reference.get(), &referenceX);
        gdip::Table().GdipGetImageVerticalResolution(reference.get(), &referenceY);
        EXPECT_NEAR(referenceX, ownX, 0.01) << c.name;
        EXPECT_NEAR(referenceY, ownY, 0.01) << c.name;
    }
}

TEST_F(JpegLoadTest, TheExifOrientationTurnsAPictureTheDecoderTakes) {
    // The 4:2:0 photo with an EXIF block saying "turn a quarter clockwise" (6) loads as GDI+'s
    // decode of the same pixels turned that way.
    const Bytes plain = JpegFixture("jpeg_q90_420");
    const std::string block = testing_support::ExifOrientationBlock(6);
    Bytes tagged(plain.begin(), plain.begin() + 2);
    tagged.insert(tagged.end(), block.begin(), block.end());
    tagged.insert(tagged.end(), plain.begin() + 2, plain.end());
    ASSERT_TRUE(OwnDecoderTakes(tagged));
    GdipImage own = LoadPictureFile(Write("tagged.jpg", tagged));
    GdipImage reference = GdiplusDecode(Write("plain.jpg", plain));
    ASSERT_TRUE(own && reference);
    constexpr int kRotate90 = 1;
    ASSERT_EQ(gdip::kOk, gdip::Table().GdipImageRotateFlip(reference.get(), kRotate90));
    const Rgb ownPixels = PixelsOf(own.get());
    EXPECT_EQ(64, ownPixels.width);
    EXPECT_EQ(96, ownPixels.height);
    const int difference = LargestDifference(ownPixels, PixelsOf(reference.get()));
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, 2);
}

TEST_F(JpegLoadTest, APictureHeldInMemoryLoadsAsTheSameFileDoes) {
    for (const char* fixture : {"jpeg_q90_420", "jpeg_progressive"}) {
        const Bytes bytes = JpegFixture(fixture);
        MemoryPicture memory;
        LoadPictureBytes(bytes, memory);
        GdipImage fromFile = LoadPictureFile(Write(std::string(fixture) + ".jpg", bytes));
        ASSERT_TRUE(memory.picture) << fixture;
        ASSERT_TRUE(fromFile) << fixture;
        EXPECT_EQ(0, LargestDifference(PixelsOf(memory.picture.get()), PixelsOf(fromFile.get())))
            << fixture;
    }
}

}  // namespace
