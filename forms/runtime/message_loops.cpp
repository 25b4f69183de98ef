// The message loops: the program's, the nested one of a modal window, and the bounded one that
// lets pending messages be handled. Each passes a message through the runtime's keyboard
// handling before dispatching it.
#include <windows.h>

#include "forms/runtime/form.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

namespace detail {

void DispatchOne(MSG& message) {
    if (PreTranslate(message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

}  // namespace detail

void Window::ShowModal(HWND owner) {
    if (Exists()) return;
    // Only an owner that takes input now is disabled, and given back its input afterwards.
    HWND disabledOwner =
        owner != nullptr && IsWindow(owner) && IsWindowEnabled(owner) ? owner : nullptr;
    if (disabledOwner != nullptr) EnableWindow(disabledOwner, FALSE);
    impl_->modalOwner = disabledOwner;
    if (Create(owner)) {
        MSG message{};
        while (Exists()) {
            BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got == 0) {
                // The program is asked to end: close this window and let the outer loop see it.
                PostQuitMessage(static_cast<int>(message.wParam));
                Destroy();
                break;
            }
            if (got == -1) break;
            detail::DispatchOne(message);
        }
    }
    impl_->modalOwner = nullptr;
    if (disabledOwner != nullptr && IsWindow(disabledOwner)) {
        EnableWindow(disabledOwner, TRUE);
        SetActiveWindow(disabledOwner);
    }
}

int RunMessageLoop() {
    MSG message{};
    for (;;) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return -1;
        detail::DispatchOne(message);
    }
}

bool ProcessPendingMessages() {
    // Bounded, so that a window that never validates its paint cannot hold the caller for good.
    constexpr int kMostMessages = 10000;
    MSG message{};
    for (int handled = 0;
         handled < kMostMessages && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++handled) {
        if (message.message == WM_QUIT) {
            // The loop that owns the quit request must still see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        detail::DispatchOne(message);
    }
    return true;
}

void WaitForHandleOrMessage(HANDLE handle) {
    MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace forms
