#include "imaging/jpeg_idct.h"

#include <algorithm>
#include <cmath>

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

// One 8-point IDCT of in[0..7] into out[0..7], before the final descaling: each output still
// carries `kConstBits` fraction bits, and `rounding` is added to every one of them.
inline void Idct8(const U32 in[8], U32 rounding, U32 out[8]) {
    // Even part: the 4-point IDCT of the even coefficients.
    const U32 z1 = (in[2] + in[6]) * k0_541196100;
    const U32 even2 = z1 + in[2] * k0_765366865;
    const U32 even3 = z1 - in[6] * k1_847759065;
    const U32 e0 = ((in[0] + in[4]) << kConstBits) + rounding;
    const U32 e1 = ((in[0] - in[4]) << kConstBits) + rounding;
    const U32 t10 = e0 + even2, t13 = e0 - even2;
    const U32 t11 = e1 + even3, t12 = e1 - even3;

    // Odd part: the rotations of the odd coefficients.
    U32 o0 = in[7], o1 = in[5], o2 = in[3], o3 = in[1];
    U32 z2 = o0 + o2, z3 = o1 + o3;
    const U32 z5 = (z2 + z3) * k1_175875602;
    z2 = z5 - z2 * k1_961570560;
    z3 = z5 - z3 * k0_390180644;
    U32 z = 0u - (o0 + o3) * k0_899976223;
    const U32 r0 = o0 * k0_298631336 + z + z2;
    const U32 r3 = o3 * k1_501321110 + z + z3;
    z = 0u - (o1 + o2) * k2_562915447;
    const U32 r1 = o1 * k2_053119869 + z + z3;
    const U32 r2 = o2 * k3_072711026 + z + z2;

    out[0] = t10 + r3;
    out[7] = t10 - r3;
    out[1] = t11 + r2;
    out[6] = t11 - r2;
    out[2] = t12 + r1;
    out[5] = t12 - r1;
    out[3] = t13 + r0;
    out[4] = t13 - r0;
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

void IdctBlock8x8(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* out,
                  int stride) {
    U32 workspace[64];
    // Columns: each is left with `kPass1Bits` more bits than the samples.
    for (int column = 0; column < 8; ++column) {
        const std::int16_t* c = coefficients + column;
        const std::uint16_t* q = quant + column;
        bool acZero = true;
        for (int row = 1; row < 8; ++row) acZero = acZero && c[row * 8] == 0;
        if (acZero) {
            const U32 dc = (static_cast<U32>(c[0]) * q[0]) << kPass1Bits;
            for (int row = 0; row < 8; ++row) workspace[row * 8 + column] = dc;
            continue;
        }
        U32 in[8], result[8];
        for (int row = 0; row < 8; ++row) in[row] = static_cast<U32>(c[row * 8]) * q[row * 8];
        Idct8(in, U32{1} << (kConstBits - kPass1Bits - 1), result);
        for (int row = 0; row < 8; ++row)
            workspace[row * 8 + column] =
                static_cast<U32>(Shift(result[row], kConstBits - kPass1Bits));
    }
    // Rows: the final descaling by the two extra bits and the 8 of the two passes' gain.
    constexpr int kFinalBits = kConstBits + kPass1Bits + 3;
    for (int row = 0; row < 8; ++row) {
        const U32* w = workspace + row * 8;
        std::uint8_t* line = out + row * stride;
        U32 result[8];
        Idct8(w, U32{1} << (kFinalBits - 1), result);
        for (int x = 0; x < 8; ++x) line[x] = Clamp(Shift(result[x], kFinalBits) + 128);
    }
}

namespace {

// The scaled IDCT at a size known to the compiler, so that its loops become vector code. The
// rows are transformed first, only those with a coefficient; then the columns, summing only
// those rows: a chroma block of a photo has few.
template <int Width, int Height>
void IdctScaled(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* out,
                int stride) {
    const ScaledTable& across = TableFor(Width);
    const ScaledTable& down = TableFor(Height);
    float rows[8][Width];
    int used[8];
    int usedCount = 0;
    for (int v = 0; v < 8; ++v) {
        const std::int16_t* c = coefficients + v * 8;
        int last = -1;
        for (int u = 0; u < 8; ++u)
            if (c[u] != 0) last = u;
        if (last < 0) continue;
        float sum[Width] = {};
        for (int u = 0; u <= last; ++u) {
            const float value = static_cast<float>(c[u]) * quant[v * 8 + u];
            for (int x = 0; x < Width; ++x) sum[x] += value * across.byFrequency[u][x];
        }
        for (int x = 0; x < Width; ++x) rows[usedCount][x] = sum[x];
        used[usedCount++] = v;
    }
    for (int y = 0; y < Height; ++y) {
        float sum[Width];
        for (int x = 0; x < Width; ++x) sum[x] = 128.5f;  // the level shift and the rounding
        for (int i = 0; i < usedCount; ++i) {
            const float f = down.factor[y][used[i]];
            for (int x = 0; x < Width; ++x) sum[x] += f * rows[i][x];
        }
        std::uint8_t* line = out + y * stride;
        for (int x = 0; x < Width; ++x) {
            const float level = std::min(std::max(sum[x], 0.0f), 255.0f);
            line[x] = static_cast<std::uint8_t>(static_cast<int>(level));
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
