// The window procedure of form windows: what the window answers itself (dragging a skinned
// window, its background, activation, its end), the notifications of its controls, which it turns
// into events, and the window's own events (files dropped on it, a request to close it).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "forms/runtime/form.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

using detail::ControlState;

namespace detail {

LRESULT CALLBACK FormProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* impl = static_cast<Window::Impl*>(create->lpCreateParams);
        if (impl != nullptr) {
            impl->hwnd = hwnd;
            AttachForm(hwnd, impl);
        }
    }
    Window::Impl* impl = FormOf(hwnd);
    if (impl == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        return impl->Procedure(message, wParam, lParam);
    } catch (...) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace detail

void Window::Impl::OnCommand(ControlState& state, int code) {
    switch (state.desc->kind) {
        case ControlKind::Button:
        case ControlKind::PictureButton:
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) RaiseClick(state.index);
            break;
        case ControlKind::RadioButton:
            if (code == BN_CLICKED) {
                CheckRadio(state.index);
                RaiseClick(state.index);
            }
            break;
        case ControlKind::ColourPicker:
            if (code == BN_CLICKED) ChooseColour(state);
            break;
        case ControlKind::ComboList:
            if (code == CBN_SELCHANGE) RaiseItemSelected(state.index);
            break;
        case ControlKind::ListBox:
            if (code == LBN_SELCHANGE) RaiseItemSelected(state.index);
            break;
        default:
            break;
    }
}

void Window::Impl::OnNotify(ControlState& state, const NMHDR& header) {
    if (state.desc->kind == ControlKind::ListView && header.code == LVN_KEYDOWN) {
        RaiseKeyPressed(state.index, reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
    }
}

bool Window::Impl::OnDrawItem(ControlState& state, const DRAWITEMSTRUCT& item) {
    if (state.desc->kind == ControlKind::PictureButton) {
        detail::DrawPictureButton(state, item);
        return true;
    }
    if (state.desc->kind == ControlKind::ColourPicker) {
        detail::DrawColourPicker(state, item);
        return true;
    }
    return false;
}

// Check boxes and radio buttons show what lies behind them (the window's picture).
HBRUSH Window::Impl::OnControlColour(ControlState& state, HDC dc) {
    ControlKind kind = state.desc->kind;
    if (kind != ControlKind::CheckBox && kind != ControlKind::RadioButton) return nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, state.textColour);
    return detail::BackdropBrush(state);
}

ControlState* Window::Impl::OwnControl(HWND child) {
    ControlState* state = detail::StateOf(child);
    return state != nullptr && state->form == this ? state : nullptr;
}

bool Window::Impl::HandleChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_COMMAND: {
            ControlState* state =
                lParam != 0 ? OwnControl(reinterpret_cast<HWND>(lParam)) : nullptr;
            if (state == nullptr) return false;
            OnCommand(*state, HIWORD(wParam));
            *result = 0;
            return true;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            ControlState* state = header != nullptr ? OwnControl(header->hwndFrom) : nullptr;
            if (state == nullptr) return false;
            OnNotify(*state, *header);
            *result = 0;
            return true;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            ControlState* state = item != nullptr ? OwnControl(item->hwndItem) : nullptr;
            if (state == nullptr || !OnDrawItem(*state, *item)) return false;
            *result = TRUE;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            ControlState* state = OwnControl(reinterpret_cast<HWND>(lParam));
            if (state == nullptr) return false;
            *result =
                reinterpret_cast<LRESULT>(OnControlColour(*state, reinterpret_cast<HDC>(wParam)));
            return *result != 0;
        }
        default:
            return false;
    }
}

void Window::Impl::PaintBackground(HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (backdrop) {
        OwnedDc source(CreateCompatibleDC(dc));
        ObjectSelection selected(source.get(), backdrop.get());
        BitBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
}

bool Window::Impl::OnTimerMessage(WPARAM id) {
    int index = static_cast<int>(id) - detail::kControlIdBase;
    if (index < 0 || index >= static_cast<int>(controls.size()) ||
        controls[index]->desc->kind != ControlKind::Timer)
        return false;
    RaiseTimer(index);
    return true;
}

void Window::Impl::OnDestroy() {
    // The owner of a modal window takes input again before this one goes, so that the
    // activation falls back to it.
    if (modalOwner != nullptr && IsWindow(modalOwner)) EnableWindow(modalOwner, TRUE);
    for (auto& state : controls) {
        if (state->desc->kind == ControlKind::Timer) {
            KillTimer(hwnd, static_cast<UINT_PTR>(detail::kControlIdBase + state->index));
            state->timerRunning = false;
        }
    }
    RaiseDestroying();
}

void Window::Impl::OnNcDestroy() {
    detail::DetachForm(hwnd);
    hwnd = nullptr;
    window->hwnd_ = nullptr;
    for (auto& state : controls) {
        state->hwnd = nullptr;
        state->brush.reset();
        state->brushBitmap.reset();
    }
    backdrop.reset();
    savedFocus = nullptr;
    if (window->quitOnDestroy_) PostQuitMessage(0);
}

LRESULT Window::Impl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND self = hwnd;
    LRESULT handled = 0;
    if (HandleChildMessage(message, wParam, lParam, &handled)) return handled;
    switch (message) {
        case WM_NCHITTEST: {
            // A skinned window is dragged by its own surface, as by a title bar.
            LRESULT hit = DefWindowProcA(self, message, wParam, lParam);
            return desc.frameless && hit == HTCLIENT ? HTCAPTION : hit;
        }
        case WM_ERASEBKGND:
        case WM_PRINTCLIENT:
            PaintBackground(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_PAINT: {
            PaintCycle paint(self);
            return 0;
        }
        case WM_TIMER:
            if (OnTimerMessage(wParam)) return 0;
            break;
        case WM_DROPFILES:
            RaiseFilesDropped(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_CLOSE:
            if (!RaiseClosing()) return 0;
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                SaveFocus();
                return 0;
            }
            if (HIWORD(wParam) == 0 && RestoreFocus()) return 0;
            break;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy();
            return DefWindowProcA(self, message, wParam, lParam);
        default:
            break;
    }
    return DefWindowProcA(self, message, wParam, lParam);
}

}  // namespace forms
