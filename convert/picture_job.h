// The conversion of one picture as a unit of its own: a job value in, a result out. Nothing here
// reads a window or a program-wide setting: the run puts everything a picture needs into its job,
// so pictures can be converted on several threads at once, each thread with a PictureConverter
// of its own (its canvas, its GDI+ font and brush, its copy of the watermark picture).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/run_rules.h"
#include "imaging/canvas.h"
#include "imaging/gdi_text.h"
#include "imaging/gdip_brush.h"
#include "imaging/gdip_font.h"

enum class WatermarkKind { kNone, kText, kPicture };

// What every picture of one run shares: how it is sized, and which watermark it gets where.
struct ConversionRecipe {
    TargetSizeRule size;
    WatermarkKind watermark = WatermarkKind::kNone;
    // The text watermark: the text as drawn (CR LF breaks lines), its font and its colours
    // (COLORREF); the glow and the shadow are drawn when their colour is given.
    std::string text;
    WatermarkFont font;
    std::uint32_t textColour = 0;
    std::optional<std::uint32_t> glowColour;
    std::optional<std::uint32_t> shadowColour;
    // The picture watermark: its file's bytes, read once for the run. Every converter decodes a
    // copy of its own from them.
    std::shared_ptr<const std::vector<std::uint8_t>> pictureBytes;
    // The watermark's size in pixels: the text's measured box, or the picture's own size. A
    // width of 0 leaves the watermark at (0, 0).
    std::int32_t markWidth = 0;
    std::int32_t markHeight = 0;
    std::int32_t opacity = 0;  // alpha 0..255 of the text, its glow and its shadow
    std::string position;  // "顶边", "底边", "居中", "左上", "右上", "左下", "右下"
};

struct PictureJob {
    std::string sourcePath;
    std::string outputPath;  // where the picture is to be written
    int formatCode = 0;      // ImageFormatCode of the output: the output path's extension's
    std::shared_ptr<const ConversionRecipe> recipe;
    // Whether a picture whose output path names its own source file is skipped before it is
    // read. The run leaves the decision to the window's thread in one rare case (see
    // convert_pictures.cpp).
    bool checkSource = true;
};

enum class PictureOutcome {
    kWritten,        // written under the output path
    kSkippedSource,  // the output would have replaced the source picture
    kLoadFailed,     // not read, or too big to be held as pixels
    kSaveFailed,     // not written: no canvas of the target size, the encoder or the file failed
};

struct PictureResult {
    PictureOutcome outcome = PictureOutcome::kSaveFailed;
    std::string writtenPath;  // kWritten: the file written
};

// The first half of a conversion: the picture encoded under a temporary name in the output
// folder. Its outcome is kWritten when the file is ready to be put in place.
struct EncodedPicture {
    PictureOutcome outcome = PictureOutcome::kSaveFailed;
    std::string temporaryPath;  // kWritten: the encoded picture
    bool abandoned = false;     // given up on request; nothing is left on disk
};

// Converts pictures on the thread it is used on. It keeps a canvas and, for the recipe of the
// last job, the watermark's GDI+ font and brush or its copy of the watermark picture: made once,
// used for every job of that recipe. Not to be shared between threads.
class PictureConverter {
  public:
    PictureConverter() = default;
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // The whole unit: Encode, then PutInPlace under the job's output path.
    PictureResult Convert(const PictureJob& job);

    // Loads, scales, watermarks and encodes the picture into a temporary file beside its output.
    // A set `abandon` flag makes it stop at its next step, leaving nothing behind.
    EncodedPicture Encode(const PictureJob& job, const std::atomic<bool>* abandon = nullptr);

  private:
    void PrepareFor(const std::shared_ptr<const ConversionRecipe>& recipe);
    void DrawWatermark(const ConversionRecipe& recipe, PixelPoint at);

    Canvas canvas_;
    std::shared_ptr<const ConversionRecipe> prepared_;
    GdipFont font_;
    GdipBrush brush_;
    MemoryPicture watermarkPicture_;
};

// The second half: moves an encoded picture to `outputPath`, replacing an older file there unless
// it is read-only, held open or the path is too long for the file calls; the temporary file is
// removed whenever the picture does not end up in place. Outcomes other than kWritten pass
// through unchanged.
PictureResult PutInPlace(const EncodedPicture& encoded, const std::string& outputPath);

// Removes the temporary file of an encoded picture that is not to be put in place.
void DiscardEncoded(const EncodedPicture& encoded);
