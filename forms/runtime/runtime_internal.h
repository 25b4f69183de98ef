// Internals shared by the form runtime's sources. Nothing outside forms/runtime includes this.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/runtime/form.h"
#include "imaging/gdi_handles.h"
#include "forms/runtime/picture.h"

namespace forms {
namespace detail {

// Window classes of the runtime (ANSI classes: a procedure put in front of one of their windows
// with the A functions gets ANSI texts).
constexpr const char* kFormClass = "TuconvForm";
constexpr const char* kLabelClass = "TuconvLabel";
constexpr const char* kPictureBoxClass = "TuconvPictureBox";
constexpr const char* kShapeBoxClass = "TuconvShapeBox";
constexpr const char* kGroupBoxClass = "TuconvGroupBox";

// Control identifiers and timer identifiers on the form window are this base plus the index.
constexpr int kControlIdBase = 1000;
// Timer of a picture box's animation, on the picture box's own window.
constexpr UINT_PTR kAnimationTimer = 1;

// Border colour of flat controls on skinned windows and of shape boxes.
constexpr COLORREF kFlatBorderColour = RGB(0x8E, 0x9F, 0xB3);

HINSTANCE Instance();
HFONT ControlFont();
bool RuntimeGdiplusRunning();

inline bool IsContainer(ControlKind kind) {
    return kind == ControlKind::PictureBox || kind == ControlKind::ShapeBox ||
           kind == ControlKind::GroupBox;
}

inline bool IsWindowless(ControlKind kind) {
    return kind == ControlKind::Timer || kind == ControlKind::CommonDialog;
}

// Runs `action`, swallowing any exception: nothing may leave a window procedure.
template <typename Action>
void Guarded(Action&& action) noexcept {
    try {
        action();
    } catch (...) {
        OutputDebugStringA("forms: an event handler threw; the event was dropped\n");
    }
}

// Pictures of embedded resources. Still pictures are decoded once and shared; an animation is
// decoded afresh for each control that plays it, since each keeps its own current frame.
std::shared_ptr<Picture> ResourcePicture(const char* name);
std::shared_ptr<Picture> ResourceAnimation(const char* name);

struct ControlState {
    Window::Impl* form = nullptr;
    int index = -1;
    const ControlDesc* desc = nullptr;
    HWND hwnd = nullptr;
    int container = -1;  // index of the containing control, -1: the window
    bool hasChildren = false;
    int radioGroup = -1;  // radio buttons: first index of the group

    Window::Handler click, itemSelected, colourChanged, timer;
    Window::KeyHandler keyPressed;
    Window::MouseHandler leftMouseDown;
    Window::PaintHandler paint;
    int redirect = -1;  // index whose handlers get this control's events, -1: its own

    // Look.
    std::shared_ptr<Picture> picture;  // label background, picture box picture
    std::shared_ptr<Picture> buttonNormal, buttonHover, buttonPressed, buttonDisabled;
    COLORREF textColour = 0;
    COLORREF backColour = CLR_INVALID;
    COLORREF colour = 0;  // colour picker
    bool playAnimation = false;
    bool hovering = false;
    // List view: counts every change of its rows (added, removed, texts set), however it came.
    std::uint64_t rowsRevision = 0;

    // Windowless controls.
    int period = 0;
    bool timerRunning = false;
    bool disabled = false;
    std::string text;

    // Background brush of a check box or radio button: the backdrop at its place.
    GdiBitmap brushBitmap;
    GdiBrush brush;
    RECT brushPlace{};
    unsigned brushGeneration = 0;
};

// The runtime finds its data by window property, so that its windows keep working when other
// code replaces their window procedure (runtime.cpp).
// The state of a control window of the runtime, or null.
ControlState* StateOf(HWND control);
void Attach(HWND control, ControlState* state);
void Detach(HWND control);
// The runtime's record of a form window, or null.
Window::Impl* FormOf(HWND form);
void AttachForm(HWND form, Window::Impl* impl);
void DetachForm(HWND form);

// The procedure of the form window class (window_procedure.cpp).
LRESULT CALLBACK FormProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Where a window of that outer size stands centred over its owner when that is on view,
// otherwise on the screen, inside the work area (window.cpp).
POINT CentredPosition(HWND owner, int width, int height);

// Painting (control_paint.cpp).
void PaintBackdrop(const ControlState& state, HDC dc, int width, int height);
void PaintPictureBoxSurface(const ControlState& state, HDC dc, int x, int y, int width, int height);
void DrawPictureButton(const ControlState& state, const DRAWITEMSTRUCT& item);
void DrawColourPicker(const ControlState& state, const DRAWITEMSTRUCT& item);
HBRUSH BackdropBrush(ControlState& state);
void RegisterControlClasses(HINSTANCE instance);
void InstallSubclasses(ControlState& state);
void ShowAnimationFrame(ControlState& state, int frame);
void UpdateAnimation(ControlState& state);

// Focus (focus.cpp). Whether a control and every container up to the form take input.
bool AncestorsEnabled(HWND control, HWND form);
// Keyboard handling of the runtime's windows before dispatch (Tab moves the focus).
bool PreTranslate(MSG& message);

// One message through PreTranslate, TranslateMessage and DispatchMessageA (message_loops.cpp).
void DispatchOne(MSG& message);

// Live windows of the runtime (for ShutdownRuntime).
void RegisterLiveWindow(Window::Impl* impl);
void UnregisterLiveWindow(Window::Impl* impl);

}  // namespace detail

// The runtime's record of one form window. Its members are defined by job: building in
// control_building.cpp, the window procedure in window_procedure.cpp, events in events.cpp,
// focus in focus.cpp, the rest in window.cpp.
struct Window::Impl {
    Impl(Window* window, const FormDesc& desc);

    Window* window;
    const FormDesc& desc;
    HWND hwnd = nullptr;
    std::vector<std::unique_ptr<detail::ControlState>> controls;
    Handler created, destroying;
    DropHandler filesDropped;
    CloseHandler closing;
    HWND modalOwner = nullptr;
    HWND savedFocus = nullptr;
    std::shared_ptr<detail::Picture> background;
    GdiBitmap backdrop;               // the client area's background, as painted
    unsigned backdropGeneration = 1;  // raised when a container's surface changes

    int IndexOf(const char* name) const;
    detail::ControlState* State(const char* name);
    void ReleasePictures();

    // Building.
    bool CreateWindowFrame(HWND owner);
    void RenderBackdrop();
    void CreateControls();
    void CreateControl(detail::ControlState& state);
    void ArrangeZOrder();
    void StartTimers();
    void ApplyTimer(detail::ControlState& state);

    // The window procedure.
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam);
    // The notifications of the form's controls (also when a container passes them on).
    bool HandleChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    detail::ControlState* OwnControl(HWND child);
    void OnCommand(detail::ControlState& state, int code);
    void OnNotify(detail::ControlState& state, const NMHDR& header);
    bool OnDrawItem(detail::ControlState& state, const DRAWITEMSTRUCT& item);
    HBRUSH OnControlColour(detail::ControlState& state, HDC dc);
    void PaintBackground(HDC dc);
    bool OnTimerMessage(WPARAM id);
    void OnDestroy();
    void OnNcDestroy();

    // Events.
    detail::ControlState& Target(int index);
    void RaiseClick(int index);
    void RaiseItemSelected(int index);
    void RaiseKeyPressed(int index, int virtualKey);
    void RaiseLeftMouseDown(int index, int x, int y);
    void RaiseColourChanged(int index);
    void RaiseTimer(int index);
    // True when the handler painted the control.
    bool RaisePaint(detail::ControlState& state);
    void RaiseCreated();
    void RaiseDestroying();
    void RaiseFilesDropped(HDROP drop);
    // True when the window may close.
    bool RaiseClosing();
    void CheckRadio(int index);
    void ChooseColour(detail::ControlState& state);

    // Focus.
    bool IsTabStop(const detail::ControlState& state) const;
    void MoveFocus(HWND from, bool backwards);
    void FocusFirstControl();
    void SaveFocus();
    bool RestoreFocus();

    // Painting (control_paint.cpp).
    void SurfaceChanged(detail::ControlState& container);
};

}  // namespace forms
