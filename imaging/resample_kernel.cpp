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

std::int16_t SaturatedToInt16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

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
// The passes, in plain arithmetic. A filtered row holds four 16-bit values per pixel (blue, green,
// red, alpha) in units of 1/64.

void FilterRowPortable(const std::uint32_t* source, const ResampleWeights& weights,
                       std::int16_t* row) {
    const int taps = weights.Taps();
    for (int i = 0; i < weights.Count(); ++i) {
        const std::uint32_t* pixels = source + weights.Start(i);
        const std::int16_t* w = weights.Weights(i);
        std::int32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < 4; ++c) {
                sum[c] += w[k] * static_cast<std::int32_t>((pixels[k] >> (8 * c)) & 0xFF);
            }
        }
        for (int c = 0; c < 4; ++c) {
            row[4 * i + c] = SaturatedToInt16((sum[c] + (1 << (kRowShift - 1))) >> kRowShift);
        }
    }
}

void FilterColumnsPortable(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                           int width, std::uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        int value[4];
        for (int c = 0; c < 4; ++c) {
            std::int32_t sum = 0;
            for (int k = 0; k < taps; ++k) sum += weights[k] * rows[k][4 * x + c];
            value[c] = std::clamp((sum + (1 << (kColumnShift - 1))) >> kColumnShift, 0, 255);
        }
        const int alpha = value[3];
        out[x] = static_cast<std::uint32_t>(alpha) << 24 |
                 static_cast<std::uint32_t>(std::min(value[2], alpha)) << 16 |
                 static_cast<std::uint32_t>(std::min(value[1], alpha)) << 8 |
                 static_cast<std::uint32_t>(std::min(value[0], alpha));
    }
}

#if defined(__SSE2__)

// ------------------------------------------------------------------------------------------------
// The same passes with SSE2, which every x86-64 processor has. Each multiply-add takes two pixels
// (or two rows) and their two weights at once; the sums are the same integers as above.

void FilterRowSse2(const std::uint32_t* source, const ResampleWeights& weights, std::int16_t* row) {
    const int taps = weights.Taps();
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi32(1 << (kRowShift - 1));
    for (int i = 0; i < weights.Count(); ++i) {
        const std::uint32_t* pixels = source + weights.Start(i);
        const std::int16_t* w = weights.Weights(i);
        __m128i sum = zero;
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + k));
            // b0 b1 g0 g1 r0 r1 a0 a1, as 16-bit values
            const __m128i paired =
                _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(WeightPair(w + k))));
        }
        if (k < taps) {
            const __m128i one = _mm_cvtsi32_si128(static_cast<int>(pixels[k]));
            const __m128i spread = _mm_unpacklo_epi16(_mm_unpacklo_epi8(one, zero), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(spread, _mm_set1_epi32(w[k] & 0xFFFF)));
        }
        sum = _mm_srai_epi32(_mm_add_epi32(sum, rounding), kRowShift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + 4 * i), _mm_packs_epi32(sum, sum));
    }
}

// Rows are padded to an even number of pixels, so eight values (two pixels) go at a time.
void FilterColumnsSse2(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                       int width, std::uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi32(1 << (kColumnShift - 1));
    for (int x = 0; x < width; x += 2) {
        __m128i low = zero, high = zero;
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + 4 * x));
            const __m128i b =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + 4 * x));
            const __m128i pair = _mm_set1_epi32(WeightPair(weights + k));
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair));
        }
        if (k < taps) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + 4 * x));
            const __m128i single = _mm_set1_epi32(weights[k] & 0xFFFF);
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, zero), single));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, zero), single));
        }
        low = _mm_srai_epi32(_mm_add_epi32(low, rounding), kColumnShift);
        high = _mm_srai_epi32(_mm_add_epi32(high, rounding), kColumnShift);
        const __m128i words = _mm_packs_epi32(low, high);
        __m128i bytes = _mm_packus_epi16(words, words);
        // No colour above its alpha.
        __m128i alpha = _mm_srli_epi32(bytes, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        bytes = _mm_min_epu8(bytes, alpha);
        if (x + 1 < width) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), bytes);
        } else {
            out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
        }
    }
}

#endif

struct Passes {
    void (*filterRow)(const std::uint32_t*, const ResampleWeights&, std::int16_t*);
    void (*filterColumns)(const std::int16_t* const*, const std::int16_t*, int, int,
                          std::uint32_t*);
};

Passes PassesFor(ResampleCode code) {
#if defined(__SSE2__)
    if (code == ResampleCode::kFastest) return {&FilterRowSse2, &FilterColumnsSse2};
#endif
    (void)code;
    return {&FilterRowPortable, &FilterColumnsPortable};
}

void CopyPart(const ResampleGeometry& g, ResampleSource& source, ResampleTarget& target) {
    for (int y = 0; y < g.rows; ++y) target.PutRow(y, source.Row(g.firstRow + y) + g.firstColumn);
}

// The filtered source rows the column filter reads, in a ring: source row r lives in slot
// r % slots.
class RowRing {
  public:
    RowRing(int slots, int values)
        : slots_(slots), values_(values), storage_(static_cast<std::size_t>(slots) * values) {}
    std::int16_t* Slot(int sourceRow) {
        return storage_.data() + static_cast<std::size_t>(sourceRow % slots_) * values_;
    }

  private:
    int slots_;
    int values_;
    std::vector<std::int16_t> storage_;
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
// highest row filtered so far.
int RingSlots(const ResampleWeights& down, const std::vector<int>& lowestStillRead) {
    int filtered = 0, slots = 1;
    for (int i = 0; i < down.Count(); ++i) {
        filtered = std::max(filtered, down.Start(i) + down.Taps());
        slots = std::max(slots, filtered - lowestStillRead[i]);
    }
    return slots;
}

}  // namespace

void Resample(const ResampleGeometry& g, ResampleSource& source, ResampleTarget& target,
              ResampleCode code) {
    if (g.columns <= 0 || g.rows <= 0) return;
    if (g.targetWidth == g.sourceWidth && g.targetHeight == g.sourceHeight) {
        CopyPart(g, source, target);
        return;
    }
    const ResampleWeights across(g.sourceWidth, g.targetWidth, g.firstColumn, g.columns);
    const ResampleWeights down(g.sourceHeight, g.targetHeight, g.firstRow, g.rows);
    const Passes passes = PassesFor(code);
    const int paddedColumns = (g.columns + 1) & ~1;
    const int values = 4 * paddedColumns;
    const std::vector<int> lowestStillRead = LowestRowsStillRead(down);
    RowRing ring(RingSlots(down, lowestStillRead), values);
    std::vector<const std::int16_t*> rows(static_cast<std::size_t>(down.Taps()));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(paddedColumns));
    int filtered = 0;  // source rows [0, filtered) have been through the row filter or skipped
    for (int y = 0; y < g.rows; ++y) {
        const int start = down.Start(y);
        for (; filtered < start + down.Taps(); ++filtered) {
            if (filtered < lowestStillRead[y]) continue;  // read by no target row
            std::int16_t* slot = ring.Slot(filtered);
            passes.filterRow(source.Row(filtered), across, slot);
            std::fill(slot + 4 * g.columns, slot + values, std::int16_t{0});
        }
        for (int k = 0; k < down.Taps(); ++k) rows[k] = ring.Slot(start + k);
        passes.filterColumns(rows.data(), down.Weights(y), down.Taps(), g.columns, out.data());
        target.PutRow(y, out.data());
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
