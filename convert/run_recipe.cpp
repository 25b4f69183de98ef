/*
 * Builds the recipe that every picture of a run shares. The size rule, opacity and position are
 * copied from the settings, and then at most one watermark is added, with text taking precedence.
 * A text watermark resolves its font and measures the text. A picture watermark reads the file
 * whole into a shared buffer and decodes it once only to learn its size. It is recorded only when
 * that decode succeeds.
 */
#include "convert/run_recipe.h"

#include <windows.h>

#include "base/kernel_handle.h"
#include "base/text.h"
#include "imaging/canvas.h"

namespace {

// The whole file, or nothing when it cannot be read.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Missing files, empty files and files larger than 0x7FFFFFFF bytes give no bytes; the upper
    // bound keeps the size within the DWORD of the single ReadFile call.
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        size.QuadPart > 0x7FFFFFFF) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    // A short read counts as failure, so a file that shrinks while being read gives nothing rather
    // than truncated bytes.
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size()) {
        return {};
    }
    return bytes;
}

void AddTextWatermark(ConversionRecipe& recipe, const ConversionSettings& settings,
                      const WatermarkTextStyle& style) {
    recipe.watermark = WatermarkKind::kText;
    recipe.text = settings.watermarkText;
    WatermarkFontSettings font;
    font.face = style.face;
    font.size = style.size;
    font.styleCode = style.style;
    font.underline = style.underline;
    font.strikeout = style.strikeout;
    recipe.font = ResolveWatermarkFont(font);
    MeasureWatermarkText(recipe.font, recipe.text, recipe.markWidth, recipe.markHeight);
    recipe.textColour = style.textColour;
    // Glow and shadow colours are set only when their style flags are on; otherwise those recipe
    // fields keep their initial values.
    if (style.glow) recipe.glowColour = style.glowColour;
    if (style.shadow) recipe.shadowColour = style.shadowColour;
}

void AddPictureWatermark(ConversionRecipe& recipe, const ConversionSettings& settings) {
    // The run's checks accepted the path trimmed at both ends; the picture is read from that same
    // path, so spaces typed around it do not lose the watermark.
    auto bytes =
        std::make_shared<std::vector<std::uint8_t>>(FileBytes(text::Trim(settings.watermarkText)));
    MemoryPicture picture;
    LoadPictureBytes(*bytes, picture);
    // On a failed decode the recipe's watermark kind is left untouched, so nothing marks the
    // pictures.
    if (!picture.picture) return;
    PictureSize(picture.picture.get(), &recipe.markWidth, &recipe.markHeight);
    recipe.watermark = WatermarkKind::kPicture;
    // The recipe keeps the raw bytes through a shared pointer, so every holder of the shared
    // recipe uses one buffer.
    recipe.pictureBytes = std::move(bytes);
}

}  // namespace

std::shared_ptr<const ConversionRecipe> RecipeForRun(const ConversionSettings& settings,
                                                     const WatermarkTextStyle& style) {
    auto recipe = std::make_shared<ConversionRecipe>();
    recipe->size = SizeRuleOf(settings);
    recipe->opacity = settings.opacity;
    recipe->position = settings.position;
    if (settings.doTextWatermark) {
        AddTextWatermark(*recipe, settings, style);
    } else if (settings.doPictureWatermark) {
        AddPictureWatermark(*recipe, settings);
    }
    return recipe;
}
