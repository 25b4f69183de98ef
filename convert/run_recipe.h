// What every picture of a run shares, prepared once on the window's thread before the first
// picture: the size rule, and the watermark with its measured size (the text measured with GDI
// in the font it is drawn in; the watermark picture read into memory and its size read).
#pragma once

#include <memory>

#include "convert/watermark_text_style.h"
#include "convert/conversion_settings.h"
#include "convert/picture_job.h"

// With both watermarks on, only the text watermark is used. A watermark picture that cannot be
// read gives pictures without a watermark, and nothing says so.
std::shared_ptr<const ConversionRecipe> RecipeForRun(const ConversionSettings& settings,
                                                     const WatermarkTextStyle& style);
