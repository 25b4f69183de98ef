// Owners of classic GDI handles, for the whole program (imaging, the form runtime, the windows): a
// GDI object (font, bitmap, brush, region), an icon, a memory or display DC, a window's DC, an
// object selected into a DC, a paint cycle. Each frees or restores what it holds when it is reset
// or destroyed; copying is refused. The handle owners are UniqueHandle's typedefs with its verbs;
// the window's DC, the selection and the paint cycle need a second value, so they are small
// classes of their own with the same verbs.
#pragma once

#include <windows.h>

#include <utility>

#include "base/unique_handle.h"

// A GDI object (HFONT, HBITMAP, ...), deleted with DeleteObject.
template <typename Handle>
using GdiObject = UniqueHandle<Handle, &DeleteObject>;

using GdiFont = GdiObject<HFONT>;
using GdiBitmap = GdiObject<HBITMAP>;
using GdiBrush = GdiObject<HBRUSH>;
using GdiRegion = GdiObject<HRGN>;

// An icon, destroyed with DestroyIcon.
using GdiIcon = UniqueHandle<HICON, &DestroyIcon>;

// A DC made by CreateCompatibleDC or CreateDCA, deleted with DeleteDC.
using OwnedDc = UniqueHandle<HDC, &DeleteDC>;

// The DC of a window's client area or of the whole window with its frame (or of the screen, for
// no window), handed back with ReleaseDC.
class WindowDc {
  public:
    enum Area { kClientArea, kWholeWindow };

    explicit WindowDc(HWND window, Area area = kClientArea)
        : window_(window), dc_(area == kWholeWindow ? ::GetWindowDC(window) : ::GetDC(window)) {}
    ~WindowDc() { reset(); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    // Hands the DC back now.
    void reset() {
        if (dc_ != nullptr) ReleaseDC(window_, std::exchange(dc_, nullptr));
    }

  private:
    HWND window_;
    HDC dc_;
};

// An object selected into a DC; the object it replaced is selected back on reset or destruction.
class ObjectSelection {
  public:
    ObjectSelection() = default;
    ObjectSelection(HDC dc, HGDIOBJ object) { Select(dc, object); }
    ~ObjectSelection() { reset(); }
    ObjectSelection(const ObjectSelection&) = delete;
    ObjectSelection& operator=(const ObjectSelection&) = delete;

    // Selects `object` into `dc` (restoring any earlier selection first). False when GDI refused.
    bool Select(HDC dc, HGDIOBJ object) {
        reset();
        if (dc == nullptr || object == nullptr) return false;
        HGDIOBJ previous = SelectObject(dc, object);
        if (previous == nullptr || previous == HGDI_ERROR) return false;
        dc_ = dc;
        previous_ = previous;
        return true;
    }
    // Selects the earlier object back now.
    void reset() {
        if (dc_ != nullptr) SelectObject(dc_, previous_);
        dc_ = nullptr;
        previous_ = nullptr;
    }
    // Gives up restoring and returns the earlier object, which the caller selects back.
    HGDIOBJ release() {
        dc_ = nullptr;
        return std::exchange(previous_, nullptr);
    }
    // The object the selection replaced.
    HGDIOBJ get() const { return previous_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// One paint cycle of a window: BeginPaint now, EndPaint on destruction.
class PaintCycle {
  public:
    explicit PaintCycle(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
    ~PaintCycle() { EndPaint(window_, &paint_); }
    PaintCycle(const PaintCycle&) = delete;
    PaintCycle& operator=(const PaintCycle&) = delete;

    // The paint DC.
    HDC get() const { return dc_; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};
