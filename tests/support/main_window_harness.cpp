/*
 * Implements the main-window test helpers. These are scratch folders under the temporary directory
 * that are deleted recursively, small file read and write helpers, and user-like clicks. There is
 * also a harness that points the program directory at a folder before making the main window, and
 * a guard that saves one Shell Folders registry value. The scratch folder, the harness and the
 * guard each undo their change in their destructor.
 */
#include "tests/support/main_window_harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/program_state.h"
#include "app/shell_folders.h"
#include "base/kernel_handle.h"

namespace testing_support {

namespace {

// Expects folder to end in a backslash, since names are appended to it directly. It empties
// subfolders first and clears attributes such as read-only that would make DeleteFileA fail; only
// then does it remove the folder itself.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA((folder + "*").c_str(), &found));
    if (search) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + "\\");
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search.get(), &found));
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    // The counter is shared by every ScratchFolder in the process, so two folders made in one run
    // get different names. The loop moves on to the next number whenever a name is already taken.
    static unsigned counter = 0;
    for (;;) {
        std::ostringstream name;
        name << temp << "tuconv-app-" << GetCurrentProcessId() << "-" << ++counter;
        if (CreateDirectoryA(name.str().c_str(), nullptr)) {
            path_ = name.str() + "\\";
            return;
        }
        // Any other error ends the attempt with path_ left empty, so the destructor removes
        // nothing.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot create a scratch folder " << name.str();
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) RemoveTree(path_);
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string rather than a failure.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SettingsFileIn(const ScratchFolder& folder) { return folder.File(kSettingsFileName); }

MainWindowHarness::MainWindowHarness(const std::string& programDirectory) {
    // The override must be set before the window is made, so the window reads its settings from
    // the given folder. Pending messages are then run, so creation has finished when the
    // constructor returns.
    OverrideProgramDirectoryForTests(programDirectory);
    main_ = std::make_unique<MainWindow>();
    created_ = main_->Create(/*quitOnDestroy=*/false);
    forms::ProcessPendingMessages();
}

MainWindowHarness::~MainWindowHarness() {
    // The window is destroyed and its messages are run before the override is cleared. Anything
    // done during destruction therefore still sees the same program directory.
    main_.reset();
    forms::ProcessPendingMessages();
    OverrideProgramDirectoryForTests(std::nullopt);
}

bool Clickable(forms::Window& window, const char* control) {
    HWND hwnd = window[control].Hwnd();
    // A missing control has no handle and counts as not clickable. IsWindowVisible also requires
    // every parent window to be visible.
    return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

void Click(forms::Window& window, const char* control) {
    ASSERT_TRUE(Clickable(window, control)) << control << " cannot be clicked: hidden or disabled";
    SendMessageA(window[control].Hwnd(), BM_CLICK, 0, 0);
    forms::ProcessPendingMessages();
}

ShellFolderValueGuard::ShellFolderValueGuard(const char* name) : name_(name) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      key_.put()) != ERROR_SUCCESS) {
        key_.reset();
        return;
    }
    DWORD size = 0;
    // The first query learns only the type and the size, and the second reads the bytes; the
    // resize keeps exactly the size reported. A value that does not exist leaves existed_ false,
    // so the destructor deletes whatever a test wrote.
    if (RegQueryValueExA(key_.get(), name_, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        data_.resize(size);
        existed_ = RegQueryValueExA(key_.get(), name_, nullptr, &type_, data_.data(), &size) ==
                   ERROR_SUCCESS;
        data_.resize(size);
    }
}

ShellFolderValueGuard::~ShellFolderValueGuard() {
    if (!key_) return;
    if (existed_) {
        RegSetValueExA(key_.get(), name_, 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
    } else {
        RegDeleteValueA(key_.get(), name_);
    }
}

void ShellFolderValueGuard::Delete() { RegDeleteValueA(key_.get(), name_); }

void ShellFolderValueGuard::Set(DWORD type, const std::string& text) {
    // The size counts the terminating NUL, which registry text values store.
    RegSetValueExA(key_.get(), name_, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

void ShellFolderValueGuard::SetNumber(DWORD value) {
    RegSetValueExA(key_.get(), name_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
}

}  // namespace testing_support
