// Events of a form window: handlers bound by form name (or to the window), redirection of one
// control's events to another's handlers, and raising an event inside the catch-all guard.
#include <windows.h>

#include <optional>
#include <utility>

#include "forms/runtime/form.h"
#include "forms/runtime/modal.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

using detail::ControlState;

void Window::OnClick(const char* control, Handler handler) {
    if (ControlState* state = impl_->State(control)) state->click = std::move(handler);
}

void Window::OnItemSelected(const char* control, Handler handler) {
    if (ControlState* state = impl_->State(control)) state->itemSelected = std::move(handler);
}

void Window::OnKeyPressed(const char* control, KeyHandler handler) {
    if (ControlState* state = impl_->State(control)) state->keyPressed = std::move(handler);
}

void Window::OnLeftMouseDown(const char* control, MouseHandler handler) {
    if (ControlState* state = impl_->State(control)) state->leftMouseDown = std::move(handler);
}

void Window::OnColourChanged(const char* control, Handler handler) {
    if (ControlState* state = impl_->State(control)) state->colourChanged = std::move(handler);
}

void Window::OnTimer(const char* control, Handler handler) {
    if (ControlState* state = impl_->State(control)) state->timer = std::move(handler);
}

void Window::OnCreated(Handler handler) { impl_->created = std::move(handler); }

void Window::OnDestroying(Handler handler) { impl_->destroying = std::move(handler); }

void Window::Redirect(const char* from, const char* to) {
    ControlState* source = impl_->State(from);
    ControlState* target = impl_->State(to);
    if (source != nullptr && target != nullptr)
        source->redirect = target->index == source->index ? -1 : target->index;
}

ControlState& Window::Impl::Target(int index) {
    int redirect = controls[index]->redirect;
    return *controls[redirect >= 0 ? redirect : index];
}

void Window::Impl::RaiseClick(int index) {
    Handler handler = Target(index).click;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseItemSelected(int index) {
    Handler handler = Target(index).itemSelected;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseKeyPressed(int index, int virtualKey) {
    KeyHandler handler = Target(index).keyPressed;
    if (handler) detail::Guarded([&] { handler(virtualKey); });
}

void Window::Impl::RaiseLeftMouseDown(int index, int x, int y) {
    MouseHandler handler = Target(index).leftMouseDown;
    if (handler) detail::Guarded([&] { handler(x, y); });
}

void Window::Impl::RaiseColourChanged(int index) {
    Handler handler = Target(index).colourChanged;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseTimer(int index) {
    Handler handler = Target(index).timer;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseCreated() {
    Handler handler = created;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseDestroying() {
    Handler handler = destroying;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::CheckRadio(int index) {
    ControlState& chosen = *controls[index];
    for (auto& other : controls) {
        if (other->hwnd == nullptr || other->desc->kind != ControlKind::RadioButton) continue;
        if (other.get() == &chosen) {
            SendMessageA(other->hwnd, BM_SETCHECK, BST_CHECKED, 0);
        } else if (chosen.radioGroup >= 0 && other->radioGroup == chosen.radioGroup) {
            SendMessageA(other->hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

void Window::Impl::ChooseColour(ControlState& state) {
    std::optional<COLORREF> chosen;
    detail::Guarded([&] { chosen = Modal().ChooseColour(hwnd, state.colour); });
    if (!chosen || *chosen == state.colour) return;
    state.colour = *chosen;
    if (state.hwnd != nullptr) InvalidateRect(state.hwnd, nullptr, FALSE);
    RaiseColourChanged(state.index);
}

}  // namespace forms
