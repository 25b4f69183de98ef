// How the runtime's own controls look and behave: labels, picture boxes, shape boxes and group
// boxes (window classes of the runtime), picture buttons and colour pickers (owner-drawn
// buttons), and the few standard controls it subclasses (numeric edit boxes, the list view's
// mouse press, flat borders on skinned windows).
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "forms/runtime/form_rules.h"
#include "forms/runtime/runtime_internal.h"
#include "base/text.h"

namespace forms::detail {
namespace {

// The one subclass id that ControlSubclass is installed under, and the id it removes itself by on
// WM_NCDESTROY.
constexpr UINT_PTR kSubclassId = 1;
// Opacity of a picture button's normal picture standing in for a missing disabled one.
constexpr BYTE kFadedOpacity = 110;
// Frame colour of a flat-bordered edit box while it has the focus; every other flat border uses
// kFlatBorderColour.
constexpr COLORREF kFocusedBorderColour = RGB(0x3C, 0x7F, 0xB1);

// Draws into an off-screen bitmap of a window's size and copies it to the target DC at the end,
// so that painting in layers (backdrop, picture, text) never flickers.
class BufferedPaint {
  public:
    // A zero or negative size still gets a one-pixel bitmap, so the memory DC always has a bitmap
    // selected; the copy at the end uses the size as given, so it copies nothing in that case.
    BufferedPaint(HDC target, int width, int height)
        : target_(target),
          width_(width),
          height_(height),
          memory_(CreateCompatibleDC(target)),
          bitmap_(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)),
          selection_(memory_.get(), bitmap_.get()) {}
    // The destructor body runs before the members are destroyed, so the copy happens while the
    // bitmap is still selected; members go in reverse order, so the selection ends before the
    // bitmap and the DC are released.
    ~BufferedPaint() { BitBlt(target_, 0, 0, width_, height_, memory_.get(), 0, 0, SRCCOPY); }
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC get() const { return memory_.get(); }

  private:
    // Not owned: the DC of the caller's paint cycle or of WM_PRINTCLIENT.
    HDC target_;
    int width_, height_;
    OwnedDc memory_;
    GdiBitmap bitmap_;
    ObjectSelection selection_;
};

// Window extra bytes at offset 0 hold the font that WM_SETFONT stored (see CommonMessage and
// RegisterRuntimeClass); a window never given a font draws with ControlFont.
HFONT FontOf(HWND hwnd) {
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, 0));
    return font != nullptr ? font : ControlFont();
}

// Room for the terminating null is allocated, then the string is cut to the count GetWindowTextA
// returns; a failed read gives an empty string.
std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextA(hwnd, &text[0], length + 1))));
    return text;
}

// The height of the font's em square in pixels: the size it was asked for, without the leading
// a face may add above its characters.
int EmHeight(HFONT font, const TEXTMETRICA& metrics) {
    // A negative lfHeight asks for the character height, which is the em height itself; a positive
    // or zero one asks for the cell height, so the em is then the cell less its internal leading,
    // e.g. 16 - 3 = 13, and never under 1.
    LOGFONTA face{};
    if (GetObjectA(font, sizeof(face), &face) == sizeof(face) && face.lfHeight < 0)
        return -face.lfHeight;
    return std::max<int>(1, metrics.tmHeight - metrics.tmInternalLeading);
}

// A fresh brush is made and released for each call, for colours that have no system brush.
void FillColour(HDC dc, const RECT& area, COLORREF colour) {
    GdiBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &area, brush.get());
}

void FrameColour(HDC dc, const RECT& area, COLORREF colour) {
    GdiBrush brush(CreateSolidBrush(colour));
    FrameRect(dc, &area, brush.get());
}

// Messages a container passes on: its controls' notifications reach the form's dispatch, and
// what the form does not know goes up to the container's own parent.
bool ForwardFromContainer(HWND container, ControlState* state, UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT* result) {
    // Only notifications and colour requests from the container's children are forwarded; anything
    // else returns false so the container's own procedure handles it.
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
            break;
        default:
            return false;
    }
    // The form gets the first say; a message it does not take goes to the container's parent, so
    // nested containers pass it up one level at a time, and a container with no parent falls back
    // to the default procedure.
    if (state != nullptr && state->form->HandleChildMessage(message, wParam, lParam, result))
        return true;
    HWND parent = GetParent(container);
    *result = parent != nullptr ? SendMessageA(parent, message, wParam, lParam)
                                : DefWindowProcA(container, message, wParam, lParam);
    // Every listed message counts as handled here, whichever way it went.
    return true;
}

// Whether the control's paint handler painted it; without one, or when it declines, the runtime
// paints the control.
bool PaintedByHandler(ControlState* state) {
    // A missing state means there is no handler, so the runtime paints.
    return state != nullptr && state->form->RaisePaint(*state);
}

// Window messages every runtime class answers alike: the font, and no background erasing
// (each paints its whole client area itself).
bool CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Each runtime procedure calls this first, so these messages never reach its own switch.
    switch (message) {
        case WM_SETFONT:
            // The font handle is stored as given and not owned; the low word of lParam is the
            // redraw flag.
            SetWindowLongPtrA(hwnd, 0, static_cast<LONG_PTR>(wParam));
            if (LOWORD(lParam) != 0) InvalidateRect(hwnd, nullptr, FALSE);
            *result = 0;
            return true;
        case WM_GETFONT:
            *result = GetWindowLongPtrA(hwnd, 0);
            return true;
        case WM_ERASEBKGND:
            *result = 1;
            return true;
        case WM_SETTEXT:
            *result = DefWindowProcA(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return true;
        case WM_ENABLE:
            // Repainted so that the text switches to or from the grey-text colour.
            InvalidateRect(hwnd, nullptr, FALSE);
            *result = 0;
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Labels

void PaintLabel(const ControlState& state, HWND hwnd, HDC target) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // Layers in order: the form's backdrop at the label's place, the back colour if one is set,
    // the picture from the top left, then the text.
    BufferedPaint buffer(target, client.right, client.bottom);
    HDC dc = buffer.get();
    PaintBackdrop(state, dc, client.right, client.bottom);
    if (state.backColour != CLR_INVALID) FillColour(dc, client, state.backColour);
    if (state.picture) state.picture->Draw(dc, 0, 0);

    std::string caption = WindowText(hwnd);
    // An empty caption leaves the layers already drawn.
    if (caption.empty()) return;
    ObjectSelection font(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? state.textColour : GetSysColor(COLOR_GRAYTEXT));
    // A label never wraps: its lines are the ones its text spells out. One line stands in the
    // middle of the label's height, level with the box beside it.
    constexpr UINT kLine = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE;
    // Both "\r\n" and a lone "\n" break lines; a caption with no line break gives one element and
    // takes the centred path.
    std::vector<std::string> lines = text::Split(text::ReplaceAll(caption, "\r\n", "\n"), "\n");
    if (lines.size() == 1) {
        // DT_VCENTER only works together with DT_SINGLELINE, which kLine holds.
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &client,
                  kLine | DT_VCENTER);
        return;
    }
    // Lines follow each other at the font's em height, so that captions written one under the
    // other ("\r\n\r\n" between them) keep level with a column of 24-pixel rows whatever
    // leading the installed face adds.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Example: a face with lfHeight -12 and tmHeight 15 gives rows at tops 0, 12 and 24, each 15
    // high so descenders are not cut; "A\r\n\r\nB" puts B at 24.
    int pitch = EmHeight(FontOf(hwnd), metrics);
    int top = 0;
    for (const std::string& line : lines) {
        RECT row{0, top, client.right, top + metrics.tmHeight};
        DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &row, kLine);
        top += pitch;
    }
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is looked up for each message and may be null, e.g. while the window is being
    // created before CreateControl attaches it; each use below checks it.
    ControlState* state = StateOf(hwnd);
    LRESULT result = 0;
    if (CommonMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_NCHITTEST:
            // A label takes no mouse input: it lets presses through to what lies under it, so
            // the skinned window is dragged by its labels too.
            return HTTRANSPARENT;
        case WM_PAINT: {
            if (PaintedByHandler(state)) return 0;
            // A paint cycle is opened only when the runtime paints, after the handler has
            // declined.
            PaintCycle paint(hwnd);
            if (state != nullptr) PaintLabel(*state, hwnd, paint.get());
            return 0;
        }
        case WM_PRINTCLIENT:
            // WM_PRINTCLIENT paints straight into the DC passed in wParam, with no paint cycle.
            if (state != nullptr) PaintLabel(*state, hwnd, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_NCDESTROY:
            // Undoes the Attach made in CreateControl before the default procedure finishes
            // destroying the window.
            Detach(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Picture boxes

void PaintPictureBox(const ControlState& state, HWND hwnd, HDC target) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BufferedPaint buffer(target, client.right, client.bottom);
    // The surface fills the box with its back colour when it has one, so the backdrop is needed
    // only without one.
    if (state.backColour == CLR_INVALID)
        PaintBackdrop(state, buffer.get(), client.right, client.bottom);
    PaintPictureBoxSurface(state, buffer.get(), 0, 0, client.right, client.bottom);
}

void NextAnimationFrame(ControlState& state) {
    // Playing switched off, no picture or a still picture ends the cycle by killing the timer
    // instead of rearming it.
    if (!state.playAnimation || !state.picture || !state.picture->Animated()) {
        KillTimer(state.hwnd, kAnimationTimer);
        return;
    }
    // Wraps past the last frame, e.g. frame 3 of 4 goes to 0.
    ShowAnimationFrame(state, (state.picture->Frame() + 1) % state.picture->FrameCount());
    // SetTimer with the same id replaces the running timer, so each tick sets the delay of the
    // frame now shown; if ShowFrame refused the new frame, the old frame's delay is used again.
    SetTimer(state.hwnd, kAnimationTimer,
             static_cast<UINT>(state.picture->FrameDelay(state.picture->Frame())), nullptr);
}

LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlState* state = StateOf(hwnd);
    LRESULT result = 0;
    if (CommonMessage(hwnd, message, wParam, lParam, &result)) return result;
    // Containers forward before their own switch, so a WM_COMMAND from a child never reaches
    // DefWindowProcA here.
    if (ForwardFromContainer(hwnd, state, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_PAINT: {
            if (PaintedByHandler(state)) return 0;
            PaintCycle paint(hwnd);
            if (state != nullptr) PaintPictureBox(*state, hwnd, paint.get());
            return 0;
        }
        case WM_PRINTCLIENT:
            if (state != nullptr) PaintPictureBox(*state, hwnd, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == kAnimationTimer) {
                if (state != nullptr) {
                    NextAnimationFrame(*state);
                } else {
                    // With no state there is nothing to animate, so the timer is stopped rather
                    // than left firing.
                    KillTimer(hwnd, kAnimationTimer);
                }
                return 0;
            }
            break;
        case WM_NCDESTROY:
            // The timer is killed while the window still exists.
            KillTimer(hwnd, kAnimationTimer);
            Detach(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Shape boxes and group boxes

void PaintShapeBox(const ControlState& state, HWND hwnd, HDC target) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BufferedPaint buffer(target, client.right, client.bottom);
    // Backdrop, then the back colour if one is set, then a one-pixel frame in kFlatBorderColour
    // along the client edge.
    PaintBackdrop(state, buffer.get(), client.right, client.bottom);
    if (state.backColour != CLR_INVALID) FillColour(buffer.get(), client, state.backColour);
    FrameColour(buffer.get(), client, kFlatBorderColour);
}

void PaintGroupBox(const ControlState& state, HWND hwnd, HDC target) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BufferedPaint buffer(target, client.right, client.bottom);
    HDC dc = buffer.get();
    PaintBackdrop(state, dc, client.right, client.bottom);
    ObjectSelection font(dc, FontOf(hwnd));
    TEXTMETRICA metrics{};
    // The caption line's height decides both where the frame runs and how tall the caption gap is.
    GetTextMetricsA(dc, &metrics);
    std::string caption = WindowText(hwnd);
    // Left and right both start at 8, so DT_CALCRECT widens the rectangle to the text's width
    // without drawing.
    RECT captionArea{8, 0, 8, metrics.tmHeight};
    if (!caption.empty()) {
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &captionArea,
                  DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // Example: text 40 pixels wide gives right 48, then 52, but never closer than 4 pixels to
        // the client's right edge; left moves to 6 so the gap opens 2 pixels before the text.
        captionArea.right = std::min<LONG>(captionArea.right + 4, client.right - 4);
        captionArea.left = 6;
    }
    // The frame runs through the middle of the caption's line and leaves a gap for it.
    RECT frame{0, metrics.tmHeight / 2, client.right, client.bottom};
    // The DC is saved and restored so the excluded gap clips only the frame, not the text drawn
    // after it.
    int saved = SaveDC(dc);
    if (!caption.empty())
        ExcludeClipRect(dc, captionArea.left, captionArea.top, captionArea.right,
                        captionArea.bottom);
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RestoreDC(dc, saved);
    if (caption.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, IsWindowEnabled(hwnd) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    // The text starts at 8 (left plus 2), inside the gap.
    RECT textArea{captionArea.left + 2, 0, captionArea.right, metrics.tmHeight};
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &textArea,
              DT_SINGLELINE | DT_NOPREFIX);
}

// One window procedure per paint function; RegisterControlClasses instantiates it for shape boxes
// and group boxes, which differ only in how they paint.
template <void (*Paint)(const ControlState&, HWND, HDC)>
LRESULT CALLBACK FrameBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlState* state = StateOf(hwnd);
    LRESULT result = 0;
    if (CommonMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (ForwardFromContainer(hwnd, state, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_PAINT: {
            if (PaintedByHandler(state)) return 0;
            PaintCycle paint(hwnd);
            if (state != nullptr) Paint(*state, hwnd, paint.get());
            return 0;
        }
        case WM_PRINTCLIENT:
            if (state != nullptr) Paint(*state, hwnd, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_NCDESTROY:
            Detach(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterRuntimeClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
    // No class brush is set: WM_ERASEBKGND is answered in CommonMessage, and painting covers the
    // client area.
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    info.lpfnWndProc = procedure;
    info.cbWndExtra = sizeof(LONG_PTR);  // the font
    info.hInstance = instance;
    info.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    // The result is not checked, so a failed or repeated registration goes unnoticed here.
    RegisterClassExA(&info);
}

// ---------------------------------------------------------------------------------------------
// Subclassed standard controls

bool HasFlatBorder(const ControlState& state) {
    // Only input boxes can have the flat border, and only when AddBorder gave them WS_BORDER,
    // which it does on frameless forms outside shape boxes.
    ControlKind kind = state.desc->kind;
    bool boxed =
        kind == ControlKind::Edit || kind == ControlKind::ListBox || kind == ControlKind::ListView;
    return boxed && (GetWindowLongA(state.hwnd, GWL_STYLE) & WS_BORDER) != 0;
}

void PaintFlatBorder(HWND hwnd, bool focused) {
    // A DC for the whole window, so the frame can be drawn over the non-client border line.
    const WindowDc dc(hwnd, WindowDc::kWholeWindow);
    if (!dc) return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // The window rectangle is moved to start at 0,0, the origin of a whole-window DC.
    OffsetRect(&outer, -outer.left, -outer.top);
    FrameColour(dc.get(), outer, focused ? kFocusedBorderColour : kFlatBorderColour);
}

// Pastes only the digits and minus signs of the clipboard's text.
void PasteNumeric(HWND edit) {
    // Nothing is pasted when there is no text or another window holds the clipboard.
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(edit)) return;
    std::string pasted;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* chars = static_cast<const char*>(GlobalLock(data))) {
            SIZE_T size = GlobalSize(data);
            // The length is bounded by the block's size, so text without a terminating null is not
            // read past its memory.
            pasted.assign(chars, strnlen(chars, size));
            GlobalUnlock(data);
        }
    }
    // The clipboard is closed before the replacement is sent to the edit box.
    CloseClipboard();
    std::string kept = NumericCharacters(pasted);
    // TRUE makes the replacement undoable; when NumericCharacters keeps nothing, the text is left
    // unchanged.
    if (!kept.empty())
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
}

void MarkRowUnderPointer(HWND listView, LPARAM position) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    LRESULT row = SendMessageA(listView, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // LVM_SUBITEMHITTEST returns the row index or -1; a hit that is not LVHT_ONITEM also clears
    // the hot item.
    bool onRow = row >= 0 && (hit.flags & LVHT_ONITEM) != 0;
    SendMessageA(listView, LVM_SETHOTITEM, static_cast<WPARAM>(onRow ? row : -1), 0);
}

LRESULT CALLBACK ControlSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR data) {
    // The ControlState pointer given in InstallSubclasses; each state is held by a unique_ptr, so
    // its address stays fixed for the window's life.
    auto* state = reinterpret_cast<ControlState*>(data);
    ControlKind kind = state->desc->kind;
    switch (message) {
        case WM_NCDESTROY:
            // The subclass is removed on the last message the window gets, then the chain runs on.
            RemoveWindowSubclass(hwnd, ControlSubclass, id);
            return DefSubclassProc(hwnd, message, wParam, lParam);
        case WM_NCPAINT:
            if (HasFlatBorder(*state)) {
                // The standard border is painted first and the flat frame drawn over it; list
                // boxes and list views always get the plain colour, edit boxes get the focus
                // colour while focused.
                LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
                PaintFlatBorder(hwnd, kind == ControlKind::Edit && GetFocus() == hwnd);
                return result;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (kind == ControlKind::Edit && HasFlatBorder(*state)) {
                LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
                // A focus change changes the edit's border colour, so the border is repainted
                // after the default handling has moved the focus.
                PaintFlatBorder(hwnd, message == WM_SETFOCUS);
                return result;
            }
            break;
        case WM_CHAR:
            if (kind == ControlKind::Edit && (state->desc->flags & kNumeric) != 0 &&
                !NumericEditAccepts(static_cast<unsigned char>(wParam))) {
                return 0;
            }
            break;
        case WM_IME_CHAR:
            // IME characters are always dropped from numeric edits.
            if (kind == ControlKind::Edit && (state->desc->flags & kNumeric) != 0) return 0;
            break;
        case WM_PASTE:
            if (kind == ControlKind::Edit && (state->desc->flags & kNumeric) != 0) {
                // A read-only numeric edit takes no paste at all, and the default paste never runs
                // for any numeric edit.
                if ((GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) == 0) PasteNumeric(hwnd);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (kind == ControlKind::ListView) {
                // The row under the pointer becomes the hot item, so that the handler can ask for
                // it (LVM_GETHOTITEM) whether or not the list view tracks the mouse; -1 over no
                // row.
                MarkRowUnderPointer(hwnd, lParam);
                // Before the list view's own handling, which may hold the press while it waits to
                // see whether a drag starts.
                state->form->RaiseLeftMouseDown(state->index, GET_X_LPARAM(lParam),
                                                GET_Y_LPARAM(lParam));
                // The handler may have destroyed the window; if so, nothing further may touch it.
                if (!IsWindow(hwnd)) return 0;
            }
            break;
        case LVM_INSERTITEMA:
        case LVM_INSERTITEMW:
        case LVM_DELETEITEM:
        case LVM_DELETEALLITEMS:
        case LVM_SETITEMA:
        case LVM_SETITEMW:
        case LVM_SETITEMTEXTA:
        case LVM_SETITEMTEXTW:
        case LVM_SORTITEMS:
        case LVM_SORTITEMSEX:
            // A counter of row changes, raised before the list view handles the message, whether
            // or not the change succeeds.
            if (kind == ControlKind::ListView) ++state->rowsRevision;
            break;
        case WM_LBUTTONDBLCLK:
            // A quick second press is one more click, not a double click that buttons drop.
            if (kind == ControlKind::PictureButton || kind == ControlKind::ColourPicker) {
                // The double click is handed on to the button as a press.
                return DefSubclassProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
            }
            break;
        case WM_ERASEBKGND:
            // Owner-drawn buttons paint every pixel through BufferedPaint, so erasing is skipped.
            if (kind == ControlKind::PictureButton || kind == ControlKind::ColourPicker) return 1;
            break;
        case WM_MOUSEMOVE:
            // Only the first move after entering changes state; TrackMouseEvent then asks for
            // WM_MOUSELEAVE, which clears hovering and repaints.
            if (kind == ControlKind::PictureButton && !state->hovering) {
                state->hovering = true;
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_SETCURSOR:
            // A picture button shows the hand, as a link does: it has no frame to say it is one.
            if (kind == ControlKind::PictureButton && LOWORD(lParam) == HTCLIENT &&
                IsWindowEnabled(hwnd)) {
                SetCursor(LoadCursorA(nullptr, IDC_HAND));
                // TRUE stops the default handling from setting the class's arrow cursor.
                return TRUE;
            }
            break;
        case WM_MOUSELEAVE:
            if (kind == ControlKind::PictureButton) {
                state->hovering = false;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared painting

void PaintBackdrop(const ControlState& state, HDC dc, int width, int height) {
    // The given size is filled with the button-face colour first, so that colour shows for a
    // control or form without a window and for any part outside the backdrop bitmap.
    const Window::Impl& form = *state.form;
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    if (state.hwnd == nullptr || form.hwnd == nullptr) return;
    POINT origin{0, 0};
    // The control's client origin in the form's client coordinates, which is where its part of the
    // backdrop begins.
    MapWindowPoints(state.hwnd, form.hwnd, &origin, 1);
    if (form.backdrop) {
        OwnedDc source(CreateCompatibleDC(dc));
        ObjectSelection selected(source.get(), form.backdrop.get());
        BITMAP size{};
        GetObjectA(form.backdrop.get(), sizeof(size), &size);
        // Clipped to the bitmap: with a backdrop 300 wide, a control 50 wide at x 280 copies only
        // 20 columns.
        int right = std::min<int>(width, size.bmWidth - origin.x);
        int bottom = std::min<int>(height, size.bmHeight - origin.y);
        if (right > 0 && bottom > 0)
            BitBlt(dc, 0, 0, right, bottom, source.get(), origin.x, origin.y, SRCCOPY);
    }
    // Then the surfaces of the picture boxes the control stands in, the outermost first.
    std::vector<const ControlState*> chain;
    // The chain is gathered from the nearest container upwards; the size cap ends the walk on a
    // container loop, which ResolveContainers also refuses.
    for (int up = state.container; up >= 0 && chain.size() < form.controls.size();
         up = form.controls[up]->container) {
        chain.push_back(form.controls[up].get());
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ControlState& box = **it;
        // Shape and group boxes in the chain add nothing here; only picture boxes that have
        // windows paint their surface.
        if (box.desc->kind != ControlKind::PictureBox || box.hwnd == nullptr) continue;
        POINT offset{0, 0};
        // offset is the control's origin in the box's client area, so drawing the box's surface at
        // minus that offset lines it up with the box.
        MapWindowPoints(state.hwnd, box.hwnd, &offset, 1);
        RECT boxClient{};
        GetClientRect(box.hwnd, &boxClient);
        PaintPictureBoxSurface(box, dc, -offset.x, -offset.y, boxClient.right, boxClient.bottom);
    }
}

void PaintPictureBoxSurface(const ControlState& state, HDC dc, int x, int y, int width,
                            int height) {
    if (state.backColour != CLR_INVALID)
        FillColour(dc, RECT{x, y, x + width, y + height}, state.backColour);
    if (!state.picture) return;
    // A picture smaller than the box stands in its middle; a larger one from its top left.
    int left = x + std::max(0, (width - state.picture->Width()) / 2);
    int top = y + std::max(0, (height - state.picture->Height()) / 2);
    int saved = SaveDC(dc);
    // The clip keeps a larger picture inside the box's area; the DC's clip is restored afterwards.
    IntersectClipRect(dc, x, y, x + width, y + height);
    state.picture->Draw(dc, left, top);
    RestoreDC(dc, saved);
}

void DrawPictureButton(const ControlState& state, const DRAWITEMSTRUCT& item) {
    int width = item.rcItem.right - item.rcItem.left, height = item.rcItem.bottom - item.rcItem.top;
    BufferedPaint buffer(item.hDC, width, height);
    HDC dc = buffer.get();
    PaintBackdrop(state, dc, width, height);
    // The picture is chosen in this order of precedence: disabled, pressed, hovering, normal.
    const Picture* picture = state.buttonNormal.get();
    BYTE opacity = 255;
    int shift = 0;
    if ((item.itemState & ODS_DISABLED) != 0) {
        if (state.buttonDisabled) {
            picture = state.buttonDisabled.get();
        } else {
            // Without a disabled picture, the normal one is drawn faded.
            opacity = kFadedOpacity;
        }
    } else if ((item.itemState & ODS_SELECTED) != 0) {
        if (state.buttonPressed) {
            picture = state.buttonPressed.get();
        } else {
            if (state.buttonHover) picture = state.buttonHover.get();
            shift = 1;  // no pressed picture: the picture sinks by a pixel
        }
    } else if (state.hovering && state.buttonHover) {
        picture = state.buttonHover.get();
    }
    // With no normal picture loaded (e.g. the description names no picture) and nothing chosen
    // instead, only the backdrop shows.
    if (picture == nullptr) return;
    // Centred; a picture larger than the button gets a negative offset and is cut off at the
    // bitmap's edges.
    picture->Draw(dc, (width - picture->Width()) / 2 + shift,
                  (height - picture->Height()) / 2 + shift, opacity);
}

void DrawColourPicker(const ControlState& state, const DRAWITEMSTRUCT& item) {
    int width = item.rcItem.right - item.rcItem.left, height = item.rcItem.bottom - item.rcItem.top;
    BufferedPaint buffer(item.hDC, width, height);
    HDC dc = buffer.get();
    bool enabled = (item.itemState & ODS_DISABLED) == 0;
    RECT all{0, 0, width, height};
    // Frameless forms get a flat frame and others the sunken edge, matching what AddBorder gives
    // input boxes.
    FillRect(dc, &all, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    if (state.form->desc.frameless) {
        FrameColour(dc, all, kFlatBorderColour);
    } else {
        RECT edge = all;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    // A drop arrow on the right says that a click offers other colours.
    constexpr int kArrowWidth = 14;
    // Example: width 60 gives arrowX 50; the three rows cover columns 48–52, 49–51 and 50, a
    // downward triangle.
    int arrowX = width - kArrowWidth / 2 - 3, arrowY = height / 2 - 1;
    COLORREF arrowColour = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < 3; ++row) {
        RECT line{arrowX - 2 + row, arrowY + row, arrowX + 3 - row, arrowY + row + 1};
        FillColour(dc, line, arrowColour);
    }
    int shift = (item.itemState & ODS_SELECTED) != 0 ? 1 : 0;
    // Pressing moves the swatch by a pixel; example: width 60 and height 20 give a swatch from 4,4
    // to 43,16.
    RECT swatch{4 + shift, 4 + shift, width - kArrowWidth - 3 + shift, height - 4 + shift};
    // A picker too small for a swatch draws none.
    if (swatch.right > swatch.left && swatch.bottom > swatch.top) {
        FillColour(dc, swatch, state.colour);
        FrameColour(dc, swatch, enabled ? RGB(0x40, 0x40, 0x40) : GetSysColor(COLOR_GRAYTEXT));
    }
    // No focus rectangle is drawn when the system says keyboard cues are hidden.
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus{2, 2, width - kArrowWidth - 1, height - 2};
        DrawFocusRect(dc, &focus);
    }
}

// Returns a pattern brush of the backdrop behind the control, painted by PaintBackdrop; the brush
// stays owned by the state.
HBRUSH BackdropBrush(ControlState& state) {
    const Window::Impl& form = *state.form;
    RECT client{};
    GetClientRect(state.hwnd, &client);
    POINT origin{0, 0};
    MapWindowPoints(state.hwnd, form.hwnd, &origin, 1);
    RECT place{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // The cached brush is reused while the control keeps its place on the form and the backdrop
    // generation is unchanged; RenderBackdrop and SurfaceChanged raise the generation, and a move
    // or resize changes the place.
    if (state.brush && EqualRect(&place, &state.brushPlace) &&
        state.brushGeneration == form.backdropGeneration) {
        return state.brush.get();
    }
    WindowDc screen(nullptr);
    GdiBitmap bitmap(CreateCompatibleBitmap(screen.get(), std::max<LONG>(1, client.right),
                                            std::max<LONG>(1, client.bottom)));
    {
        // The memory DC is scoped so that it is gone before the brush is made from the bitmap.
        OwnedDc memory(CreateCompatibleDC(screen.get()));
        ObjectSelection selected(memory.get(), bitmap.get());
        PaintBackdrop(state, memory.get(), client.right, client.bottom);
    }
    state.brush.reset(CreatePatternBrush(bitmap.get()));
    // The bitmap is kept in the state alongside the brush made from it.
    state.brushBitmap = std::move(bitmap);
    state.brushPlace = place;
    state.brushGeneration = form.backdropGeneration;
    return state.brush.get();
}

void ShowAnimationFrame(ControlState& state, int frame) {
    // Nothing happens when there is no picture or it does not move to that frame.
    if (!state.picture || !state.picture->ShowFrame(frame)) return;
    if (state.hwnd == nullptr) return;
    // A box that holds controls has its surface painted into their backgrounds too, so
    // SurfaceChanged redraws them all; otherwise only the box is repainted.
    if (state.hasChildren) {
        state.form->SurfaceChanged(state);
    } else {
        InvalidateRect(state.hwnd, nullptr, FALSE);
    }
}

void UpdateAnimation(ControlState& state) {
    // Only picture boxes with a window animate; the timer starts with the delay of the frame now
    // shown, and NextAnimationFrame keeps it going.
    if (state.hwnd == nullptr || state.desc->kind != ControlKind::PictureBox) return;
    if (state.playAnimation && state.picture && state.picture->Animated()) {
        SetTimer(state.hwnd, kAnimationTimer,
                 static_cast<UINT>(state.picture->FrameDelay(state.picture->Frame())), nullptr);
    } else {
        KillTimer(state.hwnd, kAnimationTimer);
    }
}

// Registers the four runtime window classes named by the recipes of the control kinds.
void RegisterControlClasses(HINSTANCE instance) {
    RegisterRuntimeClass(instance, kLabelClass, LabelProc);
    RegisterRuntimeClass(instance, kPictureBoxClass, PictureBoxProc);
    RegisterRuntimeClass(instance, kShapeBoxClass, FrameBoxProc<PaintShapeBox>);
    RegisterRuntimeClass(instance, kGroupBoxClass, FrameBoxProc<PaintGroupBox>);
}

void InstallSubclasses(ControlState& state) {
    switch (state.desc->kind) {
        case ControlKind::Edit:
        case ControlKind::ListBox:
        case ControlKind::ListView:
        case ControlKind::PictureButton:
        case ControlKind::ColourPicker:
            // Edit boxes, list boxes, list views, picture buttons and colour pickers get
            // ControlSubclass; labels, the runtime's boxes and the other standard controls are
            // left alone.
            SetWindowSubclass(state.hwnd, ControlSubclass, kSubclassId,
                              reinterpret_cast<DWORD_PTR>(&state));
            break;
        default:
            break;
    }
}

}  // namespace forms::detail

namespace forms {

void Window::Impl::SurfaceChanged(detail::ControlState& container) {
    if (container.hwnd == nullptr) return;
    // The generation is raised only when controls lie on the box, which makes their cached
    // backdrop brushes rebuild; RDW_ALLCHILDREN repaints those controls along with the box.
    if (container.hasChildren) ++backdropGeneration;
    RedrawWindow(container.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace forms
