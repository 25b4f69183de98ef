// The program's own resampler: its weights, its pixels (flat colours, thin lines, transparent
// edges, thin and tiny pictures, stripes), the vector code against the plain one, and scaled draws
// on every kind of canvas and source format.
#include "imaging_test_support.h"

#include "imaging/resample.h"
#include "imaging/resample_kernel.h"
#include "tests/support/stripes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using imaging_test::Alpha;
using imaging_test::Blue;
using imaging_test::Green;
using imaging_test::Red;
using testing_support::GreyLevelOf;
using testing_support::kGreyDeviationAtMost;
using testing_support::kStripesGrey;

// ------------------------------------------------------------------------------------------------
// Pictures in memory, premultiplied, and the resampler run over them.

struct Picture {
    // Pixels row by row, each 0xAARRGGBB and premultiplied, width × height of them.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    Picture() = default;
    // The count is taken in size_t so that width × height cannot overflow int.
    Picture(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    // There is no bounds check: x must lie in 0..width-1 and y in 0..height-1.
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Hands out the rows and fails the test when they are asked out of order or twice.
class PictureRows : public ResampleSource {
  public:
    explicit PictureRows(const Picture& picture) : picture_(picture) {}
    // The resampler may skip rows it has no use for, but each row it asks for must lie below the
    // last one. last_ starts at -1, so any first row is allowed. The pointer returned is into the
    // picture, which must outlive this source.
    const std::uint32_t* Row(int y) override {
        if (y <= last_ || y >= picture_.height) ADD_FAILURE() << "row " << y << " after " << last_;
        last_ = y;
        return picture_.pixels.data() + static_cast<std::size_t>(y) * picture_.width;
    }

  private:
    const Picture& picture_;
    int last_ = -1;
};

class CollectedRows : public ResampleTarget {
  public:
    explicit CollectedRows(Picture& picture) : picture_(picture) {}
    // Rows must come in order from 0 with none missed, and each one fills a full row of the target
    // part.
    void PutRow(int y, const std::uint32_t* pixels) override {
        if (y != next_) ADD_FAILURE() << "row " << y << " put where " << next_ << " was due";
        next_ = y + 1;
        std::copy(pixels, pixels + picture_.width, &picture_.At(0, y));
    }
    // The next row due, which equals the number of rows put when they came in order.
    int RowsPut() const { return next_; }

  private:
    Picture& picture_;
    int next_ = 0;
};

// The whole picture scaled to width × height, or the part of it given.
Picture Scaled(const Picture& source, int width, int height,
               ResampleCode code = ResampleCode::kFastest, int firstColumn = 0, int firstRow = 0,
               int columns = 0, int rows = 0) {
    // Columns and rows of 0 mean the whole target. Otherwise only the part starting at
    // firstColumn, firstRow is made, and the returned picture has the part's size, so its (0, 0)
    // is the whole's (firstColumn, firstRow).
    ResampleGeometry g;
    g.sourceWidth = source.width;
    g.sourceHeight = source.height;
    g.targetWidth = width;
    g.targetHeight = height;
    g.firstColumn = firstColumn;
    g.firstRow = firstRow;
    g.columns = columns > 0 ? columns : width;
    g.rows = rows > 0 ? rows : height;
    Picture out(g.columns, g.rows);
    PictureRows in(source);
    CollectedRows collected(out);
    Resample(g, in, collected, code);
    // Every row of the part must have been put.
    EXPECT_EQ(g.rows, collected.RowsPut());
    return out;
}

// Random premultiplied pixels (every colour at most its alpha), the same for the same seed.
Picture Noise(int width, int height, unsigned seed, bool opaque = false) {
    // Linear congruential steps from a fixed seed: one for the alpha, taken even when opaque, then
    // one per colour channel. A channel is (seed >> 16) mod (alpha + 1), so it never exceeds the
    // alpha, and an alpha of 0 gives 0x00000000.
    Picture picture(width, height);
    for (std::uint32_t& pixel : picture.pixels) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t alpha = opaque ? 255 : (seed >> 8) & 0xFF;
        std::uint32_t value = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            seed = seed * 1103515245u + 12345u;
            value |= ((seed >> 16) % (alpha + 1)) << shift;
        }
        pixel = value;
    }
    return picture;
}

// Pixels are compared as hex strings so that failures print them readably.
std::string Hex(std::uint32_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

// Shift 0 is blue, 8 green, 16 red and 24 alpha.
int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// ------------------------------------------------------------------------------------------------
// Weights

TEST(ResampleWeights, EachTargetPixelsWeightsSumToOneAndCentreOnItsFootprint) {
    struct Case {
        const char* name;
        int source, target;
        int fewestTaps;  // a reduction reads its whole widened footprint
    } cases[] = {
        {"1/10", 600, 60, 58},
        {"1/3", 300, 100, 16},
        {"1/2", 301, 150, 10},
        {"2/3", 300, 200, 7},
        {"1", 77, 77, 1},
        {"3/2", 200, 300, 5},
        {"8", 25, 200, 5},
        {"1 to 7", 1, 7, 1},
        {"8000 to 1", 8000, 1, 8000},
        {"7 to 1", 7, 1, 7},
        {"8000 to 80", 8000, 80, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Weights for target pixels 0 to target-1 of a source-to-target scaling. Taps() is one
        // window length for every pixel, and Start(i) is the first source pixel of pixel i's
        // window.
        const ResampleWeights weights(c.source, c.target, 0, c.target);
        ASSERT_EQ(c.target, weights.Count());
        // A reduction's window widens with the ratio: 600 to 60 must read at least 58 source
        // pixels per target pixel, and no window may be longer than the source.
        EXPECT_GE(weights.Taps(), c.fewestTaps);
        EXPECT_LE(weights.Taps(), c.source);
        const double ratio = static_cast<double>(c.source) / c.target;
        // Pixels near the ends are left out of the centring check. For 1/10 the border is ceil(3 ×
        // 10 / 10) + 1 = 4 target pixels; for 8 (25 to 200) it is ceil(3 / 0.125) + 1 = 25.
        const int border = static_cast<int>(std::ceil(3 * std::max(1.0, ratio) / ratio)) + 1;
        for (int i = 0; i < c.target; ++i) {
            ASSERT_GE(weights.Start(i), 0) << "pixel " << i;
            ASSERT_LE(weights.Start(i) + weights.Taps(), c.source) << "pixel " << i;
            long sum = 0;
            double moment = 0;
            for (int k = 0; k < weights.Taps(); ++k) {
                sum += weights.Weights(i)[k];
                // Each tap's source pixel counts at its centre, Start + k + 0.5, so moment / kOne
                // is the weights' centre in source coordinates.
                moment += weights.Weights(i)[k] * (weights.Start(i) + k + 0.5);
            }
            // The integer weights must add up to exactly kOne, so that a flat colour keeps its
            // level.
            EXPECT_EQ(ResampleWeights::kOne, sum) << "pixel " << i;
            // Away from the borders (where the edge pixels take the weights beyond them) the
            // weights balance on the centre of the pixel's footprint.
            if (i >= border && i < c.target - border) {
                // Target pixel i is centred on source (i + 0.5) × ratio: at 1/10, pixel 5 is
                // centred on 55, within 0.025 × 10 = 0.25.
                EXPECT_NEAR((i + 0.5) * ratio, moment / ResampleWeights::kOne,
                            0.025 * std::max(1.0, ratio))
                    << "pixel " << i;
            }
        }
    }
}

TEST(ResampleWeights, APartHasTheWeightsOfTheSamePixelsOfTheWhole) {
    // A part of 9 target pixels from pixel 23 is compared over every source pixel, so the windows
    // may start and end differently as long as the weights agree.
    const ResampleWeights whole(500, 70, 0, 70);
    const ResampleWeights part(500, 70, 23, 9);
    for (int i = 0; i < part.Count(); ++i) {
        SCOPED_TRACE("pixel " + std::to_string(23 + i));
        for (int source = 0; source < 500; ++source) {
            auto weightOf = [source](const ResampleWeights& w, int pixel) {
                const int k = source - w.Start(pixel);
                return k >= 0 && k < w.Taps() ? w.Weights(pixel)[k] : 0;
            };
            ASSERT_EQ(weightOf(whole, 23 + i), weightOf(part, i)) << "source pixel " << source;
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Pixels

struct Factor {
    const char* name;
    int sourceWidth, sourceHeight, width, height;
};
// Each factor pairs a source size with a target size, mostly with the same ratio on both axes; the
// last one reduces across and enlarges down.
const Factor kFactors[] = {
    {"1/10", 60, 40, 6, 4}, {"1/3", 30, 21, 10, 7},
    {"1/2", 31, 17, 15, 8}, {"2/3", 30, 21, 20, 14},
    {"1", 30, 21, 30, 21},  {"3/2", 20, 14, 30, 21},
    {"8", 5, 4, 40, 32},    {"1/10 across, 8 down", 60, 3, 6, 24},
};

TEST(Resample, FlatColoursStayExactAtEveryBorderAndFactor) {
    // Opaque, white, black, a half-transparent premultiplied colour, transparent, and a one-step
    // alpha. The edge pixels take the weights beyond the picture, so the borders are tested as
    // well as the middle.
    const std::uint32_t colours[] = {0xFF3C7AB4, 0xFFFFFFFF, 0xFF000000,
                                     0x80402010, 0x00000000, 0x01010101};
    for (const ResampleCode code : {ResampleCode::kFastest, ResampleCode::kPortable}) {
        for (const Factor& f : kFactors) {
            for (const std::uint32_t colour : colours) {
                SCOPED_TRACE(std::string(f.name) + ", colour " + Hex(colour) +
                             (code == ResampleCode::kPortable ? ", portable" : ", fastest"));
                const Picture out =
                    Scaled(Picture(f.sourceWidth, f.sourceHeight, colour), f.width, f.height, code);
                for (int y = 0; y < out.height; ++y) {
                    for (int x = 0; x < out.width; ++x) {
                        ASSERT_EQ(Hex(colour), Hex(out.At(x, y)))
                            << "at (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

// On grey, so that no ringing of the kernel is cut at black.
TEST(Resample, AOnePixelLineReducedToATenthKeepsItsMeanBrightness) {
    constexpr int kGrey = 100;
    struct Case {
        const char* name;
        bool vertical;
        int at;
    } cases[] = {{"column 97", true, 97},
                 {"column 31", true, 31},
                 {"row 150", false, 150},
                 {"row 8", false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 × 0x010101 is 0x646464, grey 100 in all three channels, so the red channel alone
        // stands for the brightness.
        Picture source(200, 200, 0xFF000000u | kGrey * 0x010101u);
        for (int i = 0; i < 200; ++i) {
            (c.vertical ? source.At(c.at, i) : source.At(i, c.at)) = 0xFFFFFFFF;
        }
        // From 200 to 20 in both directions, a tenth.
        const Picture out = Scaled(source, 20, 20);
        double sum = 0;
        int brightest = 0;
        for (const std::uint32_t pixel : out.pixels) {
            sum += Channel(pixel, 16);
            brightest = std::max(brightest, Channel(pixel, 16));
        }
        // 155 above the grey over one pixel in 200: 0.775 on average, which point sampling
        // makes 0 or 7.75. Each of the few columns (or rows) the line reaches is rounded to a
        // whole level along all its 20 pixels alike, hence the tolerance.
        EXPECT_NEAR(155.0 / 200.0, sum / out.pixels.size() - kGrey, 0.1);
        EXPECT_GT(brightest, kGrey + 8);   // the line is still there...
        EXPECT_LT(brightest, kGrey + 40);  // ...as a faint one
    }
}

TEST(Resample, AnOpaqueRedSquareOnTransparentKeepsPureRedAtItsEdge) {
    // A 20 × 20 opaque red square at 10..29 in a 40 × 40 transparent picture.
    Picture source(40, 40, 0);
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x) source.At(x, y) = 0xFFFF0000;
    }
    for (const Factor& f : {Factor{"1/3", 40, 40, 13, 13}, Factor{"3/2", 40, 40, 60, 60},
                            Factor{"2/3", 40, 40, 27, 27}}) {
        SCOPED_TRACE(f.name);
        const Picture out = Scaled(source, f.width, f.height);
        int fallingOff = 0;
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // Unpremultiplied, a pixel of partial alpha shows the colour it carries, so a dark
                // or coloured fringe would lower the red or raise the green and blue.
                const std::uint32_t straight = Unpremultiplied(out.At(x, y));
                if (Alpha(straight) == 0) continue;
                if (Alpha(straight) < 255) ++fallingOff;
                // An alpha of a few steps has few steps of red to tell it by.
                const int redAtLeast = Alpha(straight) >= 32 ? 250 : 200;
                EXPECT_GE(Red(straight), redAtLeast) << "at (" << x << ", " << y << ")";
                EXPECT_EQ(0, Green(straight)) << "at (" << x << ", " << y << ")";
                EXPECT_EQ(0, Blue(straight)) << "at (" << x << ", " << y << ")";
            }
        }
        EXPECT_GT(fallingOff, 0) << "the edge's alpha falls off";
        // At every factor the centre falls inside the square (for 1/3, pixel 6 is centred on
        // source 20), and the corner falls far outside it.
        EXPECT_EQ(0xFFFF0000u, out.At(out.width / 2, out.height / 2));
        EXPECT_EQ(0u, out.At(0, 0));
    }
}

// A ramp along a picture's long side: scaled, each pixel is the ramp at its centre.
TEST(Resample, ThinTinyAndLongPicturesFollowTheirRamp) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight, width, height;
    } cases[] = {
        {"1 x 1 to 5 x 3", 1, 1, 5, 3},         {"1 x 50 to 1 x 7", 1, 50, 1, 7},
        {"50 x 1 to 7 x 1", 50, 1, 7, 1},       {"37 x 23 to 1 x 1", 37, 23, 1, 1},
        {"8000 x 8 to 80 x 1", 8000, 8, 80, 1}, {"8000 x 8 to 800 x 8", 8000, 8, 800, 8},
        {"3 x 8000 to 1 x 80", 3, 8000, 1, 80}, {"2 x 2 to 1 x 1", 2, 2, 1, 1},
        {"9 x 1 to 72 x 1", 9, 1, 72, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Square pictures (1 × 1 and 2 × 2) take the ramp along x; 1 × 1 has a flat ramp of 10.
        const bool alongX = c.sourceWidth >= c.sourceHeight;
        const int length = alongX ? c.sourceWidth : c.sourceHeight;
        const int target = alongX ? c.width : c.height;
        auto ramp = [length](double at) {  // 10..245 over the source's pixel centres
            return length == 1 ? 10.0 : 10.0 + 235.0 * (at - 0.5) / (length - 1);
        };
        Picture source(c.sourceWidth, c.sourceHeight);
        for (int y = 0; y < c.sourceHeight; ++y) {
            for (int x = 0; x < c.sourceWidth; ++x) {
                // Source pixel x (or y) gets the ramp at its centre x + 0.5, rounded to a level:
                // 10 at the first pixel and 245 at the last.
                const auto v =
                    static_cast<std::uint32_t>(std::lround(ramp((alongX ? x : y) + 0.5)));
                source.At(x, y) = 0xFF000000u | v << 16 | v << 8 | v;
            }
        }
        const Picture out = Scaled(source, c.width, c.height);
        const double ratio = static_cast<double>(length) / target;
        // The same border as in the weight test: for 8000 × 8 to 800 × 8, with ratio 10, it is 4
        // target pixels.
        const int border = static_cast<int>(std::ceil(3 * std::max(1.0, ratio) / ratio)) + 1;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int i = alongX ? x : y;
                const std::uint32_t pixel = out.At(x, y);
                EXPECT_EQ(0xFFu, pixel >> 24);
                EXPECT_EQ(Channel(pixel, 0), Channel(pixel, 16)) << "grey stays grey";
                // The ends repeat the edge pixel beyond the picture, so only a ramp's middle is
                // linear; a single target pixel sees the whole ramp evenly from both sides.
                if (target > 1 && (i < border || i >= target - border)) continue;
                // Within a level, and 3% of a source pixel's step, which an enlargement by a
                // windowed sinc misses a straight line by.
                const double expected = std::clamp(ramp((i + 0.5) * ratio), 10.0, 245.0);
                // For 8000 × 8 to 800 × 8, pixel 100 expects ramp(1005) = 10 + 235 × 1004.5 / 7999
                // ≈ 39.5, and its step 235 / 7999 ≈ 0.03 makes the tolerance about 1.011.
                const double step = length == 1 ? 0.0 : 235.0 / (length - 1);
                EXPECT_NEAR(expected, Channel(pixel, 16), 1.01 + 0.03 * step) << "pixel " << i;
            }
        }
    }
}

TEST(Resample, PeriodThreeStripesAtHalfSizeComeOutGrey) {
    struct Case {
        const char* name;
        bool vertical;
        int width, height;
    } cases[] = {{"columns", true, 150, 100}, {"rows", false, 100, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is twice the target on both sides, so the reduction is exactly half, both
        // along the stripes and across them.
        Picture source(c.width * 2, c.height * 2);
        for (int y = 0; y < source.height; ++y) {
            for (int x = 0; x < source.width; ++x) {
                source.At(x, y) = testing_support::StripeColour(c.vertical ? x : y);
            }
        }
        // Only the mean and the spread of the grey are checked, against constants shared with the
        // drawing test below.
        const auto level = GreyLevelOf(Scaled(source, c.width, c.height).pixels);
        EXPECT_NEAR(kStripesGrey, level.mean, 0.01);
        EXPECT_LT(level.deviation, kGreyDeviationAtMost);
    }
}

TEST(Resample, TheVectorCodeGivesThePortableCodesPixelsAndNoColourAboveItsAlpha) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight, width, height;
        int firstColumn, firstRow, columns, rows;  // 0 columns: the whole target
        bool opaque;
    } cases[] = {
        {"1/2, odd width", 63, 41, 31, 20, 0, 0, 0, 0, false},
        {"1/10", 300, 200, 30, 20, 0, 0, 0, 0, false},
        {"2/3", 90, 61, 60, 40, 0, 0, 0, 0, false},
        {"x 3 (ringing)", 21, 13, 63, 39, 0, 0, 0, 0, false},
        {"x 3 opaque", 21, 13, 63, 39, 0, 0, 0, 0, true},
        {"stretched across only", 40, 30, 97, 30, 0, 0, 0, 0, false},
        {"a part of 1/3", 300, 210, 100, 70, 17, 9, 33, 40, false},
        {"a one-pixel part", 300, 210, 100, 70, 99, 69, 1, 1, false},
        {"down first, an odd part", 301, 300, 100, 150, 3, 7, 51, 60, false},
        {"across first, an odd part", 300, 301, 150, 100, 7, 3, 61, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same noise (seed 77) goes through three runs: the fastest code and the portable one
        // over the part, and the fastest over the whole target.
        const Picture source = Noise(c.sourceWidth, c.sourceHeight, 77, c.opaque);
        const Picture fast = Scaled(source, c.width, c.height, ResampleCode::kFastest,
                                    c.firstColumn, c.firstRow, c.columns, c.rows);
        const Picture plain = Scaled(source, c.width, c.height, ResampleCode::kPortable,
                                     c.firstColumn, c.firstRow, c.columns, c.rows);
        const Picture whole = Scaled(source, c.width, c.height);
        for (int y = 0; y < fast.height; ++y) {
            for (int x = 0; x < fast.width; ++x) {
                const std::uint32_t pixel = fast.At(x, y);
                ASSERT_EQ(Hex(plain.At(x, y)), Hex(pixel)) << "at (" << x << ", " << y << ")";
                // The part's (x, y) must be the whole's (firstColumn + x, firstRow + y), so making
                // a part is the same as cropping the whole.
                ASSERT_EQ(Hex(whole.At(c.firstColumn + x, c.firstRow + y)), Hex(pixel))
                    << "the part's pixel (" << x << ", " << y << ") against the whole";
                const int alpha = Channel(pixel, 24);
                for (int shift = 0; shift < 24; shift += 8) {
                    // No channel may exceed the alpha, even in the enlargements named for ringing;
                    // otherwise the pixel would be no valid premultiplied one.
                    ASSERT_LE(Channel(pixel, shift), alpha) << "at (" << x << ", " << y << ")";
                }
                if (c.opaque) {
                    // An opaque source must stay fully opaque, ringing or not.
                    ASSERT_EQ(255, alpha);
                }
            }
        }
    }
}

TEST(Resample, TheSameSizeIsAStraightCopy) {
    const Picture source = Noise(37, 29, 5);
    EXPECT_EQ(source.pixels, Scaled(source, 37, 29).pixels);
    // A 7 × 9 part from (30, 20) of a same-size scaling is that block of the source, columns 30 to
    // 36 and rows 20 to 28.
    const Picture part = Scaled(source, 37, 29, ResampleCode::kFastest, 30, 20, 7, 9);
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            ASSERT_EQ(source.At(30 + x, 20 + y), part.At(x, y)) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(PixelArithmetic, PremultiplyingUnpremultiplyingAndLayingOver) {
    struct Case {
        const char* name;
        std::uint32_t straight, premultiplied;
    } premultiplied[] = {
        {"opaque", 0xFF102030, 0xFF102030},
        {"transparent drops its colour", 0x00FF8040, 0},
        {"half", 0x80FF8040, 0x80804020},
        {"one step", 0x01FFFFFF, 0x01010101},
        {"rounded to nearest", 0x7F030303, 0x7F010101},
    };
    // Premultiplying rounds to nearest. At alpha 0x80, 0xFF becomes 0x80, 0x80 becomes 64.25
    // (0x40) and 0x40 becomes 32.1 (0x20); at alpha 0x7F, 3 becomes 1.49 (1).
    for (const Case& c : premultiplied) {
        EXPECT_EQ(Hex(c.premultiplied), Hex(Premultiplied(c.straight))) << c.name;
    }
    struct Back {
        const char* name;
        std::uint32_t premultiplied, straight;
    } unpremultiplied[] = {
        {"opaque", 0xFF102030, 0xFF102030},
        {"transparent", 0x00000000, 0},
        {"half", 0x80804020, 0x80FF8040},
        {"a colour above its alpha is cut", 0x10FF0000, 0x10FF0000},
    };
    // Going back at alpha 0x80, 0x20 × 255 / 128 = 63.75 gives 0x40 and 0x40 gives 127.5, which
    // becomes 0x80. A colour above its alpha comes out as 0xFF.
    for (const Back& c : unpremultiplied) {
        EXPECT_EQ(Hex(c.straight), Hex(Unpremultiplied(c.premultiplied))) << c.name;
    }
    struct Over {
        const char* name;
        std::uint32_t over, under, result;
    } over[] = {
        {"opaque over anything", 0xFF123456, 0x80FFFFFF, 0xFF123456},
        {"transparent over anything", 0x00000000, 0x80FFFFFF, 0x80FFFFFF},
        {"half red over opaque blue", 0x80800000, 0xFF0000FF, 0xFF80007F},
        {"half red over transparent", 0x80800000, 0x00000000, 0x80FF0000},
        {"half red over half blue", 0x80800000, 0x800000FF, 0xC0AA0055},
    };
    // As the cases read, the layer over is premultiplied while the one under and the result are
    // straight. Half red over half blue gives alpha 128 + 128 × 127 / 255 ≈ 192 (0xC0),
    // premultiplied red 128 and blue about 64, which are 0xAA and 0x55 straight.
    for (const Over& c : over) {
        EXPECT_EQ(Hex(c.result), Hex(ComposedOver(c.over, c.under))) << c.name;
    }
}

// ------------------------------------------------------------------------------------------------
// Scaled draws through GDI+

class ResampledDrawTest : public imaging_test::GdiplusTest {};

TEST_F(ResampledDrawTest, OpaquePicturesAreToldFromOnesWithTransparency) {
    constexpr gdip::PixelFormat k8bppIndexed = 0x30803;
    struct Case {
        const char* name;
        gdip::PixelFormat format;
        gdip::ARGB fill, corner;  // the corner pixel is set after the fill; a palette's 2nd entry
        bool opaque;
    } cases[] = {
        {"24-bit RGB", gdip_pixel_format::k24bppRGB, 0xFF102030, 0xFF102030, true},
        {"32-bit RGB", gdip_pixel_format::k32bppRGB, 0xFF102030, 0x00102030, true},
        {"ARGB, all opaque", gdip_pixel_format::k32bppARGB, 0xFF102030, 0xFF000000, true},
        {"ARGB, one pixel not", gdip_pixel_format::k32bppARGB, 0xFF102030, 0xFE102030, false},
        {"PARGB, one pixel transparent", gdip_pixel_format::k32bppPARGB, 0xFF102030, 0, false},
        {"indexed, opaque palette", k8bppIndexed, 0xFFFFFFFF, 0, true},
        {"indexed, a transparent entry", k8bppIndexed, 0x00FFFFFF, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gdip::GpImage* bitmap = nullptr;
        gdip::Table().GdipCreateBitmapFromScan0(40, 30, 0, c.format, nullptr, &bitmap);
        GdipImage picture(bitmap);
        ASSERT_TRUE(picture);
        // Non-indexed bitmaps are cleared to the fill and then get one different corner pixel.
        // 32-bit RGB still counts as opaque though its corner's alpha is 0, because the format
        // stores no alpha.
        if (c.format != k8bppIndexed) {
            gdip::GpGraphics* graphics = nullptr;
            gdip::Table().GdipGetImageGraphicsContext(bitmap, &graphics);
            GdipGraphics owner(graphics);
            gdip::Table().GdipGraphicsClear(graphics, c.fill);
            // The graphics is deleted before the corner is set, so the clear is finished first.
            owner.reset();
            gdip::Table().GdipBitmapSetPixel(bitmap, 39, 29, c.corner);
        } else {
            // For an indexed bitmap the expected answer follows the palette: entry 1 holds the
            // fill, either fully opaque or with alpha 0.
            gdip::ColorPalette palette{};
            palette.count = 2;
            palette.entries[0] = 0xFF000000;
            palette.entries[1] = c.fill;
            gdip::Table().GdipSetImagePalette(bitmap, &palette);
        }
        EXPECT_EQ(c.opaque, IsOpaquePicture(picture.get()));
    }
}

// Every pixel of a canvas, from its bitmap or, for a DC canvas, from its DC.
std::vector<gdip::ARGB> CanvasPixels(Canvas& canvas, bool dcCanvas) {
    // A DC canvas is read through GetPixel, which gives no alpha, so every pixel counts as opaque.
    // COLORREF's red, green and blue are rearranged into 0xAARRGGBB.
    if (!dcCanvas) {
        int width = 0, height = 0;
        return imaging_test::Pixels(canvas.Image(), width, height);
    }
    std::vector<gdip::ARGB> pixels;
    HDC dc = canvas.GetDC();
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            pixels.push_back(0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
        }
    }
    return pixels;
}

TEST_F(ResampledDrawTest, StripesDrawnAtHalfSizeAreGreyOnEveryKindOfCanvas) {
    // 120 × 90 stripes are drawn into 60 × 45 canvases, exactly half size, covering the red fill
    // completely.
    GdipImage stripes = testing_support::StripedPicture(120, 90);
    ASSERT_TRUE(stripes);
    enum Kind { kArgbBitmap, kRgbBitmap, kDc };
    struct Case {
        const char* name;
        Kind kind;
    } cases[] = {
        {"32-bit ARGB bitmap", kArgbBitmap}, {"24-bit bitmap", kRgbBitmap}, {"DC canvas", kDc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        if (c.kind == kDc) {
            canvas.CreateForDc(60, 45, RGB(255, 0, 0));
        } else {
            ASSERT_TRUE(canvas.CreateBlank(60, 45, RGB(255, 0, 0),
                                           c.kind == kRgbBitmap ? std::optional<gdip::PixelFormat>(
                                                                      gdip_pixel_format::k24bppRGB)
                                                                : std::nullopt));
        }
        ASSERT_TRUE(canvas.DrawImage(stripes.get(), 0, 0, 60, 45));
        const auto level = GreyLevelOf(CanvasPixels(canvas, c.kind == kDc));
        EXPECT_NEAR(kStripesGrey, level.mean, 0.02);
        EXPECT_LT(level.deviation, kGreyDeviationAtMost);
    }
}

// A picture saved and loaded in a format gives the resampler that format's rows.
TEST_F(ResampledDrawTest, AFlatColourStaysExactFromEverySourceFormat) {
    // An opaque colour, so that every format, 24-bit included, can hold it exactly.
    constexpr gdip::ARGB kColour = 0xFF3C7AB4;
    constexpr gdip::PixelFormat k8bppIndexed = 0x30803;
    const gdip::PixelFormat formats[] = {gdip_pixel_format::k24bppRGB, gdip_pixel_format::k32bppRGB,
                                         gdip_pixel_format::k32bppARGB,
                                         gdip_pixel_format::k32bppPARGB, k8bppIndexed};
    for (const gdip::PixelFormat format : formats) {
        SCOPED_TRACE("format " + Hex(static_cast<std::uint32_t>(format)));
        gdip::GpImage* converted = nullptr;
        // The indexed source comes from a GIF of a flat colour loaded back and checked to be 8-bit
        // indexed. A clone is kept because the holder is destroyed at the end of the block.
        if (format == k8bppIndexed) {
            // An indexed picture, as a GIF decodes.
            Canvas holder;
            ASSERT_TRUE(holder.CreateBlank(50, 30, RGB(0x3C, 0x7A, 0xB4)));
            const std::vector<std::uint8_t> gif = holder.SaveToBytes(3);
            ASSERT_TRUE(holder.LoadBytes(gif));
            gdip::PixelFormat loaded = 0;
            gdip::Table().GdipGetImagePixelFormat(holder.Image(), &loaded);
            ASSERT_EQ(k8bppIndexed, loaded);
            gdip::Table().GdipCloneImage(holder.Image(), &converted);
        } else {
            gdip::GpImage* bitmap = nullptr;
            gdip::Table().GdipCreateBitmapFromScan0(50, 30, 0, format, nullptr, &bitmap);
            GdipImage owner(bitmap);
            gdip::GpGraphics* graphics = nullptr;
            gdip::Table().GdipGetImageGraphicsContext(bitmap, &graphics);
            GdipGraphics graphicsOwner(graphics);
            gdip::Table().GdipGraphicsClear(graphics, kColour);
            // The bitmap is released from its owner so that it outlives the block; graphicsOwner,
            // declared later, is destroyed first at the end of the block.
            converted = owner.release();
        }
        GdipImage picture(converted);
        ASSERT_TRUE(picture);
        for (const Factor& f : {Factor{"1/3", 50, 30, 17, 10}, Factor{"x 2", 50, 30, 100, 60}}) {
            SCOPED_TRACE(f.name);
            Canvas canvas;
            ASSERT_TRUE(canvas.CreateBlank(f.width, f.height));
            // Each source format is drawn at 1/3 and at twice its size, and every canvas pixel
            // must be the exact colour.
            canvas.DrawImage(picture.get(), 0, 0, f.width, f.height);
            int width = 0, height = 0;
            const std::vector<gdip::ARGB> pixels =
                imaging_test::Pixels(canvas.Image(), width, height);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                ASSERT_EQ(Hex(kColour), Hex(pixels[i])) << "pixel " << i;
            }
        }
    }
}

TEST_F(ResampledDrawTest, ARedShapeOnTransparentGreenKeepsItsColourAtTheEdge) {
    // Straight ARGB: the transparent pixels hold green, which must never show.
    GdipImage picture = imaging_test::SolidPicture(60, 60, 0x0000FF00);
    for (int y = 20; y < 40; ++y) {
        for (int x = 20; x < 40; ++x)
            gdip::Table().GdipBitmapSetPixel(picture.get(), x, y, 0xFFFF0000);
    }
    Canvas canvas;
    ASSERT_TRUE(canvas.CreateBlank(20, 20));
    // The canvas is cleared to transparent so that only the drawn picture gives alpha.
    gdip::Table().GdipGraphicsClear(canvas.Graphics(), 0);
    // 60 to 20 is a third, so canvas pixel 10 is centred on source 31.5, inside the red square at
    // 20..39.
    canvas.DrawImage(picture.get(), 0, 0, 20, 20);
    int width = 0, height = 0, fallingOff = 0;
    const std::vector<gdip::ARGB> pixels = imaging_test::Pixels(canvas.Image(), width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (Alpha(pixels[i]) == 0) continue;
        if (Alpha(pixels[i]) < 255) ++fallingOff;
        // Any green would be the transparent pixels' colour bleeding into the edge.
        EXPECT_GE(Red(pixels[i]), Alpha(pixels[i]) >= 32 ? 250 : 200) << "pixel " << i;
        EXPECT_EQ(0, Green(pixels[i])) << "pixel " << i;
    }
    EXPECT_GT(fallingOff, 0);
    EXPECT_EQ(0xFFFF0000u, imaging_test::PixelAt(canvas.Image(), 10, 10));
}

TEST_F(ResampledDrawTest, APictureReachingOutsideTheCanvasIsDrawnWhereItFalls) {
    // Left half red, right half blue; scaled twice as large with its left half outside.
    GdipImage picture = imaging_test::SolidPicture(40, 20, 0xFFFF0000);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x)
            gdip::Table().GdipBitmapSetPixel(picture.get(), x, y, 0xFF0000FF);
    }
    struct Case {
        const char* name;
        int x, y;
        int blueFrom, blueTo;  // the canvas columns that show blue
    } cases[] = {{"left half outside", -40, 0, 0, 40},
                 {"above and to the right", 30, -10, 70, 100},
                 {"wholly outside", 100, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ASSERT_TRUE(canvas.CreateBlank(100, 40));
        gdip::Table().GdipGraphicsClear(canvas.Graphics(), 0);
        // The picture is drawn 80 × 40, twice its size. At x = -40 its blue half, source columns
        // 20 to 39, lands on canvas columns 0 to 39; at x = 30 it lands on 70 to 109, cut at 100;
        // at x = 100 nothing lands, yet the draw must still report success.
        EXPECT_TRUE(canvas.DrawImage(picture.get(), c.x, c.y, 80, 40));
        for (int x = 0; x < 100; ++x) {
            // Row 5 lies inside the picture in every case: at y = -10 it is the picture's row 15
            // of 40.
            const gdip::ARGB pixel = imaging_test::PixelAt(canvas.Image(), x, 5);
            const bool inside = x >= c.x && x < c.x + 80;
            // Columns outside the drawn rectangle must keep the transparent clear.
            if (!inside) {
                EXPECT_EQ(0, Alpha(pixel)) << "column " << x;
            } else if (x >= c.blueFrom + 7 && x < c.blueTo - 7) {  // past the edge's ringing
                EXPECT_EQ(0xFF0000FFu, pixel) << "column " << x;
            }
        }
    }
}

}  // namespace
