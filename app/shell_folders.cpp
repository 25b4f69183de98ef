/*
 * Finds the program's directory and a set of special folders chosen by number. Selectors 9, 10 and
 * 11 ask the system for its system, Windows and temporary directories. The selectors named in
 * ShellFolderValueName are read as text from the current user's Shell Folders registry key. Any
 * other selector, or a failed registry read, falls back to the program's directory. That directory
 * comes from the running executable's path unless a test has set an override, and
 * SpecialFolderPath always ends its result with a backslash.
 */
#include "app/shell_folders.h"

#include <windows.h>

#include <vector>

#include "base/kernel_handle.h"
#include "base/path_rules.h"

const char* const kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

namespace {

// A function-local static, so the override exists before its first use; an empty optional means
// there is no override.
std::optional<std::string>& ProgramDirectoryOverride() {
    static std::optional<std::string> directory;
    return directory;
}

// The full path of the running executable, however long it is.
std::string ModuleFileName() {
    // GetModuleFileNameA fills the whole buffer when it cuts a path short, so only a length below
    // the size proves the path is whole. A 300-character path fails in 260 and fits once the
    // buffer doubles to 520. A return of 0 means the call failed and gives an empty text.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

const char* ShellFolderValueName(std::int32_t selector) {
    switch (selector) {
        case 1:
            return "Personal";
        case 2:
            return "Favorites";
        case 3:
            return "Desktop";
        case 4:
            return "Fonts";
        case 5:
            return "Start Menu";
        case 6:
            return "Programs";
        case 7:
            return "Startup";
        case 8:
            return "AppData";
        case 12:
            return "SendTo";
        default:
            return nullptr;
    }
}

std::string ExpandEnvironment(const std::string& value) {
    // The first call only asks for the size, terminator included. On any failure the unexpanded
    // text is kept.
    DWORD needed = ExpandEnvironmentStringsA(value.c_str(), nullptr, 0);
    if (needed == 0) return value;
    std::vector<char> buffer(needed + 1);
    DWORD written = ExpandEnvironmentStringsA(value.c_str(), buffer.data(), needed + 1);
    if (written == 0 || written > needed + 1) return value;
    return std::string(buffer.data());
}

// A text value under HKCU "Shell Folders"; nothing when the key or value is missing or is no text.
std::optional<std::string> ReadShellFolder(const char* valueName) {
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::optional<std::string> result;
    DWORD type = 0;
    DWORD size = 0;
    // The first query learns the type and size. A value that grows between the queries gives
    // ERROR_MORE_DATA, and the loop retries with the new size. The extra byte keeps a zero after
    // the data.
    LONG status = RegQueryValueExA(key.get(), valueName, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<char> data;
        do {
            data.assign(size + 1, '\0');
            status = RegQueryValueExA(key.get(), valueName, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &size);
        } while (status == ERROR_MORE_DATA);
        if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // Stored text need not end in a zero byte; it ends at the first one if it does.
            std::string value(data.data(), strnlen(data.data(), size));
            result = type == REG_EXPAND_SZ ? ExpandEnvironment(value) : value;
        }
    }
    return result;
}

std::string WithoutTrailingSpaces(std::string path) {
    // A GBK trail byte is never below 0x40, so a space at the end is always a space.
    while (!path.empty() && path.back() == ' ') path.pop_back();
    return path;
}

// Asks one of the system's directory functions; the buffer grows when the answer is longer.
template <typename Query>
std::string AskSystemDirectory(Query query) {
    // On a short buffer these functions return the size they need, terminator included, so one
    // retry at that size is enough. A second shortfall gives an empty text.
    std::vector<char> buffer(255);
    UINT length = query(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length >= buffer.size()) {
        buffer.assign(length + 1, '\0');
        length = query(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length >= buffer.size()) return std::string();
    }
    return std::string(buffer.data(), length);
}

std::string SpecialFolder(std::int32_t selector) {
    switch (selector) {
        case 9:
            return WithoutTrailingSpaces(
                AskSystemDirectory([](char* b, UINT n) { return GetSystemDirectoryA(b, n); }));
        case 10:
            return WithoutTrailingSpaces(
                AskSystemDirectory([](char* b, UINT n) { return GetWindowsDirectoryA(b, n); }));
        case 11:
            // The temporary path is not trimmed. GetTempPathA takes its arguments in the other
            // order, which the lambda adapts.
            return AskSystemDirectory(
                [](char* b, UINT n) { return static_cast<UINT>(GetTempPathA(n, b)); });
        default:
            break;
    }
    const char* valueName = ShellFolderValueName(selector);
    if (valueName) {
        if (std::optional<std::string> folder = ReadShellFolder(valueName)) return *folder;
    }
    return ProgramDirectory();
}

}  // namespace

std::string ProgramDirectory() {
    if (ProgramDirectoryOverride()) {
        std::string directory = *ProgramDirectoryOverride();
        return WithTrailingBackslash(directory);
    }
    // Only the folder part of the executable's path is kept, without the file name.
    std::string directory = SplitFolderAndFileName(ModuleFileName()).folder;
    return WithTrailingBackslash(directory);
}

void OverrideProgramDirectoryForTests(std::optional<std::string> directory) {
    ProgramDirectoryOverride() = std::move(directory);
}

std::string SpecialFolderPath(std::int32_t selector, bool useSpecialFolder) {
    // Without useSpecialFolder the selector is ignored.
    std::string folder = useSpecialFolder ? SpecialFolder(selector) : ProgramDirectory();
    return WithTrailingBackslash(folder);
}
