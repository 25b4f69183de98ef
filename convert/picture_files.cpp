/*
 * Answers the file questions of a conversion through the ANSI Win32 calls. FullPath expands a
 * path, and FolderKey folds its case with FileNameKey. NamesTheSourceFile compares the full paths
 * by name first; only when the output exists does it compare volume serial and file index, which
 * catches another name of the same file. IsReadOnlyFile only reads attributes.
 */
#include "convert/picture_files.h"

#include <windows.h>

#include <optional>

#include "base/kernel_handle.h"
#include "base/path_rules.h"
#include "convert/output_names.h"

namespace {

// The identity of an existing file on its volume, when the file system gives one.
std::optional<BY_HANDLE_FILE_INFORMATION> FileIdentity(const std::string& path) {
    // An access of 0 with every share mode opens the file for its metadata only, so a file held
    // open elsewhere still answers; backup semantics lets a folder open too.
    const KernelHandle file(
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(file.get(), &info) != FALSE;
    // A zero file index counts as no identity, so such files never match by identity.
    if (!read || (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0)) return std::nullopt;
    return info;
}

}  // namespace

std::string FullPath(const std::string& path) {
    DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string full(needed, '\0');
    DWORD length = GetFullPathNameA(path.c_str(), needed, &full[0], nullptr);
    // A length at or above the size first asked for means the result did not fit, so the path is
    // kept as given.
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}

std::string FolderKey(const std::string& folder) { return FileNameKey(FullPath(folder)); }

bool NamesTheSourceFile(const std::string& sourcePath, const std::string& outputPath) {
    const std::string source = FullPath(sourcePath);
    const std::string output = FullPath(outputPath);
    if (IsSameFilePath(source, output)) return true;
    const auto outputId = FileIdentity(output);
    // A missing output cannot replace anything, so the source is never opened then.
    if (!outputId) return false;
    const auto sourceId = FileIdentity(source);
    return sourceId && sourceId->dwVolumeSerialNumber == outputId->dwVolumeSerialNumber &&
           sourceId->nFileIndexHigh == outputId->nFileIndexHigh &&
           sourceId->nFileIndexLow == outputId->nFileIndexLow;
}

bool IsReadOnlyFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
