#include "convert/picture_job.h"

#include <windows.h>

#include "base/text.h"
#include "convert/picture_files.h"
#include "imaging/conversions.h"
#include "imaging/flatten.h"
#include "imaging/flatten_rules.h"
#include "imaging/resample.h"
#include "imaging/stage_times.h"

namespace {

constexpr std::uint32_t kFlattenBackground = 0xFFFFFF;  // white
constexpr int kShadowOffset = 4;
constexpr int kGlowWidth = 2;

// A bitmap of that size can be made: both sides above 0 and its 32-bit pixels addressable with
// the signed 32-bit stride arithmetic of the imaging layer.
bool CanHoldBitmap(PixelSize size) {
    constexpr std::int64_t kMostBytes = 0x7FFFFFFF;
    return size.width > 0 && size.height > 0 &&
           static_cast<std::int64_t>(size.width) * size.height * 4 <= kMostBytes;
}

// GetTempFileNameA appends a name of up to 14 characters to the folder, within MAX_PATH.
constexpr std::size_t kLongestTemporaryFolder = MAX_PATH - 14;

// The folder of a path, up to and including its last backslash (a character of its own, never
// the trail byte of a double-byte character).
std::string FolderOf(const std::string& path) {
    const int lastBackslash = text::FindLast(path, "\\");
    return lastBackslash < 0 ? std::string() : text::Left(path, lastBackslash);
}

bool Abandoned(const std::atomic<bool>* abandon) {
    return abandon != nullptr && abandon->load(std::memory_order_relaxed);
}

EncodedPicture Outcome(PictureOutcome outcome) {
    EncodedPicture encoded;
    encoded.outcome = outcome;
    return encoded;
}

EncodedPicture AbandonedPicture() {
    EncodedPicture encoded;
    encoded.abandoned = true;
    return encoded;
}

// Writes the canvas under a temporary name in `folder`, in the format of the code. The name is
// unique in the folder, so pictures encoded at once on several threads never meet.
EncodedPicture EncodeIntoFolder(Canvas& canvas, const std::string& folder, int formatCode) {
    // The ANSI file calls take paths shorter than MAX_PATH. A longer one may come back cut, and
    // a cut name would have the picture written somewhere else: it is not written at all.
    if (folder.empty() || folder.size() > kLongestTemporaryFolder) {
        return Outcome(PictureOutcome::kSaveFailed);
    }
    char temporary[MAX_PATH] = {};
    if (GetTempFileNameA(folder.c_str(), "tuc", 0, temporary) == 0) {
        return Outcome(PictureOutcome::kSaveFailed);
    }
    if (canvas.SaveToFile(temporary, formatCode) != gdip::kOk) {
        DeleteFileA(temporary);
        return Outcome(PictureOutcome::kSaveFailed);
    }
    EncodedPicture encoded;
    encoded.outcome = PictureOutcome::kWritten;
    encoded.temporaryPath = temporary;
    return encoded;
}

}  // namespace

void PictureConverter::PrepareFor(const std::shared_ptr<const ConversionRecipe>& recipe) {
    if (prepared_ == recipe) return;
    font_.Delete();
    brush_.Delete();
    watermarkPicture_.picture.reset();
    watermarkPicture_.bytes.Free();
    prepared_ = recipe;
    if (!recipe) return;
    if (recipe->watermark == WatermarkKind::kText) {
        CreateWatermarkFont(recipe->font, font_);
        brush_.CreateSolidFill(ToArgb(recipe->textColour, recipe->opacity));
    } else if (recipe->watermark == WatermarkKind::kPicture && recipe->pictureBytes) {
        LoadPictureBytes(*recipe->pictureBytes, watermarkPicture_);
    }
}

void PictureConverter::DrawWatermark(const ConversionRecipe& recipe, PixelPoint at) {
    if (recipe.watermark == WatermarkKind::kText) {
        std::optional<COLORREF> shadowColour, glowColour;
        std::optional<int> shadowOffset, shadowOpacity, glowWidth, glowOpacity;
        if (recipe.shadowColour) {
            shadowColour = *recipe.shadowColour;
            shadowOffset = kShadowOffset;
            shadowOpacity = recipe.opacity;
        }
        if (recipe.glowColour) {
            glowColour = *recipe.glowColour;
            glowWidth = kGlowWidth;
            glowOpacity = recipe.opacity;
        }
        canvas_.DrawEffectText(recipe.text, static_cast<float>(at.x), static_cast<float>(at.y),
                               font_, brush_, shadowColour, shadowOffset, shadowOpacity, glowColour,
                               glowWidth, glowOpacity);
    } else if (recipe.watermark == WatermarkKind::kPicture && watermarkPicture_.picture) {
        canvas_.DrawImage(watermarkPicture_.picture.get(), at.x, at.y, recipe.markWidth,
                          recipe.markHeight);
    }
}

EncodedPicture PictureConverter::Encode(const PictureJob& job, const std::atomic<bool>* abandon) {
    if (!job.recipe) return Outcome(PictureOutcome::kSaveFailed);
    const ConversionRecipe& recipe = *job.recipe;
    if (job.checkSource && NamesTheSourceFile(job.sourcePath, job.outputPath)) {
        return Outcome(PictureOutcome::kSkippedSource);
    }
    if (Abandoned(abandon)) return AbandonedPicture();
    PrepareFor(job.recipe);
    StageTimer decoding(Stage::kDecode);
    GdipImage source = LoadPictureFile(job.sourcePath);
    decoding.Stop();
    if (!source) return Outcome(PictureOutcome::kLoadFailed);
    int width = 0, height = 0;
    PictureSize(source.get(), &width, &height);
    // A picture too big to be held as pixels cannot be drawn: GDI+ may read only its header when
    // loading it and fail later, unnoticed, when drawing it, which would write a blank picture.
    if (!CanHoldBitmap({width, height})) return Outcome(PictureOutcome::kLoadFailed);
    if (Abandoned(abandon)) return AbandonedPicture();
    const PixelSize target = TargetSize(width, height, recipe.size);
    PixelPoint at;
    if (recipe.markWidth > 0) {
        at = WatermarkPosition(target.width, target.height, recipe.markWidth, recipe.markHeight,
                               recipe.position);
    }
    StageTimer scaling(Stage::kScale);
    // An opaque picture stays opaque under either watermark: its canvas has no alpha, so it needs
    // no flattening and its encoder gets a quarter less to write (a smaller PNG or TIFF too).
    std::optional<gdip::PixelFormat> canvasFormat;
    if (IsOpaquePicture(source.get())) canvasFormat = gdip_pixel_format::k24bppRGB;
    if (!CanHoldBitmap(target) ||
        !canvas_.CreateBlank(target.width, target.height, std::nullopt, canvasFormat)) {
        return Outcome(PictureOutcome::kSaveFailed);
    }
    canvas_.DrawImage(source.get(), 0, 0, target.width, target.height);
    // Only the drawn pixels are needed from here on: the source goes before the encoder runs.
    DisposePicture(source);
    scaling.Stop();
    StageTimer watermarking(Stage::kWatermark);
    DrawWatermark(recipe, at);
    watermarking.Stop();
    // A format without alpha shows the picture as a viewer shows it, over white: its encoder
    // would drop the alpha and bring out what lies under transparent pixels (black).
    if (FormatKeepsNoAlpha(job.formatCode)) {
        StageTimer flattening(Stage::kFlatten);
        FlattenOnto(canvas_.Image(), kFlattenBackground);
    }
    if (Abandoned(abandon)) {
        canvas_.Release();
        return AbandonedPicture();
    }
    // The encoder's own time is its stage's: this one keeps the file work around it.
    StageTimer saving(Stage::kMoveIntoPlace);
    EncodedPicture encoded = EncodeIntoFolder(canvas_, FolderOf(job.outputPath), job.formatCode);
    canvas_.Release();
    return encoded;
}

PictureResult PictureConverter::Convert(const PictureJob& job) {
    return PutInPlace(Encode(job), job.outputPath);
}

PictureResult PutInPlace(const EncodedPicture& encoded, const std::string& outputPath) {
    PictureResult result;
    result.outcome = encoded.outcome;
    if (encoded.abandoned) result.outcome = PictureOutcome::kSaveFailed;
    if (result.outcome != PictureOutcome::kWritten) {
        DiscardEncoded(encoded);
        return result;
    }
    StageTimer moving(Stage::kMoveIntoPlace);
    // Paths too long for the ANSI file calls are not attempted (see EncodeIntoFolder), and a
    // picture the user protected is never written over.
    const bool placed =
        outputPath.size() < MAX_PATH && !IsReadOnlyFile(outputPath) &&
        MoveFileExA(encoded.temporaryPath.c_str(), outputPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!placed) {
        DiscardEncoded(encoded);
        result.outcome = PictureOutcome::kSaveFailed;
        return result;
    }
    result.writtenPath = outputPath;
    CountRecordedPicture();
    return result;
}

void DiscardEncoded(const EncodedPicture& encoded) {
    if (!encoded.temporaryPath.empty()) DeleteFileA(encoded.temporaryPath.c_str());
}
