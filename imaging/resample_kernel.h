// The program's own resampler: how a picture is scaled to another size. No windows here, and no
// state outside the call: pictures may be scaled on several threads at once.
//
// Pixels are 32 bits, premultiplied by their alpha, in memory order blue, green, red, alpha (the
// layout of a 32-bit PARGB bitmap). A coloured shape on a transparent background therefore keeps
// its colour at its edge: transparent pixels, whatever colour they hold, weigh nothing.
//
// The scaling is a separable convolution, first along each row, then down each column, with a
// Lanczos kernel of three lobes (sin(πx)·sin(πx/3) / (π²x²/3) for |x| < 3). For a reduction the
// kernel is widened by the reduction factor, so each target pixel averages the whole footprint
// it covers in the source (a reduction to 1/10 reads 60 source pixels each way); an enlargement
// uses it at its natural width. Source pixels beyond the edges repeat the edge pixel (clamped
// borders), so the outer rows and columns are as opaque and as bright as the picture.
//
// Weights are fixed-point numbers of 14 bits and those of each target pixel sum to exactly one
// (the rounding remainder goes to the largest weight), so a flat colour stays exactly that colour,
// borders included. Rows filtered along their length are kept with 6 more bits than a byte, in a
// ring of as many rows as the column filter reads: never a second picture of full size. Results
// are rounded, clamped to 0..255 and no colour is above its alpha.
#pragma once

#include <cstdint>
#include <vector>

// The weights of the source pixels that make each target pixel along one axis.
class ResampleWeights {
  public:
    static constexpr int kFractionBits = 14;
    static constexpr int kOne = 1 << kFractionBits;

    // The target pixels [first, first + count) of an axis scaled from sourceLength pixels to
    // targetLength pixels. Every length and count is at least 1 and first + count <= targetLength.
    ResampleWeights(int sourceLength, int targetLength, int first, int count);

    int Count() const { return static_cast<int>(starts_.size()); }
    // The number of weights of every target pixel (some may be zero).
    int Taps() const { return taps_; }
    // The first source pixel that target pixel first + i reads.
    int Start(int i) const { return starts_[i]; }
    // Its Taps() weights, for the source pixels Start(i), Start(i) + 1, ...
    const std::int16_t* Weights(int i) const {
        return weights_.data() + static_cast<std::size_t>(i) * stride_;
    }

  private:
    int taps_ = 0;
    int stride_ = 0;  // Taps() rounded up to an even number, so weights come in pairs
    std::vector<int> starts_;
    std::vector<std::int16_t> weights_;
};

// Where a resampling reads its source rows: premultiplied pixels, one row at a time.
class ResampleSource {
  public:
    virtual ~ResampleSource() = default;
    // Source row y, its width's pixels; the pointer stays valid until the next call. Rows are
    // asked for in increasing order, each at most once (by this or by CopyRow).
    virtual const std::uint32_t* Row(int y) = 0;
    // The pixels [first, first + count) of source row y copied into `into`; a source that
    // converts its rows may write them there straight away.
    virtual void CopyRow(int y, int first, int count, std::uint32_t* into);
};

// Where a resampling puts its rows: premultiplied pixels, one row at a time, top to bottom.
class ResampleTarget {
  public:
    virtual ~ResampleTarget() = default;
    // Row y of the part made (0 for its first row), the part's width in pixels.
    virtual void PutRow(int y, const std::uint32_t* pixels) = 0;
};

// A scaling from the source's size to the target's, of which the part at (firstColumn,
// firstRow), columns × rows in size, is made: the part of a scaled picture that falls inside a
// canvas. Every size is at least 1 and the part lies inside the target.
struct ResampleGeometry {
    int sourceWidth = 0, sourceHeight = 0;
    int targetWidth = 0, targetHeight = 0;
    int firstColumn = 0, firstRow = 0;
    int columns = 0, rows = 0;
};

// Which arithmetic does the work. Both give the same pixels to the bit; the portable one is the
// plain reference the tests hold the fast one to.
enum class ResampleCode { kFastest, kPortable };

// Scales the source into the target. The same size is a straight copy of the part's pixels.
void Resample(const ResampleGeometry& geometry, ResampleSource& source, ResampleTarget& target,
              ResampleCode code = ResampleCode::kFastest);

// Premultiplies a straight-alpha pixel (0xAARRGGBB), each colour rounded to nearest.
std::uint32_t Premultiplied(std::uint32_t argb);

// The straight-alpha pixel of a premultiplied one, each colour rounded to nearest; 0 for alpha 0.
std::uint32_t Unpremultiplied(std::uint32_t pargb);

// A premultiplied pixel laid over a straight-alpha one (source over), as straight alpha.
std::uint32_t ComposedOver(std::uint32_t pargbOver, std::uint32_t argbUnder);
