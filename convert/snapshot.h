// The options of a batch run taken from the main window: stored in the settings file and made
// into the run's ConversionSettings, which the per-picture processing reads instead of the
// controls.
#pragma once

#include <string>

#include "convert/conversion_settings.h"
#include "convert/run_rules.h"
#include "forms/runtime/form.h"

// The run's values as the main window's controls hold them now.
MainWindowRunOptions ReadRunOptions(forms::Window& window);

// Writes the seventeen keys of "转换设置" in their order to the settings file at `settingsPath`
// (the output folder as given: the batch run has just prepared it), then returns the run's
// ConversionSettings: that folder and the controls read again. Write failures go unnoticed.
ConversionSettings SnapshotConversionSettings(forms::Window& window,
                                              const std::string& settingsPath,
                                              const std::string& outputFolder);
