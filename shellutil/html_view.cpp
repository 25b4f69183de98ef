/*
 * Hosts a web browser control in a child window of the host class and drives its HTML document by
 * late binding. atl.dll and oleacc.dll are loaded from the system directory and their exports
 * bound once, on first need. Create must come first: until the host window exists, the window
 * operations return early and the document operations find no document. GetDocument finds the
 * browser window three child levels down, caches it, asks it for its document with the registered
 * WM_HTML_GETOBJECT message and turns the answer into an interface with ObjectFromLresult.
 * Navigation, history, reload, writing and reading each fetch the document anew and walk its
 * automation properties, where a missing link makes the later calls do nothing.
 */
#include "shellutil/html_view.h"

#include <utility>
#include <vector>

#include "shellutil/automation.h"

const char* const kBrowserHostClass = "AtlAxWin";
const char* const kBlankPage = "about:blank";

namespace {

using automation::CallMethod;
using automation::GetObjectProperty;
using automation::Variant;

// IHTMLDocument, the interface the browser window hands its document out as.
const IID kHtmlDocumentInterface = {
    0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};

using AtlAxWinInitFunction = BOOL(WINAPI*)();
using ObjectFromLresultFunction = HRESULT(WINAPI*)(LRESULT, REFIID, WPARAM, void**);

// An exported function of `module` as the given type; null when it is missing.
template <typename Function>
Function BoundFunction(HMODULE module, const char* name) {
    // A library that failed to load gives a null function rather than a lookup on a null module.
    if (module == nullptr) return nullptr;
    // GetProcAddress returns a generic FARPROC, which is cast through void* to the wanted function
    // type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A library of the system directory, never one lying beside the program or in the current
// directory. It stays loaded for the rest of the run.
HMODULE LoadSystemLibrary(const char* name) {
    char folder[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // A return of 0 means failure, and one of MAX_PATH or more is the size the buffer would need.
    // In both cases no library is loaded.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    // A system directory of C:\Windows\System32 gives C:\Windows\System32\atl.dll, which names the
    // library by full path.
    std::string path = std::string(folder, length) + "\\" + name;
    return LoadLibraryA(path.c_str());
}

void RegisterBrowserHostClass() {
    // The static binds the function once per run. AtlAxWinInit itself is called again by each
    // HtmlView constructed.
    static const AtlAxWinInitFunction init =
        BoundFunction<AtlAxWinInitFunction>(LoadSystemLibrary("atl.dll"), "AtlAxWinInit");
    if (init != nullptr) init();
}

ObjectFromLresultFunction BoundObjectFromLresult() {
    // Bound on the first call to GetDocument and reused after that, null included when the library
    // or export is missing.
    static const ObjectFromLresultFunction bound = BoundFunction<ObjectFromLresultFunction>(
        LoadSystemLibrary("oleacc.dll"), "ObjectFromLresult");
    return bound;
}

// The first child of the first child of the first child of `host`: where the browser keeps its
// document. Null when any level is missing (a null parent would mean the desktop's windows).
HWND InnermostWindow(HWND host) {
    HWND window = host;
    for (int level = 0; level < 3 && window != nullptr; ++level) {
        // Passing null for both the child and the class takes the first child at each level.
        window = FindWindowExA(window, nullptr, nullptr, nullptr);
    }
    return window;
}

// The window's place in its parent's client area.
RECT PlaceInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect gives screen coordinates. Mapping both corners, the two POINTs of a RECT, from
    // the desktop to the parent gives the rectangle in the parent's client area.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

HtmlView::HtmlView(const char* hostClass)
    : hostClass_(hostClass), windowStyle_(kHtmlViewWindowStyle) {
    RegisterBrowserHostClass();
}

bool HtmlView::Create(HWND parent, const std::optional<std::string>& address, int x, int y,
                      int width, int height, bool borderless) {
    // A view makes its window once. A second Create returns false and keeps the first window.
    if (hostWindow_ != nullptr || parent == nullptr) return false;
    const std::string start = address.value_or(kBlankPage);
    const DWORD exStyle = borderless ? 0 : WS_EX_CLIENTEDGE;
    // The window name carries the start address, which the host class opens. The instance is the
    // program's own module.
    hostWindow_ = CreateWindowExA(exStyle, hostClass_, start.c_str(), windowStyle_, x, y, width,
                                  height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    return hostWindow_ != nullptr;
}

void HtmlView::Navigate(const std::string& address) {
    // Without a document each property read below is empty, and the final call on a null object
    // does nothing.
    ComPtr<IDispatch> document = GetDocument();
    ComPtr<IDispatch> window = GetObjectProperty(document.get(), L"parentWindow");
    std::vector<Variant> arguments;
    arguments.push_back(Variant::Text(address));
    CallMethod(window.get(), L"navigate", std::move(arguments));
}

void HtmlView::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                    std::optional<int> height) {
    if (hostWindow_ == nullptr) return;
    // The current place is read first so that any value left out keeps its present figure.
    // Move(std::nullopt, 50) changes only the top.
    const RECT now = PlaceInParent(hostWindow_);
    MoveWindow(hostWindow_, x.value_or(now.left), y.value_or(now.top),
               width.value_or(now.right - now.left), height.value_or(now.bottom - now.top), TRUE);
}

void HtmlView::ExecCommand(const std::string& command, std::optional<bool> showUserInterface,
                           const std::optional<std::string>& value) {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) return;
    std::vector<Variant> arguments;
    arguments.push_back(Variant::Text(command));
    // The arguments are positional: a value given alone still needs the flag before it.
    if (showUserInterface || value) {
        arguments.push_back(Variant::Bool(showUserInterface.value_or(false)));
    }
    if (value) arguments.push_back(Variant::Text(*value));
    CallMethod(document.get(), L"execCommand", std::move(arguments));
}

ComPtr<IDispatch> HtmlView::GetDocument() {
    // The browser window is cached only once it has been found. While it is missing, every call
    // searches again, and a null host window finds nothing.
    if (browserWindow_ == nullptr) browserWindow_ = InnermostWindow(hostWindow_);
    if (browserWindow_ == nullptr) return {};
    // The same registered name gives the same message number in every process, which is how the
    // browser window recognises the request.
    const UINT getObject = RegisterWindowMessageA("WM_HTML_GETOBJECT");
    DWORD_PTR answer = 0;
    if (getObject == 0 ||
        !SendMessageTimeoutA(browserWindow_, getObject, 0, 0, SMTO_ABORTIFHUNG,
                             kDocumentAnswerTimeout, &answer) ||
        answer == 0) {
        return {};
    }
    ObjectFromLresultFunction objectFromLresult = BoundObjectFromLresult();
    if (objectFromLresult == nullptr) return {};
    void* object = nullptr;
    // The answer is valid only for this one conversion, so the document is fetched afresh on every
    // call rather than kept.
    if (FAILED(
            objectFromLresult(static_cast<LRESULT>(answer), kHtmlDocumentInterface, 0, &object)) ||
        object == nullptr) {
        return {};
    }
    // IHTMLDocument derives from IDispatch.
    return ComPtr<IDispatch>(static_cast<IDispatch*>(object));
}

void HtmlView::WriteHtml(const std::string& html) {
    ComPtr<IDispatch> document = GetDocument();
    if (!document) return;
    // Open, write and close run in turn, and the failure of any one is not checked, so the later
    // calls are still made.
    CallMethod(document.get(), L"open");
    std::vector<Variant> arguments;
    arguments.push_back(Variant::Text(html));
    CallMethod(document.get(), L"write", std::move(arguments));
    CallMethod(document.get(), L"Close");
}

std::string HtmlView::GetHtml() {
    ComPtr<IDispatch> document = GetDocument();
    // Missing links give an empty root and then "" from GetTextProperty.
    ComPtr<IDispatch> root = GetObjectProperty(document.get(), L"documentElement");
    return automation::GetTextProperty(root.get(), L"outerHTML");
}

void HtmlView::FitToParent() {
    if (hostWindow_ == nullptr) return;
    RECT client{};
    GetClientRect(GetParent(hostWindow_), &client);
    // The client rectangle starts at (0, 0), so the host window covers the parent's whole client
    // area.
    MoveWindow(hostWindow_, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

void HtmlView::Forward() {
    ComPtr<IDispatch> document = GetDocument();
    ComPtr<IDispatch> window = GetObjectProperty(document.get(), L"parentWindow");
    // Reached as document.parentWindow.history. A missing link anywhere makes the move a no-op.
    ComPtr<IDispatch> history = GetObjectProperty(window.get(), L"history");
    CallMethod(history.get(), L"forward");
}

void HtmlView::Back() {
    ComPtr<IDispatch> document = GetDocument();
    ComPtr<IDispatch> window = GetObjectProperty(document.get(), L"parentWindow");
    ComPtr<IDispatch> history = GetObjectProperty(window.get(), L"history");
    CallMethod(history.get(), L"back");
}

void HtmlView::Reload() {
    ComPtr<IDispatch> document = GetDocument();
    // Reloads through document.location, not through the history.
    ComPtr<IDispatch> location = GetObjectProperty(document.get(), L"location");
    CallMethod(location.get(), L"reload");
}

int HtmlView::GetWidth() {
    RECT rect{};
    // The window rectangle includes any client edge. Its sides are screen coordinates, but only
    // their difference is used.
    if (hostWindow_ == nullptr || !GetWindowRect(hostWindow_, &rect)) return 0;
    return rect.right - rect.left;
}

int HtmlView::GetHeight() {
    RECT rect{};
    if (hostWindow_ == nullptr || !GetWindowRect(hostWindow_, &rect)) return 0;
    return rect.bottom - rect.top;
}

void HtmlView::SetTopMost() {
    if (hostWindow_ == nullptr) return;
    // SWP_NOMOVE and SWP_NOSIZE make the zero position and size arguments ignored, so only the
    // z-order changes.
    SetWindowPos(hostWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void HtmlView::Show() {
    // Shows or hides only the host window. The browser window inside it goes with it as its
    // descendant.
    if (hostWindow_ != nullptr) ShowWindow(hostWindow_, SW_SHOW);
}

void HtmlView::Hide() {
    if (hostWindow_ != nullptr) ShowWindow(hostWindow_, SW_HIDE);
}
