// The working half of a batch run: every picture of the list converted, with the run's options
// and the text watermark's style as given, on worker threads (ConversionThreads() of them) while
// the window's thread keeps the course of the run and the window alive.
#pragma once

#include <string>
#include <vector>

#include "convert/conversion_settings.h"
#include "convert/watermark_text_style.h"
#include "forms/runtime/form.h"

struct ConversionOutcome {
    // Pictures that were not written: not loadable, not saved, or skipped because their output
    // would have replaced the picture itself.
    int picturesNotWritten = 0;
    // Their file names, in the order of the run.
    std::vector<std::string> namesNotWritten;
    // The run ended early because the window was closed (or a close was asked for) meanwhile.
    bool stopped = false;
};

// Converts the rows of 超级列表框1 in list order and logs each step in 列表框1. Window messages
// are handled throughout: after each picture's lines, and while the run waits for the workers. A
// row removed meanwhile before the run reaches it is not converted, a row added is, and no other
// row is skipped or converted twice; a close of the window ends the run with the picture at hand
// not written, without touching the window again, once the workers have let go of their pictures
// (no temporary file is left).
// Pictures whose output name another picture of the run was written under get the first free
// name "a(2).jpg", "a(3).jpg", ..., logged as "另存为:" after their "正在处理:" line.
ConversionOutcome ConvertPictures(forms::Window& window, const ConversionSettings& settings,
                                  const WatermarkTextStyle& style);
