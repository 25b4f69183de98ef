/*
 * Builds the program's main window from its form description and binds every event before the
 * window exists; Create then makes the window. Its creation handler shapes the window, starts
 * GDI+, loads the settings into the controls and runs the option rules once, so the enabled states
 * match the loaded checks. The option rules, shell handlers and picture list bind their own events
 * on the same form. While the window object lives, other code reaches it through the global
 * pointer.
 */
#include "app/main_window.h"

#include <shellapi.h>

#include "app/option_rules.h"
#include "app/program_state.h"
#include "app/settings_load.h"
#include "app/shell_folders.h"
#include "app/shell_handlers.h"
#include "convert/batch_run.h"
#include "convert/run_state.h"
#include "fontwindow/font_settings_window.h"
#include "forms/main_form.h"
#include "imaging/gdi_handles.h"
#include "imaging/gdiplus_session.h"
#include "picturelist/icon_list.h"
#include "picturelist/picture_list.h"
#include "picturelist/preview.h"

namespace {

MainWindow* g_mainWindow = nullptr;

// Adds the system menu style to whatever style the window was created with, keeping its other
// bits.
void AddWindowMenuStyle(HWND window) {
    LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, style | WS_SYSMENU);
}

// The region is in window coordinates from 0,0, so a 400 by 300 window gets a 400 by 300 rounded
// rectangle. If SetWindowRgn fails, the GdiRegion still owns the region and frees it.
void GiveRoundedCorners(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    GdiRegion region(CreateRoundRectRgn(0, 0, rect.right - rect.left, rect.bottom - rect.top,
                                        kMainWindowCornerEllipse, kMainWindowCornerEllipse));
    // The window owns the region once it has taken it.
    if (region && SetWindowRgn(window, region.get(), TRUE)) region.release();
}

// Selector 0 with the special folder turned off gives the program's own directory, ending in a
// backslash, so the settings file sits beside the executable.
void LocateSettingsFile() {
    ProgramState& program = TheProgram();
    program.runDirectory = SpecialFolderPath(0, false);
    program.settingsPath = program.runDirectory + kSettingsFileName;
}

// The two size panels share one place; the size-mode rule shows one at a time.
void StackSizePanels(forms::Window& window) {
    forms::Control pixels = window["图片框2"];
    window["图片框3"].Move(pixels.Left(), pixels.Top());
}

// A close asked for during a batch run waits until the run has let go of the window.
bool MayCloseNow() { return !DeferCloseUntilRunEnds(); }

// Text runs before picture. When both watermark boxes were loaded checked, the text rule clears
// the picture box, so the text watermark wins.
void RunOptionRulesOnce(forms::Window& window) {
    FormatRule(window);
    SizeRule(window);
    SizeModeRule(window);
    TextWatermarkRule(window);
    PictureWatermarkRule(window);
}

}  // namespace

MainWindow* TheMainWindow() { return g_mainWindow; }

void MainWindowProc(forms::Window& mainWindow, const std::vector<std::string>& droppedPaths) {
    HandleDroppedFiles(mainWindow, droppedPaths);
}

// The pointer is set before the window is made, so the handlers bound here can already reach it.
MainWindow::MainWindow() : form_(forms::MainFormDesc()) {
    g_mainWindow = this;
    BindHandlers();
}

MainWindow::~MainWindow() {
    Destroy();
    if (g_mainWindow == this) g_mainWindow = nullptr;
}

bool MainWindow::Create(bool quitOnDestroy) {
    form_.SetQuitOnDestroy(quitOnDestroy);
    return form_.Create();
}

void MainWindow::Destroy() {
    if (form_.Exists()) form_.Destroy();
}

// The close button and the system close both ask MayCloseNow, so a batch run defers either one.
// The handlers capture this, so the MainWindow must outlive its form's events.
void MainWindow::BindHandlers() {
    form_.OnCreated([this] { RunCreationSequence(); });
    form_.OnDestroying([this] { OnDestroying(); });
    form_.OnClick("按钮_最小化", [this] { form_.SetDisplayState(2); });
    form_.OnFilesDropped(
        [this](const std::vector<std::string>& paths) { MainWindowProc(form_, paths); });
    form_.OnClosing(MayCloseNow);
    form_.OnClick("按钮_关闭", [this] {
        if (MayCloseNow()) Destroy();
    });
    BindOptionRules(form_);
    BindShellHandlers(form_);
    form_.OnClick("按钮_字体设置", [this] {
        ProgramState& program = TheProgram();
        OpenFontSettingsWindow({form_, program.settingsPath, program.watermarkTextStyle});
    });
    BindPictureList(form_, [] { return TheProgram().previewCanvas.get(); });
    form_.OnClick("按钮_开始转换", [this] {
        ProgramState& program = TheProgram();
        BatchRun(form_,
                 {program.settingsPath, program.conversionSettings, program.watermarkTextStyle});
    });
}

// Order matters only for the settings: located, then loaded, then the option rules run on them.
void MainWindow::RunCreationSequence() {
    HWND window = form_.Hwnd();
    AddWindowMenuStyle(window);
    GiveRoundedCorners(window);
    // The token is kept in the program's state so that OnDestroying can end this GDI+ start-up
    // when the window goes.
    TheProgram().windowGdiplusToken = StartWindowGdiplus();
    DragAcceptFiles(window, TRUE);
    EnsureCanvasGdiplus();
    CreateProgramBannerView(form_);
    SetUpFileTypeIcons(form_, TheProgram().iconList);
    LocateSettingsFile();
    LoadSettings(form_);
    StackSizePanels(form_);
    form_.Redirect("单选框_按百分比", "单选框_按尺寸");
    RunOptionRulesOnce(form_);
}

void MainWindow::OnDestroying() {
    ProgramState& program = TheProgram();
    // The preview's picture goes before the window's GDI+ start-up does.
    ForgetPreview();
    program.windowGdiplusToken.reset();
}
