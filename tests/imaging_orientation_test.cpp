// Photos whose EXIF orientation says "turned" are loaded upright.
#include <gtest/gtest.h>

#include "imaging/orientation_rules.h"

#include <algorithm>
#include "tests/imaging_test_support.h"
#include "tests/support/orientation_fixture.h"

namespace {

using imaging_test::ChannelDistance;
using imaging_test::PixelAt;
using namespace testing_support;

// Fixture whose scratch folder holds the JPEG files each test writes and then loads back.
class OrientationTest : public imaging_test::GdiplusTest {
  protected:
    imaging_test::ScratchFolder folder_;
};

// The colour at the middle of the upright marker and at the middle of the far corner.
void ExpectUprightMarker(gdip::GpImage* image, const std::string& name) {
    // The size is checked first, and a wrong one stops the function; orientations 5 to 8 swap the
    // sides, so a picture of those left unturned fails here whenever its sides differ. The corners
    // are sampled 3 pixels in from each edge, and a channel distance of 48 leaves room for the
    // JPEG's loss of detail.
    int width = 0, height = 0;
    PictureSize(image, &width, &height);
    ASSERT_EQ(kUprightWidth, width) << name;
    ASSERT_EQ(kUprightHeight, height) << name;
    EXPECT_LE(ChannelDistance(kMarkerColour, PixelAt(image, kMarkerWidth / 2, kMarkerHeight / 2)),
              48)
        << name << ": the marker is not in the top-left corner";
    EXPECT_LE(ChannelDistance(kFieldColour, PixelAt(image, kUprightWidth - 4, kUprightHeight - 4)),
              48)
        << name << ": the bottom-right corner is not the field";
    EXPECT_LE(ChannelDistance(kFieldColour, PixelAt(image, kUprightWidth - 4, 3)), 48)
        << name << ": the top-right corner is not the field";
    EXPECT_LE(ChannelDistance(kFieldColour, PixelAt(image, 3, kUprightHeight - 4)), 48)
        << name << ": the bottom-left corner is not the field";
}

// WriteOrientedJpeg gives a file for each orientation value 1 to 8, and every one must load as the
// same upright picture, so the loader has to apply each turn and flip.
TEST_F(OrientationTest, EveryOrientationLoadsUpright) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "orientation " + std::to_string(orientation);
        const std::string path = folder_.Path() + "photo" + std::to_string(orientation) + ".jpg";
        ASSERT_TRUE(WriteOrientedJpeg(path, orientation)) << name;
        GdipImage image = LoadPictureFile(path);
        ASSERT_TRUE(image) << name;
        ExpectUprightMarker(image.get(), name);
    }
}

TEST_F(OrientationTest, APictureWithoutTheTagIsUsedAsDecoded) {
    const std::string path = folder_.Path() + "plain.jpg";
    // An empty block, passed in place of the default one, writes the file without EXIF data and
    // with the picture stored upright.
    const std::string noBlock;
    ASSERT_TRUE(WriteOrientedJpeg(path, 1, &noBlock));
    GdipImage image = LoadPictureFile(path);
    ASSERT_TRUE(image);
    ExpectUprightMarker(image.get(), "no EXIF block");
}

TEST_F(OrientationTest, ABrokenExifBlockLeavesThePictureAsDecoded) {
    // Stored upright, with an EXIF block whose IFD offset points far past its end.
    std::string broken = ExifOrientationBlock(6);
    // Past the 4 bytes of APP1 marker and length and the 6 of the Exif header, TIFF bytes 4 and 5
    // are the low bytes of the little-endian IFD offset. Set to 0x7F each, they make it at least
    // 0x7F7F (32639). The block still says 6, so an upright result shows the tag was refused
    // rather than applied.
    broken[4 + 6 + 4] = '\x7F';
    broken[4 + 6 + 5] = '\x7F';
    const std::string path = folder_.Path() + "broken.jpg";
    ASSERT_TRUE(WriteOrientedJpeg(path, 1, &broken));
    GdipImage image = LoadPictureFile(path);
    ASSERT_TRUE(image) << "a broken EXIF block must not stop the picture from loading";
    ExpectUprightMarker(image.get(), "broken EXIF block");
}

// Orientations outside 1 to 8, here 0 and 9, give rotate-flip 0 and no swap, as orientation 1
// does; only 5 to 8 swap width and height.
TEST(OrientationRules, TurnsAndSwaps) {
    struct Case {
        int orientation, rotateFlip;
        bool swaps;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 4, false}, {3, 2, false}, {4, 6, false},
                 {5, 5, true},  {6, 1, true},  {7, 7, true},  {8, 3, true},  {9, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.rotateFlip, RotateFlipForOrientation(c.orientation))
            << "orientation " << c.orientation;
        EXPECT_EQ(c.swaps, OrientationSwapsSides(c.orientation)) << "orientation " << c.orientation;
    }
}

}  // namespace

namespace {

// A JPEG start with the given segments and then the start of the image data.
std::string JpegWith(const std::string& segments) {
    // The SOS marker ends the start with a length of 2, which is an empty body, so a reader stops
    // there with no image data after it.
    return std::string("\xFF\xD8", 2) + segments + std::string("\xFF\xDA\x00\x02", 4);
}

std::string BigEndianExif(int orientation) {
    // TIFF header MM (big-endian), 42 and an IFD at offset 8. One entry follows: tag 0x0112, type
    // 3 (SHORT), count 1, with the value in the first two of its four bytes, and then a next-IFD
    // offset of 0. That makes 26 bytes, so the payload is 32 and the segment length, which counts
    // its own two bytes, is 34.
    std::string tiff = std::string("MM\0*\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                       std::string("\x01\x12\0\x03\0\0\0\x01", 8) + static_cast<char>(0) +
                       static_cast<char>(orientation) + std::string("\0\0", 2) +
                       std::string("\0\0\0\0", 4);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = payload.size() + 2;
    return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + payload;
}

TEST(ExifOrientationOfJpeg, ReadsTheTagAndRefusesEverythingDamaged) {
    // A JFIF APP0 segment whose length 0x10 counts 16 bytes after the marker, 18 in all.
    const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    std::string truncated = JpegWith(ExifOrientationBlock(6));
    // Dropping 12 bytes removes the 4 of the SOS start and the last 8 of the EXIF block.
    truncated.resize(truncated.size() - 12);
    std::string wrongType = ExifOrientationBlock(6);
    // The index 4 + 6 + 8 + 2 + 2 skips the marker and length, the Exif header, the TIFF header,
    // the entry count and the tag, and so reaches the low byte of the entry's type.
    wrongType[4 + 6 + 8 + 2 + 2] = '\x04';  // LONG instead of SHORT
    struct Case {
        const char* name;
        std::string bytes;
        int orientation;
    } cases[] = {
        {"little-endian block", JpegWith(ExifOrientationBlock(6)), 6},
        {"big-endian block", JpegWith(BigEndianExif(8)), 8},
        {"after a JFIF block", JpegWith(app0 + ExifOrientationBlock(3)), 3},
        {"no EXIF block", JpegWith(app0), 0},
        {"value 9 is no orientation", JpegWith(ExifOrientationBlock(9)), 0},
        {"value 0 is no orientation", JpegWith(ExifOrientationBlock(0)), 0},
        {"wrong value type", JpegWith(wrongType), 0},
        {"block cut short", truncated, 0},
        {"not a JPEG", std::string("\x89PNG\r\n\x1A\n", 8) + ExifOrientationBlock(6), 0},
        {"empty", std::string(), 0},
        {"segment length past the end",
         std::string("\xFF\xD8\xFF\xE1\xFF\xFF"
                     "Exif",
                     10),
         0},
        {"segment length below 2", std::string("\xFF\xD8\xFF\xE1\x00\x01\xFF\xE1", 8), 0},
    };
    // Each damaged or foreign input must come out as 0, the same answer as a file with no tag.
    for (const Case& c : cases) EXPECT_EQ(c.orientation, ExifOrientationOfJpeg(c.bytes)) << c.name;
}

// A file in memory read through JpegExifHeader's reader, counting the bytes read.
struct CountedFile {
    std::string bytes;
    // The sum of the counts returned, so a byte read twice counts twice.
    std::size_t bytesRead = 0;
    FileBytesReader Reader() {
        // The lambda captures this, so the CountedFile must outlive the reader. An offset at or
        // past the end returns 0, and a read near the end returns only the bytes left.
        return [this](std::uint64_t offset, std::size_t count, char* into) {
            if (offset >= bytes.size()) return std::size_t{0};
            const std::size_t n = std::min<std::size_t>(count, bytes.size() - offset);
            bytes.copy(into, n, static_cast<std::size_t>(offset));
            bytesRead += n;
            return n;
        };
    }
};

std::string Segment(unsigned char marker, std::size_t bodyLength, char fill = 'x') {
    // The length field counts itself and is big-endian: a body of 4 makes a segment of 8 bytes
    // with length 6.
    const std::size_t length = bodyLength + 2;
    return std::string("\xFF", 1) + static_cast<char>(marker) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + std::string(bodyLength, fill);
}

TEST(JpegExifHeader, ReadsOnlyTheHeaderSegmentsUpToTheExifOne) {
    const std::string start("\xFF\xD8", 2);
    const std::string exif = ExifOrientationBlock(3);
    const std::string imageData = Segment(0xDA, 10) + std::string(200000, '\x55');
    const std::string icc = Segment(0xE2, 60000);      // a colour profile: skipped, never read
    const std::string xmp = Segment(0xE1, 3000, 'm');  // an APP1 segment that is no EXIF one
    std::string manySegments = start;
    // Seventy small APP3 segments come before the EXIF one, more than the 64 after which the
    // reader is expected to give up.
    for (int i = 0; i < 70; ++i) manySegments += Segment(0xE3, 4);
    manySegments += exif + imageData;
    struct Case {
        const char* name;
        std::string file;
        int orientation;
        // An upper bound on the bytes read. A skipped segment may cost only its 4-byte marker and
        // length, so 2 + 8 means the APP0 and ICC bodies were never read, while the XMP APP1
        // segment may be read whole.
        std::size_t mostBytesRead;
    } cases[] = {
        {"EXIF first", start + exif + imageData, 3, 2 + exif.size()},
        {"after a profile", start + Segment(0xE0, 14) + icc + exif + imageData, 3,
         2 + 8 + exif.size()},
        {"after an XMP segment", start + xmp + exif + imageData, 3, 2 + xmp.size() + exif.size()},
        {"fill bytes before the marker", start + std::string("\xFF\xFF", 2) + exif + imageData, 3,
         2 + 8 + exif.size()},
        {"no EXIF before the image data", start + icc + imageData + exif, 0, 2 + 8},
        {"a PNG", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100000, 'p'), 0, 2},
        {"cut inside the EXIF segment", start + exif.substr(0, 20), 0, 2 + 20},
        {"more than 64 segments first", manySegments, 0, 2 + 64 * 4},
        {"empty", std::string(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedFile file{c.file};
        // The header returned must be bytes that ExifOrientationOfJpeg reads as a JPEG, and the
        // bound shows that image data and skipped bodies stay unread.
        const std::string header = JpegExifHeader(file.Reader());
        EXPECT_EQ(c.orientation, ExifOrientationOfJpeg(header));
        EXPECT_LE(file.bytesRead, c.mostBytesRead);
    }
}

}  // namespace
