// The encoder works one MCU (16x16 pixels: four luminance blocks and one block of each chroma
// component) at a time: the pixels are converted to YCbCr in floating point, transformed,
// quantised and Huffman-coded straight into the output, so the working set stays in the cache.
#include "imaging/jpeg_encoder.h"

#include "imaging/jpeg_bit_writer.h"
#include "imaging/jpeg_dct.h"

#include "imaging/jpeg_zigzag.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace jpeg {
namespace {

// The example quantisation tables of the JPEG standard (Annex K), row-major, as the system's
// encoder scales them: its chrominance table divides the DC by 16 where the standard's has 17.
constexpr std::uint8_t kLuminanceTable[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::uint8_t kChrominanceTable[64] = {
    16, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The example Huffman tables of the standard (Annex K): the number of codes of each length 1..16,
// then the symbols in the order of their codes.
struct HuffmanTable {
    std::uint8_t counts[16];
    std::uint8_t symbols[162];
    int symbolCount;
};

constexpr HuffmanTable kLuminanceDc = {
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12};
constexpr HuffmanTable kChrominanceDc = {
    {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12};
constexpr HuffmanTable kLuminanceAc = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
     0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
     0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
     0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
     0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
     0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
     0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
     0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa},
    162};
constexpr HuffmanTable kChrominanceAc = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
     0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
     0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
     0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
     0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
     0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
     0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
     0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa},
    162};

// The code of every symbol of a table, by the canonical assignment of the standard (Annex C).
struct HuffmanCodes {
    std::uint32_t code[256] = {};
    std::uint8_t length[256] = {};
    explicit HuffmanCodes(const HuffmanTable& table) {
        std::uint32_t next = 0;
        int symbol = 0;
        for (int bits = 1; bits <= 16; ++bits) {
            for (int i = 0; i < table.counts[bits - 1]; ++i) {
                code[table.symbols[symbol]] = next++;
                length[table.symbols[symbol]] = static_cast<std::uint8_t>(bits);
                ++symbol;
            }
            next <<= 1;
        }
    }
};

struct Tables {
    HuffmanCodes luminanceDc{kLuminanceDc}, luminanceAc{kLuminanceAc};
    HuffmanCodes chrominanceDc{kChrominanceDc}, chrominanceAc{kChrominanceAc};
};

const Tables& HuffmanTables() {
    static const Tables tables;
    return tables;
}

// What quantising a block needs: the divisor of each DCT output as a reciprocal, in the DCT's
// transposed order (jpeg_dct.h), and the zigzag position of each output.
struct Quantiser {
    alignas(16) float reciprocal[64];
    std::uint8_t position[64];  // the zigzag position of each transposed index
};

void MakeQuantiser(const std::uint16_t table[64], bool withDctScale, Quantiser& quantiser) {
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            const int transposed = u * 8 + v;  // u horizontal, v vertical
            const float scale = withDctScale ? DctOutputScale(transposed) : 1.0f;
            quantiser.reciprocal[transposed] = scale / static_cast<float>(table[v * 8 + u]);
        }
    }
    for (int k = 0; k < 64; ++k) {
        const int natural = kZigzag[k];
        quantiser.position[(natural % 8) * 8 + natural / 8] = static_cast<std::uint8_t>(k);
    }
}

// The number of bits of a value's magnitude category and the bits that code it.
inline int Category(int value, std::uint32_t& bits) {
    // Without branches, which the signs of coefficients would mispredict: `negative` is -1 for a
    // negative value and 0 otherwise.
    const int negative = value >> 31;
    const auto magnitude = static_cast<unsigned>((value ^ negative) - negative);
    // The bits of the magnitude: the highest bit of 2m + 1 is bit `size` (0 for 0).
    const int size = 31 - __builtin_clz(magnitude * 2 + 1);
    // A negative value is coded as its one's complement in `size` bits: value - 1, cut.
    bits = static_cast<std::uint32_t>(value + negative) & ((1u << size) - 1);
    return size;
}

// Quantises one block of DCT outputs and writes its Huffman codes; `lastDc` is the component's
// previous DC value and becomes this block's.
void EncodeBlock(const float* coefficients, const Quantiser& quantiser, const HuffmanCodes& dc,
                 const HuffmanCodes& ac, int& lastDc, JpegBitWriter& writer) {
    alignas(16) std::int16_t quantised[64];
    const __m128 low = _mm_set1_ps(-1023.0f), high = _mm_set1_ps(1023.0f);
    const __m128 sign = _mm_set1_ps(-0.0f), half = _mm_set1_ps(0.5f);
    // Rounded to the nearest integer, halves away from zero, whatever the rounding mode is.
    const auto quantise = [&](int i) {
        const __m128 value =
            _mm_mul_ps(_mm_loadu_ps(coefficients + i), _mm_load_ps(quantiser.reciprocal + i));
        const __m128 rounded = _mm_add_ps(value, _mm_or_ps(_mm_and_ps(value, sign), half));
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(rounded, low), high));
    };
    for (int i = 0; i < 64; i += 8) {
        _mm_store_si128(reinterpret_cast<__m128i*>(quantised + i),
                        _mm_packs_epi32(quantise(i), quantise(i + 4)));
    }

    // DC: the difference from the previous block's.
    std::uint32_t bits = 0;
    const int value = quantised[0];
    const int difference = value - lastDc;
    lastDc = value;
    int size = Category(difference, bits);
    writer.Put(dc.code[size] << size | bits, dc.length[size] + size);

    // AC: the non-zero coefficients, one bit each in the DCT's order, moved to their zigzag
    // positions one by one: most blocks have few, so the zeros cost no loop.
    std::uint64_t inDctOrder = 0;
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 16) {
        const __m128i a =
            _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(quantised + i)), zero);
        const __m128i b = _mm_cmpeq_epi16(
            _mm_load_si128(reinterpret_cast<const __m128i*>(quantised + i + 8)), zero);
        const auto zeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
        inDctOrder |= static_cast<std::uint64_t>(~zeros & 0xFFFFu) << i;
    }
    inDctOrder &= ~std::uint64_t{1};
    std::int16_t ordered[64];  // only the positions set in nonZero are written and read
    std::uint64_t nonZero = 0;
    while (inDctOrder != 0) {
        const int index = __builtin_ctzll(inDctOrder);
        inDctOrder &= inDctOrder - 1;
        const int position = quantiser.position[index];
        ordered[position] = quantised[index];
        nonZero |= std::uint64_t{1} << position;
    }
    int next = 1;  // the position after the last coded coefficient
    while (nonZero != 0) {
        const int position = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        int run = position - next;
        while (run > 15) {
            writer.Put(ac.code[0xF0], ac.length[0xF0]);
            run -= 16;
        }
        size = Category(ordered[position], bits);
        const int symbol = run << 4 | size;
        writer.Put(ac.code[symbol] << size | bits, ac.length[symbol] + size);
        next = position + 1;
    }
    if (next < 64) writer.Put(ac.code[0x00], ac.length[0x00]);
}

// An MCU's samples: Y, Cb and Cr of 16x16 pixels, row-major, Y level-shifted to centre on 0.
struct McuSamples {
    alignas(16) float y[256];
    alignas(16) float cb[256];
    alignas(16) float cr[256];
};

// Converts 16 rows of 16 pixels of 4 bytes (blue, green, red, ignored) to YCbCr by the JFIF
// equations, kept unrounded.
void ConvertMcu(const std::uint8_t* first, std::ptrdiff_t stride, McuSamples& samples) {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128 kYr = _mm_set1_ps(0.299f), kYg = _mm_set1_ps(0.587f), kYb = _mm_set1_ps(0.114f);
    // Cb = -0.168736 R - 0.331264 G + 0.5 B is (B - Y) / (2 (1 - 0.114)), and Cr likewise
    // (R - Y) / (2 (1 - 0.299)): two operations each once Y is known.
    const __m128 kCb = _mm_set1_ps(0.5f / (1 - 0.114f)), kCr = _mm_set1_ps(0.5f / (1 - 0.299f));
    const __m128 kCentre = _mm_set1_ps(128.0f);
    for (int row = 0; row < 16; ++row) {
        const std::uint8_t* pixels = first + row * stride;
        for (int group = 0; group < 4; ++group) {
            const __m128i px =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + group * 16));
            const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(px, byteMask));
            const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 8), byteMask));
            const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 16), byteMask));
            const int at = row * 16 + group * 4;
            const __m128 y =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(r, kYr), _mm_mul_ps(g, kYg)), _mm_mul_ps(b, kYb));
            _mm_store_ps(samples.y + at, _mm_sub_ps(y, kCentre));
            _mm_store_ps(samples.cb + at, _mm_mul_ps(_mm_sub_ps(b, y), kCb));
            _mm_store_ps(samples.cr + at, _mm_mul_ps(_mm_sub_ps(r, y), kCr));
        }
    }
}

// The 16x16 pixels of 3 bytes at `first`, all inside the picture, widened to 4 bytes in `area`
// (16 pixels a row). The fourth byte is the next pixel's blue or 0: it is ignored.
void WidenMcu(const std::uint8_t* first, std::ptrdiff_t stride, std::uint8_t* area) {
    for (int row = 0; row < 16; ++row) {
        const std::uint8_t* source = first + row * stride;
        std::uint8_t* target = area + row * 64;
        // Four bytes read at once but for the last pixel, whose fourth would lie past the area.
        for (int column = 0; column < 15; ++column) {
            std::memcpy(target + column * 4, source + column * 3, 4);
        }
        target[60] = source[45];
        target[61] = source[46];
        target[62] = source[47];
        target[63] = 0;
    }
}

// The 16x16 pixels of an MCU at (x, y) copied as 4-byte pixels into `area` (16 pixels a row),
// repeating the last column and row of the picture beyond its edges.
void CopyMcu(const EncoderInput& input, int x, int y, std::uint8_t* area) {
    for (int row = 0; row < 16; ++row) {
        const std::uint8_t* source =
            input.first + std::min(y + row, input.height - 1) * input.stride;
        std::uint8_t* target = area + row * 64;
        for (int column = 0; column < 16; ++column) {
            const std::uint8_t* pixel =
                source + std::min(x + column, input.width - 1) * input.bytesPerPixel;
            target[column * 4] = pixel[0];
            target[column * 4 + 1] = pixel[1];
            target[column * 4 + 2] = pixel[2];
            target[column * 4 + 3] = 0;
        }
    }
}

// The 2x2 means of a 16x16 area into an 8x8 block.
void AverageQuarters(const float* area, float* block) {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const float* p = area + row * 32 + column * 2;
            block[row * 8 + column] = (p[0] + p[1] + p[16] + p[17]) * 0.25f;
        }
    }
}

void PutByte(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
}
void PutWord(std::vector<std::uint8_t>& out, unsigned value) {
    PutByte(out, value >> 8);
    PutByte(out, value & 0xFF);
}

void PutQuantisationTable(std::vector<std::uint8_t>& out, int id, const std::uint16_t table[64]) {
    PutWord(out, 0xFFDB);
    PutWord(out, 2 + 1 + 64);
    PutByte(out, id);
    for (int k = 0; k < 64; ++k) PutByte(out, table[kZigzag[k]]);
}

void PutHuffmanTable(std::vector<std::uint8_t>& out, int classAndId, const HuffmanTable& table) {
    PutWord(out, 0xFFC4);
    PutWord(out, 2 + 1 + 16 + table.symbolCount);
    PutByte(out, classAndId);
    for (std::uint8_t count : table.counts) PutByte(out, count);
    for (int i = 0; i < table.symbolCount; ++i) PutByte(out, table.symbols[i]);
}

// Everything before the entropy-coded data, in the order the system's encoder writes it.
void PutHeaders(std::vector<std::uint8_t>& out, const EncoderInput& input,
                const EncoderSettings& settings, const std::uint16_t luminance[64],
                const std::uint16_t chrominance[64]) {
    PutWord(out, 0xFFD8);  // SOI
    PutWord(out, 0xFFE0);  // APP0: JFIF 1.01, the density, no thumbnail
    PutWord(out, 16);
    for (char c : {'J', 'F', 'I', 'F', '\0'}) PutByte(out, static_cast<unsigned char>(c));
    PutByte(out, 1);
    PutByte(out, 1);
    PutByte(out, settings.densityUnits);
    PutWord(out, settings.xDensity);
    PutWord(out, settings.yDensity);
    PutByte(out, 0);
    PutByte(out, 0);
    PutQuantisationTable(out, 0, luminance);
    PutQuantisationTable(out, 1, chrominance);
    PutWord(out, 0xFFC0);  // SOF0: 8-bit samples, three components, Y sampled 2x2
    PutWord(out, 2 + 6 + 3 * 3);
    PutByte(out, 8);
    PutWord(out, static_cast<unsigned>(input.height));
    PutWord(out, static_cast<unsigned>(input.width));
    PutByte(out, 3);
    const unsigned components[3][3] = {{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
    for (const auto& component : components) {
        for (unsigned value : component) PutByte(out, value);
    }
    PutHuffmanTable(out, 0x00, kLuminanceDc);
    PutHuffmanTable(out, 0x10, kLuminanceAc);
    PutHuffmanTable(out, 0x01, kChrominanceDc);
    PutHuffmanTable(out, 0x11, kChrominanceAc);
    PutWord(out, 0xFFDA);  // SOS: all three components, Y with tables 0, chroma with tables 1
    PutWord(out, 2 + 1 + 3 * 2 + 3);
    PutByte(out, 3);
    const unsigned selectors[3][2] = {{1, 0x00}, {2, 0x11}, {3, 0x11}};
    for (const auto& selector : selectors) {
        PutByte(out, selector[0]);
        PutByte(out, selector[1]);
    }
    PutByte(out, 0);  // spectral selection 0..63
    PutByte(out, 63);
    PutByte(out, 0);  // no successive approximation
}

}  // namespace

void QuantisationTable(int table, int quality, std::uint16_t out[64]) {
    quality = std::clamp(quality, 1, 100);
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    const std::uint8_t* base = table == 0 ? kLuminanceTable : kChrominanceTable;
    for (int i = 0; i < 64; ++i) {
        const long value = (static_cast<long>(base[i]) * scale + 50) / 100;
        out[i] = static_cast<std::uint16_t>(std::clamp(value, 1L, 255L));
    }
}

bool EncodeJpeg(const EncoderInput& input, const EncoderSettings& settings,
                std::vector<std::uint8_t>& out) {
    if (input.first == nullptr || input.width <= 0 || input.height <= 0 || input.width > 65535 ||
        input.height > 65535 || (input.bytesPerPixel != 3 && input.bytesPerPixel != 4)) {
        return false;
    }
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(input.width) * input.bytesPerPixel;
    // One row needs no stride; more need rows that do not overlap.
    if (input.height > 1 && (input.stride >= 0 ? input.stride : -input.stride) < rowBytes)
        return false;

    std::uint16_t luminance[64], chrominance[64];
    QuantisationTable(0, settings.quality, luminance);
    QuantisationTable(1, settings.quality, chrominance);
    Quantiser luminanceQuantiser, chrominanceQuantiser;
    MakeQuantiser(luminance, true, luminanceQuantiser);
    const bool dct16 = settings.chroma == ChromaReduction::kDct16;
    MakeQuantiser(chrominance, !dct16, chrominanceQuantiser);
    const Tables& huffman = HuffmanTables();

    const std::size_t start = out.size();
    out.reserve(start + 1024 + static_cast<std::size_t>(input.width) * input.height / 4);
    PutHeaders(out, input, settings, luminance, chrominance);

    JpegBitWriter writer(out);
    McuSamples samples;
    alignas(16) std::uint8_t area[16 * 64];
    alignas(16) float coefficients[64];
    alignas(16) float reduced[64];
    int lastY = 0, lastCb = 0, lastCr = 0;
    const int mcuColumns = (input.width + 15) / 16, mcuRows = (input.height + 15) / 16;
    for (int mcuRow = 0; mcuRow < mcuRows; ++mcuRow) {
        const int y = mcuRow * 16;
        const bool fullRows = y + 16 <= input.height;
        for (int mcuColumn = 0; mcuColumn < mcuColumns; ++mcuColumn) {
            const int x = mcuColumn * 16;
            if (fullRows && x + 16 <= input.width && input.bytesPerPixel == 4) {
                ConvertMcu(input.first + y * input.stride + x * 4, input.stride, samples);
            } else if (fullRows && x + 16 <= input.width) {
                WidenMcu(input.first + y * input.stride + x * 3, input.stride, area);
                ConvertMcu(area, 64, samples);
            } else {
                CopyMcu(input, x, y, area);
                ConvertMcu(area, 64, samples);
            }
            writer.Reserve(6 * 512);
            for (int block = 0; block < 4; ++block) {
                ForwardDct8x8(samples.y + (block >> 1) * 128 + (block & 1) * 8, 16, coefficients);
                EncodeBlock(coefficients, luminanceQuantiser, huffman.luminanceDc,
                            huffman.luminanceAc, lastY, writer);
            }
            for (int component = 0; component < 2; ++component) {
                const float* area16 = component == 0 ? samples.cb : samples.cr;
                if (dct16) {
                    ForwardDct16x16To8x8(area16, 16, coefficients);
                } else {
                    AverageQuarters(area16, reduced);
                    ForwardDct8x8(reduced, 8, coefficients);
                }
                EncodeBlock(coefficients, chrominanceQuantiser, huffman.chrominanceDc,
                            huffman.chrominanceAc, component == 0 ? lastCb : lastCr, writer);
            }
        }
    }
    writer.Finish();
    PutWord(out, 0xFFD9);  // EOI
    return true;
}

}  // namespace jpeg
