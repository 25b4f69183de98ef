// The font settings window: edits the text watermark's font (face, size, colours, style and
// effects) with a live preview, and the watermark's position and transparency, which it copies
// from and back to the main window. Its OK stores everything; cancel and the title bar's close
// button store nothing.
#pragma once

#include <windows.h>

#include <string>

#include "convert/watermark_text_style.h"
#include "fontwindow/font_preview.h"
#include "forms/runtime/form.h"

// What the font window works with besides its own controls; each must outlive the window.
struct FontWindowArgs {
    // The main window it copies the position and transparency lists from and writes them back
    // to, and whose font display OK updates.
    forms::Window& mainWindow;
    // The settings file OK writes section "字体设置" to.
    const std::string& settingsPath;
    // The text watermark's font: shown when the window opens, replaced by OK.
    WatermarkTextStyle& style;
};

class FontSettingsWindow {
  public:
    // Binds every handler. The window itself is made by ShowModal or Create.
    explicit FontSettingsWindow(const FontWindowArgs& args);
    ~FontSettingsWindow();
    FontSettingsWindow(const FontSettingsWindow&) = delete;
    FontSettingsWindow& operator=(const FontSettingsWindow&) = delete;

    // Opens the window as a modal window of the main window; returns when it is closed.
    void ShowModal();
    // Opens the window owned by the main window but without a modal loop of its own (the caller's
    // loop serves it). False when it could not be made.
    bool Create();

    forms::Window& Form() { return form_; }
    // The text the preview draws, set at creation, line breaks as CR LF.
    const std::string& PreviewText() const { return previewText_; }
    // What the controls ask the preview to show, as they stand.
    FontPreviewRequest PreviewRequest();

  private:
    void BindHandlers();
    void RunCreationSequence();
    void FillFaceList();
    void SelectStoredFaceAndSize();
    void ShowStoredColoursAndStyle();
    void RedirectChangeEvents();
    void CopyMainWindowLists();
    void RenderPreview();
    void StoreAndClose();

    forms::Window& main_;
    const std::string& settingsPath_;
    WatermarkTextStyle& style_;
    forms::Window form_;
    std::string previewText_;
};

// The click of the main window's 按钮_字体设置: a fresh font settings window, shown modally.
void OpenFontSettingsWindow(const FontWindowArgs& args);
