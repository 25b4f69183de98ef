/*
 * Maps picture paths and sizes to what the picture list shows: an icon index per extension, a row
 * of file name and folder, the drop filter, and a preview size centred in the preview box.
 */
#include "picturelist/list_rules.h"

#include "base/path_rules.h"
#include "convert/run_rules.h"
#include "base/text.h"

// Exact comparison: PictureListRowForPath passes the extension unlowered, so "PNG", "jpeg" or
// "tif" all get 0, the any-file icon.
int PictureIconIndex(const std::string& extension) {
    if (extension == "bmp") return 1;
    if (extension == "jpg") return 2;
    if (extension == "gif") return 3;
    if (extension == "tiff") return 4;
    if (extension == "png") return 5;
    return 0;
}

std::string ExtensionIconPattern(const std::string& extension) {
    return (!extension.empty() && extension[0] == '.' ? "*" : "*.") + extension;
}

bool AcceptsDroppedPath(const std::string& path) {
    std::string extension = text::LowerAscii(ExtensionOfPath(path));
    if (extension.empty()) return false;
    // A substring search in the type list, so an extension is accepted whenever it appears
    // anywhere inside that text.
    return std::string(kDroppedPictureTypes).find(extension) != std::string::npos;
}

PictureListRow PictureListRowForPath(const std::string& path) {
    FolderAndFileName parts = SplitFolderAndFileName(path);
    return {parts.fileName, parts.folder, PictureIconIndex(ExtensionOfPath(path))};
}

// Shrinks by width first, then by height, truncating, and never enlarges. Example: twice the box
// width at the box height becomes box width by half box height, with x 0 and y a quarter of the
// box height.
PreviewPlacement FitPreview(std::int32_t width, std::int32_t height) {
    double w = width;
    double h = height;
    if (w > kPreviewBoxWidth) {
        h = TruncateToInt32(h * kPreviewBoxWidth / w);
        w = kPreviewBoxWidth;
    }
    if (h > kPreviewBoxHeight) {
        w = TruncateToInt32(w * kPreviewBoxHeight / h);
        h = kPreviewBoxHeight;
    }
    PreviewPlacement placement;
    placement.width = static_cast<std::int32_t>(w);
    placement.height = static_cast<std::int32_t>(h);
    placement.x = TruncateToInt32((kPreviewBoxWidth - w) / 2);
    placement.y = TruncateToInt32((kPreviewBoxHeight - h) / 2);
    return placement;
}

std::string PictureSizeLabel(std::int32_t width, std::int32_t height) {
    return text::Decimal(width) + "x" + text::Decimal(height);
}
