// Saving a canvas: the format chosen by code or extension, the written files and bytes, the
// failures that leave nothing behind, and GIF pictures that keep their colours.
#include "base/kernel_handle.h"
#include "imaging_test_support.h"

#include "imaging/conversions.h"
#include "imaging/image_format.h"

#include <string>

namespace {

using imaging_test::FileExists;
using imaging_test::FileStart;
using imaging_test::PixelAt;

// One row per format the tests check: a label for messages, the GUID Data1 the decoder must
// report, and the leading bytes a written file must start with.
struct FormatFacts {
    const char* name;
    unsigned long rawFormat;  // Data1 of the GDI+ file format identifier
    std::string signature;
};

const FormatFacts kBmp = {"BMP", 0xB96B3CAB, "BM"};
const FormatFacts kJpeg = {"JPEG", 0xB96B3CAE, "\xFF\xD8\xFF"};
const FormatFacts kGif = {"GIF", 0xB96B3CB0, "GIF8"};
// The TIFF signature field is never read, because SignatureMatches recognises TIFF by rawFormat
// and checks the two byte orders itself.
const FormatFacts kTiff = {"TIFF", 0xB96B3CB1, ""};  // "II*\0" or "MM\0*"
const FormatFacts kPng = {"PNG", 0xB96B3CAF, "\x89PNG"};

bool SignatureMatches(const FormatFacts& format, const std::string& start) {
    if (format.rawFormat == kTiff.rawFormat) {
        // The length 4 is needed because each literal holds a zero byte, which would otherwise end
        // the string after three characters. If start holds fewer than four bytes, the comparison
        // is non-zero and the result is false.
        return start.compare(0, 4, std::string("II*\0", 4)) == 0 ||
               start.compare(0, 4, std::string("MM\0*", 4)) == 0;
    }
    // Only the first signature.size() bytes are compared. A shorter or empty start, as FileStart
    // gives for a missing file, never matches.
    return start.compare(0, format.signature.size(), format.signature) == 0;
}

// Decodes a file and checks its format and size.
void ExpectPictureFile(const std::string& path, const FormatFacts& format, int width, int height) {
    // Eight bytes cover the longest signature here, which is four bytes.
    EXPECT_TRUE(SignatureMatches(format, FileStart(path, 8))) << "signature of " << format.name;
    // GDI+'s own decode, which keeps the file's format (the program's JPEG decoder makes a bitmap
    // of memory).
    const WideText widePath = ToWideText(path);
    gdip::GpImage* decoded = nullptr;
    // On failure decoded stays null, so picture tests false below. Because this helper returns
    // void, a failed ASSERT only leaves the helper, and the calling loop goes on with its next
    // case.
    gdip::Table().GdipLoadImageFromFile(widePath.data(), &decoded);
    GdipImage picture(decoded);
    ASSERT_TRUE(picture) << path << " does not decode";
    GUID raw = {};
    ASSERT_EQ(gdip::kOk, gdip::Table().GdipGetImageRawFormat(picture.get(), &raw));
    // Only Data1 of the reported GUID is compared, and the five rows in the table hold five
    // different values.
    EXPECT_EQ(format.rawFormat, raw.Data1) << "decoded format, expected " << format.name;
    int decodedWidth = 0, decodedHeight = 0;
    PictureSize(picture.get(), &decodedWidth, &decodedHeight);
    EXPECT_EQ(width, decodedWidth);
    EXPECT_EQ(height, decodedHeight);
}

class SaveTest : public imaging_test::GdiplusTest {
  protected:
    // Every test starts from a 64 by 48 canvas of RGB(200, 120, 40). The expected sizes and the
    // pixel checked after a BMP round trip come from these numbers.
    void SetUp() override { ASSERT_TRUE(canvas_.CreateBlank(64, 48, RGB(200, 120, 40))); }

    Canvas canvas_;
    imaging_test::ScratchFolder folder_;
};

TEST_F(SaveTest, SaveToFileChoosesTheEncoderByCodeOrLowerCasedExtension) {
    // With code 0 the extension decides after lower-casing ("a.JPG", "图片.Png"), and only the last
    // dot counts, so "a.b.png" is PNG. Extensions the table lacks, such as ".tif", and a name
    // without an extension fall back to JPEG. A nonzero code wins over the extension: code 4
    // writes TIFF into "code4.png" and code 1 writes BMP into "code1.jpg".
    struct Case {
        const char* file;
        int code;
        const FormatFacts& format;
    } cases[] = {
        {"a.bmp", 0, kBmp},      {"a.JPG", 0, kJpeg},    {"a.gif", 0, kGif},
        {"a.tiff", 0, kTiff},    {"a.png", 0, kPng},     {"a.tif", 0, kJpeg},
        {"a.jpeg", 0, kJpeg},    {"a.b.png", 0, kPng},   {"no extension", 0, kJpeg},
        {"code4.png", 4, kTiff}, {"code1.jpg", 1, kBmp}, {"图片.Png", 0, kPng},
    };
    for (const Case& c : cases) {
        // Any failure in this iteration, including ones inside ExpectPictureFile, is tagged with
        // the file name and code.
        SCOPED_TRACE(std::string(c.file) + ", code " + std::to_string(c.code));
        const std::string path = folder_.Path() + c.file;
        EXPECT_EQ(gdip::kOk, canvas_.SaveToFile(path, c.code));
        ExpectPictureFile(path, c.format, 64, 48);
    }
}

TEST_F(SaveTest, SaveToFileWithoutACodeDerivesItFromThePath) {
    const std::string path = folder_.Path() + "default.bmp";
    // Leaving out the code behaves like code 0, so "default.bmp" yields a BMP.
    EXPECT_EQ(gdip::kOk, canvas_.SaveToFile(path));
    ExpectPictureFile(path, kBmp, 64, 48);
}

TEST_F(SaveTest, SaveToFileReplacesAFileOfThatName) {
    const std::string path = folder_.Path() + "again.png";
    ASSERT_EQ(gdip::kOk, canvas_.SaveToFile(path));
    // The second picture has a different size, so decoding 10 by 5 proves that the second save
    // replaced the file rather than leaving the first one's content.
    ASSERT_TRUE(canvas_.CreateBlank(10, 5, RGB(0, 0, 0)));
    EXPECT_EQ(gdip::kOk, canvas_.SaveToFile(path));
    ExpectPictureFile(path, kPng, 10, 5);
}

TEST_F(SaveTest, AFailedSaveReportsItAndLeavesNoFile) {
    Canvas noPicture;
    // The failed CreateBlank leaves noPicture without an image, and both of the first two cases
    // save from that object.
    EXPECT_FALSE(noPicture.CreateBlank(0, 48));
    struct Case {
        const char* name;
        // A reference, so the cases use the fixture's canvas and noPicture themselves rather than
        // copies.
        Canvas& canvas;
        std::string path;
        int code;
    } cases[] = {
        {"a side of 0", noPicture, folder_.Path() + "zero.png", 0},
        {"a never created canvas", noPicture, folder_.Path() + "never.bmp", 0},
        {"a code without encoder", canvas_, folder_.Path() + "code9.png", 9},
        {"a negative code", canvas_, folder_.Path() + "minus.png", -2},
        {"a missing folder", canvas_, folder_.Path() + "missing\\a.png", 0},
    };
    // The "missing" subfolder is never created, so that path cannot be opened. Codes 9 and -2 lie
    // outside the codes 1 to 5 that have encoders elsewhere in this file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(gdip::kOk, c.canvas.SaveToFile(c.path, c.code));
        // Checking the path afterwards shows that a failure is reported without a partly written
        // file staying behind.
        EXPECT_FALSE(FileExists(c.path));
    }
}

TEST_F(SaveTest, SaveToBytesGivesBmpUnlessACodeIsSupplied) {
    // Without a code SaveToBytes writes BMP, shown by its two leading bytes.
    const std::vector<std::uint8_t> bmp = canvas_.SaveToBytes();
    ASSERT_GE(bmp.size(), 2u);
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    Canvas decoded;
    ASSERT_TRUE(decoded.LoadBytes(bmp));
    EXPECT_EQ(64, decoded.Width());
    EXPECT_EQ(48, decoded.Height());
    // 200, 120 and 40 are 0xC8, 0x78 and 0x28, so the pixel read back as ARGB is opaque 0xFF
    // followed by red C8, green 78 and blue 28.
    EXPECT_EQ(0xFFC87828u, PixelAt(decoded.Image(), 10, 10));

    // The codes 1 to 5 map in order to BMP, JPEG, GIF, TIFF and PNG, the same mapping the file
    // test relies on for codes 1 and 4.
    struct Case {
        int code;
        const FormatFacts& format;
    } cases[] = {{1, kBmp}, {2, kJpeg}, {3, kGif}, {4, kTiff}, {5, kPng}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.name);
        const std::vector<std::uint8_t> bytes = canvas_.SaveToBytes(c.code);
        EXPECT_TRUE(SignatureMatches(c.format, std::string(bytes.begin(), bytes.end())));
        Canvas back;
        // Only GIF is allowed to fail LoadBytes; for the other four formats the bytes must load
        // back into a canvas.
        EXPECT_TRUE(back.LoadBytes(bytes) || c.code == 3);  // a GIF decodes to an indexed bitmap
    }
}

TEST_F(SaveTest, SaveToBytesWithASupplied0OrNoPictureGivesNothing) {
    // Unlike SaveToFile, where 0 means "choose by extension", an explicit 0 here gives an empty
    // vector, while leaving out the code gives BMP as shown above.
    EXPECT_TRUE(canvas_.SaveToBytes(0).empty()) << "a supplied 0 has no encoder";
    Canvas empty;
    // A canvas that was never created also yields an empty vector.
    EXPECT_TRUE(empty.SaveToBytes().empty());
}

TEST_F(SaveTest, SaveToBytesIntoReplacesWhatTheVariableHeld) {
    // The 5000 bytes of 0xAB would survive past the end of the new data if SaveToBytesInto kept
    // old content, and then the equality with SaveToBytes(5) below would fail.
    std::vector<std::uint8_t> bytes(5000, 0xAB);
    canvas_.SaveToBytesInto(bytes, 5);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(0x89, bytes[0]);
    EXPECT_EQ(canvas_.SaveToBytes(5), bytes);
    // Without a code the variable is refilled with BMP, as SaveToBytes does.
    canvas_.SaveToBytesInto(bytes);
    EXPECT_EQ('B', bytes[0]);
    // A code with no encoder empties the variable instead of leaving the previous BMP in it.
    canvas_.SaveToBytesInto(bytes, 77);
    EXPECT_TRUE(bytes.empty());
}

// Pixels of a decoded file compared with those of the canvas it was saved from.
struct Difference {
    // mean is the average absolute difference over the red, green and blue bytes of all pixels,
    // and worst is the largest single one.
    double mean = 0;
    int worst = 0;
};

Difference Compare(gdip::GpImage* original, gdip::GpImage* decoded) {
    int width = 0, height = 0, decodedWidth = 0, decodedHeight = 0;
    // Pixels reads both images as 32-bit ARGB, so an indexed GIF compares with the canvas byte for
    // byte.
    const std::vector<gdip::ARGB> a = imaging_test::Pixels(original, width, height);
    const std::vector<gdip::ARGB> b = imaging_test::Pixels(decoded, decodedWidth, decodedHeight);
    Difference difference;
    // On a size mismatch or an empty read, the zeroed Difference is returned. It would pass the
    // callers' thresholds, but ADD_FAILURE has already marked the test failed.
    if (a.size() != b.size() || a.empty()) {
        ADD_FAILURE() << "sizes differ";
        return difference;
    }
    double total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Shifts 0, 8 and 16 pick blue, green and red. Alpha is left out of the distance and
        // checked on its own for full opacity below.
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                   static_cast<int>((b[i] >> shift) & 0xFF));
            total += d;
            difference.worst = std::max(difference.worst, d);
        }
        EXPECT_EQ(0xFFu, b[i] >> 24) << "pixel " << i << " is not opaque";
    }
    // Divides by three samples per pixel; for a 320 by 240 picture that is 230400 samples.
    difference.mean = total / (3.0 * a.size());
    return difference;
}

TEST_F(SaveTest, AGifOfAPhotoDecodesToTheSameSizeWithEveryPixelClose) {
    // A photo-like picture has more colours than a GIF palette can hold, so decoded pixels may
    // differ. The test bounds the average difference below 8 and any channel difference at 48.
    Canvas photo;
    ASSERT_TRUE(photo.CreateBlank(320, 240));
    GdipImage picture = imaging_test::PhotoLikePicture(320, 240);
    ASSERT_TRUE(photo.DrawImage(picture.get(), 0, 0, 320, 240));
    const std::string path = folder_.Path() + "photo.gif";
    // No code is given, so the ".gif" extension selects the encoder.
    ASSERT_EQ(gdip::kOk, photo.SaveToFile(path));
    ExpectPictureFile(path, kGif, 320, 240);
    GdipImage decoded = LoadPictureFile(path);
    ASSERT_TRUE(decoded);
    const Difference difference = Compare(photo.Image(), decoded.get());
    EXPECT_LT(difference.mean, 8.0);
    EXPECT_LE(difference.worst, 48);
}

TEST_F(SaveTest, AGifOfFewColoursKeepsThemExactly) {
    // White, red and teal are only three colours, so the GIF must keep each of them exactly, with
    // worst 0. Red covers x and y 0 to 29 and teal covers x 50 to 79, y 20 to 49, so the two never
    // overlap and the rest stays white.
    Canvas flat;
    ASSERT_TRUE(flat.CreateBlank(90, 60, RGB(255, 255, 255)));
    GdipImage red = imaging_test::SolidPicture(30, 30, 0xFFFF0000);
    GdipImage teal = imaging_test::SolidPicture(30, 30, 0xFF00807F);
    flat.DrawImage(red.get(), 0, 0, 30, 30);
    flat.DrawImage(teal.get(), 50, 20, 30, 30);
    const std::string path = folder_.Path() + "flat.gif";
    ASSERT_EQ(gdip::kOk, flat.SaveToFile(path));
    GdipImage decoded = LoadPictureFile(path);
    ASSERT_TRUE(decoded);
    const Difference difference = Compare(flat.Image(), decoded.get());
    EXPECT_EQ(0, difference.worst);
}

TEST_F(SaveTest, GifBytesAreAGifPictureToo) {
    Canvas photo;
    ASSERT_TRUE(photo.CreateBlank(40, 30));
    GdipImage picture = imaging_test::PhotoLikePicture(40, 30);
    photo.DrawImage(picture.get(), 0, 0, 40, 30);
    // Code 3 is GIF, as in the byte test above.
    const std::vector<std::uint8_t> bytes = photo.SaveToBytes(3);
    // The lower bound rejects an empty or header-only result before the signature is checked.
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_TRUE(SignatureMatches(kGif, std::string(bytes.begin(), bytes.end())));
    const std::string path = folder_.Path() + "bytes.gif";
    {
        // CREATE_NEW fails if the file already exists, which the fresh scratch folder rules out.
        // The inner block ends the handle's scope before the file is loaded again.
        const KernelHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        // The count written is not checked, so a short write would only show up as a failed decode
        // or a larger difference.
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    GdipImage decoded = LoadPictureFile(path);
    ASSERT_TRUE(decoded);
    // Only the mean is checked here, with the same bound as the larger photo test.
    EXPECT_LT(Compare(photo.Image(), decoded.get()).mean, 8.0);
}

TEST_F(SaveTest, ADcCanvasSavesItsImage) {
    Canvas canvas;
    // CreateForDc builds the canvas another way, and saving must still produce a 33 by 22 PNG from
    // its image.
    ASSERT_TRUE(canvas.CreateForDc(33, 22, RGB(0, 0, 255)));
    const std::string path = folder_.Path() + "dc.png";
    EXPECT_EQ(gdip::kOk, canvas.SaveToFile(path));
    ExpectPictureFile(path, kPng, 33, 22);
}

}  // namespace
