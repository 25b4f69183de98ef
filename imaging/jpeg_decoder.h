// The program's own decoder of baseline JPEG photos. No windows here: it reads a whole file held
// in memory and writes 24-bit rows (blue, green, red, as a 24bppRGB bitmap lays them out) into
// memory the caller gives.
//
// It takes what cameras and common encoders write: a baseline (SOF0) or extended sequential
// Huffman (SOF1) frame of 8-bit samples, grey (one component) or YCbCr (three; JFIF, or an Adobe
// segment saying YCbCr), the luma sampled 1 or 2 times each way and the chroma once (4:4:4,
// 4:2:2, 4:4:0, 4:2:0), all components in one scan, with or without restart markers. Any number
// of quantisation and Huffman tables may come anywhere before the scan; APPn and COM segments are
// skipped.
//
// Anything else it leaves to GDI+ by saying "not mine": progressive, arithmetic-coded, lossless
// and hierarchical frames, 12-bit samples, RGB or CMYK files, other samplings, more than one scan,
// a height given later by a DNL segment, zero or too large sizes (rows of more than 0x7FFFFFFF
// bytes in all), malformed segments and tables (a Huffman code set that overflows its lengths),
// and any error in the entropy-coded data, a file cut short included: a damaged file decodes
// exactly as it always has. Every read is bounds-checked.
//
// The samples match GDI+'s own decode of the same file (see jpeg_idct.h); colour is converted by
// the JFIF equations in 16-bit fixed point with rounding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpeg {

// What the file's header says, read before its pixels.
struct JpegInfo {
    int width = 0;
    int height = 0;
    int components = 0;  // 1 (grey) or 3 (YCbCr)
    // The JFIF density: unit 0 (an aspect ratio only), 1 (dots per inch) or 2 (dots per cm);
    // `hasDensity` is false when the file has no JFIF segment.
    bool hasDensity = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
};

class JpegDecoder {
  public:
    // Reads the segments up to the scan of the file in `data` (which must stay alive and
    // unchanged until Decode returns). False when the file is not one this decoder takes.
    bool ReadHeader(const std::uint8_t* data, std::size_t size);

    const JpegInfo& Info() const { return info_; }

    // Decodes the pixels into `Info().height` rows of `Info().width` pixels of 3 bytes (blue,
    // green, red), the first at `rows`, each `stride` bytes after the one before. False when the
    // entropy-coded data is damaged or cut short: the rows are then partly written and are to be
    // thrown away. Only after ReadHeader returned true.
    bool Decode(std::uint8_t* rows, std::ptrdiff_t stride);

    struct Component {
        int id = 0;
        int h = 1, v = 1;  // sampling factors
        int quantTable = 0;
        int dcTable = 0, acTable = 0;
    };
    struct HuffmanTable {
        bool defined = false;
        // The first 9 bits of the data → (code length << 8) | symbol; 0 for longer codes.
        std::uint16_t fast[512] = {};
        // For an AC table, the first 9 bits → a whole coefficient when its code and its value
        // bits both fit in them: (value << 8) | (zero run << 4) | bits used; 0 otherwise.
        std::int32_t fastCoefficient[512] = {};
        std::int32_t maxCode[18] = {};      // the largest code of each length; -1 when none
        std::int32_t valueOffset[17] = {};  // index in `values` of a code of that length, less it
        std::uint8_t values[256] = {};
        std::uint8_t largestValue = 0;
    };

  private:
    bool ReadFrame(const std::uint8_t* p, std::size_t length, bool extended);
    bool ReadHuffmanTables(const std::uint8_t* p, std::size_t length);
    bool ReadQuantTables(const std::uint8_t* p, std::size_t length);
    bool ReadScan(const std::uint8_t* p, std::size_t length);
    bool ColourIsYcc() const;

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t scanStart_ = 0;  // the entropy-coded data's first byte
    JpegInfo info_;
    bool frameSeen_ = false;
    bool jfif_ = false;
    int adobeTransform_ = -1;  // -1: no Adobe segment
    int restartInterval_ = 0;
    int componentCount_ = 0;
    Component components_[3];
    std::uint16_t quant_[4][64] = {};  // natural order
    bool quantDefined_[4] = {};
    HuffmanTable dc_[4];
    HuffmanTable ac_[4];
};

}  // namespace jpeg
