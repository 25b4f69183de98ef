#include "imaging/jpeg_idct.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace jpeg {

namespace {

using U32 = std::uint32_t;

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

// Cosine factors of the transform, as 13-bit fixed-point numbers (round(x · 8192)).
constexpr U32 k0_298631336 = 2446;
constexpr U32 k0_390180644 = 3196;
constexpr U32 k0_541196100 = 4433;
constexpr U32 k0_765366865 = 6270;
constexpr U32 k0_899976223 = 7373;
constexpr U32 k1_175875602 = 9633;
constexpr U32 k1_501321110 = 12299;
constexpr U32 k1_847759065 = 15137;
constexpr U32 k1_961570560 = 16069;
constexpr U32 k2_053119869 = 16819;
constexpr U32 k2_562915447 = 20995;
constexpr U32 k3_072711026 = 25172;

// An arithmetic right shift of a wrapped value.
inline std::int32_t Shift(U32 value, int bits) { return static_cast<std::int32_t>(value) >> bits; }

// Four 32-bit lanes with the arithmetic the IDCT uses: wrapping adds, subtractions and
// multiplications by a constant (SSE2 has no 32-bit multiply that keeps the low half, so it is
// made of two 32 × 32 → 64-bit ones), shifts.
struct Lanes {
    __m128i v;
};
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_epi32(a.v, b.v)}; }
inline Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_epi32(a.v, b.v)}; }
inline Lanes operator*(Lanes a, U32 factor) {
    const __m128i f = _mm_set1_epi32(static_cast<int>(factor));
    const __m128i even = _mm_mul_epu32(a.v, f);                     // lanes 0 and 2
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a.v, 32), f);  // lanes 1 and 3
    return {_mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)))};
}
inline Lanes operator<<(Lanes a, int bits) { return {_mm_slli_epi32(a.v, bits)}; }

// One 8-point IDCT of in[0..7] into out[0..7], four at a time, before the final descaling: each
// output still carries `kConstBits` fraction bits, and `rounding` is added to every one of them.
inline void Idct8(const Lanes in[8], Lanes rounding, Lanes out[8]) {
    // Even part: the 4-point IDCT of the even coefficients.
    const Lanes z1 = (in[2] + in[6]) * k0_541196100;
    const Lanes even2 = z1 + in[2] * k0_765366865;
    const Lanes even3 = z1 - in[6] * k1_847759065;
    const Lanes e0 = ((in[0] + in[4]) << kConstBits) + rounding;
    const Lanes e1 = ((in[0] - in[4]) << kConstBits) + rounding;
    const Lanes t10 = e0 + even2, t13 = e0 - even2;
    const Lanes t11 = e1 + even3, t12 = e1 - even3;

    // Odd part: the rotations of the odd coefficients.
    const Lanes o0 = in[7], o1 = in[5], o2 = in[3], o3 = in[1];
    const Lanes z5 = (o0 + o2 + o1 + o3) * k1_175875602;
    const Lanes z2 = z5 - (o0 + o2) * k1_961570560;
    const Lanes z3 = z5 - (o1 + o3) * k0_390180644;
    const Lanes za = (o0 + o3) * k0_899976223;
    const Lanes zb = (o1 + o2) * k2_562915447;
    const Lanes r0 = o0 * k0_298631336 + z2 - za;
    const Lanes r3 = o3 * k1_501321110 + z3 - za;
    const Lanes r1 = o1 * k2_053119869 + z3 - zb;
    const Lanes r2 = o2 * k3_072711026 + z2 - zb;

    out[0] = t10 + r3;
    out[7] = t10 - r3;
    out[1] = t11 + r2;
    out[6] = t11 - r2;
    out[2] = t12 + r1;
    out[5] = t12 - r1;
    out[3] = t13 + r0;
    out[4] = t13 - r0;
}

// a, b, c, d as rows of a 4 × 4 matrix of 32-bit values, transposed in place.
inline void Transpose(Lanes& a, Lanes& b, Lanes& c, Lanes& d) {
    const __m128i t0 = _mm_unpacklo_epi32(a.v, b.v), t1 = _mm_unpacklo_epi32(c.v, d.v);
    const __m128i t2 = _mm_unpackhi_epi32(a.v, b.v), t3 = _mm_unpackhi_epi32(c.v, d.v);
    a.v = _mm_unpacklo_epi64(t0, t1);
    b.v = _mm_unpackhi_epi64(t0, t1);
    c.v = _mm_unpacklo_epi64(t2, t3);
    d.v = _mm_unpackhi_epi64(t2, t3);
}

inline std::uint8_t Clamp(std::int32_t value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The 16-point (or 8-point) cosine table of the scaled IDCT: factor[x][u] for output x and
// coefficient u, with the 1/2 · C(u) normalisation that keeps the level of the DC term.
struct ScaledTable {
    float factor[16][8];
    float byFrequency[8][16] = {};  // factor transposed, zero past `points`
    explicit ScaledTable(int points) {
        const double pi = 3.14159265358979323846;
        for (int x = 0; x < points; ++x) {
            for (int u = 0; u < 8; ++u) {
                const double c = u == 0 ? std::sqrt(0.5) : 1.0;
                factor[x][u] =
                    static_cast<float>(0.5 * c * std::cos((2 * x + 1) * u * pi / (2.0 * points)));
                byFrequency[u][x] = factor[x][u];
            }
        }
    }
};

const ScaledTable kEightPoint(8);
const ScaledTable kSixteenPoint(16);

const ScaledTable& TableFor(int points) { return points == 16 ? kSixteenPoint : kEightPoint; }

}  // namespace

std::uint8_t DcLevel(int dc, int quant) {
    const U32 value = static_cast<U32>(dc) * static_cast<U32>(quant) + 4u;
    return Clamp((Shift(value, 3)) + 128);
}

namespace {

// The IDCT in 32-bit lanes for any coefficients (wrapping as the scalar arithmetic would).
void IdctBlock8x8Wide(const std::int16_t* coefficients, const std::uint16_t* quant,
                      std::uint8_t* out, int stride) {
    // Columns, four at a time (lanes are columns): each is left with `kPass1Bits` more bits than
    // the samples.
    Lanes columns[2][8];
    const __m128i zero = _mm_setzero_si128();
    for (int half = 0; half < 2; ++half) {
        Lanes in[8], result[8];
        for (int row = 0; row < 8; ++row) {
            const __m128i c = _mm_loadl_epi64(
                reinterpret_cast<const __m128i*>(coefficients + row * 8 + half * 4));
            const __m128i q =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(quant + row * 8 + half * 4));
            const Lanes value = {_mm_srai_epi32(_mm_unpacklo_epi16(c, c), 16)};
            const Lanes factor = {_mm_unpacklo_epi16(q, zero)};
            // A product of two 32-bit lanes: the quantiser is below 2^16.
            const __m128i even = _mm_mul_epu32(value.v, factor.v);
            const __m128i odd =
                _mm_mul_epu32(_mm_srli_epi64(value.v, 32), _mm_srli_epi64(factor.v, 32));
            in[row].v = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                           _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
        }
        Idct8(in, {_mm_set1_epi32(1 << (kConstBits - kPass1Bits - 1))}, result);
        for (int row = 0; row < 8; ++row)
            columns[half][row].v = _mm_srai_epi32(result[row].v, kConstBits - kPass1Bits);
    }
    // Rows, four at a time (lanes are rows after transposing): the final descaling by the two
    // extra bits and the 8 of the two passes' gain, the level shift, and bytes clamped by packing.
    constexpr int kFinalBits = kConstBits + kPass1Bits + 3;
    for (int group = 0; group < 2; ++group) {
        Lanes in[8], result[8];
        for (int half = 0; half < 2; ++half) {
            Lanes* c = columns[half] + group * 4;
            Transpose(c[0], c[1], c[2], c[3]);
            for (int j = 0; j < 4; ++j) in[half * 4 + j] = c[j];
        }
        Idct8(in, {_mm_set1_epi32(1 << (kFinalBits - 1))}, result);
        const __m128i centre = _mm_set1_epi32(128);
        for (int x = 0; x < 8; ++x)
            result[x].v = _mm_add_epi32(_mm_srai_epi32(result[x].v, kFinalBits), centre);
        Transpose(result[0], result[1], result[2], result[3]);
        Transpose(result[4], result[5], result[6], result[7]);
        for (int j = 0; j < 4; ++j) {
            const __m128i words = _mm_packs_epi32(result[j].v, result[4 + j].v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (group * 4 + j) * stride),
                             _mm_packus_epi16(words, words));
        }
    }
}

// The same IDCT in 16-bit lanes, a whole row or column of the block at once, for blocks whose
// dequantised coefficients are all within ±kNarrowLimit: every product then fits SSE2's 16 × 16 →
// 32-bit multiply-adds, each output of the column pass fits 16 bits again, and the results are
// exactly those of the 32-bit arithmetic. Each output is a sum of the inputs times combined
// factors (the LLM rotations multiplied out), taken two inputs per multiply-add.
constexpr int kNarrowLimit = 1092;  // 1092 * (the largest sum of |factors|, 61214) / 2^11 < 2^15

struct Wide {
    __m128i lo, hi;  // lanes 0..3 and 4..7 as 32-bit values
};
inline Wide operator+(Wide a, Wide b) {
    return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)};
}
inline Wide operator-(Wide a, Wide b) {
    return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)};
}
// x · a + y · b, lane by lane.
inline Wide Madd(__m128i x, __m128i y, int a, int b) {
    const __m128i factors = _mm_set_epi16(
        static_cast<short>(b), static_cast<short>(a), static_cast<short>(b), static_cast<short>(a),
        static_cast<short>(b), static_cast<short>(a), static_cast<short>(b), static_cast<short>(a));
    return {_mm_madd_epi16(_mm_unpacklo_epi16(x, y), factors),
            _mm_madd_epi16(_mm_unpackhi_epi16(x, y), factors)};
}
inline __m128i Descale(Wide value, int bits) {
    return _mm_packs_epi32(_mm_srai_epi32(value.lo, bits), _mm_srai_epi32(value.hi, bits));
}

// One 8-point IDCT of in[0..7] (8 lanes each) into out[0..7], descaled by `bits` after adding
// `rounding` to every output (which may also carry the level shift).
inline void IdctPass(const __m128i in[8], int rounding, int bits, __m128i out[8]) {
    constexpr int k1 = static_cast<int>(k0_541196100), k2 = static_cast<int>(k0_765366865),
                  k3 = static_cast<int>(k1_847759065);
    constexpr int a = static_cast<int>(k1_175875602), b = static_cast<int>(k1_961570560),
                  c = static_cast<int>(k0_899976223), d = static_cast<int>(k0_390180644),
                  e = static_cast<int>(k2_562915447);
    constexpr int f0 = static_cast<int>(k0_298631336), f1 = static_cast<int>(k2_053119869),
                  f2 = static_cast<int>(k3_072711026), f3 = static_cast<int>(k1_501321110);
    const __m128i round = _mm_set1_epi32(rounding);
    const Wide even2 = Madd(in[2], in[6], k1 + k2, k1);
    const Wide even3 = Madd(in[2], in[6], k1, k1 - k3);
    Wide e0 = Madd(in[0], in[4], 1 << kConstBits, 1 << kConstBits);
    Wide e1 = Madd(in[0], in[4], 1 << kConstBits, -(1 << kConstBits));
    e0 = {_mm_add_epi32(e0.lo, round), _mm_add_epi32(e0.hi, round)};
    e1 = {_mm_add_epi32(e1.lo, round), _mm_add_epi32(e1.hi, round)};
    const Wide t10 = e0 + even2, t13 = e0 - even2, t11 = e1 + even3, t12 = e1 - even3;
    // Odd part, with o0..o3 the coefficients 7, 5, 3, 1.
    const __m128i o0 = in[7], o1 = in[5], o2 = in[3], o3 = in[1];
    const Wide r0 = Madd(o0, o1, f0 + a - b - c, a) + Madd(o2, o3, a - b, a - c);
    const Wide r3 = Madd(o0, o1, a - c, a - d) + Madd(o2, o3, a, f3 + a - d - c);
    const Wide r1 = Madd(o0, o1, a, f1 + a - d - e) + Madd(o2, o3, a - e, a - d);
    const Wide r2 = Madd(o0, o1, a - b, a - e) + Madd(o2, o3, f2 + a - b - e, a);
    out[0] = Descale(t10 + r3, bits);
    out[7] = Descale(t10 - r3, bits);
    out[1] = Descale(t11 + r2, bits);
    out[6] = Descale(t11 - r2, bits);
    out[2] = Descale(t12 + r1, bits);
    out[5] = Descale(t12 - r1, bits);
    out[3] = Descale(t13 + r0, bits);
    out[4] = Descale(t13 - r0, bits);
}

// Rows r[0..7] of 16-bit values transposed in place.
inline void Transpose8(__m128i r[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

}  // namespace

void IdctBlock8x8(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* out,
                  int stride) {
    // Dequantised rows, and whether every value is within the narrow limit (the product's high
    // half is its low half's sign, and the low half within ±kNarrowLimit).
    __m128i rows[8];
    __m128i outside = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(kNarrowLimit),
                  negativeLimit = _mm_set1_epi16(-kNarrowLimit);
    for (int v = 0; v < 8; ++v) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * v));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v));
        const __m128i low = _mm_mullo_epi16(c, q);
        const __m128i high = _mm_mulhi_epi16(c, q);  // signed: quantisers below 2^15 only
        outside = _mm_or_si128(outside, _mm_cmpgt_epi16(low, limit));
        outside = _mm_or_si128(outside, _mm_cmplt_epi16(low, negativeLimit));
        outside = _mm_or_si128(outside, _mm_xor_si128(high, _mm_srai_epi16(low, 15)));
        outside = _mm_or_si128(outside, _mm_srai_epi16(q, 15));  // a quantiser of 2^15 or more
        rows[v] = low;
    }
    if (_mm_movemask_epi8(outside) != 0) {
        IdctBlock8x8Wide(coefficients, quant, out, stride);
        return;
    }
    // Columns: the inputs are the coefficient rows, the lanes the columns.
    __m128i middle[8];
    IdctPass(rows, 1 << (kConstBits - kPass1Bits - 1), kConstBits - kPass1Bits, middle);
    // Rows: lanes become rows; the final descaling, the level shift and bytes clamped by packing.
    Transpose8(middle);
    constexpr int kFinalBits = kConstBits + kPass1Bits + 3;
    __m128i samples[8];
    IdctPass(middle, (1 << (kFinalBits - 1)) + (128 << kFinalBits), kFinalBits, samples);
    Transpose8(samples);
    for (int y = 0; y < 8; ++y) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + y * stride),
                         _mm_packus_epi16(samples[y], samples[y]));
    }
}

namespace {

// The scaled IDCT at a size known to the compiler, in SSE vectors of 4 samples. The rows are
// transformed first, only those with a coefficient; then the columns, summing only those rows: a
// chroma block of a photo has few. Each pass uses the symmetry of the cosines (output n - 1 - x
// has the even frequencies' terms of output x and the odd ones' negated), so it computes half
// the outputs' two sums and makes all of them from those.
template <int Width, int Height>
void IdctScaled(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* out,
                int stride) {
    constexpr int kVectors = Width / 4, kHalfVectors = Width / 8;
    constexpr int kHalfHeight = Height / 2;
    const ScaledTable& across = TableFor(Width);
    const ScaledTable& down = TableFor(Height);
    // The transformed rows, even frequencies first (`evenCount` of them), then odd ones.
    __m128 rows[8][kVectors];
    int frequency[8];
    int evenCount = 0, usedCount = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int v = pass; v < 8; v += 2) {
            const std::int16_t* c = coefficients + v * 8;
            int last = -1;
            for (int u = 0; u < 8; ++u)
                if (c[u] != 0) last = u;
            if (last < 0) continue;
            __m128 even[kHalfVectors], odd[kHalfVectors];
            for (int i = 0; i < kHalfVectors; ++i) even[i] = odd[i] = _mm_setzero_ps();
            for (int u = 0; u <= last; ++u) {
                if (c[u] == 0) continue;
                const __m128 value = _mm_set1_ps(static_cast<float>(c[u]) * quant[v * 8 + u]);
                __m128* sum = (u & 1) != 0 ? odd : even;
                for (int i = 0; i < kHalfVectors; ++i)
                    sum[i] = _mm_add_ps(
                        sum[i], _mm_mul_ps(value, _mm_loadu_ps(&across.byFrequency[u][4 * i])));
            }
            // Outputs 0..n/2-1 are even + odd; n-1..n/2 are even - odd, stored reversed.
            __m128* row = rows[usedCount];
            for (int i = 0; i < kHalfVectors; ++i) {
                row[i] = _mm_add_ps(even[i], odd[i]);
                const __m128 mirrored = _mm_sub_ps(even[i], odd[i]);
                row[kVectors - 1 - i] = _mm_shuffle_ps(mirrored, mirrored, _MM_SHUFFLE(0, 1, 2, 3));
            }
            frequency[usedCount++] = v;
        }
        if (pass == 0) evenCount = usedCount;
    }
    const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
    for (int y = 0; y < kHalfHeight; ++y) {
        __m128 even[kVectors], odd[kVectors];
        for (int i = 0; i < kVectors; ++i) {
            even[i] = _mm_set1_ps(128.5f);  // the level shift and the rounding
            odd[i] = _mm_setzero_ps();
        }
        for (int r = 0; r < evenCount; ++r) {
            const __m128 f = _mm_set1_ps(down.factor[y][frequency[r]]);
            for (int i = 0; i < kVectors; ++i)
                even[i] = _mm_add_ps(even[i], _mm_mul_ps(f, rows[r][i]));
        }
        for (int r = evenCount; r < usedCount; ++r) {
            const __m128 f = _mm_set1_ps(down.factor[y][frequency[r]]);
            for (int i = 0; i < kVectors; ++i)
                odd[i] = _mm_add_ps(odd[i], _mm_mul_ps(f, rows[r][i]));
        }
        // Truncated to integers (the values are clamped to 0..255 first, so truncation rounds
        // the +0.5 down as it should), packed to bytes.
        __m128i upper[kVectors], lower[kVectors];
        for (int i = 0; i < kVectors; ++i) {
            upper[i] =
                _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(even[i], odd[i]), low), high));
            lower[i] =
                _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_sub_ps(even[i], odd[i]), low), high));
        }
        std::uint8_t* top = out + y * stride;
        std::uint8_t* bottom = out + (Height - 1 - y) * stride;
        for (int i = 0; i < kVectors; i += 2) {
            const __m128i top8 =
                _mm_packus_epi16(_mm_packs_epi32(upper[i], upper[i + 1]), _mm_setzero_si128());
            const __m128i bottom8 =
                _mm_packus_epi16(_mm_packs_epi32(lower[i], lower[i + 1]), _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(top + 4 * i), top8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(bottom + 4 * i), bottom8);
        }
    }
}

}  // namespace

void IdctBlockScaled(const std::int16_t* coefficients, const std::uint16_t* quant, int width,
                     int height, std::uint8_t* out, int stride) {
    if (width == 16 && height == 16) {
        IdctScaled<16, 16>(coefficients, quant, out, stride);
    } else if (width == 16) {
        IdctScaled<16, 8>(coefficients, quant, out, stride);
    } else if (height == 16) {
        IdctScaled<8, 16>(coefficients, quant, out, stride);
    } else {
        IdctScaled<8, 8>(coefficients, quant, out, stride);
    }
}

}  // namespace jpeg
