#include "imaging/resample_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLobes = 3;

// The Lanczos kernel of three lobes.
double Lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= kLobes) return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// Rows filtered along their length keep this many bits below a byte's unit.
constexpr int kRowFractionBits = 6;
constexpr int kRowShift = ResampleWeights::kFractionBits - kRowFractionBits;
constexpr int kColumnShift = ResampleWeights::kFractionBits + kRowFractionBits;

std::uint32_t DivideBy255(std::uint32_t value) {  // rounded to nearest, for value <= 65025
    value += 128;
    return (value + (value >> 8)) >> 8;
}

// Two 16-bit weights as one 32-bit word, the first in its low half: the pairs the vector code
// multiplies two pixels (or two rows) by at once.
std::int32_t WeightPair(const std::int16_t* weights) {
    std::int32_t pair;
    std::memcpy(&pair, weights, sizeof pair);
    return pair;
}

// The double-precision weights of one target pixel over the source pixels [lo, lo + n), borders
// folded onto the edge pixels; returns lo.
int ExactWeights(int sourceLength, int targetLength, int target, std::vector<double>& weights) {
    const double ratio = static_cast<double>(sourceLength) / targetLength;
    const double widening = std::max(1.0, ratio);
    const double support = kLobes * widening;
    const double centre = (target + 0.5) * ratio;
    const int first = static_cast<int>(std::ceil(centre - support - 0.5));
    const int last = static_cast<int>(std::floor(centre + support - 0.5));
    const int lo = std::clamp(first, 0, sourceLength - 1);
    const int hi = std::clamp(last, 0, sourceLength - 1);
    weights.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
    double sum = 0;
    for (int j = first; j <= last; ++j) {
        const double w = Lanczos3((j + 0.5 - centre) / widening);
        weights[std::clamp(j, lo, hi) - lo] += w;
        sum += w;
    }
    if (std::fabs(sum) < 1e-12) {  // cannot happen with three lobes; nearest pixel then
        std::fill(weights.begin(), weights.end(), 0.0);
        weights[std::clamp(static_cast<int>(centre), lo, hi) - lo] = 1.0;
        sum = 1.0;
    }
    for (double& w : weights) w /= sum;
    return lo;
}

// The weights in fixed point, summing to exactly kOne: the remainder of the rounding goes to the
// largest weight.
std::vector<int> FixedWeights(const std::vector<double>& exact) {
    std::vector<int> fixed(exact.size());
    int sum = 0;
    std::size_t largest = 0;
    for (std::size_t k = 0; k < exact.size(); ++k) {
        fixed[k] = static_cast<int>(std::lround(exact[k] * ResampleWeights::kOne));
        sum += fixed[k];
        if (exact[k] > exact[largest]) largest = k;
    }
    fixed[largest] += ResampleWeights::kOne - sum;
    return fixed;
}

}  // namespace

ResampleWeights::ResampleWeights(int sourceLength, int targetLength, int first, int count) {
    struct Span {
        int start;
        std::vector<int> weights;
    };
    std::vector<Span> spans(static_cast<std::size_t>(count));
    std::vector<double> exact;
    for (int i = 0; i < count; ++i) {
        const int lo = ExactWeights(sourceLength, targetLength, first + i, exact);
        std::vector<int> fixed = FixedWeights(exact);
        // Zero weights at either end read pixels for nothing (an axis kept at its size has one
        // weight per pixel).
        std::size_t begin = 0, end = fixed.size();
        while (end - begin > 1 && fixed[begin] == 0) ++begin;
        while (end - begin > 1 && fixed[end - 1] == 0) --end;
        spans[i].start = lo + static_cast<int>(begin);
        spans[i].weights.assign(fixed.begin() + begin, fixed.begin() + end);
        taps_ = std::max(taps_, static_cast<int>(end - begin));
    }
    stride_ = (taps_ + 1) & ~1;
    starts_.resize(static_cast<std::size_t>(count));
    weights_.assign(static_cast<std::size_t>(count) * stride_, 0);
    for (int i = 0; i < count; ++i) {
        // Every pixel reads taps_ source pixels from its start, which stays inside the source.
        const int start = std::min(spans[i].start, sourceLength - taps_);
        starts_[i] = start;
        std::int16_t* out = weights_.data() + static_cast<std::size_t>(i) * stride_;
        for (std::size_t k = 0; k < spans[i].weights.size(); ++k) {
            out[spans[i].start - start + static_cast<int>(k)] =
                static_cast<std::int16_t>(spans[i].weights[k]);
        }
    }
}

namespace {

// ------------------------------------------------------------------------------------------------
// The passes. The first pass filters pixels (four bytes: blue, green, red, alpha) into an
// intermediate row of four 16-bit values per pixel in units of 1/64, clamped to 0..255 as the
// pixels are; the second filters intermediate values into pixels. Either pass runs across a row
// or down the rows. Each has a plain version and an SSE2 version (every x86-64 processor has
// SSE2): one multiply-add there takes two pixels (or two rows) and their two weights at once, and
// the sums are the same integers, so both give the same pixels to the bit.

constexpr std::int32_t kRowMost = 255 << kRowFractionBits;

std::int16_t RowValue(std::int32_t sum) {
    return static_cast<std::int16_t>(
        std::clamp((sum + (1 << (kRowShift - 1))) >> kRowShift, 0, kRowMost));
}

std::uint32_t PixelOf(const std::int32_t (&sum)[4]) {
    int value[4];
    for (int c = 0; c < 4; ++c) {
        value[c] = std::clamp((sum[c] + (1 << (kColumnShift - 1))) >> kColumnShift, 0, 255);
    }
    const int alpha = value[3];  // no colour above its alpha
    return static_cast<std::uint32_t>(alpha) << 24 |
           static_cast<std::uint32_t>(std::min(value[2], alpha)) << 16 |
           static_cast<std::uint32_t>(std::min(value[1], alpha)) << 8 |
           static_cast<std::uint32_t>(std::min(value[0], alpha));
}

int Byte(std::uint32_t pixel, int channel) {
    return static_cast<int>((pixel >> (8 * channel)) & 0xFF);
}

// First pass across: source pixels (indexed from `first`) into an intermediate row.
void FirstAcrossPortable(const std::uint32_t* source, int first, const ResampleWeights& across,
                         std::int16_t* row) {
    for (int i = 0; i < across.Count(); ++i) {
        const std::uint32_t* pixels = source + (across.Start(i) - first);
        const std::int16_t* w = across.Weights(i);
        std::int32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < across.Taps(); ++k) {
            for (int c = 0; c < 4; ++c) sum[c] += w[k] * Byte(pixels[k], c);
        }
        for (int c = 0; c < 4; ++c) row[4 * i + c] = RowValue(sum[c]);
    }
}

// First pass down: `width` pixels of `taps` source rows into an intermediate row.
void FirstDownPortable(const std::uint32_t* const* rows, const std::int16_t* weights, int taps,
                       int width, std::int16_t* row) {
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c) {
            std::int32_t sum = 0;
            for (int k = 0; k < taps; ++k) sum += weights[k] * Byte(rows[k][x], c);
            row[4 * x + c] = RowValue(sum);
        }
    }
}

// Second pass across: an intermediate row (indexed from `first`) into target pixels.
void SecondAcrossPortable(const std::int16_t* row, int first, const ResampleWeights& across,
                          std::uint32_t* out) {
    for (int i = 0; i < across.Count(); ++i) {
        const std::int16_t* values = row + 4 * (across.Start(i) - first);
        const std::int16_t* w = across.Weights(i);
        std::int32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < across.Taps(); ++k) {
            for (int c = 0; c < 4; ++c) sum[c] += w[k] * values[4 * k + c];
        }
        out[i] = PixelOf(sum);
    }
}

// Second pass down: `width` pixels of `taps` intermediate rows into target pixels.
void SecondDownPortable(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                        int width, std::uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        std::int32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < 4; ++c) sum[c] += weights[k] * rows[k][4 * x + c];
        }
        out[x] = PixelOf(sum);
    }
}

#if defined(__SSE2__)

__m128i RowValues(__m128i low, __m128i high) {
    const __m128i rounding = _mm_set1_epi32(1 << (kRowShift - 1));
    low = _mm_srai_epi32(_mm_add_epi32(low, rounding), kRowShift);
    high = _mm_srai_epi32(_mm_add_epi32(high, rounding), kRowShift);
    const __m128i words = _mm_packs_epi32(low, high);
    return _mm_min_epi16(_mm_max_epi16(words, _mm_setzero_si128()),
                         _mm_set1_epi16(static_cast<short>(kRowMost)));
}

// Two pixels' sums (blue, green, red, alpha each) into two pixels, no colour above its alpha.
__m128i Pixels(__m128i low, __m128i high) {
    const __m128i rounding = _mm_set1_epi32(1 << (kColumnShift - 1));
    low = _mm_srai_epi32(_mm_add_epi32(low, rounding), kColumnShift);
    high = _mm_srai_epi32(_mm_add_epi32(high, rounding), kColumnShift);
    const __m128i words = _mm_packs_epi32(low, high);
    const __m128i bytes = _mm_packus_epi16(words, words);
    __m128i alpha = _mm_srli_epi32(bytes, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    return _mm_min_epu8(bytes, alpha);
}

__m128i Pair(const std::int16_t* weights) { return _mm_set1_epi32(WeightPair(weights)); }
__m128i Single(std::int16_t weight) { return _mm_set1_epi32(weight & 0xFFFF); }

// The sums of one pixel across: `values` gives two pixels' eight 16-bit values at a time.
template <typename TwoPixels, typename OnePixel>
__m128i SumAcross(const std::int16_t* w, int taps, TwoPixels two, OnePixel one) {
    __m128i sum = _mm_setzero_si128();
    int k = 0;
    for (; k + 1 < taps; k += 2) {
        // b0 g0 r0 a0 b1 g1 r1 a1 -> b0 b1 g0 g1 r0 r1 a0 a1
        const __m128i values = two(k);
        const __m128i paired = _mm_unpacklo_epi16(values, _mm_srli_si128(values, 8));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, Pair(w + k)));
    }
    if (k < taps) {
        const __m128i spread = _mm_unpacklo_epi16(one(k), _mm_setzero_si128());
        sum = _mm_add_epi32(sum, _mm_madd_epi16(spread, Single(w[k])));
    }
    return sum;
}

void FirstAcrossSse2(const std::uint32_t* source, int first, const ResampleWeights& across,
                     std::int16_t* row) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < across.Count(); ++i) {
        const std::uint32_t* pixels = source + (across.Start(i) - first);
        const __m128i sum = SumAcross(
            across.Weights(i), across.Taps(),
            [&](int k) {
                return _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + k)), zero);
            },
            [&](int k) {
                return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixels[k])), zero);
            });
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + 4 * i), RowValues(sum, sum));
    }
}

void SecondAcrossSse2(const std::int16_t* row, int first, const ResampleWeights& across,
                      std::uint32_t* out) {
    for (int i = 0; i < across.Count(); ++i) {
        const std::int16_t* values = row + 4 * (across.Start(i) - first);
        const __m128i sum = SumAcross(
            across.Weights(i), across.Taps(),
            [&](int k) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4 * k));
            },
            [&](int k) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values + 4 * k));
            });
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(Pixels(sum, sum)));
    }
}

// The sums of two pixels down `taps` rows; `values(k)` gives their eight 16-bit values in row k.
template <typename Values>
void SumDown(const std::int16_t* weights, int taps, Values values, __m128i& low, __m128i& high) {
    low = high = _mm_setzero_si128();
    int k = 0;
    for (; k + 1 < taps; k += 2) {
        const __m128i a = values(k), b = values(k + 1);
        const __m128i pair = Pair(weights + k);
        low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair));
        high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair));
    }
    if (k < taps) {
        const __m128i a = values(k), zero = _mm_setzero_si128(), single = Single(weights[k]);
        low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, zero), single));
        high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, zero), single));
    }
}

// Rows are padded to an even number of pixels: two pixels go at a time.
void FirstDownSse2(const std::uint32_t* const* rows, const std::int16_t* weights, int taps,
                   int width, std::int16_t* row) {
    const __m128i zero = _mm_setzero_si128();
    for (int x = 0; x < width; x += 2) {
        __m128i low, high;
        SumDown(
            weights, taps,
            [&](int k) {
                return _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[k] + x)), zero);
            },
            low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), RowValues(low, high));
    }
}

void SecondDownSse2(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                    int width, std::uint32_t* out) {
    for (int x = 0; x < width; x += 2) {
        __m128i low, high;
        SumDown(
            weights, taps,
            [&](int k) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + 4 * x));
            },
            low, high);
        const __m128i two = Pixels(low, high);
        if (x + 1 < width) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), two);
        } else {
            out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(two));
        }
    }
}

#endif

struct Passes {
    void (*firstAcross)(const std::uint32_t*, int, const ResampleWeights&, std::int16_t*);
    void (*firstDown)(const std::uint32_t* const*, const std::int16_t*, int, int, std::int16_t*);
    void (*secondAcross)(const std::int16_t*, int, const ResampleWeights&, std::uint32_t*);
    void (*secondDown)(const std::int16_t* const*, const std::int16_t*, int, int, std::uint32_t*);
};

Passes PassesFor(ResampleCode code) {
#if defined(__SSE2__)
    if (code == ResampleCode::kFastest) {
        return {&FirstAcrossSse2, &FirstDownSse2, &SecondAcrossSse2, &SecondDownSse2};
    }
#endif
    (void)code;
    return {&FirstAcrossPortable, &FirstDownPortable, &SecondAcrossPortable, &SecondDownPortable};
}

void CopyPart(const ResampleGeometry& g, ResampleSource& source, ResampleTarget& target) {
    for (int y = 0; y < g.rows; ++y) target.PutRow(y, source.Row(g.firstRow + y) + g.firstColumn);
}

// Rows kept for the pass down, in a ring: row r lives in slot r % slots.
template <typename Value>
class RowRing {
  public:
    RowRing(int slots, int values)
        : slots_(slots), values_(values), storage_(static_cast<std::size_t>(slots) * values) {}
    Value* Slot(int row) {
        return storage_.data() + static_cast<std::size_t>(row % slots_) * values_;
    }

  private:
    int slots_;
    int values_;
    std::vector<Value> storage_;
};

// For each target row, the lowest source row that it or any row after it reads: rows below it
// are needed no more.
std::vector<int> LowestRowsStillRead(const ResampleWeights& down) {
    std::vector<int> lowest(static_cast<std::size_t>(down.Count()));
    int low = down.Start(down.Count() - 1);
    for (int i = down.Count() - 1; i >= 0; --i) {
        low = std::min(low, down.Start(i));
        lowest[i] = low;
    }
    return lowest;
}

// How many rows the ring holds: at every target row, from the lowest row still read up to the
// highest row taken in so far.
int RingSlots(const ResampleWeights& down, const std::vector<int>& lowestStillRead) {
    int taken = 0, slots = 1;
    for (int i = 0; i < down.Count(); ++i) {
        taken = std::max(taken, down.Start(i) + down.Taps());
        slots = std::max(slots, taken - lowestStillRead[i]);
    }
    return slots;
}

// Feeds the pass down: for each target row in turn, keeps the source rows it reads in a ring,
// each source row taken in once by `takeIn(sourceRow, slot)`, and hands `use` the rows' slots.
template <typename Value, typename TakeIn, typename Use>
void EachTargetRow(const ResampleWeights& down, int valuesPerRow, TakeIn takeIn, Use use) {
    const std::vector<int> lowestStillRead = LowestRowsStillRead(down);
    RowRing<Value> ring(RingSlots(down, lowestStillRead), valuesPerRow);
    std::vector<const Value*> rows(static_cast<std::size_t>(down.Taps()));
    int taken = 0;  // source rows [0, taken) have been taken in or passed over
    for (int y = 0; y < down.Count(); ++y) {
        const int start = down.Start(y);
        for (; taken < start + down.Taps(); ++taken) {
            if (taken >= lowestStillRead[y]) takeIn(taken, ring.Slot(taken));
        }
        for (int k = 0; k < down.Taps(); ++k) rows[k] = ring.Slot(start + k);
        use(y, rows.data());
    }
}

// The source columns [first, end) the pass across reads.
struct ColumnRange {
    int first = 0, end = 0;
};
ColumnRange ColumnsRead(const ResampleWeights& across) {
    ColumnRange range{across.Start(0), across.Start(0) + across.Taps()};
    for (int i = 1; i < across.Count(); ++i) {
        range.first = std::min(range.first, across.Start(i));
        range.end = std::max(range.end, across.Start(i) + across.Taps());
    }
    return range;
}

int EvenUp(int n) { return (n + 1) & ~1; }

// Across first: each source row filtered across into the ring, then down into target rows.
void AcrossThenDown(const ResampleWeights& across, const ResampleWeights& down,
                    const Passes& passes, ResampleSource& source, ResampleTarget& target) {
    const int values = 4 * EvenUp(across.Count());
    std::vector<std::uint32_t> out(static_cast<std::size_t>(EvenUp(across.Count())));
    EachTargetRow<std::int16_t>(
        down, values,
        [&](int sourceRow, std::int16_t* slot) {
            passes.firstAcross(source.Row(sourceRow), 0, across, slot);
            std::fill(slot + 4 * across.Count(), slot + values, std::int16_t{0});
        },
        [&](int y, const std::int16_t* const* rows) {
            passes.secondDown(rows, down.Weights(y), down.Taps(), across.Count(), out.data());
            target.PutRow(y, out.data());
        });
}

// Down first: the source columns read, of the source rows read, kept in the ring; each target
// row filtered down from them into one intermediate row, then across into target pixels.
void DownThenAcross(const ResampleWeights& across, const ResampleWeights& down,
                    const Passes& passes, ResampleSource& source, ResampleTarget& target) {
    const ColumnRange columns = ColumnsRead(across);
    const int width = columns.end - columns.first;
    const int padded = EvenUp(width);
    std::vector<std::int16_t> row(static_cast<std::size_t>(4) * padded);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(across.Count()));
    EachTargetRow<std::uint32_t>(
        down, padded,
        [&](int sourceRow, std::uint32_t* slot) {
            source.CopyRow(sourceRow, columns.first, width, slot);
            std::fill(slot + width, slot + padded, 0u);
        },
        [&](int y, const std::uint32_t* const* rows) {
            passes.firstDown(rows, down.Weights(y), down.Taps(), width, row.data());
            passes.secondAcross(row.data(), columns.first, across, out.data());
            target.PutRow(y, out.data());
        });
}

}  // namespace

void ResampleSource::CopyRow(int y, int first, int count, std::uint32_t* into) {
    const std::uint32_t* pixels = Row(y) + first;
    std::copy(pixels, pixels + count, into);
}

void Resample(const ResampleGeometry& g, ResampleSource& source, ResampleTarget& target,
              ResampleCode code) {
    if (g.columns <= 0 || g.rows <= 0) return;
    if (g.targetWidth == g.sourceWidth && g.targetHeight == g.sourceHeight) {
        CopyPart(g, source, target);
        return;
    }
    const ResampleWeights across(g.sourceWidth, g.targetWidth, g.firstColumn, g.columns);
    const ResampleWeights down(g.sourceHeight, g.targetHeight, g.firstRow, g.rows);
    // The axis reduced less goes first (down first when both are alike). Its intermediate
    // values are clamped to 0..255 like pixels; the order then decides which edges' ringing is
    // cut first, and this order gives the pixels of the usual reference converters' resize.
    const bool acrossFirst = static_cast<long long>(g.targetWidth) * g.sourceHeight >
                             static_cast<long long>(g.targetHeight) * g.sourceWidth;
    const Passes passes = PassesFor(code);
    if (acrossFirst) {
        AcrossThenDown(across, down, passes, source, target);
    } else {
        DownThenAcross(across, down, passes, source, target);
    }
}

std::uint32_t Premultiplied(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb;
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= DivideBy255(((argb >> shift) & 0xFF) * alpha) << shift;
    }
    return result;
}

std::uint32_t Unpremultiplied(std::uint32_t pargb) {
    const std::uint32_t alpha = pargb >> 24;
    if (alpha == 255) return pargb;
    if (alpha == 0) return 0;
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t colour = ((pargb >> shift) & 0xFF) * 255;
        result |= std::min<std::uint32_t>(255, (colour + alpha / 2) / alpha) << shift;
    }
    return result;
}

std::uint32_t ComposedOver(std::uint32_t pargbOver, std::uint32_t argbUnder) {
    const std::uint32_t alpha = pargbOver >> 24;
    if (alpha == 255) return pargbOver;
    if (alpha == 0) return argbUnder;
    const std::uint32_t underAlpha = argbUnder >> 24;
    // In units of 1/255 of alpha and 1/65025 of colour, so that one division ends the sum.
    const std::uint32_t underShare = underAlpha * (255 - alpha);
    const std::uint32_t alpha255 = alpha * 255 + underShare;
    if (alpha255 == 0) return 0;
    std::uint32_t result = DivideBy255(alpha255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t over = ((pargbOver >> shift) & 0xFF) * 65025;
        const std::uint32_t under = ((argbUnder >> shift) & 0xFF) * underShare;
        result |= std::min<std::uint32_t>(255, (over + under + alpha255 / 2) / alpha255) << shift;
    }
    return result;
}
