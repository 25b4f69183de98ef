// Start-up and shut-down of the form runtime, the window properties that link windows to its
// records, embedded resources and the pictures it decodes from them.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <map>
#include <set>

#include "forms/runtime/form.h"
#include "forms/runtime/runtime_internal.h"
#include "imaging/gdiplus_session.h"

namespace forms {
namespace {

struct Runtime {
    HINSTANCE instance = nullptr;
    bool initialised = false;
    bool gdiplusInUse = false;  // the process start-up, from InitRuntime to ShutdownRuntime
    bool oleStarted = false;
    GdiFont font;
    ATOM linkAtom = 0;  // property of a control window: its ControlState
    ATOM formAtom = 0;  // property of a form window: its Window::Impl
    std::vector<std::function<void()>> cleanups;
    std::map<std::string, std::shared_ptr<detail::Picture>> pictures;  // null: no such resource
    std::set<Window::Impl*> liveWindows;
};

Runtime& TheRuntime() {
    static Runtime runtime;
    return runtime;
}

// The face the program's controls use: 宋体 at 12 pixels, the usual face of Chinese dialogs.
HFONT MakeControlFont() {
    LOGFONTA face{};
    face.lfHeight = -12;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = GB2312_CHARSET;
    face.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(face.lfFaceName, "宋体", LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&face);
    if (font != nullptr) return font;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return CreateFontIndirectA(&metrics.lfMessageFont);
}

// The program's first icon, for the windows' title bar and taskbar button; the system's
// application icon when the program has none.
struct IconRequest {
    int size;
    HICON icon;
};

BOOL CALLBACK LoadFirstIcon(HMODULE module, LPCSTR, LPSTR name, LONG_PTR request) {
    auto* wanted = reinterpret_cast<IconRequest*>(request);
    wanted->icon = static_cast<HICON>(
        LoadImageA(module, name, IMAGE_ICON, wanted->size, wanted->size, LR_DEFAULTCOLOR));
    return FALSE;  // the first icon group only (its name lives only during this call)
}

HICON ProgramIcon(HINSTANCE instance, int size) {
    IconRequest request{size, nullptr};
    EnumResourceNamesA(instance, RT_GROUP_ICON, LoadFirstIcon,
                       reinterpret_cast<LONG_PTR>(&request));
    return request.icon != nullptr ? request.icon : LoadIconA(nullptr, IDI_APPLICATION);
}

void RegisterFormClass(HINSTANCE instance) {
    WNDCLASSEXA form{};
    form.cbSize = sizeof(form);
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = detail::FormProcedure;
    form.hInstance = instance;
    form.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    form.hbrBackground = nullptr;  // the window paints its own background
    form.hIcon = ProgramIcon(instance, GetSystemMetrics(SM_CXICON));
    form.hIconSm = ProgramIcon(instance, GetSystemMetrics(SM_CXSMICON));
    form.lpszClassName = detail::kFormClass;
    RegisterClassExA(&form);
}

}  // namespace

namespace detail {

HINSTANCE Instance() { return TheRuntime().instance; }
HFONT ControlFont() { return TheRuntime().font.get(); }
bool RuntimeGdiplusRunning() { return TheRuntime().gdiplusInUse; }

ControlState* StateOf(HWND control) {
    if (control == nullptr || TheRuntime().linkAtom == 0) return nullptr;
    return static_cast<ControlState*>(GetPropA(control, MAKEINTATOM(TheRuntime().linkAtom)));
}

void Attach(HWND control, ControlState* state) {
    SetPropA(control, MAKEINTATOM(TheRuntime().linkAtom), state);
}

void Detach(HWND control) { RemovePropA(control, MAKEINTATOM(TheRuntime().linkAtom)); }

Window::Impl* FormOf(HWND form) {
    if (form == nullptr || TheRuntime().formAtom == 0) return nullptr;
    return static_cast<Window::Impl*>(GetPropA(form, MAKEINTATOM(TheRuntime().formAtom)));
}

void AttachForm(HWND form, Window::Impl* impl) {
    SetPropA(form, MAKEINTATOM(TheRuntime().formAtom), impl);
}

void DetachForm(HWND form) { RemovePropA(form, MAKEINTATOM(TheRuntime().formAtom)); }

std::shared_ptr<Picture> ResourcePicture(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    auto& cache = TheRuntime().pictures;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    std::vector<unsigned char> bytes = ResourceBytes(name);
    std::shared_ptr<Picture> picture = Picture::Decode(bytes.data(), bytes.size(), false);
    if (RuntimeGdiplusRunning()) cache[name] = picture;  // remember a missing one too
    return picture;
}

std::shared_ptr<Picture> ResourceAnimation(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    std::vector<unsigned char> bytes = ResourceBytes(name);
    return Picture::Decode(bytes.data(), bytes.size(), true);
}

void RegisterLiveWindow(Window::Impl* impl) { TheRuntime().liveWindows.insert(impl); }
void UnregisterLiveWindow(Window::Impl* impl) { TheRuntime().liveWindows.erase(impl); }

}  // namespace detail

bool InitRuntime(HINSTANCE instance) {
    Runtime& runtime = TheRuntime();
    if (runtime.initialised) return true;
    runtime.instance = instance != nullptr ? instance : GetModuleHandleA(nullptr);

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&controls);
    HRESULT ole = OleInitialize(nullptr);
    runtime.oleStarted = SUCCEEDED(ole);

    // The process's one start-up, shared with the canvas layer and never shut down.
    runtime.gdiplusInUse = EnsureCanvasGdiplus();

    runtime.linkAtom = GlobalAddAtomA("TuconvForms.Control");
    runtime.formAtom = GlobalAddAtomA("TuconvForms.Form");
    if (!runtime.font) runtime.font.reset(MakeControlFont());  // windows still alive may use it
    RegisterFormClass(runtime.instance);
    detail::RegisterControlClasses(runtime.instance);
    runtime.initialised = true;
    return runtime.linkAtom != 0 && runtime.formAtom != 0;
}

void ShutdownRuntime() {
    Runtime& runtime = TheRuntime();
    if (!runtime.initialised) return;
    runtime.initialised = false;

    // The program's clean-ups, last registered first, each once.
    std::vector<std::function<void()>> cleanups;
    cleanups.swap(runtime.cleanups);
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) detail::Guarded(*it);

    // Every picture goes, and the runtime decodes no more; a window still alive then paints
    // without them.
    std::vector<Window::Impl*> live(runtime.liveWindows.begin(), runtime.liveWindows.end());
    for (Window::Impl* impl : live) impl->ReleasePictures();
    runtime.pictures.clear();
    runtime.gdiplusInUse = false;
    if (runtime.oleStarted) {
        OleUninitialize();
        runtime.oleStarted = false;
    }
}

void AtExit(std::function<void()> cleanup) {
    if (cleanup) TheRuntime().cleanups.push_back(std::move(cleanup));
}

std::vector<unsigned char> ResourceBytes(const char* name) {
    if (name == nullptr || *name == '\0') return {};
    HMODULE module =
        TheRuntime().instance != nullptr ? TheRuntime().instance : GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    DWORD size = SizeofResource(module, found);
    const auto* data =
        static_cast<const unsigned char*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (data == nullptr || size == 0) return {};
    return std::vector<unsigned char>(data, data + size);
}

}  // namespace forms
