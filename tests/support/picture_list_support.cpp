/*
 * Drives the picture list view the way a user or the shell would. It sends drag-and-drop blocks of
 * paths as WM_DROPFILES and reads the list back as rows of file name, folder and icon. It also
 * sets the selection, posts mouse presses at a row's label, and pumps messages until a condition
 * holds or time runs out. Two further helpers write single-colour pictures and copy a window's
 * client area into a pixel vector.
 */
#include "imaging/gdi_handles.h"
#include "tests/support/picture_list_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

#include "forms/runtime/form.h"
#include "imaging/canvas.h"

namespace testing_support {

namespace {

// Converts from code page 936 in two calls, the first one only measuring. Empty or unconvertible
// text gives length 0 and so an empty string.
std::wstring Wide(const std::string& gbk) {
    int length = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0) {
        MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], length);
    }
    return wide;
}

template <typename Char>
HGLOBAL BlockOf(const std::vector<std::basic_string<Char>>& paths, bool wide) {
    // The block is a DROPFILES header followed by each path with its NUL, plus one more NUL that
    // ends the list. For the paths "a" and "bc", characters is 1 + 2 + 3 = 6, multiplied by the
    // character size.
    std::size_t characters = 1;  // the final NUL
    for (const auto& path : paths) characters += path.size() + 1;
    const std::size_t size = sizeof(DROPFILES) + characters * sizeof(Char);
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (block == nullptr) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = wide ? TRUE : FALSE;
    auto* text = reinterpret_cast<Char*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const auto& path : paths) {
        std::memcpy(text, path.data(), path.size() * sizeof(Char));
        text += path.size() + 1;  // GHND zeroed the separators and the final NUL
    }
    GlobalUnlock(block);
    return block;
}

}  // namespace

HGLOBAL MakeDropBlock(const std::vector<std::string>& paths, bool wide) {
    if (!wide) return BlockOf(paths, false);
    std::vector<std::wstring> widePaths;
    for (const std::string& path : paths) widePaths.push_back(Wide(path));
    return BlockOf(widePaths, true);
}

void DropFiles(HWND window, const std::vector<std::string>& paths, bool wide) {
    HGLOBAL block = MakeDropBlock(paths, wide);
    ASSERT_NE(nullptr, block);
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

std::ostream& operator<<(std::ostream& out, const ListRow& row) {
    return out << "{\"" << row.fileName << "\", \"" << row.folder << "\", icon " << row.icon << "}";
}

std::vector<ListRow> RowsOf(HWND listView) {
    std::vector<ListRow> rows;
    const int count = static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        ListRow seen;
        for (int column = 0; column < 2; ++column) {
            // Each cell is read into a 4096-character buffer, and longer text comes back cut to
            // fit.
            std::vector<char> text(4096, '\0');
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = text.data();
            item.cchTextMax = static_cast<int>(text.size());
            SendMessageA(listView, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
            (column == 0 ? seen.fileName : seen.folder) = text.data();
        }
        LVITEMA item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        // The image index is asked for separately, with LVIF_IMAGE on the item itself, because the
        // text reads above do not return it.
        SendMessageA(listView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        seen.icon = item.iImage;
        rows.push_back(seen);
    }
    return rows;
}

void SelectRows(HWND listView, const std::vector<int>& rows) {
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    none.state = 0;
    // Index -1 applies the state to every item, so all rows are deselected before the chosen ones
    // are selected.
    SendMessageA(listView, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
        LVITEMA chosen{};
        chosen.stateMask = LVIS_SELECTED;
        chosen.state = LVIS_SELECTED;
        SendMessageA(listView, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&chosen));
    }
}

void PressAt(HWND listView, int x, int y) {
    // The messages are posted, not sent, so the press happens only when messages are next pumped,
    // for example inside WaitFor. The up message carries no button flag because the button has
    // been released.
    PostMessageA(listView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(listView, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void PressRow(HWND listView, int row) {
    RECT bounds{};
    // LVM_GETITEMRECT takes the wanted part of the item in left. The press goes to the centre of
    // the label, so left 10, right 50, top 20 and bottom 36 give the point (30, 28).
    bounds.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(listView, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&bounds)))
        << "row " << row << " has no place";
    PressAt(listView, (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
}

bool WaitFor(const std::function<bool()>& done, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        // Messages run before each check so that done sees their effects. The deadline is tested
        // only after a check, so even 0 milliseconds gets one try; between tries the loop waits up
        // to 10 ms or until input arrives.
        forms::ProcessPendingMessages();
        if (done()) return true;
        if (GetTickCount64() > deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool WriteSolidPicture(const std::string& path, int width, int height, COLORREF colour) {
    Canvas canvas;
    return canvas.CreateBlank(width, height, colour) && canvas.SaveToFile(path) == 0;
}

std::vector<DWORD> ClientPixels(HWND window, int& width, int& height) {
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row, so pixel (x, y) is at index y * width + x.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const WindowDc windowDc(window);
    const OwnedDc memoryDc(CreateCompatibleDC(windowDc.get()));
    const GdiBitmap section(
        CreateDIBSection(windowDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<DWORD> pixels;
    if (section && bits != nullptr) {
        const ObjectSelection selected(memoryDc.get(), section.get());
        BitBlt(memoryDc.get(), 0, 0, width, height, windowDc.get(), 0, 0, SRCCOPY);
        GdiFlush();
        const DWORD* start = static_cast<const DWORD*>(bits);
        pixels.assign(start, start + static_cast<std::size_t>(width) * height);
        // Dropping the top byte leaves each pixel as 0x00RRGGBB, which is the DIB order rather
        // than COLORREF's 0x00BBGGRR.
        for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
    }
    return pixels;
}

}  // namespace testing_support
