// The inverse DCTs of the program's JPEG decoder: one 8×8 block of quantised coefficients (in
// natural, row-major order) and its quantisation table make samples of one component. No windows
// here, and no state outside the call.
//
// A block at the component's own size goes through the integer "slow" IDCT of three-stage
// Loeffler–Ligtenberg–Moschytz form with 13-bit constants and two extra bits between the column
// and the row pass, rounded and clamped as the common decoders do: a baseline photo comes out with
// the same samples GDI+ gives. Arithmetic wraps (it is done in unsigned 32 bits), so coefficients
// no real picture has give wrong samples, never undefined behaviour.
//
// A subsampled chroma block is decoded straight at full size by a scaled IDCT: its 8×8
// coefficients are taken as the low frequencies of a 16-point transform along each subsampled
// axis, which is how GDI+'s decoder makes full-size chroma (rather than upsampling 8×8 samples).
// That transform is done in single precision from cosine tables; it differs from an integer one
// by at most one level now and then.
#pragma once

#include <cstdint>

namespace jpeg {

// Samples of an 8×8 block, written as 8 rows of 8 at `out`, rows `stride` bytes apart.
void IdctBlock8x8(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* out,
                  int stride);

// Samples of an 8×8 block scaled to `width` × `height` (each 8 or 16) by the scaled IDCT.
void IdctBlockScaled(const std::int16_t* coefficients, const std::uint16_t* quant, int width,
                     int height, std::uint8_t* out, int stride);

// A block whose only coefficient is its DC term: every sample is that one level.
std::uint8_t DcLevel(int dc, int quant);

}  // namespace jpeg
