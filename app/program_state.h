// Program-wide values of the main program: alive from start-up to the end-of-run clean-up. Only
// the program's start, its end and the main window's event handlers (app/) reach them; the
// layers below are handed what they use.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <memory>
#include <string>

#include "convert/conversion_settings.h"
#include "convert/watermark_text_style.h"
#include "imaging/canvas.h"
#include "base/com_ptr.h"
#include "imaging/gdiplus_session.h"
#include "picturelist/icon_list.h"
#include "shellutil/html_view.h"

struct ProgramState {
    // The program's own directory, ending in a backslash.
    std::string runDirectory;
    // runDirectory + "图象转换.Bin".
    std::string settingsPath;
    // The GDI+ start-up that the main window makes and shuts down.
    GdiplusToken windowGdiplusToken;
    // The canvas the preview draws on; constructed empty at start.
    std::unique_ptr<Canvas> previewCanvas;
    // The picture-object slot, empty at start; the file-type icons use it.
    ComPtr<IUnknown> pictureObject;
    // The file-type icons of the picture list, holding no image list until the main window is
    // created.
    IconList iconList;

    // The banner's web view; made at start, given its window when the main window is created.
    std::unique_ptr<HtmlView> htmlView;

    // The text watermark's font: loaded from the settings file when the main window is created,
    // replaced by the font window's OK, read by every batch run.
    WatermarkTextStyle watermarkTextStyle;
    // The options of the last batch run, filled when it starts; before the first run only its
    // output folder is set, by the settings' loading.
    ConversionSettings conversionSettings;
};

// The program's one instance.
ProgramState& TheProgram();

// Its text watermark style and run options.
WatermarkTextStyle& TheWatermarkTextStyle();
ConversionSettings& TheConversionSettings();

// The name of the settings file in the run directory.
extern const char* const kSettingsFileName;

// Constructs the program-wide objects, and the clean-up that
// frees them (and the program-wide texts) once, at the end of the run.
void ConstructProgramObjects();
void CleanUpAtEndOfRun();
