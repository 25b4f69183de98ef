// The process's GDI+ start-ups, each with its own token.
//
// The process start-up (the canvas layer's token) is made once, on the first creating use of a
// canvas, when the form runtime starts or when the main window is created, whichever comes first,
// and is never shut down: every GDI+ object the program, its form runtime, the canvas layer and
// its wrappers make, on any thread, stays valid for the life of the process. The main window
// makes a start-up of its own when it is created and shuts it down when it is destroyed; GDI+
// counts its start-ups, so that shut-down leaves the process start-up's objects working.
#pragma once

#include <windows.h>

#include "base/unique_handle.h"

// Shuts down the start-up of `token`; a token of 0 does nothing.
void ShutdownGdiplus(ULONG_PTR token);

// A start-up token, shut down when its owner lets it go.
using GdiplusToken = UniqueHandle<ULONG_PTR, &ShutdownGdiplus>;

// Makes the process start-up unless its token is already set; a failed start-up leaves the token
// zero, so the next call tries again. True when the token is set. Safe to call from any thread.
bool EnsureCanvasGdiplus();

// The process start-up's token: 0 until a start-up succeeded.
ULONG_PTR CanvasGdiplusToken();

// A start-up of its own for the main window: version 1, no debug callback, nothing suppressed.
// Empty when GDI+ could not be started (or is not complete on this system).
GdiplusToken StartWindowGdiplus();
