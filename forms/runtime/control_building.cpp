// Building a form window from its description: the containers and radio groups the description
// implies, the top-level window and its painted background, each control's window with its
// initial items and pictures, the stacking order of the controls, and the timers.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "forms/runtime/form.h"
#include "forms/runtime/runtime_internal.h"

namespace forms {

using detail::ControlState;

namespace {

using ControlStates = std::vector<std::unique_ptr<ControlState>>;

// Room below a combo list's selection field for its dropped list.
constexpr int kDroppedListRoom = 240;

// Whether going up the containers from `container` comes back to `index`, or goes on longer
// than the form has controls.
bool ContainersLoop(const ControlStates& controls, int index, int container) {
    for (int up = container, steps = 0; up >= 0; up = controls[up]->container, ++steps) {
        if (up == index || steps > static_cast<int>(controls.size())) return true;
    }
    return false;
}

// Only picture boxes, shape boxes and group boxes hold controls; a name that is unknown, no
// container or part of a loop leaves the control on the window.
void ResolveContainers(Window::Impl& form) {
    ControlStates& controls = form.controls;
    for (auto& state : controls) {
        const int container =
            state->desc->container != nullptr ? form.IndexOf(state->desc->container) : -1;
        if (container < 0 || container == state->index ||
            !detail::IsContainer(controls[container]->desc->kind))
            continue;
        if (ContainersLoop(controls, state->index, container)) continue;
        state->container = container;
        controls[container]->hasChildren = true;
    }
}

// Radio groups: consecutive radio buttons of one container, a new group at kGroupStart.
void FormRadioGroups(ControlStates& controls) {
    std::vector<std::pair<int, int>> open;  // container -> first radio of the open group
    auto groupOf = [&](int container) -> int& {
        for (auto& entry : open) {
            if (entry.first == container) return entry.second;
        }
        open.emplace_back(container, -1);
        return open.back().second;
    };
    for (auto& state : controls) {
        const ControlKind kind = state->desc->kind;
        if (detail::IsWindowless(kind)) continue;
        int& group = groupOf(state->container);
        if (kind != ControlKind::RadioButton) {
            group = -1;
            continue;
        }
        if (group < 0 || (state->desc->flags & kGroupStart) != 0) group = state->index;
        state->radioGroup = group;
    }
}

// What code may change later starts again from the description at every creation.
void ResetFromDescription(ControlState& state) {
    const ControlDesc& d = *state.desc;
    state.textColour = d.textColour;
    state.backColour = d.backColour;
    state.colour = d.backColour != CLR_INVALID ? d.backColour : 0;
    state.playAnimation = (d.flags & kAnimate) != 0;
    state.period = std::max(0, d.interval);
    state.disabled = (d.flags & kDisabled) != 0;
    state.text = d.text != nullptr ? d.text : "";
    state.hovering = false;
    state.timerRunning = false;
}

// How the window of one kind of control is made.
struct KindRecipe {
    const char* className;
    DWORD style;  // besides the child style bits and the ones the flags ask for
    DWORD exStyle;
    bool bordered;   // a box that takes input
    bool captioned;  // its window text is the description's text
};

KindRecipe RecipeFor(ControlKind kind) {
    constexpr DWORD kHolds = WS_CLIPCHILDREN;
    constexpr DWORD kHoldsEx = WS_EX_CONTROLPARENT;
    switch (kind) {
        case ControlKind::Label:
            return {detail::kLabelClass, 0, 0, false, true};
        case ControlKind::PictureButton:
            return {"BUTTON", BS_OWNERDRAW, 0, false, true};
        case ControlKind::PictureBox:
            return {detail::kPictureBoxClass, kHolds, kHoldsEx, false, true};
        case ControlKind::ShapeBox:
            return {detail::kShapeBoxClass, kHolds, kHoldsEx, false, true};
        case ControlKind::GroupBox:
            return {detail::kGroupBoxClass, kHolds, kHoldsEx, false, true};
        case ControlKind::CheckBox:
            return {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, false, true};
        case ControlKind::RadioButton:
            // Checked by the runtime, which knows the groups from the description.
            return {"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, 0, false, true};
        case ControlKind::ComboList:
            return {"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0,
                    false, false};
        case ControlKind::Edit:
            return {"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, 0, true, true};
        case ControlKind::ListBox:
            return {"LISTBOX",
                    LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 0,
                    true, false};
        case ControlKind::ListView:
            return {WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, 0, true, false};
        case ControlKind::Button:
            return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, false, true};
        case ControlKind::ColourPicker:
            return {"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 0, false, true};
        case ControlKind::Timer:
        case ControlKind::CommonDialog:
            break;
    }
    return {nullptr, 0, 0, false, false};
}

// The style bits the description's flags ask for.
DWORD FlagStyle(const ControlDesc& d) {
    DWORD style = 0;
    if ((d.flags & kHidden) == 0) style |= WS_VISIBLE;
    if ((d.flags & kDisabled) != 0) style |= WS_DISABLED;
    if (d.kind == ControlKind::ComboList && (d.flags & kSorted) != 0) style |= CBS_SORT;
    if (d.kind == ControlKind::Edit && (d.flags & kReadOnly) != 0) style |= ES_READONLY;
    return style;
}

// Boxes that take input get a border: flat on a skinned window, sunken on a normal one, and
// none inside a shape box, whose frame is theirs.
void AddBorder(const Window::Impl& form, const ControlState& state, DWORD& style, DWORD& exStyle) {
    if (state.container >= 0 && form.controls[state.container]->desc->kind == ControlKind::ShapeBox)
        return;
    if (form.desc.frameless) {
        style |= WS_BORDER;
    } else {
        exStyle |= WS_EX_CLIENTEDGE;
    }
}

HWND CreateControlWindow(const Window::Impl& form, const ControlState& state, HWND parent) {
    const ControlDesc& d = *state.desc;
    const KindRecipe recipe = RecipeFor(d.kind);
    if (recipe.className == nullptr) return nullptr;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | d.extraStyle | recipe.style | FlagStyle(d);
    DWORD exStyle = recipe.exStyle;
    if (recipe.bordered) AddBorder(form, state, style, exStyle);
    const int height = d.kind == ControlKind::ComboList ? d.height + kDroppedListRoom : d.height;
    return CreateWindowExA(
        exStyle, recipe.className, recipe.captioned ? state.text.c_str() : "", style, d.x, d.y,
        d.width, height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(detail::kControlIdBase + state.index)),
        detail::Instance(), nullptr);
}

void ShowBoxPicture(ControlState& state) {
    state.picture = detail::ResourceAnimation(state.desc->picture);
    detail::UpdateAnimation(state);
}

void LoadButtonPictures(ControlState& state) {
    if (state.desc->picture == nullptr) return;
    const std::string base = state.desc->picture;
    state.buttonNormal = detail::ResourcePicture((base + "_normal").c_str());
    state.buttonHover = detail::ResourcePicture((base + "_hover").c_str());
    state.buttonPressed = detail::ResourcePicture((base + "_pressed").c_str());
    state.buttonDisabled = detail::ResourcePicture((base + "_disabled").c_str());
}

void CheckWhenDescribed(const ControlState& state) {
    if ((state.desc->flags & kChecked) != 0) SendMessageA(state.hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// The closed box takes the height of the description: its selection field grows or shrinks by
// the difference (down to the least height the font allows).
void FitClosedComboHeight(HWND combo, int height) {
    RECT closed{};
    GetWindowRect(combo, &closed);
    const int difference = height - (closed.bottom - closed.top);
    const LRESULT itemHeight = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (difference != 0 && itemHeight != CB_ERR && itemHeight + difference > 0) {
        SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight + difference);
    }
}

void FillComboList(const ControlState& state) {
    const ControlDesc& d = *state.desc;
    for (const char* item : d.items)
        SendMessageA(state.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item ? item : ""));
    SendMessageA(state.hwnd, CB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
    FitClosedComboHeight(state.hwnd, d.height);
}

void FillListBox(const ControlState& state) {
    const ControlDesc& d = *state.desc;
    for (const char* item : d.items) {
        SendMessageA(state.hwnd, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(item ? item : ""));
    }
    if (d.selected >= 0) SendMessageA(state.hwnd, LB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
}

void SetListViewColours(HWND listView, const ControlDesc& d) {
    if (d.backColour == CLR_INVALID) return;
    SendMessageA(listView, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(d.backColour));
    SendMessageA(listView, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(d.backColour));
    SendMessageA(listView, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(d.textColour));
}

void AddListViewColumns(HWND listView, const std::vector<ListViewColumn>& columns) {
    int column = 0;
    for (const ListViewColumn& c : columns) {
        LVCOLUMNA info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        info.fmt = LVCFMT_LEFT;
        info.cx = c.width;
        info.pszText = const_cast<char*>(c.caption != nullptr ? c.caption : "");
        info.iSubItem = column;
        SendMessageA(listView, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&info));
        ++column;
    }
}

void SetUpListView(const ControlState& state) {
    const ControlDesc& d = *state.desc;
    SendMessageA(state.hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 static_cast<LPARAM>(d.listViewExStyle));
    SetListViewColours(state.hwnd, d);
    AddListViewColumns(state.hwnd, d.columns);
}

// What a new control's window takes from the description besides its style and text.
void FillControl(ControlState& state) {
    switch (state.desc->kind) {
        case ControlKind::Label:
            state.picture = detail::ResourcePicture(state.desc->picture);
            break;
        case ControlKind::PictureBox:
            ShowBoxPicture(state);
            break;
        case ControlKind::PictureButton:
            LoadButtonPictures(state);
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            CheckWhenDescribed(state);
            break;
        case ControlKind::ComboList:
            FillComboList(state);
            break;
        case ControlKind::ListBox:
            FillListBox(state);
            break;
        case ControlKind::ListView:
            SetUpListView(state);
            break;
        default:
            break;
    }
}

}  // namespace

Window::Impl::Impl(Window* owner, const FormDesc& formDesc) : window(owner), desc(formDesc) {
    const std::vector<ControlDesc>& list = desc.controls;
    controls.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto state = std::make_unique<ControlState>();
        state->form = this;
        state->index = static_cast<int>(i);
        state->desc = &list[i];
        controls.push_back(std::move(state));
    }
    ResolveContainers(*this);
    FormRadioGroups(controls);
}

bool Window::Impl::CreateWindowFrame(HWND owner) {
    DWORD style = WS_CLIPCHILDREN | (desc.minimizeBox ? WS_MINIMIZEBOX : 0);
    style |= desc.frameless ? WS_POPUP : (WS_CAPTION | WS_SYSMENU);
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (desc.showInTaskbar && owner == nullptr) exStyle |= WS_EX_APPWINDOW;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    if (desc.centred) {
        POINT at = detail::CentredPosition(owner, desc.width, desc.height);
        x = at.x;
        y = at.y;
    }
    HWND created = CreateWindowExA(
        exStyle, detail::kFormClass, desc.caption != nullptr ? desc.caption : "", style, x, y,
        desc.width, desc.height, owner, nullptr, detail::Instance(), this);
    return created != nullptr;
}

void Window::Impl::RenderBackdrop() {
    RECT client{};
    GetClientRect(hwnd, &client);
    int width = std::max<int>(1, client.right), height = std::max<int>(1, client.bottom);
    background = detail::ResourcePicture(desc.background);
    WindowDc screen(nullptr);
    backdrop.reset(CreateCompatibleBitmap(screen.get(), width, height));
    OwnedDc memory(CreateCompatibleDC(screen.get()));
    ObjectSelection selected(memory.get(), backdrop.get());
    RECT all{0, 0, width, height};
    FillRect(memory.get(), &all, GetSysColorBrush(COLOR_BTNFACE));
    if (background) background->Draw(memory.get(), 0, 0);
    ++backdropGeneration;
}

void Window::Impl::CreateControls() {
    std::vector<char> made(controls.size(), 0);
    // A container is made before the controls it holds.
    std::function<void(int)> make = [&](int index) {
        if (made[index]) return;
        made[index] = 1;
        if (controls[index]->container >= 0) make(controls[index]->container);
        CreateControl(*controls[index]);
    };
    for (std::size_t i = 0; i < controls.size(); ++i) make(static_cast<int>(i));
}

void Window::Impl::CreateControl(ControlState& state) {
    ResetFromDescription(state);
    if (detail::IsWindowless(state.desc->kind)) return;
    HWND parent = state.container >= 0 ? controls[state.container]->hwnd : hwnd;
    if (parent == nullptr) return;
    HWND control = CreateControlWindow(*this, state, parent);
    if (control == nullptr) return;
    state.hwnd = control;
    detail::Attach(control, &state);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(detail::ControlFont()), FALSE);
    FillControl(state);
    detail::InstallSubclasses(state);
}

void Window::Impl::ArrangeZOrder() {
    // A control declared later lies over the ones declared before it (so that a panel moved over
    // other controls covers them); labels lie under every other control, so that a control placed
    // on a label's text area stays whole and takes the clicks.
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW;
    for (auto& state : controls) {
        if (state->hwnd != nullptr && state->desc->kind != ControlKind::Label) {
            SetWindowPos(state->hwnd, HWND_TOP, 0, 0, 0, 0, kKeep);
        }
    }
    for (auto& state : controls) {
        if (state->hwnd != nullptr && state->desc->kind == ControlKind::Label) {
            SetWindowPos(state->hwnd, HWND_BOTTOM, 0, 0, 0, 0, kKeep);
        }
    }
}

void Window::Impl::StartTimers() {
    for (auto& state : controls) {
        if (state->desc->kind == ControlKind::Timer) ApplyTimer(*state);
    }
}

void Window::Impl::ApplyTimer(ControlState& state) {
    UINT_PTR id = static_cast<UINT_PTR>(detail::kControlIdBase + state.index);
    bool run = hwnd != nullptr && state.period > 0 && !state.disabled;
    if (run) {
        SetTimer(hwnd, id, static_cast<UINT>(state.period), nullptr);
        state.timerRunning = true;
    } else if (state.timerRunning) {
        if (hwnd != nullptr) KillTimer(hwnd, id);
        state.timerRunning = false;
    }
}

}  // namespace forms
