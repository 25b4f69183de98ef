// Events of a form window: handlers bound by form name (or to the window), redirection of one
// control's events to another's handlers, and raising an event inside the catch-all guard.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/runtime/form.h"
#include "forms/runtime/modal.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

using detail::ControlState;

namespace {

// The longest path a drop may hold: 32767 UTF-16 units, two bytes each in the system code page.
constexpr std::size_t kLongestDroppedPath = 2 * 32767;

// One path of a drop, fetched whole. The drop is asked for the path's length first; a drop in
// UTF-16 answers in UTF-16 units, fewer than the bytes of a Chinese path, so a buffer the text
// fills to its end may hold a cut path, and is made larger until the path fits.
std::string DroppedPath(HDROP drop, UINT index) {
    std::size_t size = static_cast<std::size_t>(DragQueryFileA(drop, index, nullptr, 0)) + 1;
    for (;;) {
        std::string path(size, '\0');
        DragQueryFileA(drop, index, &path[0], static_cast<UINT>(size));
        const std::size_t length = strnlen(path.c_str(), size);
        if (length + 1 < size || size > kLongestDroppedPath) {
            path.resize(length);
            return path;
        }
        size *= 2;
    }
}

// Every path of a drop in its order. An empty name is no file and is left out: a drop block
// that lists no files can read as one empty path.
std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::string path = DroppedPath(drop, index);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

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

void Window::OnPaint(const char* control, PaintHandler handler) {
    if (ControlState* state = impl_->State(control)) state->paint = std::move(handler);
}

void Window::OnCreated(Handler handler) { impl_->created = std::move(handler); }

void Window::OnDestroying(Handler handler) { impl_->destroying = std::move(handler); }

void Window::OnFilesDropped(DropHandler handler) { impl_->filesDropped = std::move(handler); }

void Window::OnClosing(CloseHandler handler) { impl_->closing = std::move(handler); }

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

bool Window::Impl::RaisePaint(ControlState& state) {
    PaintHandler handler = Target(state.index).paint;
    if (!handler) return false;
    bool painted = false;
    detail::Guarded([&] { painted = handler(state.hwnd); });
    // A control left invalid would be asked to paint again at once, for ever.
    if (painted && state.hwnd != nullptr) ValidateRect(state.hwnd, nullptr);
    return painted;
}

void Window::Impl::RaiseCreated() {
    Handler handler = created;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseDestroying() {
    Handler handler = destroying;
    if (handler) detail::Guarded(handler);
}

void Window::Impl::RaiseFilesDropped(HDROP drop) {
    if (drop == nullptr) return;
    DropHandler handler = filesDropped;
    const std::vector<std::string> paths =
        handler ? DroppedPaths(drop) : std::vector<std::string>();
    DragFinish(drop);
    if (handler) detail::Guarded([&] { handler(paths); });
}

bool Window::Impl::RaiseClosing() {
    CloseHandler handler = closing;
    bool mayClose = true;
    if (handler) detail::Guarded([&] { mayClose = handler(); });
    return mayClose;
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
