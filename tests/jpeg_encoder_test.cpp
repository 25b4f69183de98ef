// The JPEG encoder's window-free parts: the bit writer's byte stuffing and padding, the forward
// DCTs against a plain double-precision DCT, the quality scaling of the quantisation tables, the
// file's segments and the inputs the encoder refuses.
#include <gtest/gtest.h>

#include "imaging/jpeg_bit_writer.h"
#include "imaging/jpeg_dct.h"
#include "imaging/jpeg_encoder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shared by the reference DCT and the single-frequency test pattern.
const double kPi = 3.14159265358979323846;

// The bytes a bit sequence must become, one bit at a time: padded with 1 bits to a byte, a 0x00
// after every 0xFF.
std::vector<std::uint8_t> ReferenceBytes(const std::vector<std::pair<std::uint32_t, int>>& puts) {
    std::vector<int> bits;
    for (const auto& [value, count] : puts) {
        // Takes the low count bits of value, most significant first.
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    }
    while (bits.size() % 8 != 0) bits.push_back(1);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (int j = 0; j < 8; ++j) byte = byte << 1 | bits[i + j];
        bytes.push_back(static_cast<std::uint8_t>(byte));
        // Stuffing is applied to every byte, including one partly made of padding bits.
        if (byte == 0xFF) bytes.push_back(0);
    }
    return bytes;
}

// out is taken by value so a caller can pre-fill it. Room is reserved before every Put, and Finish
// is called once so the padded last byte is written before out is returned.
std::vector<std::uint8_t> WrittenBytes(const std::vector<std::pair<std::uint32_t, int>>& puts,
                                       std::vector<std::uint8_t> out = {}) {
    JpegBitWriter writer(out);
    for (const auto& [value, count] : puts) {
        writer.Reserve(64);
        writer.Put(value, count);
    }
    writer.Finish();
    return out;
}

// Every expected sequence is checked against both the writer and the reference, so the reference
// is pinned as well. One 0 bit padded with seven ones gives 0x7F. Five ones padded give FF and
// need a stuffed 00. The last case ends a 32-bit word with FF, then three zero bits padded to
// 0x1F.
TEST(JpegBitWriterTest, StuffsAZeroAfterEveryFFAndPadsWithOnes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, int>> puts;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"one bit padded", {{0, 1}}, {0x7F}},
        {"a whole FF byte", {{0xFF, 8}}, {0xFF, 0x00}},
        {"FF made by the padding", {{0x1F, 5}}, {0xFF, 0x00}},
        {"FF across two puts", {{0xF, 4}, {0xF, 4}, {0x12, 8}}, {0xFF, 0x00, 0x12}},
        {"FE is not stuffed", {{0xFE, 8}}, {0xFE}},
        {"a word of FFs",
         {{0xFFFFFFFF, 32}, {0xFFFFFFFF, 32}},
         {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}},
        {"FF as the last byte of a full word",
         {{0x01020304, 32}, {0x050607FF, 32}, {0x0, 3}},
         {1, 2, 3, 4, 5, 6, 7, 0xFF, 0x00, 0x1F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, WrittenBytes(c.puts));
        EXPECT_EQ(c.expected, ReferenceBytes(c.puts)) << "the reference itself";
    }
}

TEST(JpegBitWriterTest, LongRunsOfCodesOfEveryLengthMatchBitByBitWriting) {
    // Codes of 1..32 bits, often all ones so that FF bytes fall at every position of a word.
    std::vector<std::pair<std::uint32_t, int>> puts;
    unsigned seed = 7;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Lengths run from 1 to 32 bits.
        const int count = 1 + static_cast<int>((seed >> 8) % 32);
        // Building the 32-bit mask separately avoids shifting 1u by 32, which C++ leaves
        // undefined.
        const std::uint32_t mask = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
        // About one code in three is all ones, to produce FF bytes often.
        const std::uint32_t value = (seed >> 4) % 3 == 0 ? mask : (seed * 2654435761u) & mask;
        puts.emplace_back(value, count);
    }
    EXPECT_EQ(ReferenceBytes(puts), WrittenBytes(puts));
}

// The pre-existing FF D8 stays in front unstuffed. Only newly written bits go through stuffing.
TEST(JpegBitWriterTest, AppendsAfterWhatTheOutputHeld) {
    const std::vector<std::uint8_t> bytes = WrittenBytes({{0xAB, 8}}, {0xFF, 0xD8});
    EXPECT_EQ((std::vector<std::uint8_t>{0xFF, 0xD8, 0xAB}), bytes);
}

// F(u, v) of the JPEG standard, straight from its definition; u horizontal, v vertical.
double ReferenceDct(const float* block, int size, int stride, int u, int v) {
    double sum = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            sum += block[y * stride + x] * std::cos((2 * x + 1) * u * kPi / (2 * size)) *
                   std::cos((2 * y + 1) * v * kPi / (2 * size));
        }
    }
    const double cu = u == 0 ? std::sqrt(0.5) : 1.0, cv = v == 0 ? std::sqrt(0.5) : 1.0;
    // Scaled by 2/N*C(u)*C(v). For example, a flat 8x8 block of 127 sums to 64*127 = 8128, and
    // 0.25*0.5*8128 = 1016 at u = v = 0.
    return 2.0 / size * cu * cv * sum;
}

// Sample blocks: flat extremes, a checkerboard, single-frequency patterns and noise.
std::vector<std::pair<std::string, std::vector<float>>> SampleBlocks(int size) {
    std::vector<std::pair<std::string, std::vector<float>>> blocks;
    const int n = size * size;
    blocks.emplace_back("all -128", std::vector<float>(n, -128.0f));
    blocks.emplace_back("all 127", std::vector<float>(n, 127.0f));
    std::vector<float> checker(n), ramp(n), noise(n), single(n);
    unsigned seed = 99;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            checker[y * size + x] = (x + y) % 2 == 0 ? 127.0f : -128.0f;
            // A ramp from -128 at x=0 to 127 at the last column, with integer division in between.
            ramp[y * size + x] = static_cast<float>(x * 255 / (size - 1) - 128);
            seed = seed * 1103515245u + 12345u;
            noise[y * size + x] = static_cast<float>(static_cast<int>((seed >> 16) % 256) - 128);
            // The basis function for u=3, v=5 with amplitude 100, so its transform is concentrated
            // in one coefficient.
            single[y * size + x] =
                static_cast<float>(100 * std::cos((2 * x + 1) * 3 * kPi / (2 * size)) *
                                   std::cos((2 * y + 1) * 5 * kPi / (2 * size)));
        }
    }
    blocks.emplace_back("checkerboard", checker);
    blocks.emplace_back("horizontal ramp", ramp);
    blocks.emplace_back("noise", noise);
    blocks.emplace_back("one frequency", single);
    return blocks;
}

TEST(JpegDctTest, The8x8DctGivesTheStandardsCoefficients) {
    for (const auto& [name, samples] : SampleBlocks(8)) {
        SCOPED_TRACE(name);
        // Read through a stride wider than the block, as the encoder reads an MCU's luminance.
        std::vector<float> wide(8 * 16, 1000.0f);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) wide[y * 16 + x] = samples[y * 8 + x];
        }
        float out[64];
        jpeg::ForwardDct8x8(wide.data(), 16, out);
        for (int u = 0; u < 8; ++u) {
            for (int v = 0; v < 8; ++v) {
                const double expected = ReferenceDct(samples.data(), 8, 8, u, v);
                // The DCT's output carries a per-coefficient factor that DctOutputScale removes.
                // The row index out[u*8+v] holds the horizontal frequency u.
                EXPECT_NEAR(expected, out[u * 8 + v] * jpeg::DctOutputScale(u * 8 + v), 0.01)
                    << "u " << u << " v " << v;
            }
        }
    }
}

TEST(JpegDctTest, The16x16ReductionGivesTheLowCoefficientsScaledToAnEightBlock) {
    for (const auto& [name, samples] : SampleBlocks(16)) {
        SCOPED_TRACE(name);
        float out[64];
        jpeg::ForwardDct16x16To8x8(samples.data(), 16, out);
        for (int u = 0; u < 8; ++u) {
            for (int v = 0; v < 8; ++v) {
                // The 16-point coefficient halved: what the 8-point DCT of the area subsampled by
                // two would give for a smooth area.
                const double expected = ReferenceDct(samples.data(), 16, 16, u, v) / 2;
                EXPECT_NEAR(expected, out[u * 8 + v], 0.01) << "u " << u << " v " << v;
            }
        }
    }
    // A flat area has the DC of an 8x8 block of the same level.
    std::vector<float> flat(256, 50.0f);
    float out[64];
    jpeg::ForwardDct16x16To8x8(flat.data(), 16, out);
    // Flat 50 over 16x16 has a 16-point DC of 2/16*0.5*256*50 = 800, halved to 400. That equals
    // the DC of an 8x8 block of 50: 0.25*0.5*64*50.
    EXPECT_NEAR(400.0, out[0], 0.01);
}

// Both tables give 16 at index 0 and 99 at index 63 at quality 50. Higher qualities shrink entries
// towards 1, lower ones grow them up to 255. Qualities 0 and 200 still yield entries between 1 and
// 255.
TEST(JpegQuantisationTest, TablesScaleWithQualityAndStayWithinOneByte) {
    struct Case {
        int table, quality, index;
        std::uint16_t expected;
    } cases[] = {
        {0, 50, 0, 16}, {0, 50, 63, 99}, {1, 50, 0, 16}, {1, 50, 63, 99}, {0, 75, 0, 8},
        {0, 75, 1, 6},  {0, 75, 63, 50}, {1, 75, 0, 8},  {1, 75, 1, 9},   {1, 75, 63, 50},
        {0, 100, 0, 1}, {1, 100, 63, 1}, {0, 10, 0, 80}, {0, 1, 63, 255}, {1, 0, 63, 255},
        {0, 90, 0, 3},  {0, 200, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("table " + std::to_string(c.table) + " quality " + std::to_string(c.quality));
        std::uint16_t table[64];
        jpeg::QuantisationTable(c.table, c.quality, table);
        EXPECT_EQ(c.expected, table[c.index]);
    }
}

// The markers of a JPEG file in order, with the entropy-coded data skipped.
std::vector<int> Markers(const std::vector<std::uint8_t>& file) {
    std::vector<int> markers;
    std::size_t at = 2;
    if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return markers;
    markers.push_back(0xD8);
    // Stops at the first position that is not a marker, so trailing garbage ends the list.
    while (at + 2 <= file.size() && file[at] == 0xFF) {
        const int marker = file[at + 1];
        markers.push_back(marker);
        // Stops at EOI, or when no length field fits in what remains.
        if (marker == 0xD9 || at + 4 > file.size()) break;
        // The length counts its own two bytes, so the next marker sits 2 + length bytes after this
        // one's FF.
        at += 2 + (file[at + 2] << 8 | file[at + 3]);
        // After SOS, scans the entropy-coded data. FF 00 is a stuffed data byte; any other FF
        // starts the next marker.
        if (marker == 0xDA) {
            while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] != 0x00)) ++at;
        }
    }
    return markers;
}

TEST(JpegEncoderTest, WritesOneBaselineScanBetweenTheHeadersAndTheEnd) {
    std::vector<std::uint8_t> pixels(17 * 9 * 3);
    // i*37 truncated to a byte gives every channel varied values.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
    jpeg::EncoderInput input{pixels.data(), 17 * 3, 17, 9, 3};
    // The output starts with 'x' to show the encoder appends. It is removed before the markers are
    // read.
    std::vector<std::uint8_t> file = {'x'};
    ASSERT_TRUE(jpeg::EncodeJpeg(input, jpeg::EncoderSettings{}, file));
    file.erase(file.begin());
    // Expected order: SOI, APP0, two quantisation tables, SOF0, four Huffman tables, one scan and
    // EOI.
    const std::vector<int> expected = {0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4,
                                       0xC4, 0xC4, 0xC4, 0xDA, 0xD9};
    EXPECT_EQ(expected, Markers(file));
    // The frame: 8-bit samples, 9 rows of 17, Y sampled 2x2 with table 0, Cb and Cr 1x1 with 1.
    const std::uint8_t frame[] = {0xFF, 0xC0, 0, 17, 8,    0, 9, 0,    17, 3,
                                  1,    0x22, 0, 2,  0x11, 1, 3, 0x11, 1};
    const auto found = std::search(file.begin(), file.end(), std::begin(frame), std::end(frame));
    EXPECT_NE(file.end(), found) << "no SOF0 of the expected size and sampling";
    EXPECT_EQ(0xFF, file[file.size() - 2]);
    EXPECT_EQ(0xD9, file.back());
}

TEST(JpegEncoderTest, ThreeAndFourBytePixelsOfTheSameColoursGiveTheSameFile) {
    // Sides that are and are not multiples of 16, and rows padded beyond their pixels, so that
    // whole MCUs and those at the edges are read from both layouts.
    const struct {
        int width, height, padding;
    } sizes[] = {{16, 16, 0}, {48, 32, 4}, {33, 17, 1}, {5, 40, 3}, {1, 1, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Padding bytes past each row keep the fill value 0xEE in both buffers.
        const int stride3 = size.width * 3 + size.padding, stride4 = size.width * 4 + size.padding;
        std::vector<std::uint8_t> three(static_cast<std::size_t>(stride3) * size.height, 0xEE);
        std::vector<std::uint8_t> four(static_cast<std::size_t>(stride4) * size.height, 0xEE);
        unsigned seed = 5;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    seed = seed * 1103515245u + 12345u;
                    const auto value = static_cast<std::uint8_t>(
                        (x * 9 + y * 5 + (seed >> 20) % 40) * (channel + 1));
                    three[y * stride3 + x * 3 + channel] = value;
                    four[y * stride4 + x * 4 + channel] = value;
                }
                four[y * stride4 + x * 4 + 3] =
                    static_cast<std::uint8_t>(x * 31);  // alpha: ignored
            }
        }
        std::vector<std::uint8_t> fromThree, fromFour;
        ASSERT_TRUE(jpeg::EncodeJpeg({three.data(), stride3, size.width, size.height, 3},
                                     jpeg::EncoderSettings{}, fromThree));
        ASSERT_TRUE(jpeg::EncodeJpeg({four.data(), stride4, size.width, size.height, 4},
                                     jpeg::EncoderSettings{}, fromFour));
        // Identical files show that the fourth byte of each pixel and the row padding never affect
        // the encoding.
        EXPECT_EQ(fromFour, fromThree);
    }
}

// Every refused input must leave the pre-filled output {1, 2, 3} untouched. Width 4 at four bytes
// a pixel needs 16 bytes a row, so a stride of 8 makes consecutive rows overlap.
TEST(JpegEncoderTest, RefusesWhatItCannotEncodeAndLeavesTheOutputAsItWas) {
    std::vector<std::uint8_t> pixels(64 * 4, 0x80);
    struct Case {
        const char* name;
        jpeg::EncoderInput input;
    } cases[] = {
        {"no pixels", {nullptr, 16, 4, 4, 4}},
        {"a width of 0", {pixels.data(), 16, 0, 4, 4}},
        {"a height of 0", {pixels.data(), 16, 4, 0, 4}},
        {"a width above 65535", {pixels.data(), 16, 65536, 1, 4}},
        {"2 bytes a pixel", {pixels.data(), 16, 4, 4, 2}},
        {"rows that overlap", {pixels.data(), 8, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(jpeg::EncodeJpeg(c.input, jpeg::EncoderSettings{}, out));
        EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3}), out);
    }
}

}  // namespace
