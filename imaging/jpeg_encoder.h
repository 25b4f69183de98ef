// The program's own baseline JPEG encoder. Window-free: it takes rows of pixels and gives the
// bytes of a JFIF file.
//
// What it writes is the kind of file the system's GDI+ JPEG encoder writes with no parameters:
// JFIF 1.01 with the density of the settings, the example quantisation tables of the JPEG
// standard (the chrominance DC divisor 16 instead of 17) scaled to quality 75, YCbCr with both
// chroma components subsampled by two in each direction (4:2:0), the example Huffman tables of the
// standard, one interleaved baseline scan and no restart markers. Colours are converted by the JFIF
// equations; pictures whose sides are not multiples of 16 are padded by repeating their last column
// and row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpeg {

// The rows of an opaque picture: 3 bytes per pixel (blue, green, red) or 4 (blue, green, red
// and an alpha that is ignored), the first row at `first`, each next one `stride` bytes further.
struct EncoderInput {
    const std::uint8_t* first = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
};

// How the subsampled chroma is made from the full-size chroma of each 16x16 area.
enum class ChromaReduction {
    kDct16,    // the low 8x8 coefficients of its 16-point DCT (what the system's encoder does)
    kAverage,  // the mean of each 2x2 pixels, then the usual 8x8 DCT
};

struct EncoderSettings {
    int quality = 75;  // 1..100, scaling the standard's tables as the usual percentage rule does
    ChromaReduction chroma = ChromaReduction::kDct16;
    // The JFIF header's density: units 0 (aspect ratio only), 1 (dots per inch) or 2 (per cm).
    std::uint8_t densityUnits = 0;
    std::uint16_t xDensity = 1;
    std::uint16_t yDensity = 1;
};

// The JPEG file of the picture appended to `out`. False, with `out` as it was, when the input
// cannot be encoded: no pixels, a side of 0 or above 65535, a stride too small for a row, or a
// pixel size other than 3 or 4.
bool EncodeJpeg(const EncoderInput& input, const EncoderSettings& settings,
                std::vector<std::uint8_t>& out);

// A quantisation table (0 luminance, 1 chrominance) at a quality of 1..100, in the row-major
// order of the 8x8 block: the example table (above) times 5000 / quality below
// 50 and times (200 - 2 quality) / 100 from 50 up, rounded and kept within 1..255.
void QuantisationTable(int table, int quality, std::uint16_t out[64]);

}  // namespace jpeg
