/*
 * Pure functions that turn the main window's option values into ConversionSettings and into
 * numbers for each picture. Item texts are parsed by their leading number, scaled in double
 * precision and passed through TruncateToInt32, which bounds NaN and out-of-range results.
 * PlanOutputFolder normalises the typed folder and lists the folders to create.
 * PrepareOutputFolderText adds the trailing backslash that OutputPath relies on when it
 * concatenates.
 */
#include "convert/run_rules.h"

#include <cmath>
#include <limits>

#include "base/settings_values.h"
#include "base/text.h"

std::int32_t TruncateToInt32(double value) {
    // NaN fails every comparison below, so without this check it would reach the cast, which is
    // undefined for NaN.
    if (std::isnan(value)) return 0;
    double whole = std::trunc(value);
    // Infinities are caught here and below too, so -inf gives the minimum and +inf the maximum;
    // checking before the cast keeps a value such as 3e9 out of an undefined conversion.
    if (whole <= std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (whole >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(whole);
}

std::int32_t OpacityFromItemText(const std::string& itemText) {
    // The clamp handles items outside 0..100: "150" gives 382.5, truncated to 382, then 255; "-10"
    // gives 0.
    std::int32_t opacity = TruncateToInt32(text::LeadingNumber(itemText) / 100.0 * 255.0);
    if (opacity < 0) return 0;
    if (opacity > 255) return 255;
    return opacity;
}

float ScaleFactorFromItemText(const std::string& itemText) {
    return static_cast<float>(text::LeadingNumber(itemText) / 100.0);
}

std::string NewExtensionForFormat(bool convertFormat, int formatIndex) {
    // With conversion off the index is never looked at, so a leftover selection in the format box
    // has no effect.
    if (!convertFormat) return {};
    switch (formatIndex) {
        case 1:
            return "bmp";
        case 2:
            return "jpg";
        case 3:
            return "gif";
        case 4:
            return "tiff";
        case 5:
            return "png";
        default:
            return {};
    }
}

std::int32_t RequestedSide(bool requested, const std::string& typedText) {
    // An unticked box gives 0 whatever is typed, which TargetSize reads as not requested.
    return requested ? text::LeadingInt32(typedText) : 0;
}

std::string WatermarkTextWithLineBreaks(const std::string& typedText) {
    // The match is the literal backslash and "n" typed into the edit box; typed "a\nb" becomes
    // "a", CR LF, "b".
    return text::ReplaceAll(typedText, "\\n", "\r\n");
}

ConversionSettings RunSettingsFromOptions(const MainWindowRunOptions& options,
                                          const std::string& outputFolder) {
    ConversionSettings settings;
    settings.outputFolder = outputFolder;
    settings.doTextWatermark = options.textWatermark;
    settings.doPictureWatermark = options.pictureWatermark;
    settings.newExtension = NewExtensionForFormat(options.convertFormat, options.formatIndex);
    // Only with resizing on are the size fields filled; otherwise they keep ConversionSettings'
    // initial values.
    if (options.resize) {
        settings.targetWidth = RequestedSide(options.widthRequested, options.widthText);
        settings.targetHeight = RequestedSide(options.heightRequested, options.heightText);
        settings.scaleFactor = ScaleFactorFromItemText(options.percentItem);
        settings.bySize = options.bySize;
        settings.byPercent = options.byPercent;
    }
    // One field carries either the watermark text or the picture path; text wins when both boxes
    // are ticked, the same order RecipeForRun uses.
    if (options.textWatermark) {
        settings.watermarkText = WatermarkTextWithLineBreaks(options.watermarkText);
    } else if (options.pictureWatermark) {
        // The path is stored as typed; AddPictureWatermark trims it when it reads the file.
        settings.watermarkText = options.picturePath;
    }
    settings.position = options.positionItem;
    settings.opacity = OpacityFromItemText(options.transparencyItem);
    return settings;
}

std::vector<SettingsEntry> RunSettingsEntries(const MainWindowRunOptions& options,
                                              const std::string& outputFolder) {
    return {
        {"保存目录", outputFolder},
        {"转换格式", FlagText(options.convertFormat)},
        {"改变尺寸", FlagText(options.resize)},
        {"文字水印", FlagText(options.textWatermark)},
        {"图片水印", FlagText(options.pictureWatermark)},
        {"新格式", options.formatItem},
        {"按尺寸", FlagText(options.bySize)},
        {"按百分比", FlagText(options.byPercent)},
        {"指定宽度", FlagText(options.widthRequested)},
        {"指定高度", FlagText(options.heightRequested)},
        {"宽度", options.widthText},
        {"高度", options.heightText},
        {"百分比", options.percentItem},
        {"文字内容", options.watermarkText},
        {"图片路径", options.picturePath},
        {"水印位置", options.positionItem},
        {"水印透明", options.transparencyItem},
    };
}

TargetSizeRule SizeRuleOf(const ConversionSettings& settings) {
    TargetSizeRule rule;
    rule.bySize = settings.bySize;
    rule.byPercent = settings.byPercent;
    rule.targetWidth = settings.targetWidth;
    rule.targetHeight = settings.targetHeight;
    rule.scaleFactor = settings.scaleFactor;
    return rule;
}

PixelSize TargetSize(std::int32_t width, std::int32_t height, const ConversionSettings& settings) {
    return TargetSize(width, height, SizeRuleOf(settings));
}

PixelSize TargetSize(std::int32_t width, std::int32_t height, const TargetSizeRule& settings) {
    const double w = width;
    const double h = height;
    if (settings.bySize) {
        const std::int32_t tw = settings.targetWidth;
        const std::int32_t th = settings.targetHeight;
        // Example: a 1000×500 picture with only width 800 gives height 500 × 800 / 1000 = 400;
        // with only height 250 the width is 1000 × 250 / 500 = 500.
        if (tw != 0 && th != 0) return {tw, th};
        // A picture with a zero side gives an infinite or undefined proportion; TruncateToInt32
        // keeps that from becoming undefined behaviour.
        if (tw != 0) return {tw, TruncateToInt32(h * tw / w)};
        if (th != 0) return {TruncateToInt32(w * th / h), th};
        return {width, height};
    }
    if (settings.byPercent) {
        const double factor = settings.scaleFactor;
        // With the float factor 0.89999998 from "90", a 1000-pixel side gives 899.99998, which
        // truncates to 899, not 900.
        return {TruncateToInt32(w * factor), TruncateToInt32(h * factor)};
    }
    return {width, height};
}

PixelPoint WatermarkPosition(std::int32_t width, std::int32_t height, std::int32_t markWidth,
                             std::int32_t markHeight, const std::string& position) {
    const double margin = 10;
    const double centreX = (static_cast<double>(width) - markWidth) / 2;
    // Example: width 800 and mark width 200 give centreX 300 and rightX 800 − 200 − 10 = 590.
    const double centreY = (static_cast<double>(height) - markHeight) / 2;
    const double rightX = static_cast<double>(width) - markWidth - margin;
    const double bottomY = static_cast<double>(height) - markHeight - margin;
    // These defaults place the mark at the top left; "左上" has an empty branch and so keeps them,
    // as does any unknown or empty position text.
    double x = margin;
    double y = margin;
    if (position == "顶边") {
        x = centreX;
    } else if (position == "底边") {
        x = centreX;
        y = bottomY;
    } else if (position == "居中") {
        x = centreX;
        y = centreY;
    } else if (position == "左上") {
    } else if (position == "右上") {
        x = rightX;
    } else if (position == "左下") {
        y = bottomY;
    } else if (position == "右下") {
        x = rightX;
        y = bottomY;
    }
    return {TruncateToInt32(x), TruncateToInt32(y)};
}

std::string OutputPath(const std::string& outputFolder, const std::string& fileName,
                       const std::string& newExtension) {
    return outputFolder + OutputFileName(fileName, newExtension);
}

std::string OutputFileName(const std::string& fileName, const std::string& newExtension) {
    if (newExtension.empty()) return fileName;
    int lastDot = text::FindLast(fileName, ".");
    std::string stem = lastDot < 0 ? fileName + "." : text::Left(fileName, lastDot);
    return stem + newExtension;
}

OutputFolderPlan PlanOutputFolder(const std::string& typedFolder) {
    OutputFolderPlan plan;
    std::string folder = text::Trim(typedFolder);
    // Slashes become backslashes first, so doubled slashes also collapse; three backslashes in a
    // row still leave two after this single pass, and the empty part between them is dropped by
    // the split loop.
    folder = text::ReplaceAll(folder, "/", "\\");
    folder = text::ReplaceAll(folder, "\\\\", "\\");
    plan.folder = folder;
    if (folder.empty()) {
        plan.result = OutputFolderResult::kEmpty;
        return plan;
    }
    // A text ending in half a character is no path: the backslash put after it would become
    // that character's trail byte. A text opening with a backslash has no drive even when ":"
    // follows it ("/:/x"): its blank first part would be skipped and a later one taken for the
    // drive.
    if (folder.size() < 2 || folder[1] != ':' || folder[0] == '\\' ||
        text::EndsWithLoneLeadByte(folder)) {
        plan.result = OutputFolderResult::kInvalid;
        return plan;
    }
    std::string built;
    bool first = true;
    for (const std::string& part : text::Split(folder, "\\")) {
        // A blank part is skipped, but a kept part is appended untrimmed, so spaces inside a
        // folder name survive.
        if (text::Trim(part).empty()) continue;
        if (first) {
            // The first kept part is the drive text, because the checks above guarantee the text
            // opens with a character and ":". It is never itself added to foldersToCreate; each
            // later part extends built and records that prefix.
            built = part;
            first = false;
            continue;
        }
        built += "\\" + part;
        plan.foldersToCreate.push_back(built);
    }
    plan.folder = built;
    plan.result = OutputFolderResult::kReady;
    return plan;
}

OutputFolderPlan PrepareOutputFolderText(const std::string& typedFolder) {
    OutputFolderPlan plan = PlanOutputFolder(typedFolder);
    // Only a ready plan gets the backslash; empty and invalid plans keep the normalised text
    // without it.
    if (plan.result == OutputFolderResult::kReady) plan.folder += "\\";
    return plan;
}
