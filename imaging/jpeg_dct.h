// The forward DCTs of the JPEG encoder, in single-precision floating point. Window-free.
//
// Both give the coefficients of the JPEG standard's definition
//     F(u,v) = 1/4 C(u) C(v) sum_x sum_y f(x,y) cos((2x+1)u pi/16) cos((2y+1)v pi/16),
// C(0) = 1/sqrt 2, C(k > 0) = 1, u the horizontal frequency and v the vertical one, stored
// transposed against the samples' row order: out[u * 8 + v].
#pragma once

#include <cstddef>

namespace jpeg {

// The 8x8 DCT of the samples at `in` (rows `stride` floats apart, level-shifted: 0 is mid-grey),
// by the Arai-Agui-Nakajima factorisation. out[u * 8 + v] is F(u, v) divided by
// DctOutputScale(u * 8 + v), where u is the horizontal frequency and v the vertical one; that is,
// the block comes out transposed against the row order of the samples.
void ForwardDct8x8(const float* in, std::ptrdiff_t stride, float* out);

// The factor of each ForwardDct8x8 output: F = out[i] * DctOutputScale(i). Symmetric in u and v.
float DctOutputScale(int index);

// The chroma of a 16x16 area reduced to one 8x8 block in the frequency domain: the low 8x8
// coefficients of its 16-point DCT, scaled to stand for the 8x8 block of the area subsampled by
// two in each direction. out[u * 8 + v] (u horizontal, as above) is that F(u, v) exactly, with no
// output scale. `in` holds 16 rows of 16 samples, `stride` floats apart.
void ForwardDct16x16To8x8(const float* in, std::ptrdiff_t stride, float* out);

}  // namespace jpeg
