/*
 * Decodes picture bytes through GDI+ into a Picture whose current frame is kept as a premultiplied
 * 32-bit top-down DIB section that GDI paints with BitBlt or alpha blending. Decode copies the
 * bytes into a global-memory stream, loads a GDI+ image from it, checks its size, reads the frame
 * count and per-frame delays, then renders frame 0. ShowFrame later selects another time frame and
 * renders again from the kept image. Every GDI+ image made here passes through Counted and goes
 * through DisposeCountedImage, so g_liveImages tracks how many are still alive.
 */
#include "forms/runtime/picture.h"

#include <objidl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "forms/runtime/form_rules.h"
#include "forms/runtime/runtime_internal.h"
#include "base/kernel_handle.h"
#include "imaging/gdip_handles.h"
#include "imaging/gdiplus_api.h"

namespace forms::detail {
namespace {

// Pictures beyond these sizes are refused rather than decoded into a huge bitmap.
constexpr int kMaxSide = 16384;
// Checked after the side limit: 8192 by 4096 is exactly 33,554,432 pixels and passes, while a
// square with 16384-pixel sides is refused by this limit.
constexpr long long kMaxPixels = 32LL * 1024 * 1024;

constexpr PROPID kPropertyTagFrameDelay = 0x5100;
// FrameDimensionTime: the frames of an animated GIF.
const GUID kFrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

// Raised by Counted and lowered by DisposeCountedImage; a null image is never counted.
int g_liveImages = 0;

// A new image counts from the moment it exists.
CountedImage Counted(gdip::GpImage* image) {
    if (image != nullptr) ++g_liveImages;
    return CountedImage(image);
}

CountedImage LoadFromStream(IStream* stream) {
    gdip::GpImage* image = nullptr;
    // A failed load gives an empty handle, and nothing is counted.
    if (gdip::Table().GdipLoadImageFromStream(stream, &image) != gdip::kOk) return {};
    return Counted(image);
}

ComPtr<IStream> StreamOfCopy(const unsigned char* data, std::size_t size) {
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) return {};
    void* target = GlobalLock(memory.get());
    if (target == nullptr) return {};
    std::memcpy(target, data, size);
    GlobalUnlock(memory.get());
    ComPtr<IStream> stream;
    // Ownership of the memory moves to the stream only once the stream exists; on a failure here
    // the memory is still held by its owner.
    if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, stream.put()))) return {};
    memory.release();  // the stream frees it
    return stream;
}

int TimeFrameCount(gdip::GpImage* image) {
    const gdip::Api& api = gdip::Table();
    UINT dimensions = 0;
    if (api.GdipImageGetFrameDimensionsCount(image, &dimensions) != gdip::kOk || dimensions == 0)
        return 1;
    std::vector<GUID> ids(dimensions);
    if (api.GdipImageGetFrameDimensionsList(image, ids.data(), dimensions) != gdip::kOk) return 1;
    // A picture whose frames are not time frames counts as one frame.
    if (std::find(ids.begin(), ids.end(), kFrameDimensionTime) == ids.end()) return 1;
    UINT frames = 0;
    if (api.GdipImageGetFrameCount(image, &kFrameDimensionTime, &frames) != gdip::kOk) return 1;
    // Clamped to 1..10000: a count of 0 gives 1, and one of 20000 gives 10000.
    return std::max<int>(1, static_cast<int>(std::min<UINT>(frames, 10000)));
}

std::vector<int> FrameDelays(gdip::GpImage* image, int frames) {
    // Every frame starts with the delay FrameDelayMilliseconds gives for 0, and keeps it if the
    // property is missing or short.
    std::vector<int> delays(static_cast<std::size_t>(frames), FrameDelayMilliseconds(0));
    const gdip::Api& api = gdip::Table();
    UINT size = 0;
    if (api.GdipGetPropertyItemSize(image, kPropertyTagFrameDelay, &size) != gdip::kOk ||
        size < sizeof(gdip::PropertyItem)) {
        return delays;
    }
    // Rounding up to whole 8-byte words aligns the PropertyItem header; a size of 37 bytes gets
    // five words, which is 40 bytes.
    std::vector<std::uint64_t> storage((size + 7) / 8);
    auto* item = reinterpret_cast<gdip::PropertyItem*>(storage.data());
    if (api.GdipGetPropertyItem(image, kPropertyTagFrameDelay, size, item) != gdip::kOk ||
        item->value == nullptr) {
        return delays;
    }
    // Each delay is a 4-byte value, so a 12-byte property fills at most three frames, and frames
    // beyond what is stored keep the default.
    std::size_t stored = std::min<std::size_t>(item->length / 4, delays.size());
    const auto* values = static_cast<const std::int32_t*>(item->value);
    for (std::size_t i = 0; i < stored; ++i) delays[i] = FrameDelayMilliseconds(values[i]);
    return delays;
}

// A GDI+ bitmap of the picture's current frame that LockBits accepts: the image itself when it is
// a bitmap, otherwise (a metafile) a copy drawn onto a new bitmap.
CountedImage LockableCopy(gdip::GpImage* image, int width, int height) {
    const gdip::Api& api = gdip::Table();
    gdip::GpImage* made = nullptr;
    if (api.GdipCreateBitmapFromScan0(width, height, 0, gdip::kPixelFormat32bppARGB, nullptr,
                                      &made) != gdip::kOk) {
        return {};
    }
    // Counted at once, so the copy is disposed and uncounted on every return path.
    CountedImage copy = Counted(made);
    GdipGraphics graphics;
    // When no graphics context can be made, the copy is still returned, without the picture drawn
    // on it.
    if (api.GdipGetImageGraphicsContext(copy.get(), graphics.put()) == gdip::kOk) {
        // Cleared to 0, so the whole copy starts fully transparent and parts the picture leaves
        // undrawn stay transparent.
        api.GdipGraphicsClear(graphics.get(), 0);
        api.GdipDrawImageRect(graphics.get(), image, 0, 0, static_cast<float>(width),
                              static_cast<float>(height));
    }
    return copy;
}

// Copies 32-bit ARGB rows into a top-down DIB, premultiplying by alpha as AlphaBlend wants.
bool CopyPremultiplied(const gdip::BitmapData& data, void* bits, int width, int height,
                       bool* translucent) {
    auto* target = static_cast<std::uint8_t*>(bits);
    *translucent = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(data.scan0) +
                          static_cast<std::ptrdiff_t>(y) * data.stride;
        // The DIB rows are packed at width*4 bytes, while the GDI+ rows advance by their own
        // stride.
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 4;
            unsigned a = p[3];
            // One pixel below full alpha marks the whole picture translucent, which sends Draw to
            // alpha blending.
            if (a != 255) *translucent = true;
            // Integer premultiply: a blue of 200 at alpha 128 becomes 200*128/255 = 100, and alpha
            // 255 leaves the colour unchanged.
            out[x * 4 + 0] = static_cast<std::uint8_t>(p[0] * a / 255);
            out[x * 4 + 1] = static_cast<std::uint8_t>(p[1] * a / 255);
            out[x * 4 + 2] = static_cast<std::uint8_t>(p[2] * a / 255);
            out[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return true;
}

}  // namespace

void DisposeCountedImage(gdip::GpImage* image) noexcept {
    gdip::Table().GdipDisposeImage(image);
    --g_liveImages;
}

int LivePictureImages() { return g_liveImages; }

std::unique_ptr<Picture> Picture::Decode(const unsigned char* data, std::size_t size,
                                         bool animate) {
    // GDI+ must be running before anything is loaded, since every later step calls into it.
    if (data == nullptr || size == 0 || !RuntimeGdiplusRunning()) return nullptr;
    std::unique_ptr<Picture> picture(new Picture());
    picture->stream_ = StreamOfCopy(data, size);
    if (!picture->stream_) return nullptr;
    picture->image_ = LoadFromStream(picture->stream_.get());
    if (!picture->image_) return nullptr;

    const gdip::Api& api = gdip::Table();
    gdip::GpImage* image = picture->image_.get();
    UINT width = 0, height = 0;
    api.GdipGetImageWidth(image, &width);
    api.GdipGetImageHeight(image, &height);
    // Zero sides, sides above kMaxSide and too many pixels all make Decode return null, freeing
    // the picture built so far.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > kMaxPixels) {
        return nullptr;
    }
    picture->width_ = static_cast<int>(width);
    picture->height_ = static_cast<int>(height);
    int frames = TimeFrameCount(image);
    picture->delays_ = FrameDelays(image, frames);
    // An animated picture starts on its first time frame, matching frame_, which begins at 0.
    if (frames > 1) api.GdipImageSelectActiveFrame(image, &kFrameDimensionTime, 0);
    if (!picture->RenderCurrentFrame()) return nullptr;
    // A still picture, or one decoded with animate false, drops its GDI+ image and stream here;
    // Animated then reports false and ShowFrame refuses every frame.
    if (!animate || frames <= 1) picture->ReleaseFrames();
    return picture;
}

// Members are destroyed in reverse order, which would free stream_ before image_; ReleaseFrames
// resets image_ first.
Picture::~Picture() { ReleaseFrames(); }

void Picture::ReleaseFrames() {
    image_.reset();
    stream_.reset();
}

int Picture::FrameDelay(int frame) const {
    // An out-of-range frame gets the default delay instead of indexing delays_.
    if (frame < 0 || frame >= FrameCount()) return FrameDelayMilliseconds(0);
    return delays_[static_cast<std::size_t>(frame)];
}

bool Picture::ShowFrame(int frame) {
    // Needs the GDI+ image that an animated Decode keeps; after ReleaseFrames every call returns
    // false.
    if (!image_ || frame < 0 || frame >= FrameCount() || !RuntimeGdiplusRunning()) return false;
    if (gdip::Table().GdipImageSelectActiveFrame(image_.get(), &kFrameDimensionTime,
                                                 static_cast<UINT>(frame)) != gdip::kOk) {
        return false;
    }
    // frame_ changes once the frame is selected and before rendering, while bitmap_ is replaced
    // only when rendering succeeds.
    frame_ = frame;
    return RenderCurrentFrame();
}

bool Picture::RenderCurrentFrame() {
    const gdip::Api& api = gdip::Table();
    gdip::GpImage* source = image_.get();
    // Declared before data, so a locked copy outlives the unlock below and is not disposed while
    // still locked.
    CountedImage copy;
    gdip::Rect whole{0, 0, width_, height_};
    gdip::BitmapData data{};
    // The first try locks the image itself as 32-bit ARGB; only when that fails is a bitmap copy
    // drawn and locked instead.
    if (api.GdipBitmapLockBits(source, &whole, gdip::kImageLockModeRead,
                               gdip::kPixelFormat32bppARGB, &data) != gdip::kOk) {
        copy = LockableCopy(image_.get(), width_, height_);
        if (!copy) return false;
        source = copy.get();
        if (api.GdipBitmapLockBits(source, &whole, gdip::kImageLockModeRead,
                                   gdip::kPixelFormat32bppARGB, &data) != gdip::kOk) {
            return false;
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // If the DIB section cannot be made, the previous bitmap_ and translucent_ stay as they were.
    GdiBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const bool made = bitmap && bits != nullptr;
    if (made) {
        // GDI may batch drawing into the section; flushing first keeps those writes from landing
        // after the direct copy into its bits.
        GdiFlush();
        CopyPremultiplied(data, bits, width_, height_, &translucent_);
        bitmap_ = std::move(bitmap);
    }
    // Reached on every path after a successful lock, whether or not the DIB was made.
    api.GdipBitmapUnlockBits(source, &data);
    return made;
}

void Picture::Draw(HDC dc, int x, int y, BYTE opacity) const {
    if (!bitmap_ || opacity == 0) return;
    // A memory DC compatible with the target holds the bitmap as the source of the copy.
    OwnedDc source(CreateCompatibleDC(dc));
    ObjectSelection selected(source.get(), bitmap_.get());
    // An opaque picture at full opacity is copied straight; anything else needs per-pixel alpha.
    if (!translucent_ && opacity == 255) {
        BitBlt(dc, x, y, width_, height_, source.get(), 0, 0, SRCCOPY);
        return;
    }
    // AC_SRC_ALPHA uses each pixel's premultiplied alpha, and opacity scales the whole picture on
    // top of it: 128 draws an opaque pixel at about half strength.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, width_, height_, source.get(), 0, 0, width_, height_, blend);
}

}  // namespace forms::detail
