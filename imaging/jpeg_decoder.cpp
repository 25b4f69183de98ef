#include "imaging/jpeg_decoder.h"

#include "imaging/jpeg_idct.h"
#include "imaging/jpeg_zigzag.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <emmintrin.h>

namespace jpeg {

namespace {

constexpr int kFastBits = 9;

// The largest magnitude categories of 8-bit data: DC differences of up to 11 bits, AC values of
// up to 10.
constexpr int kLargestDcSize = 11;
constexpr int kLargestAcSize = 10;

int Read16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

// Builds the decoding tables of a Huffman table from its code counts per length and its values.
// False for a code set that does not fit its lengths (a code would be all one bits or longer).
bool BuildHuffman(const std::uint8_t counts[16], const std::uint8_t* values, int total,
                  JpegDecoder::HuffmanTable& table) {
    table = JpegDecoder::HuffmanTable();
    std::memcpy(table.values, values, static_cast<std::size_t>(total));
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        table.valueOffset[length] = index - code;
        for (int i = 0; i < count; ++i, ++code, ++index) {
            // Codes of this length must fit in it, leaving the all-one code unused.
            if (code >= (std::int32_t{1} << length) - 1) return false;
            if (length <= kFastBits) {
                // Every 9-bit lookahead starting with this code decodes to it.
                const int shift = kFastBits - length;
                const int first = code << shift;
                const auto entry = static_cast<std::uint16_t>((length << 8) | values[index]);
                for (int k = 0; k < (1 << shift); ++k) table.fast[first + k] = entry;
                // The coefficient's value bits follow the code within the lookahead.
                const int run = values[index] >> 4, size = values[index] & 15;
                if (size != 0 && length + size <= kFastBits) {
                    for (int k = 0; k < (1 << shift); ++k) {
                        const int raw = (k >> (shift - size)) & ((1 << size) - 1);
                        const int value = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
                        table.fastCoefficient[first + k] =
                            static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8) |
                            (run << 4) | (length + size);
                    }
                }
            }
        }
        table.maxCode[length] = count > 0 ? code - 1 : -1;
        // The next code must still fit: no code may be all one bits.
        if (code >= (std::int32_t{1} << length)) return false;
        code <<= 1;
    }
    table.maxCode[17] = 0x7FFFFFFF;
    for (int i = 0; i < total; ++i) table.largestValue = std::max(table.largestValue, values[i]);
    table.defined = true;
    return true;
}

// YCbCr → RGB by the JFIF equations in 16-bit fixed point (factors 1.402, 0.344136286,
// 0.714136286 and 1.772 times 2^16, rounded), with rounding as GDI+'s decoder does it: with
// x = Cb - 128 and z = Cr - 128,
//   R = Y + ((91881·z + 2^15) >> 16)
//   G = Y + ((-22553·x - 46802·z + 2^15) >> 16)
//   B = Y + ((116130·x + 2^15) >> 16)
// clamped to 0..255. Factors beyond 16 bits are split into a whole multiple of 2^16 and a rest
// (91881 = 2^16 + 26345, 116130 = 2·2^16 - 14942, -46802 = -2^16 + 18734) so that SSE2's
// 16 × 16-bit multiply-adds give exactly these values, 8 pixels at a time.
constexpr int kCrToR = 26345;   // R = Y + z + ((26345·z + 2^15) >> 16)
constexpr int kCbToB = -14942;  // B = Y + 2x + ((-14942·x + 2^15) >> 16)
constexpr int kCbToG = -22553;  // G = Y - z + ((-22553·x + 18734·z + 2^15) >> 16)
constexpr int kCrToG = 18734;

// The colours of 8 pixels as 16-bit lanes.
inline void YccToRgb8(__m128i y, __m128i cb, __m128i cr, __m128i& r, __m128i& g, __m128i& b) {
    const __m128i centre = _mm_set1_epi16(128);
    const __m128i x = _mm_sub_epi16(cb, centre), z = _mm_sub_epi16(cr, centre);
    const __m128i half = _mm_set1_epi32(1 << 15);
    const __m128i two = _mm_set1_epi16(2);
    // R: pairs (z, 2) · (26345, 2^14).
    const __m128i rFactors =
        _mm_set_epi16(1 << 14, kCrToR, 1 << 14, kCrToR, 1 << 14, kCrToR, 1 << 14, kCrToR);
    const __m128i zOneLo = _mm_unpacklo_epi16(z, two);
    const __m128i zOneHi = _mm_unpackhi_epi16(z, two);
    const __m128i rLo = _mm_srai_epi32(_mm_madd_epi16(zOneLo, rFactors), 16);
    const __m128i rHi = _mm_srai_epi32(_mm_madd_epi16(zOneHi, rFactors), 16);
    r = _mm_add_epi16(_mm_add_epi16(y, z), _mm_packs_epi32(rLo, rHi));
    // B: pairs (x, 2) · (-14942, 2^14).
    const __m128i bFactors =
        _mm_set_epi16(1 << 14, kCbToB, 1 << 14, kCbToB, 1 << 14, kCbToB, 1 << 14, kCbToB);
    const __m128i xTwoLo = _mm_unpacklo_epi16(x, two);
    const __m128i xTwoHi = _mm_unpackhi_epi16(x, two);
    const __m128i bLo = _mm_srai_epi32(_mm_madd_epi16(xTwoLo, bFactors), 16);
    const __m128i bHi = _mm_srai_epi32(_mm_madd_epi16(xTwoHi, bFactors), 16);
    b = _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(x, x)), _mm_packs_epi32(bLo, bHi));
    // G: pairs (x, z) · (-22553, 18734), plus 2^15.
    const __m128i gFactors =
        _mm_set_epi16(kCrToG, kCbToG, kCrToG, kCbToG, kCrToG, kCbToG, kCrToG, kCbToG);
    const __m128i gLo =
        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, z), gFactors), half), 16);
    const __m128i gHi =
        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, z), gFactors), half), 16);
    g = _mm_add_epi16(_mm_sub_epi16(y, z), _mm_packs_epi32(gLo, gHi));
}

// One row of full-size Y, Cb and Cr samples as 24-bit pixels (blue, green, red). The sample rows
// may be read up to a multiple of 16 past `width`; nothing is written past the row's last pixel.
void YccRowToBgr(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                 std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    alignas(16) std::uint32_t pixels[16];
    for (int x0 = 0; x0 < width; x0 += 16) {
        const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x0));
        const __m128i cb16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x0));
        const __m128i cr16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x0));
        __m128i rLo, gLo, bLo, rHi, gHi, bHi;
        YccToRgb8(_mm_unpacklo_epi8(y16, zero), _mm_unpacklo_epi8(cb16, zero),
                  _mm_unpacklo_epi8(cr16, zero), rLo, gLo, bLo);
        YccToRgb8(_mm_unpackhi_epi8(y16, zero), _mm_unpackhi_epi8(cb16, zero),
                  _mm_unpackhi_epi8(cr16, zero), rHi, gHi, bHi);
        const __m128i r = _mm_packus_epi16(rLo, rHi);
        const __m128i g = _mm_packus_epi16(gLo, gHi);
        const __m128i b = _mm_packus_epi16(bLo, bHi);
        // Blue, green, red, 0 for each pixel.
        const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        const __m128i r0Lo = _mm_unpacklo_epi8(r, zero), r0Hi = _mm_unpackhi_epi8(r, zero);
        auto* p = reinterpret_cast<__m128i*>(pixels);
        _mm_store_si128(p + 0, _mm_unpacklo_epi16(bgLo, r0Lo));
        _mm_store_si128(p + 1, _mm_unpackhi_epi16(bgLo, r0Lo));
        _mm_store_si128(p + 2, _mm_unpacklo_epi16(bgHi, r0Hi));
        _mm_store_si128(p + 3, _mm_unpackhi_epi16(bgHi, r0Hi));
        // Each pixel stored as 4 bytes, the fourth overwritten by the next pixel; the row's last
        // pixel as 3.
        std::uint8_t* o = out + 3 * x0;
        const int count = std::min(16, width - x0);
        const int whole = x0 + 16 < width ? 16 : count - 1;
        for (int i = 0; i < whole; ++i) std::memcpy(o + 3 * i, &pixels[i], 4);
        if (whole < count) std::memcpy(o + 3 * whole, &pixels[whole], 3);
    }
}

void GreyRowToBgr(const std::uint8_t* y, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = y[x];
}

// The entropy-coded data read bit by bit. Stuffed zero bytes after 0xFF are dropped; at a marker
// or the end of the file zero bits are fed instead, and counted, so that a decode that used them
// (damaged or cut-short data) is noticed.
class BitReader {
  public:
    BitReader(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}

    void Fill() {
        // Whole bytes at once while none of them is 0xFF (the usual case).
        if (!atMarker_ && end_ - p_ >= 8 && count_ <= 56) {
            std::uint64_t word = 0;
            for (int i = 0; i < 8; ++i) word = (word << 8) | p_[i];
            const int n = (64 - count_) >> 3;  // bytes that fit, 1..8
            const std::uint64_t top = n == 8 ? word : word >> (64 - 8 * n);
            // A byte of ~top that is zero is a 0xFF byte of the data (the bytes above the n
            // taken are 0xFF in ~top).
            const std::uint64_t inverse = ~top;
            const std::uint64_t zeroByte =
                (inverse - 0x0101010101010101ull) & ~inverse & 0x8080808080808080ull;
            if (zeroByte == 0) {
                bits_ |= top << (64 - count_ - 8 * n);
                p_ += n;
                count_ += 8 * n;
                return;
            }
        }
        while (count_ <= 56) {
            std::uint64_t byte = 0;
            if (!atMarker_ && p_ < end_) {
                byte = *p_;
                if (byte == 0xFF) {
                    if (end_ - p_ >= 2 && p_[1] == 0) {
                        p_ += 2;
                    } else {
                        atMarker_ = true;  // p_ stays on the marker
                        byte = 0;
                        padding_ += 8;
                    }
                } else {
                    ++p_;
                }
            } else {
                padding_ += 8;
            }
            bits_ |= byte << (56 - count_);
            count_ += 8;
        }
    }

    // A Huffman symbol, or -1 for a code the table does not have.
    int Symbol(const JpegDecoder::HuffmanTable& table) {
        if (count_ < 16) Fill();
        const std::uint16_t entry = table.fast[bits_ >> (64 - kFastBits)];
        if (entry != 0) {
            Consume(entry >> 8);
            return entry & 0xFF;
        }
        for (int length = kFastBits + 1; length <= 16; ++length) {
            const auto code = static_cast<std::int32_t>(bits_ >> (64 - length));
            if (code <= table.maxCode[length]) {
                Consume(length);
                return table.values[(table.valueOffset[length] + code) & 0xFF];
            }
        }
        return -1;
    }

    // The first `kFastBits` bits of what is left (after a Fill).
    unsigned Peek() const { return static_cast<unsigned>(bits_ >> (64 - kFastBits)); }
    void Need16() {
        if (count_ < 16) Fill();
    }
    void Consume(int n) {
        bits_ <<= n;
        count_ -= n;
    }

    // The signed value of `size` bits (1..16) of magnitude category `size`.
    int Value(int size) {
        if (count_ < size) Fill();
        const auto raw = static_cast<int>(bits_ >> (64 - size));
        Consume(size);
        return raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
    }

    // True while no bit read so far was a stand-in for missing data.
    bool Sound() const { return count_ >= padding_; }

    // At the end of an interval or of the scan: what is left of the data before the marker must
    // be the last byte's padding. Leaves the reader at the marker's first 0xFF; false when there
    // is more data or no marker.
    bool AtMarker() {
        if (!OnlyPaddingLeft()) return false;
        // The bits read ahead all came from before the marker; the next byte must be it.
        return atMarker_ || (p_ < end_ && *p_ == 0xFF);
    }

    // True when what is left before the marker or the end is less than a byte.
    bool OnlyPaddingLeft() const { return count_ >= padding_ && count_ - padding_ < 8; }

    // The marker code the reader stands at (after any fill bytes), and moves past it; 0 at the
    // end of the data.
    int TakeMarker() {
        while (p_ < end_ && *p_ == 0xFF) ++p_;
        if (p_ >= end_) return 0;
        return *p_++;
    }

    void Restart() {
        bits_ = 0;
        count_ = 0;
        padding_ = 0;
        atMarker_ = false;
    }

    bool AtEnd() const { return p_ >= end_; }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    int padding_ = 0;
    bool atMarker_ = false;
};

// Decodes one block's coefficients (natural order) into `block`, which must be all zero; `dc` is
// the component's DC prediction. Returns the number of coefficients in zig-zag order up to the
// last one coded (1 for a block of its DC term alone), or 0 for damaged data.
int DecodeBlock(BitReader& bits, const JpegDecoder::HuffmanTable& dcTable,
                const JpegDecoder::HuffmanTable& acTable, int& dc, std::int16_t* block) {
    const int dcSize = bits.Symbol(dcTable);
    if (dcSize < 0 || dcSize > kLargestDcSize) return 0;
    if (dcSize > 0) dc += bits.Value(dcSize);
    if (dc < -32767 || dc > 32767) return 0;
    block[0] = static_cast<std::int16_t>(dc);
    int k = 1, end = 1;
    while (k < 64) {
        bits.Need16();
        const std::int32_t whole = acTable.fastCoefficient[bits.Peek()];
        if (whole != 0) {
            bits.Consume(whole & 15);
            k += (whole >> 4) & 15;
            if (k > 63) return 0;
            block[kZigzag[k]] = static_cast<std::int16_t>(whole >> 8);
            end = ++k;
            continue;
        }
        const int symbol = bits.Symbol(acTable);
        if (symbol < 0) return 0;
        const int run = symbol >> 4, size = symbol & 15;
        if (size == 0) {
            if (run != 15) break;  // end of block
            k += 16;               // sixteen zeros
            continue;
        }
        k += run;
        if (k > 63 || size > kLargestAcSize) return 0;
        block[kZigzag[k]] = static_cast<std::int16_t>(bits.Value(size));
        end = ++k;
    }
    if (k > 64) return 0;
    return end;
}

}  // namespace

bool JpegDecoder::ReadHeader(const std::uint8_t* data, std::size_t size) {
    // Everything a file sets, back to none (not by assigning a fresh decoder: the tables are tens
    // of kilobytes, too much for a temporary on a worker thread's stack).
    scanStart_ = 0;
    info_ = JpegInfo();
    frameSeen_ = false;
    jfif_ = false;
    adobeTransform_ = -1;
    restartInterval_ = 0;
    componentCount_ = 0;
    for (int i = 0; i < 4; ++i) {
        quantDefined_[i] = false;
        dc_[i].defined = false;
        ac_[i].defined = false;
    }
    data_ = data;
    size_ = size;
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    std::size_t at = 2;
    for (;;) {
        // A marker: 0xFF, any number of fill bytes 0xFF, the code.
        if (at >= size || data[at] != 0xFF) return false;
        while (at < size && data[at] == 0xFF) ++at;
        if (at >= size) return false;
        const int marker = data[at++];
        // Markers without a segment are out of place before the scan (SOI again, RSTn, EOI, TEM).
        if (marker == 0x01 || marker == 0xD8 || marker == 0xD9 ||
            (marker >= 0xD0 && marker <= 0xD7))
            return false;
        if (size - at < 2) return false;
        const std::size_t length = static_cast<std::size_t>(Read16(data + at));
        if (length < 2 || length > size - at) return false;
        const std::uint8_t* body = data + at + 2;
        const std::size_t bodyLength = length - 2;
        at += length;
        if (marker == 0xC0 || marker == 0xC1) {
            if (!ReadFrame(body, bodyLength, marker == 0xC1)) return false;
        } else if (marker == 0xC4) {
            if (!ReadHuffmanTables(body, bodyLength)) return false;
        } else if (marker == 0xDB) {
            if (!ReadQuantTables(body, bodyLength)) return false;
        } else if (marker == 0xDD) {
            if (bodyLength != 2) return false;
            restartInterval_ = Read16(body);
        } else if (marker == 0xE0) {
            if (bodyLength >= 12 && std::memcmp(body, "JFIF", 5) == 0) {
                jfif_ = true;
                info_.hasDensity = true;
                info_.densityUnit = body[7];
                info_.xDensity = Read16(body + 8);
                info_.yDensity = Read16(body + 10);
            }
        } else if (marker == 0xEE) {
            if (bodyLength >= 12 && std::memcmp(body, "Adobe", 5) == 0) adobeTransform_ = body[11];
        } else if ((marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE) {
            // Other application segments and comments: nothing the pixels need.
        } else if (marker == 0xDA) {
            if (!ReadScan(body, bodyLength)) return false;
            scanStart_ = at;
            return true;
        } else {
            // Other frame types (progressive, lossless, arithmetic, hierarchical), arithmetic
            // conditioning, DNL, reserved and unknown markers.
            return false;
        }
    }
}

bool JpegDecoder::ReadFrame(const std::uint8_t* p, std::size_t length, bool extended) {
    if (frameSeen_ || length < 6) return false;
    frameSeen_ = true;
    if (p[0] != 8) return false;  // 8-bit samples only
    info_.height = Read16(p + 1);
    info_.width = Read16(p + 3);
    const int count = p[5];
    if (info_.width == 0 || info_.height == 0) return false;  // a zero height waits for DNL
    if (count != 1 && count != 3) return false;
    if (length != 6 + 3 * static_cast<std::size_t>(count)) return false;
    // Rows of 24-bit pixels, each padded to whole 32-bit words, must fit in 0x7FFFFFFF bytes.
    const long long rowBytes = (static_cast<long long>(info_.width) * 3 + 3) / 4 * 4;
    if (rowBytes * info_.height > 0x7FFFFFFF) return false;
    componentCount_ = count;
    info_.components = count;
    for (int i = 0; i < count; ++i) {
        Component& c = components_[i];
        c.id = p[6 + 3 * i];
        c.h = p[7 + 3 * i] >> 4;
        c.v = p[7 + 3 * i] & 15;
        c.quantTable = p[8 + 3 * i];
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3) return false;
        for (int j = 0; j < i; ++j)
            if (components_[j].id == c.id) return false;
    }
    if (count == 3) {
        // Luma sampled 1 or 2 times each way, chroma once.
        if (components_[0].h > 2 || components_[0].v > 2) return false;
        for (int i = 1; i < 3; ++i)
            if (components_[i].h != 1 || components_[i].v != 1) return false;
        if (!ColourIsYcc()) return false;
    }
    (void)extended;  // SOF1 differs only in allowing more tables, which are handled alike
    return true;
}

bool JpegDecoder::ColourIsYcc() const {
    // As decoders decide it: a JFIF file is YCbCr; else an Adobe segment says (0 is RGB); else the
    // component ids tell.
    const int id0 = components_[0].id, id1 = components_[1].id, id2 = components_[2].id;
    const bool bigGamut = id0 == 1 && id1 == 0x22 && id2 == 0x23;
    if (bigGamut) return false;
    if (jfif_) return true;
    if (adobeTransform_ >= 0) return adobeTransform_ != 0;
    return !(id0 == 'R' && id1 == 'G' && id2 == 'B');
}

bool JpegDecoder::ReadHuffmanTables(const std::uint8_t* p, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        if (length - at < 17) return false;
        const int kind = p[at] >> 4, slot = p[at] & 15;
        if (kind > 1 || slot > 3) return false;
        const std::uint8_t* counts = p + at + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i) total += counts[i];
        if (total > 256 || length - at - 17 < static_cast<std::size_t>(total)) return false;
        HuffmanTable& table = kind == 0 ? dc_[slot] : ac_[slot];
        if (!BuildHuffman(counts, p + at + 17, total, table)) return false;
        at += 17 + static_cast<std::size_t>(total);
    }
    return true;
}

bool JpegDecoder::ReadQuantTables(const std::uint8_t* p, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        const int precision = p[at] >> 4, slot = p[at] & 15;
        if (precision > 1 || slot > 3) return false;
        const std::size_t bytes = precision == 0 ? 64 : 128;
        if (length - at - 1 < bytes) return false;
        const std::uint8_t* values = p + at + 1;
        for (int k = 0; k < 64; ++k) {
            quant_[slot][kZigzag[k]] =
                static_cast<std::uint16_t>(precision == 0 ? values[k] : Read16(values + 2 * k));
        }
        quantDefined_[slot] = true;
        at += 1 + bytes;
    }
    return true;
}

bool JpegDecoder::ReadScan(const std::uint8_t* p, std::size_t length) {
    if (!frameSeen_ || length < 1) return false;
    const int count = p[0];
    if (count != componentCount_ || length != 4 + 2 * static_cast<std::size_t>(count)) return false;
    for (int i = 0; i < count; ++i) {
        // The components in the frame's order, each with defined tables.
        Component& c = components_[i];
        if (p[1 + 2 * i] != c.id) return false;
        c.dcTable = p[2 + 2 * i] >> 4;
        c.acTable = p[2 + 2 * i] & 15;
        if (c.dcTable > 3 || c.acTable > 3) return false;
        if (!dc_[c.dcTable].defined || !ac_[c.acTable].defined) return false;
        if (dc_[c.dcTable].largestValue > 15) return false;
        if (!quantDefined_[c.quantTable]) return false;
    }
    // The whole spectrum at full precision: a sequential scan.
    const std::uint8_t* tail = p + 1 + 2 * count;
    return tail[0] == 0 && tail[1] == 63 && tail[2] == 0;
}

bool JpegDecoder::Decode(std::uint8_t* rows, std::ptrdiff_t stride) {
    if (scanStart_ == 0) return false;
    const int width = info_.width, height = info_.height;
    const int count = componentCount_;
    // One component alone is coded block by block whatever its sampling factors.
    int hs[3] = {1, 1, 1}, vs[3] = {1, 1, 1};
    int hMax = 1, vMax = 1;
    if (count == 3) {
        for (int i = 0; i < 3; ++i) {
            hs[i] = components_[i].h;
            vs[i] = components_[i].v;
            hMax = std::max(hMax, hs[i]);
            vMax = std::max(vMax, vs[i]);
        }
    }
    const int mcuWidth = 8 * hMax, mcuHeight = 8 * vMax;
    const int mcusAcross = (width + mcuWidth - 1) / mcuWidth;
    const int mcusDown = (height + mcuHeight - 1) / mcuHeight;
    // Rounded up to 16 samples: the colour conversion reads 16 at a time.
    const int bandStride = (mcusAcross * mcuWidth + 15) / 16 * 16;

    // One band of MCUs of each component, at full size.
    std::vector<std::uint8_t> bands;
    try {
        bands.resize(static_cast<std::size_t>(bandStride) * mcuHeight * count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint8_t* band[3];
    for (int i = 0; i < count; ++i)
        band[i] = bands.data() + static_cast<std::size_t>(i) * bandStride * mcuHeight;

    BitReader bits(data_ + scanStart_, data_ + size_);
    int dc[3] = {0, 0, 0};
    int restartsLeft = restartInterval_;
    int nextRestart = 0;
    alignas(16) std::int16_t block[64];

    for (int mcuRow = 0; mcuRow < mcusDown; ++mcuRow) {
        for (int mcuColumn = 0; mcuColumn < mcusAcross; ++mcuColumn) {
            if (restartInterval_ > 0) {
                if (restartsLeft == 0) {
                    if (!bits.AtMarker() || bits.TakeMarker() != 0xD0 + nextRestart) return false;
                    nextRestart = (nextRestart + 1) & 7;
                    bits.Restart();
                    dc[0] = dc[1] = dc[2] = 0;
                    restartsLeft = restartInterval_;
                }
                --restartsLeft;
            }
            for (int ci = 0; ci < count; ++ci) {
                const Component& c = components_[ci];
                const HuffmanTable& dcTable = dc_[c.dcTable];
                const HuffmanTable& acTable = ac_[c.acTable];
                const std::uint16_t* quant = quant_[c.quantTable];
                const int scaleX = hMax / hs[ci], scaleY = vMax / vs[ci];
                for (int by = 0; by < vs[ci]; ++by) {
                    for (int bx = 0; bx < hs[ci]; ++bx) {
                        for (int i = 0; i < 64; i += 8)
                            _mm_store_si128(reinterpret_cast<__m128i*>(block + i),
                                            _mm_setzero_si128());
                        const int coded = DecodeBlock(bits, dcTable, acTable, dc[ci], block);
                        if (coded == 0) return false;
                        std::uint8_t* out = band[ci] + (by * 8 * scaleY) * bandStride +
                                            mcuColumn * mcuWidth + bx * 8 * scaleX;
                        const int outWidth = 8 * scaleX, outHeight = 8 * scaleY;
                        if (coded == 1) {
                            const std::uint8_t level = DcLevel(block[0], quant[0]);
                            for (int y = 0; y < outHeight; ++y)
                                std::memset(out + y * bandStride, level, outWidth);
                        } else if (scaleX == 1 && scaleY == 1) {
                            IdctBlock8x8(block, quant, out, bandStride);
                        } else {
                            IdctBlockScaled(block, quant, outWidth, outHeight, out, bandStride);
                        }
                    }
                }
            }
            if (!bits.Sound()) return false;
        }
        const int top = mcuRow * mcuHeight;
        const int bandRows = std::min(mcuHeight, height - top);
        for (int y = 0; y < bandRows; ++y) {
            std::uint8_t* out = rows + static_cast<std::ptrdiff_t>(top + y) * stride;
            const std::size_t offset = static_cast<std::size_t>(y) * bandStride;
            if (count == 3) {
                YccRowToBgr(band[0] + offset, band[1] + offset, band[2] + offset, width, out);
            } else {
                GreyRowToBgr(band[0] + offset, width, out);
            }
        }
    }
    // After the scan: its padding, then the end of the image. A file that ends right after the
    // scan has all its pixels, as GDI+ also finds.
    if (!bits.OnlyPaddingLeft()) return false;
    if (bits.AtEnd() && !bits.AtMarker()) return true;
    return bits.AtMarker() && bits.TakeMarker() == 0xD9;
}

}  // namespace jpeg
