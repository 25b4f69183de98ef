// The keyboard focus in a form window: Tab and Shift+Tab move it in declaration order (a radio
// group is one stop), the first control takes it when the window shows, and the focused control
// is kept across deactivation, as dialogs do.
#include <windows.h>

#include "forms/runtime/form.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

using detail::ControlState;

namespace {

bool Focusable(const ControlState& s, HWND form) {
    if (s.hwnd == nullptr) return false;
    if ((GetWindowLongA(s.hwnd, GWL_STYLE) & WS_TABSTOP) == 0) return false;
    return IsWindowVisible(s.hwnd) && detail::AncestorsEnabled(s.hwnd, form);
}

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

namespace detail {

bool AncestorsEnabled(HWND control, HWND form) {
    for (HWND h = control; h != nullptr && h != form; h = GetParent(h)) {
        if (!IsWindowEnabled(h)) return false;
    }
    return true;
}

bool PreTranslate(MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    Window::Impl* form = FormOf(GetAncestor(message.hwnd, GA_ROOT));
    if (form == nullptr) return false;
    LRESULT wants =
        SendMessageA(message.hwnd, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&message));
    if ((wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) return false;
    form->MoveFocus(message.hwnd, GetKeyState(VK_SHIFT) < 0);
    return true;
}

}  // namespace detail

// A radio group is one stop: its checked button, or its first one when none is checked.
bool Window::Impl::IsTabStop(const ControlState& s) const {
    if (!Focusable(s, hwnd)) return false;
    if (s.desc->kind != ControlKind::RadioButton) return true;
    if (IsChecked(s.hwnd)) return true;
    for (auto& other : controls) {
        if (other->radioGroup != s.radioGroup || !Focusable(*other, hwnd)) continue;
        if (IsChecked(other->hwnd)) return false;
    }
    for (auto& other : controls) {
        if (other->radioGroup == s.radioGroup && Focusable(*other, hwnd)) return other.get() == &s;
    }
    return false;
}

void Window::Impl::MoveFocus(HWND from, bool backwards) {
    int count = static_cast<int>(controls.size());
    if (count == 0) return;
    int current = -1;
    for (int i = 0; i < count; ++i) {
        HWND h = controls[i]->hwnd;
        if (h != nullptr && from != nullptr && (h == from || IsChild(h, from))) current = i;
    }
    int step = backwards ? -1 : 1;
    int start = current >= 0 ? current : (backwards ? 0 : count - 1);
    for (int n = 1; n <= count; ++n) {
        int i = ((start + step * n) % count + count) % count;
        ControlState& candidate = *controls[i];
        if (!IsTabStop(candidate)) continue;
        SetFocus(candidate.hwnd);
        if (candidate.desc->kind == ControlKind::Edit)
            SendMessageA(candidate.hwnd, EM_SETSEL, 0, -1);
        return;
    }
}

void Window::Impl::FocusFirstControl() {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd, focus)) return;  // the created handler chose already
    MoveFocus(nullptr, false);
}

void Window::Impl::SaveFocus() {
    HWND focus = GetFocus();
    savedFocus = focus != nullptr && IsChild(hwnd, focus) ? focus : nullptr;
}

bool Window::Impl::RestoreFocus() {
    if (savedFocus == nullptr || !IsWindow(savedFocus) || !IsChild(hwnd, savedFocus) ||
        !IsWindowVisible(savedFocus) || !detail::AncestorsEnabled(savedFocus, hwnd))
        return false;
    SetFocus(savedFocus);
    return true;
}

}  // namespace forms
