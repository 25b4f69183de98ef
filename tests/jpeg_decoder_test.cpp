// The program's JPEG decoder on its own (no GDI+): what it takes, what it refuses and leaves to
// GDI+, and that it writes only the rows it is given.
#include <gtest/gtest.h>

#include "imaging/jpeg_decoder.h"
#include "imaging/jpeg_idct.h"
#include "tests/support/jpeg_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::FindSegment;
using testing_support::Inserted;
using testing_support::JpegFixture;
using testing_support::ScanData;
using Bytes = std::vector<std::uint8_t>;

// FindSegment and ScanData report a segment they cannot find with this value, as the ASSERT_NE
// checks against it show.
constexpr std::size_t npos = std::string::npos;

// Decodes whole, into packed rows; false when the header or the data is refused.
bool DecodeAll(const Bytes& jpeg, Bytes* pixels = nullptr) {
    // A new decoder for each call, so no state carries over from an earlier file.
    jpeg::JpegDecoder decoder;
    if (!decoder.ReadHeader(jpeg.data(), jpeg.size())) return false;
    const int width = decoder.Info().width, height = decoder.Info().height;
    // Packed rows: three bytes a pixel and a stride of exactly width*3, even for grey pictures.
    // The buffer is copied to the caller even when Decode fails.
    Bytes rows(static_cast<std::size_t>(width) * height * 3);
    const bool decoded = decoder.Decode(rows.data(), static_cast<std::ptrdiff_t>(width) * 3);
    if (pixels != nullptr) *pixels = rows;
    return decoded;
}

// Parses only the headers. The tests use it where a case must be refused before any entropy-coded
// data is read, or taken despite damage further on.
bool HeaderTaken(const Bytes& jpeg) {
    jpeg::JpegDecoder decoder;
    return decoder.ReadHeader(jpeg.data(), jpeg.size());
}

// The samples of a block by the IDCT's definition, in double precision, rounded and clamped.
std::vector<int> ExactIdct(const std::int16_t* coefficients, const std::uint16_t* quant, int width,
                           int height) {
    const double pi = 3.14159265358979323846;
    std::vector<int> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each sample sums all 64 dequantised coefficients against the cosine basis. The basis
            // is stretched to the block's width and height, so a 16-wide block is the same
            // coefficients sampled twice as finely.
            double sum = 0;
            for (int v = 0; v < 8; ++v) {
                for (int u = 0; u < 8; ++u) {
                    const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
                    const double cv = v == 0 ? std::sqrt(0.5) : 1.0;
                    sum += cu * cv * coefficients[v * 8 + u] * quant[v * 8 + u] *
                           std::cos((2 * x + 1) * u * pi / (2.0 * width)) *
                           std::cos((2 * y + 1) * v * pi / (2.0 * height));
                }
            }
            // Dividing by 4, adding the level shift of 128 plus 0.5 and flooring rounds to
            // nearest. For example, a lone DC coefficient of 64 after dequantising gives 0.5*64/4
            // = 8, and floor(136.5) = 136.
            samples.push_back(std::clamp(static_cast<int>(std::floor(sum / 4 + 128.5)), 0, 255));
        }
    }
    return samples;
}

TEST(JpegIdct, EveryBlockSizeIsWithinOneLevelOfTheExactTransform) {
    // Blocks of small coefficients (as photos have), and blocks with large ones, which the 8×8
    // IDCT computes in wider arithmetic; each at 8×8 and at the scaled sizes.
    unsigned seed = 2024;
    // A linear congruential generator with a fixed seed, so every run draws the same blocks.
    // next(range) takes bits above the lowest eight and maps them into [-range, range].
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % (2 * range + 1)) - range;
    };
    struct Size {
        int width, height;
    } sizes[] = {{8, 8}, {16, 8}, {8, 16}, {16, 16}};
    for (int largest : {40, 400}) {
        for (int round = 0; round < 200; ++round) {
            std::int16_t coefficients[64] = {};
            std::uint16_t quant[64];
            for (int i = 0; i < 64; ++i) {
                // Quantisers cycle through 1, 3, ..., 13, so dequantised values reach up to 13
                // times the drawn coefficient.
                quant[i] = static_cast<std::uint16_t>(1 + (i % 7) * 2);
                // Fewer and smaller coefficients towards the high frequencies.
                if (i < 20 || next(3) == 0)
                    coefficients[i] = static_cast<std::int16_t>(next(largest) / (1 + i / 16));
            }
            // The DC coefficient is drawn from twice the range of the others, pushing many blocks
            // towards the clamped ends 0 and 255.
            coefficients[0] = static_cast<std::int16_t>(next(largest * 2));
            for (const Size& size : sizes) {
                // Every size writes into a 16x16 buffer with stride 16, so one layout serves the
                // 8x8 and scaled transforms. Cells outside the block stay zero and are never
                // compared.
                std::uint8_t out[16 * 16] = {};
                if (size.width == 8 && size.height == 8) {
                    jpeg::IdctBlock8x8(coefficients, quant, out, 16);
                } else {
                    jpeg::IdctBlockScaled(coefficients, quant, size.width, size.height, out, 16);
                }
                const std::vector<int> exact =
                    ExactIdct(coefficients, quant, size.width, size.height);
                for (int y = 0; y < size.height; ++y) {
                    for (int x = 0; x < size.width; ++x) {
                        // One level of difference is allowed per sample, since the decoder's
                        // arithmetic and the double-precision reference may round differently.
                        ASSERT_LE(std::abs(out[y * 16 + x] - exact[y * size.width + x]), 1)
                            << size.width << "x" << size.height << " block " << round
                            << " (coefficients up to " << largest << ") at " << x << ", " << y;
                    }
                }
            }
        }
    }
}

// Covers several samplings, two qualities, grey, restart intervals, and 1x1, 17x9 and 33x31
// pictures, none a multiple of 8 or 16 on both sides. Each must report its size and component
// count from the header and then decode in full.
TEST(JpegDecoder, TakesEachSamplingGreyRestartsAndOddSizes) {
    struct Case {
        const char* fixture;
        int width, height, components;
    } cases[] = {
        {"jpeg_q90_444", 96, 64, 3}, {"jpeg_q90_422", 96, 64, 3},      {"jpeg_q90_440", 96, 64, 3},
        {"jpeg_q90_420", 96, 64, 3}, {"jpeg_q50_420", 96, 64, 3},      {"jpeg_q100_444", 96, 64, 3},
        {"jpeg_grey", 96, 64, 1},    {"jpeg_restarts_420", 96, 64, 3}, {"jpeg_odd_1x1", 1, 1, 3},
        {"jpeg_odd_17x9", 17, 9, 3}, {"jpeg_odd_33x31", 33, 31, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Bytes jpeg = JpegFixture(c.fixture);
        jpeg::JpegDecoder decoder;
        ASSERT_TRUE(decoder.ReadHeader(jpeg.data(), jpeg.size()));
        EXPECT_EQ(c.width, decoder.Info().width);
        EXPECT_EQ(c.height, decoder.Info().height);
        EXPECT_EQ(c.components, decoder.Info().components);
        EXPECT_TRUE(DecodeAll(jpeg));
    }
}

// Grey must come out as three equal channels in every pixel. The varies check guards against a
// uniform output, which would pass the equality checks trivially.
TEST(JpegDecoder, AGreyPictureHasEqualChannels) {
    Bytes pixels;
    ASSERT_TRUE(DecodeAll(JpegFixture("jpeg_grey"), &pixels));
    bool varies = false;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        ASSERT_EQ(pixels[i], pixels[i + 1]) << "pixel " << i / 3;
        ASSERT_EQ(pixels[i], pixels[i + 2]) << "pixel " << i / 3;
        varies = varies || pixels[i] != pixels[0];
    }
    EXPECT_TRUE(varies) << "the picture decoded to one flat grey";
}

// Rewrites the APP0 fields in place, counting from the segment's FF. Offset 11 is the density
// unit, 12–13 the big-endian horizontal density and 14–15 the vertical one.
TEST(JpegDecoder, ReadsTheJfifDensity) {
    Bytes jpeg = JpegFixture("jpeg_q90_420");
    const std::size_t app0 = FindSegment(jpeg, 0xE0);
    ASSERT_NE(npos, app0);
    jpeg[app0 + 11] = 1;  // dots per inch
    jpeg[app0 + 12] = 0x01;
    jpeg[app0 + 13] = 0x2C;  // 300
    jpeg[app0 + 14] = 0x00;
    jpeg[app0 + 15] = 0x96;  // 150
    jpeg::JpegDecoder decoder;
    ASSERT_TRUE(decoder.ReadHeader(jpeg.data(), jpeg.size()));
    EXPECT_TRUE(decoder.Info().hasDensity);
    EXPECT_EQ(1, decoder.Info().densityUnit);
    EXPECT_EQ(300, decoder.Info().xDensity);
    EXPECT_EQ(150, decoder.Info().yDensity);
}

// A header edit and whether the decoder must still take the file.
struct HeaderCase {
    const char* name;
    const char* fixture;
    // Edits the fixture's bytes in place before ReadHeader sees them.
    std::function<void(Bytes&)> edit;
    // The expected result of ReadHeader on the edited bytes.
    bool taken;
};

// Sets the frame's width and height.
void SetSize(Bytes& jpeg, int width, int height) {
    const std::size_t sof = FindSegment(jpeg, 0xC0);
    jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[sof + 6] = static_cast<std::uint8_t>(height);
    jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[sof + 8] = static_cast<std::uint8_t>(width);
}

// Makes the first Huffman table's code set overflow without changing its number of codes: two
// codes of one bit leave no room for the rest.
void OverflowFirstHuffmanTable(Bytes& jpeg) {
    // The 16 counts of codes per length start five bytes after the DHT's FF: after the marker, the
    // two length bytes and the class/identifier byte. The two codes are taken from the shortest
    // length above one bit that has at least two, so the total and the following value list stay
    // aligned.
    const std::size_t dht = FindSegment(jpeg, 0xC4);
    std::uint8_t* counts = &jpeg[dht + 5];
    counts[0] = static_cast<std::uint8_t>(counts[0] + 2);
    for (int i = 1; i < 16; ++i) {
        if (counts[i] >= 2) {
            counts[i] = static_cast<std::uint8_t>(counts[i] - 2);
            return;
        }
    }
    ADD_FAILURE() << "no length with two codes to move";
}

// No JFIF segment any more ("JFIF" becomes "JFIX"), and an Adobe segment with `transform`.
void AdobeInsteadOfJfif(Bytes& jpeg, int transform) {
    // Offset 7 from the APP0's FF is the last letter of the identifier that begins at offset 4.
    // The Adobe segment is inserted at offset 2, right after SOI, and its final byte carries the
    // transform value.
    const std::size_t app0 = FindSegment(jpeg, 0xE0);
    jpeg[app0 + 7] = 'X';
    const Bytes adobe = {
        0xFF, 0xEE, 0x00, 0x0E, 'A',  'd',  'o',  'b',
        'e',  0x00, 0x64, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(transform)};
    jpeg = Inserted(jpeg, 2, adobe);
}

// Each case edits one fixture and checks only ReadHeader. Baseline and extended-sequential frame
// markers are taken. Lossless, arithmetic-coded, progressive, 12-bit and four-component files are
// refused, as are sampling factors and Huffman tables the decoder cannot use.
TEST(JpegDecoder, HeadersItTakesAndRefuses) {
    // The size limit is the whole packed RGB picture, not one row. 65535*3 = 196605 bytes a row.
    // Times 10922 that is 2147319810, within 0x7FFFFFFF = 2147483647. Times 10923 it is
    // 2147516415, which exceeds it.
    const std::vector<HeaderCase> cases = {
        {"untouched", "jpeg_q90_444", [](Bytes&) {}, true},
        {"no start marker", "jpeg_q90_444", [](Bytes& j) { j[1] = 0xD9; }, false},
        {"progressive frame", "jpeg_progressive", [](Bytes&) {}, false},
        {"frame marked extended sequential", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xC0) + 1] = 0xC1; }, true},
        {"frame marked lossless", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xC0) + 1] = 0xC3; }, false},
        {"frame marked arithmetic-coded", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xC0) + 1] = 0xC9; }, false},
        {"12-bit samples", "jpeg_q90_444", [](Bytes& j) { j[FindSegment(j, 0xC0) + 4] = 12; },
         false},
        {"four components (CMYK)", "jpeg_cmyk", [](Bytes&) {}, false},
        {"zero height (a DNL segment would give it)", "jpeg_q90_444",
         [](Bytes& j) { SetSize(j, 96, 0); }, false},
        {"zero width", "jpeg_q90_444", [](Bytes& j) { SetSize(j, 0, 64); }, false},
        {"rows of 0x7FFFFFFF bytes at most", "jpeg_q90_444",
         [](Bytes& j) { SetSize(j, 65535, 10922); }, true},
        {"rows of more than 0x7FFFFFFF bytes", "jpeg_q90_444",
         [](Bytes& j) { SetSize(j, 65535, 10923); }, false},
        {"chroma sampled twice across", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xC0) + 14] = 0x21; }, false},
        {"luma sampled three times across", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xC0) + 11] = 0x31; }, false},
        {"overflowing Huffman code set", "jpeg_q90_444", OverflowFirstHuffmanTable, false},
        {"Huffman table of more than 256 codes", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xC4) + 20] = 255; }, false},
        {"scan naming an undefined Huffman table", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xDA) + 6] = 0x33; }, false},
        {"scan of one component of three", "jpeg_q90_444",
         [](Bytes& j) { j[FindSegment(j, 0xDA) + 4] = 1; }, false},
        {"reserved marker before the scan", "jpeg_q90_444",
         [](Bytes& j) {
             // A reserved marker FF02 with a four-byte segment, placed right after SOI. It is
             // refused rather than skipped as COM and APPn segments are.
             j = Inserted(j, 2, {0xFF, 0x02, 0x00, 0x04, 0x00, 0x00});
         },
         false},
        {"DNL segment before the scan", "jpeg_q90_444",
         [](Bytes& j) {
             // A DNL segment before the scan is refused, matching the refusal of a zero frame
             // height that only DNL could supply.
             j = Inserted(j, 2, {0xFF, 0xDC, 0x00, 0x04, 0x00, 0x40});
         },
         false},
        {"comment and application segments are skipped", "jpeg_q90_444",
         [](Bytes& j) {
             // A COM segment of length 5 carrying three bytes, then an APP9 of length 2 with no
             // payload. Both must be skipped.
             j = Inserted(j, 2, {0xFF, 0xFE, 0x00, 0x05, 'a', 'b', 'c', 0xFF, 0xE9, 0x00, 0x02});
         },
         true},
        {"fill bytes before a marker", "jpeg_q90_444",
         [](Bytes& j) {
             // Two FF bytes inserted just before the SOF marker's own FF form a run of fill bytes,
             // which must be passed over.
             j = Inserted(j, FindSegment(j, 0xC0), {0xFF, 0xFF});
         },
         true},
        {"a segment running past the end", "jpeg_q90_444",
         [](Bytes& j) { j.resize(FindSegment(j, 0xC4) + 10); }, false},
        {"garbage after the start marker", "jpeg_q90_444",
         [](Bytes& j) {
             // Bytes after SOI that do not start with FF are refused instead of being searched
             // past.
             j = Inserted(j, 2, {0x12, 0x34, 0x56, 0x78});
         },
         false},
        {"RGB by an Adobe segment", "jpeg_q90_444", [](Bytes& j) { AdobeInsteadOfJfif(j, 0); },
         false},
        {"YCbCr by an Adobe segment", "jpeg_q90_444", [](Bytes& j) { AdobeInsteadOfJfif(j, 1); },
         true},
        {"RGB by component ids", "jpeg_q90_444",
         [](Bytes& j) {
             // Breaks the JFIF identifier, then names the components 'R', 'G' and 'B'. In the
             // frame the ids sit every three bytes from offset 10; in the scan they sit every two
             // bytes from offset 5. With no JFIF segment, such ids lead the decoder to refuse the
             // file.
             j[FindSegment(j, 0xE0) + 7] = 'X';
             const std::size_t sof = FindSegment(j, 0xC0), sos = FindSegment(j, 0xDA);
             const std::uint8_t ids[] = {'R', 'G', 'B'};
             for (int i = 0; i < 3; ++i) {
                 j[sof + 10 + 3 * i] = ids[i];
                 j[sos + 5 + 2 * i] = ids[i];
             }
         },
         false},
    };
    // Each case starts from a fresh copy of its fixture, so edits never accumulate.
    for (const HeaderCase& c : cases) {
        Bytes jpeg = JpegFixture(c.fixture);
        c.edit(jpeg);
        EXPECT_EQ(c.taken, HeaderTaken(jpeg)) << c.name;
    }
}

TEST(JpegDecoder, ADecoderReadingAnotherFileKeepsNothingOfTheFirst) {
    // The same file without its Huffman tables names tables it never defines.
    const Bytes whole = JpegFixture("jpeg_q90_420");
    Bytes withoutTables = whole;
    // Removes every DHT segment. The length field counts itself but not the marker, so each
    // segment spans 2 + length bytes from its FF.
    for (std::size_t dht; (dht = FindSegment(withoutTables, 0xC4)) != npos;) {
        const std::size_t length = withoutTables[dht + 2] << 8 | withoutTables[dht + 3];
        withoutTables.erase(withoutTables.begin() + static_cast<std::ptrdiff_t>(dht),
                            withoutTables.begin() + static_cast<std::ptrdiff_t>(dht + 2 + length));
    }
    ASSERT_LT(withoutTables.size(), whole.size());
    jpeg::JpegDecoder decoder;
    // One decoder reads the full file, then must refuse the table-less copy, showing the first
    // file's tables were not kept. It then reads a grey file and must decode it byte for byte as a
    // fresh decoder does.
    ASSERT_TRUE(decoder.ReadHeader(whole.data(), whole.size()));
    EXPECT_FALSE(decoder.ReadHeader(withoutTables.data(), withoutTables.size()));
    const Bytes grey = JpegFixture("jpeg_grey");
    ASSERT_TRUE(decoder.ReadHeader(grey.data(), grey.size()));
    EXPECT_EQ(1, decoder.Info().components);
    Bytes pixels(static_cast<std::size_t>(decoder.Info().width) * decoder.Info().height * 3);
    EXPECT_TRUE(
        decoder.Decode(pixels.data(), static_cast<std::ptrdiff_t>(decoder.Info().width) * 3));
    Bytes expected;
    ASSERT_TRUE(DecodeAll(grey, &expected));
    EXPECT_EQ(expected, pixels);
}

// Every edit must still pass ReadHeader and then make Decode fail. The damage lies in or after the
// entropy-coded data, not in the headers.
TEST(JpegDecoder, DamagedOrCutShortDataIsRefused) {
    const Bytes whole = JpegFixture("jpeg_restarts_420");
    const std::size_t data = ScanData(whole);
    ASSERT_NE(npos, data);
    // The offsets of the restart markers.
    std::vector<std::size_t> restarts;
    // Collects each FF D0..D7 pair after the scan header. Stuffed data bytes are FF 00, so they
    // never match.
    for (std::size_t i = data; i + 1 < whole.size(); ++i)
        if (whole[i] == 0xFF && whole[i + 1] >= 0xD0 && whole[i + 1] <= 0xD7) restarts.push_back(i);
    ASSERT_GE(restarts.size(), 2u);
    struct Case {
        std::string name;
        std::function<void(Bytes&)> edit;
    };
    std::vector<Case> cases = {
        {"codes no table has (all one bits)",
         [data](Bytes& j) {
             // Writes FF 00 four times, each a stuffed FF data byte, so the scan begins with 32
             // one bits.
             for (std::size_t i = 0; i < 8; i += 2) {
                 j[data + i] = 0xFF;
                 j[data + i + 1] = 0x00;
             }
         }},
        {"a restart marker out of order", [&restarts](Bytes& j) { j[restarts[0] + 1] = 0xD3; }},
        {"a restart marker missing",
         [&restarts](Bytes& j) {
             // Removes the first restart marker's two bytes, so the data of two intervals runs
             // together before the next marker.
             j.erase(j.begin() + static_cast<std::ptrdiff_t>(restarts[0]),
                     j.begin() + static_cast<std::ptrdiff_t>(restarts[0] + 2));
         }},
        {"data left over after the scan",
         [](Bytes& j) {
             // Inserted two bytes before the end, so after the scan data and ahead of the final
             // EOI marker.
             j = Inserted(j, j.size() - 2, {0x12, 0x34, 0x56});
         }},
        {"a second scan",
         [](Bytes& j) {
             // A second SOS header placed before EOI, which a single-scan decoder must not accept.
             j = Inserted(j, j.size() - 2, {0xFF, 0xDA, 0x00, 0x02});
         }},
    };
    // Three cuts: one byte into the scan data, midway through it, and four bytes short of the end.
    // The last cut loses scan bytes along with EOI, unlike the test below that drops only EOI.
    for (std::size_t cut : {data + 1, (data + whole.size()) / 2, whole.size() - 4}) {
        cases.push_back(
            {"cut after " + std::to_string(cut) + " of " + std::to_string(whole.size()) + " bytes",
             [cut](Bytes& j) { j.resize(cut); }});
    }
    for (const Case& c : cases) {
        Bytes jpeg = whole;
        c.edit(jpeg);
        EXPECT_TRUE(HeaderTaken(jpeg)) << c.name;
        EXPECT_FALSE(DecodeAll(jpeg)) << c.name;
    }
}

// Dropping only the two EOI bytes must still give every pixel, identical to decoding the complete
// file.
TEST(JpegDecoder, AFileEndingRightAfterItsScanHasAllItsPixels) {
    const Bytes whole = JpegFixture("jpeg_q90_420");
    ASSERT_EQ(0xD9, whole.back());
    const Bytes withoutEnd(whole.begin(), whole.end() - 2);
    Bytes expected, got;
    ASSERT_TRUE(DecodeAll(whole, &expected));
    ASSERT_TRUE(DecodeAll(withoutEnd, &got));
    EXPECT_EQ(expected, got);
}

// Decodes into rows seven bytes wider than the pixels, over memory filled with a guard value, plus
// 16 bytes of slack. Each row must match the packed decode, and the padding and slack must keep
// the guard. So exactly width*3 bytes are written a row and nothing after the last row.
TEST(JpegDecoder, WritesOnlyTheGivenRowsAtTheirStride) {
    for (const char* fixture : {"jpeg_odd_17x9", "jpeg_odd_33x31", "jpeg_grey"}) {
        SCOPED_TRACE(fixture);
        const Bytes jpeg = JpegFixture(fixture);
        Bytes packed;
        ASSERT_TRUE(DecodeAll(jpeg, &packed));
        jpeg::JpegDecoder decoder;
        ASSERT_TRUE(decoder.ReadHeader(jpeg.data(), jpeg.size()));
        const int width = decoder.Info().width, height = decoder.Info().height;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        const std::size_t stride = rowBytes + 7;
        constexpr std::uint8_t kGuard = 0xA5;
        Bytes memory(stride * height + 16, kGuard);
        ASSERT_TRUE(decoder.Decode(memory.data(), static_cast<std::ptrdiff_t>(stride)));
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = memory.data() + y * stride;
            EXPECT_TRUE(std::equal(row, row + rowBytes, packed.data() + y * rowBytes))
                << "row " << y;
            for (std::size_t x = rowBytes; x < stride; ++x)
                ASSERT_EQ(kGuard, row[x]) << "written past row " << y;
        }
        for (std::size_t i = stride * height; i < memory.size(); ++i)
            ASSERT_EQ(kGuard, memory[i]) << "written past the last row";
    }
}

}  // namespace
