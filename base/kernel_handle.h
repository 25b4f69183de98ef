// Owners of kernel-side handles: kernel objects and files (CloseHandle), file searches
// (FindClose), registry keys (RegCloseKey) and global memory blocks (GlobalFree). The verbs are
// UniqueHandle's.
#pragma once

#include <windows.h>

#include "base/unique_handle.h"

// Some calls report failure with null, others with INVALID_HANDLE_VALUE: both hold nothing.
struct NoneIsNullOrInvalid {
    static bool Is(HANDLE handle) noexcept {
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    }
};

// An event, a thread, a process or a file.
using KernelHandle = UniqueHandle<HANDLE, &CloseHandle, NoneIsNullOrInvalid>;

// A search of FindFirstFile.
using FindHandle = UniqueHandle<HANDLE, &FindClose, NoneIsNullOrInvalid>;

// An open registry key.
using RegistryKey = UniqueHandle<HKEY, &RegCloseKey>;

// A block of global memory.
using GlobalMemory = UniqueHandle<HGLOBAL, &GlobalFree>;
