// The file questions of converting a picture: whether an output would replace its source, whether
// an older output is protected, and the full form of a path. Safe on any thread.
#pragma once

#include <string>

// The absolute form of a path (GetFullPathNameA); the path itself when that fails.
std::string FullPath(const std::string& path);

// A folder in the form two names of it compare equal in: absolute, letter case folded.
std::string FolderKey(const std::string& folder);

// Whether writing `outputPath` would replace the file at `sourcePath`: the same name as Windows
// compares names, or another name of the same existing file (a short name, a link).
bool NamesTheSourceFile(const std::string& sourcePath, const std::string& outputPath);

// An existing file marked read-only. Windows refuses to replace one; the run keeps it as well
// where the mark is not enforced (an administrator's session), so a picture the user protected
// is never written over.
bool IsReadOnlyFile(const std::string& path);
