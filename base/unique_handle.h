// The one owner of a native handle: a kernel object, a file, a registry key, a GDI object, a GDI+
// object, a COM interface, a GDI+ start-up token. Each kind is a typedef of UniqueHandle with its
// handle type, its close function and the values that mean "no handle".
//
// Every owner has the same verbs:
//   get()        the handle, still owned;
//   reset(h)     closes the held handle (unless it is `h` itself) and owns `h`; reset() closes;
//   release()    gives up ownership without closing and returns the handle;
//   put()        closes the held handle and gives its slot to a call that fills it;
//   bool         whether a handle is held.
// Owners move, never copy. A value that means "no handle" is never closed.
#pragma once

#include <type_traits>
#include <utility>

// The handle type's zero value (null) is the only "no handle".
struct NoneIsNull {
    template <typename Handle>
    static constexpr bool Is(Handle handle) noexcept {
        return handle == Handle{};
    }
};

template <typename Handle, auto Close, typename None = NoneIsNull>
class UniqueHandle {
  public:
    using HandleType = Handle;

    UniqueHandle() noexcept = default;
    // Owns `handle`; a "no handle" value is kept as null.
    explicit UniqueHandle(Handle handle) noexcept : handle_(Usable(handle)) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return !None::Is(handle_); }

    void reset(Handle handle = Handle{}) noexcept {
        const Handle old = std::exchange(handle_, Usable(handle));
        if (!None::Is(old) && old != handle_) Close(old);
    }
    Handle release() noexcept { return std::exchange(handle_, Handle{}); }
    Handle* put() noexcept {
        reset();
        return &handle_;
    }

    // Members of a held interface or structure, for handles that are pointers to one.
    template <typename H = Handle,
              typename = std::enable_if_t<std::is_class_v<std::remove_pointer_t<H>>>>
    H operator->() const noexcept {
        return handle_;
    }

  private:
    static Handle Usable(Handle handle) noexcept { return None::Is(handle) ? Handle{} : handle; }

    Handle handle_{};
};
