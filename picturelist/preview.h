// The preview: a left-button press on a row of the picture list shows that picture, scaled down
// to fit and centred on white, in the picture box 图片框1 (256 x 205), and its size before
// scaling ("1024x768") in the label 标签2. The picture is drawn once onto the program's preview
// canvas; the box paints itself from that canvas through PreviewWindowProc.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/runtime/form.h"
#include "imaging/canvas.h"
#include "imaging/gdip_handles.h"

// The program's preview canvas as it is when the preview draws or paints; null when there is
// none.
using PreviewCanvasSource = std::function<Canvas*()>;

// What the preview keeps between presses, program-wide.
struct PreviewState {
    // The full path last chosen for the preview; a press on the same path changes nothing.
    std::string lastPath;
    // The picture last loaded for the preview; null when the last choice was no picture.
    GdipImage picture;
};

PreviewState& ThePreview();

// Forgets the last path and releases the last picture (the canvas keeps its drawing). The main
// window does it when it is destroyed, so a picture never outlives the window that showed it.
void ForgetPreview();

// The left-button press on 超级列表框1 at (x, y), in the list view's client coordinates. A press
// over no row is ignored.
void PreviewPictureAt(forms::Window& mainWindow, int x, int y, const PreviewCanvasSource& canvas);

// The picture box's paint handler from the first preview on: copies the preview canvas to the box
// and returns true; until a picture has been drawn there (or without a canvas) it returns false,
// and the box paints its own white background.
bool PreviewWindowProc(HWND box, Canvas* canvas);
