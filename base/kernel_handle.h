// The owner of a kernel object handle (an event, a thread, a process, a file): closed with
// CloseHandle when reset or destroyed; copying is refused, moving hands it over.
#pragma once

#include <windows.h>

#include <utility>

class KernelHandle {
  public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : handle_(Usable(handle) ? handle : nullptr) {}
    ~KernelHandle() { Reset(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    KernelHandle(KernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr && handle_ != handle) CloseHandle(handle_);
        handle_ = Usable(handle) ? handle : nullptr;
    }

  private:
    // Some calls report failure with null, others with INVALID_HANDLE_VALUE: both hold nothing.
    static bool Usable(HANDLE handle) {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }

    HANDLE handle_ = nullptr;
};
