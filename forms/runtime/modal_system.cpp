// The modal seam's Windows side: the real message box, common dialogs, folder browser and
// CreateProcessA.
#include <windows.h>
#include <commdlg.h>
#include <cderr.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>

#include "base/kernel_handle.h"
#include "forms/runtime/dialog_text.h"
#include "forms/runtime/modal.h"

namespace forms {
namespace {

// The answer buffer of the open-file dialog starts room for a few thousand names and grows when
// the dialog says the choice did not fit (the dialog is then shown again).
constexpr DWORD kFirstFileBuffer = 256 * 1024;
// The growth stops here: from 256 KiB the size goes to 1 MiB, then 4 MiB, then 16 MiB, and a
// choice that still does not fit at 16 MiB gives an empty answer.
constexpr DWORD kLargestFileBuffer = 16 * 1024 * 1024;

// The seam that shows the real system dialogs; SystemModalSeam hands out its one instance, and
// Modal uses it whenever no other seam is set.
class SystemSeam final : public ModalSeam {
  public:
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& title,
                       UINT type) override {
        return MessageBoxA(owner, text.c_str(), title.c_str(), type);
    }

    std::vector<std::string> ChooseFilesToOpen(const OpenFileRequest& request) override {
        std::string filter = DialogFilter(request.filter);
        // Each pass shows the dialog once; std::min caps the size, so the last try uses exactly
        // kLargestFileBuffer.
        for (DWORD size = kFirstFileBuffer;; size = std::min(kLargestFileBuffer, size * 4)) {
            // Two bytes beyond nMaxFile stay zero, so the answer still ends in a double terminator
            // even when the dialog fills all it was allowed.
            std::vector<char> answer(static_cast<std::size_t>(size) + 2, '\0');
            OPENFILENAMEA dialog{};
            dialog.lStructSize = sizeof(dialog);
            dialog.hwndOwner = request.owner;
            dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
            // The dialog counts filters from 1, so any index below 1 becomes the first filter.
            dialog.nFilterIndex = static_cast<DWORD>(std::max(1, request.filterIndex));
            dialog.lpstrFile = answer.data();
            dialog.nMaxFile = size;
            dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
            dialog.Flags =
                request.flags | OFN_EXPLORER | (request.multiSelect ? OFN_ALLOWMULTISELECT : 0);
            if (GetOpenFileNameA(&dialog)) return ChosenFiles(answer.data(), answer.size());
            // Cancelling leaves no extended error, so only a too-small buffer below the cap leads
            // to a retry; every other failure returns no files.
            if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL || size >= kLargestFileBuffer)
                return {};
        }
    }

    std::optional<COLORREF> ChooseColour(HWND owner, COLORREF initial) override {
        // The dialog's custom colours are kept for the rest of the run.
        static COLORREF custom[16] = {
            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
        CHOOSECOLORA dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = owner;
        // Only the low three bytes carry the colour; the top byte is cleared going in and coming
        // out.
        dialog.rgbResult = initial & 0x00FFFFFF;
        dialog.lpCustColors = custom;
        dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
        // A cancelled dialog gives no colour.
        if (!ChooseColorA(&dialog)) return std::nullopt;
        return dialog.rgbResult & 0x00FFFFFF;
    }

    std::optional<std::string> BrowseForFolder(const FolderRequest& request) override {
        // The folder browser needs OLE on this thread; the runtime started it, this keeps the
        // count balanced when it did not.
        HRESULT ole = OleInitialize(nullptr);
        char display[MAX_PATH] = {};
        BROWSEINFOA browse{};
        browse.hwndOwner = request.owner;
        browse.pszDisplayName = display;
        browse.lpszTitle = request.title.empty() ? nullptr : request.title.c_str();
        browse.ulFlags = request.flags;
        std::optional<std::string> chosen;
        if (LPITEMIDLIST item = SHBrowseForFolderA(&browse)) {
            char path[MAX_PATH] = {};
            // The path stays unset when the chosen item has no file-system path.
            if (SHGetPathFromIDListA(item, path)) chosen = std::string(path);
            // The item list comes from the shell's task allocator and is freed here whether or not
            // a path came out of it.
            CoTaskMemFree(item);
        }
        // OleInitialize also succeeds, with S_FALSE, when OLE already runs on the thread, and that
        // success needs a matching OleUninitialize too; a failed start is not undone.
        if (SUCCEEDED(ole)) OleUninitialize();
        return chosen;
    }

    bool StartProcess(const std::string& commandLine) override {
        if (commandLine.empty()) return false;
        // CreateProcessA may write into its command line, so it gets a writable, NUL-terminated
        // copy rather than the string's own buffer.
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process)) {
            return false;
        }
        // Both handles go into owners at once; only the process handle is needed for the wait.
        const KernelHandle thread(process.hThread);
        const KernelHandle started(process.hProcess);
        // Waits at most a second for the new program to become ready for input; the result is
        // ignored, so a created process counts as success either way.
        WaitForInputIdle(started.get(), 1000);
        return true;
    }
};

// Null means the system seam, and SetModalSeam(nullptr) goes back to it.
ModalSeam* g_seam = nullptr;

}  // namespace

ModalSeam& SystemModalSeam() {
    static SystemSeam seam;
    return seam;
}

ModalSeam& Modal() { return g_seam != nullptr ? *g_seam : SystemModalSeam(); }

void SetModalSeam(ModalSeam* seam) { g_seam = seam; }

}  // namespace forms
