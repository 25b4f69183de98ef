// The life of a form window: made and shown from its description, destroyed, made again; its
// controls found by form name; its placement on the screen (centred, minimised, maximised).
#include <windows.h>

#include <cstring>
#include <string>

#include "forms/runtime/form.h"
#include "forms/runtime/form_rules.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

using detail::ControlState;

namespace {

void ReportUnknownName(const char* name) {
    std::string message = "forms: no control named \"";
    message += name != nullptr ? name : "(null)";
    message += "\"\n";
    OutputDebugStringA(message.c_str());
    if (IsDebuggerPresent()) DebugBreak();
}

// The area a window of the form is centred on: its owner when that is on view, otherwise the
// work area of the screen; and the work area it must stay inside.
void CentringAreas(HWND owner, RECT* area, RECT* bounds) {
    HMONITOR monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info)) {
        *bounds = info.rcWork;
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, bounds, 0);
    }
    *area = *bounds;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, area);
}

}  // namespace

namespace detail {

POINT CentredPosition(HWND owner, int width, int height) {
    RECT area{}, bounds{};
    CentringAreas(owner, &area, &bounds);
    return POINT{CentredOrigin(width, {area.left, area.right - area.left},
                               {bounds.left, bounds.right - bounds.left}),
                 CentredOrigin(height, {area.top, area.bottom - area.top},
                               {bounds.top, bounds.bottom - bounds.top})};
}

}  // namespace detail

int Window::Impl::IndexOf(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < desc.controls.size(); ++i) {
        const char* candidate = desc.controls[i].name;
        if (candidate != nullptr && std::strcmp(candidate, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

ControlState* Window::Impl::State(const char* name) {
    int index = IndexOf(name);
    if (index < 0) {
        ReportUnknownName(name);
        return nullptr;
    }
    return controls[index].get();
}

void Window::Impl::ReleasePictures() {
    for (auto& state : controls) {
        if (state->hwnd != nullptr && state->desc->kind == ControlKind::PictureBox) {
            KillTimer(state->hwnd, detail::kAnimationTimer);
        }
        state->picture.reset();
        state->buttonNormal.reset();
        state->buttonHover.reset();
        state->buttonPressed.reset();
        state->buttonDisabled.reset();
    }
    background.reset();
}

Window::Window(const FormDesc& desc) : desc_(desc), impl_(std::make_unique<Impl>(this, desc)) {
    detail::RegisterLiveWindow(impl_.get());
}

Window::~Window() {
    Destroy();
    impl_->ReleasePictures();
    detail::UnregisterLiveWindow(impl_.get());
}

bool Window::Create(HWND owner) {
    if (Exists()) return true;
    if (!impl_->CreateWindowFrame(owner)) return false;
    hwnd_ = impl_->hwnd;
    impl_->RenderBackdrop();
    impl_->CreateControls();
    impl_->ArrangeZOrder();
    impl_->StartTimers();
    impl_->RaiseCreated();
    if (!Exists()) return false;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    impl_->FocusFirstControl();
    return true;
}

void Window::Destroy() {
    if (Exists()) DestroyWindow(hwnd_);
}

Control Window::operator[](const char* name) {
    Control control = Find(name);
    if (!control) ReportUnknownName(name);
    return control;
}

Control Window::Find(const char* name) {
    int index = impl_->IndexOf(name);
    return index >= 0 ? Control(this, index) : Control();
}

int Window::DisplayState() const {
    if (!Exists()) return 0;
    if (IsIconic(hwnd_)) return 2;
    if (IsZoomed(hwnd_)) return 3;
    return 0;
}

void Window::SetDisplayState(int state) {
    if (!Exists()) return;
    switch (state) {
        case 1: {
            if (IsIconic(hwnd_) || IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
            RECT outer{};
            GetWindowRect(hwnd_, &outer);
            POINT at = detail::CentredPosition(GetWindow(hwnd_, GW_OWNER), outer.right - outer.left,
                                               outer.bottom - outer.top);
            SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case 2:
            ShowWindow(hwnd_, SW_MINIMIZE);
            break;
        case 3:
            ShowWindow(hwnd_, SW_MAXIMIZE);
            break;
        default:
            if (IsIconic(hwnd_) || IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
            break;
    }
}

}  // namespace forms
