/*
 * Keeps the main window's picture list in step with the buttons, the Delete key, dropped files and
 * the open-file dialog. Every entry point looks the list view up by name in the main window and
 * then adds or deletes rows through the forms control. Rows are built from a path by
 * PictureListRowForPath. The list is shown when an add leaves it holding rows and hidden when a
 * removal empties it. A left-button press on the list is handed to the preview together with the
 * canvas source given at binding.
 */
#include "picturelist/picture_list.h"

#include <commdlg.h>

#include "picturelist/list_rules.h"
#include "picturelist/preview.h"

namespace {

constexpr int kDeleteKey = 46;  // VK_DELETE, whatever modifier keys are held

// A fresh control for the list view, looked up by its form name on every call.
forms::Control PictureList(forms::Window& mainWindow) { return mainWindow[kPictureListName]; }

// Only ever shows the list. A drop that adds nothing leaves the visibility as it was.
void ShowWhenHoldingRows(const forms::Control& list) {
    if (list.RowCount() > 0) list.SetVisible(true);
}

}  // namespace

void AddPictureToList(const forms::Control& list, const std::string& path) {
    const PictureListRow row = PictureListRowForPath(path);
    // Inserting at the current row count appends. A negative index means no row was made, and then
    // the folder cell is not written.
    const int index = list.InsertRow(list.RowCount(), row.fileName, row.iconIndex);
    // The preview rebuilds the full path as column 1 followed by column 0, so the folder text must
    // end with its separator.
    if (index >= 0) list.SetCellText(index, 1, row.folder);
}

void HandleDroppedFiles(forms::Window& mainWindow, const std::vector<std::string>& paths) {
    forms::Control list = PictureList(mainWindow);
    for (const std::string& path : paths) {
        if (AcceptsDroppedPath(path)) AddPictureToList(list, path);
    }
    ShowWhenHoldingRows(list);
}

void RemoveSelectedPictures(forms::Window& mainWindow) {
    forms::Control list = PictureList(mainWindow);
    // The selection is read once, before any deletion changes the row indices.
    const std::vector<int> selected = list.SelectedRows();
    // From the last to the first, so each index still names the row that was selected.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) list.DeleteRow(*row);
    // The list is hidden only when nothing is left. A partial removal keeps it on view.
    if (list.RowCount() == 0) list.SetVisible(false);
}

void ClearPictureList(forms::Window& mainWindow) {
    forms::Control list = PictureList(mainWindow);
    list.DeleteAllRows();
    list.SetVisible(false);
}

forms::OpenFileRequest AddPicturesRequest(HWND owner) {
    forms::OpenFileRequest request;
    request.owner = owner;
    request.title = "选择要转换的图片";
    request.filter = "图片文件(*.jpg;*.bmp;*.gif;*.png)|*.jpg;*.bmp;*.gif;*.png|所有文件(*.*)|*.*";
    // The filter is split into description and pattern pairs at '|', and index 1 picks the first
    // pair: the picture types.
    request.filterIndex = 1;
    request.multiSelect = true;
    // Only existing files in existing folders can be chosen, and the read-only check box is not
    // offered.
    request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return request;
}

void AddPicturesFromDialog(forms::Window& mainWindow) {
    const std::vector<std::string> paths =
        forms::Modal().ChooseFilesToOpen(AddPicturesRequest(mainWindow.Hwnd()));
    forms::Control list = PictureList(mainWindow);
    // A cancelled dialog gives no paths and leaves visibility untouched.
    if (!paths.empty() && !list.Visible()) list.SetVisible(true);
    // The dialog's filter is the only test: any file chosen under "所有文件(*.*)" is listed.
    for (const std::string& path : paths) AddPictureToList(list, path);
}

void BindPictureList(forms::Window& mainWindow, PreviewCanvasSource previewCanvas) {
    // The handlers keep this pointer, so mainWindow must outlive every binding made here.
    forms::Window* window = &mainWindow;
    mainWindow.OnClick("按钮_添加图片", [window] { AddPicturesFromDialog(*window); });
    mainWindow.OnClick("按钮_删除图片", [window] { RemoveSelectedPictures(*window); });
    mainWindow.OnClick("按钮_清空图片", [window] { ClearPictureList(*window); });
    mainWindow.OnKeyPressed(kPictureListName, [window](int virtualKey) {
        if (virtualKey == kDeleteKey) RemoveSelectedPictures(*window);
    });
    // The lambda holds its own copy of the canvas source, which is called only when a preview
    // draws or paints.
    mainWindow.OnLeftMouseDown(kPictureListName, [window, previewCanvas](int x, int y) {
        PreviewPictureAt(*window, x, y, previewCanvas);
    });
}
