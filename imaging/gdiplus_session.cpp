/*
 * Starts GDI+ through its function table: the process start-up is made once under a mutex, with
 * its token kept atomically, while each window start-up gets a token of its own.
 */
#include "imaging/gdiplus_session.h"

#include "imaging/gdiplus_api.h"

#include <atomic>
#include <mutex>

namespace {

// Canvases are made on the run's worker threads too: the first start-up happens once.
std::atomic<ULONG_PTR> canvasToken{0};
std::mutex canvasStartup;

ULONG_PTR Startup() {
    if (!gdip::Available()) return 0;
    ULONG_PTR token = 0;
    const gdip::StartupInput input;
    if (gdip::Table().GdiplusStartup(&token, &input, nullptr) != gdip::kOk) return 0;
    return token;
}

}  // namespace

bool EnsureCanvasGdiplus() {
    if (canvasToken.load() != 0) return true;
    std::lock_guard<std::mutex> lock(canvasStartup);
    // Rechecked under the lock so that racing callers start GDI+ only once; a failure stores 0,
    // and the next call retries.
    if (canvasToken.load() == 0) canvasToken.store(Startup());
    return canvasToken.load() != 0;
}

ULONG_PTR CanvasGdiplusToken() { return canvasToken.load(); }

GdiplusToken StartWindowGdiplus() { return GdiplusToken(Startup()); }

void ShutdownGdiplus(ULONG_PTR token) {
    if (token != 0) gdip::Table().GdiplusShutdown(token);
}
