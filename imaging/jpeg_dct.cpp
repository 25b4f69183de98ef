// The encoder's forward DCTs. Each works on SSE vectors of four floats, one lane per column, so
// that a pass over the columns transforms four of them at once; a transpose between the passes
// turns rows into columns.
#include "imaging/jpeg_dct.h"

#include <xmmintrin.h>

#include <cmath>

namespace jpeg {
namespace {

using v4f = __m128;

inline v4f Splat(float value) { return _mm_set1_ps(value); }

// The 8-point DCT of eight vectors in place, in the Arai-Agui-Nakajima factorisation: output k
// is the sum over n of d[n] cos((2n+1) k pi/16), times sqrt 2 cos(k pi/16) for k above 0.
inline void Dct8(v4f d[8]) {
    const v4f t0 = d[0] + d[7], t7 = d[0] - d[7];
    const v4f t1 = d[1] + d[6], t6 = d[1] - d[6];
    const v4f t2 = d[2] + d[5], t5 = d[2] - d[5];
    const v4f t3 = d[3] + d[4], t4 = d[3] - d[4];

    // Even part.
    const v4f e0 = t0 + t3, e3 = t0 - t3;
    const v4f e1 = t1 + t2, e2 = t1 - t2;
    d[0] = e0 + e1;
    d[4] = e0 - e1;
    const v4f rotated = (e2 + e3) * Splat(0.707106781f);
    d[2] = e3 + rotated;
    d[6] = e3 - rotated;

    // Odd part.
    const v4f o0 = t4 + t5, o1 = t5 + t6, o2 = t6 + t7;
    const v4f z5 = (o0 - o2) * Splat(0.382683433f);
    const v4f z2 = o0 * Splat(0.541196100f) + z5;
    const v4f z4 = o2 * Splat(1.306562965f) + z5;
    const v4f z3 = o1 * Splat(0.707106781f);
    const v4f z11 = t7 + z3, z13 = t7 - z3;
    d[5] = z13 + z2;
    d[3] = z13 - z2;
    d[1] = z11 + z4;
    d[7] = z11 - z4;
}

// rows[r] holds four lanes of row r (r < 4); afterwards rows[c] holds column c.
inline void Transpose4(v4f& a, v4f& b, v4f& c, v4f& d) { _MM_TRANSPOSE4_PS(a, b, c, d); }

// The 16-point DCT's low eight outputs of sixteen vectors, each scaled by 1/4 C(k):
//     out[k] = 1/4 C(k) sum_n in[n] cos((2n+1) k pi/32).
// The even outputs need only in[n] + in[15-n], the odd ones in[n] - in[15-n]; matrix[k][n] is
// the factor of that sum or difference (n < 8).
struct Dct16Low {
    v4f matrix[8][8];  // [k][n], n < 8, the same factor in every lane
    Dct16Low() {
        const double pi = 3.14159265358979323846;
        for (int k = 0; k < 8; ++k) {
            const double c = k == 0 ? std::sqrt(0.5) : 1.0;
            for (int n = 0; n < 8; ++n) {
                matrix[k][n] =
                    Splat(static_cast<float>(0.25 * c * std::cos((2 * n + 1) * k * pi / 32)));
            }
        }
    }
    void Apply(const v4f in[16], v4f out[8]) const {
        v4f sum[8], difference[8];
        for (int n = 0; n < 8; ++n) {
            sum[n] = in[n] + in[15 - n];
            difference[n] = in[n] - in[15 - n];
        }
        // The even outputs are the 8-point DCT of the sums, which splits once more: outputs 0
        // and 4 need only sum[n] + sum[7-n], outputs 2 and 6 sum[n] - sum[7-n].
        v4f outer[4], inner[4];
        for (int n = 0; n < 4; ++n) {
            outer[n] = sum[n] + sum[7 - n];
            inner[n] = sum[n] - sum[7 - n];
        }
        for (int k = 0; k < 8; k += 2) {
            const v4f* from = k % 4 == 0 ? outer : inner;
            out[k] = from[0] * matrix[k][0] + from[1] * matrix[k][1] + from[2] * matrix[k][2] +
                     from[3] * matrix[k][3];
        }
        for (int k = 1; k < 8; k += 2) {
            v4f total = difference[0] * matrix[k][0];
            for (int n = 1; n < 8; ++n) total = total + difference[n] * matrix[k][n];
            out[k] = total;
        }
    }
};

const Dct16Low& Dct16() {
    static const Dct16Low dct;
    return dct;
}

}  // namespace

void ForwardDct8x8(const float* in, std::ptrdiff_t stride, float* out) {
    // left[r] and right[r]: columns 0-3 and 4-7 of row r.
    v4f left[8], right[8];
    for (int r = 0; r < 8; ++r) {
        left[r] = _mm_loadu_ps(in + r * stride);
        right[r] = _mm_loadu_ps(in + r * stride + 4);
    }
    Dct8(left);  // down the columns: row r now holds vertical frequency r
    Dct8(right);
    // Transposed, so that vector r holds column r of the block and the same pass runs along rows.
    Transpose4(left[0], left[1], left[2], left[3]);
    Transpose4(left[4], left[5], left[6], left[7]);
    Transpose4(right[0], right[1], right[2], right[3]);
    Transpose4(right[4], right[5], right[6], right[7]);
    // Column c of the block (c < 4) is now left[c] (vertical frequencies 0-3) and left[c + 4]
    // (4-7); column 4 + c is right[c] and right[c + 4].
    v4f low[8], high[8];  // per column: vertical frequencies 0-3 and 4-7
    for (int c = 0; c < 4; ++c) {
        low[c] = left[c];
        high[c] = left[c + 4];
        low[c + 4] = right[c];
        high[c + 4] = right[c + 4];
    }
    Dct8(low);  // along the rows: vector u holds horizontal frequency u
    Dct8(high);
    for (int u = 0; u < 8; ++u) {
        _mm_storeu_ps(out + u * 8, low[u]);
        _mm_storeu_ps(out + u * 8 + 4, high[u]);
    }
}

float DctOutputScale(int index) {
    static const struct Scales {
        float values[64];
        Scales() {
            const double pi = 3.14159265358979323846;
            double factor[8];
            for (int k = 0; k < 8; ++k)
                factor[k] = k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16);
            for (int u = 0; u < 8; ++u) {
                for (int v = 0; v < 8; ++v)
                    values[u * 8 + v] = static_cast<float>(1.0 / (8.0 * factor[u] * factor[v]));
            }
        }
    } scales;
    return scales.values[index];
}

void ForwardDct16x16To8x8(const float* in, std::ptrdiff_t stride, float* out) {
    const Dct16Low& dct = Dct16();
    // Four groups of four columns, each transformed down its sixteen rows.
    v4f vertical[4][8];  // [column group][vertical frequency]
    for (int group = 0; group < 4; ++group) {
        v4f column[16];
        for (int r = 0; r < 16; ++r) column[r] = _mm_loadu_ps(in + r * stride + group * 4);
        dct.Apply(column, vertical[group]);
    }
    // Transposed: for each of the 16 columns x, its 8 vertical frequencies as two vectors.
    v4f low[16], high[16];
    for (int group = 0; group < 4; ++group) {
        v4f* v = vertical[group];
        Transpose4(v[0], v[1], v[2], v[3]);
        Transpose4(v[4], v[5], v[6], v[7]);
        for (int c = 0; c < 4; ++c) {
            low[group * 4 + c] = v[c];
            high[group * 4 + c] = v[c + 4];
        }
    }
    v4f lowOut[8], highOut[8];
    dct.Apply(low, lowOut);  // along the rows: vector u holds horizontal frequency u
    dct.Apply(high, highOut);
    for (int u = 0; u < 8; ++u) {
        _mm_storeu_ps(out + u * 8, lowOut[u]);
        _mm_storeu_ps(out + u * 8 + 4, highOut[u]);
    }
}

}  // namespace jpeg
