#include "imaging/canvas.h"

#include "base/kernel_handle.h"
#include "imaging/conversions.h"
#include "imaging/gdip_brush.h"
#include "imaging/gdiplus_session.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/locked_bits.h"
#include "imaging/orientation_rules.h"
#include "imaging/resample.h"
#include "imaging/stage_times.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

const gdip::Api& Gdip() { return gdip::Table(); }

// A dimension truncated toward zero; 0 for one no int can hold.
int Truncated(float dimension) {
    if (!(dimension > -2147483648.0f && dimension < 2147483648.0f)) return 0;
    return static_cast<int>(dimension);
}

// The image's size truncated toward zero; 0 × 0 when it cannot be read.
void ReadSize(gdip::GpImage* image, int& width, int& height) {
    float w = 0, h = 0;
    Gdip().GdipGetImageDimension(image, &w, &h);
    width = Truncated(w);
    height = Truncated(h);
}

// The picture's EXIF orientation, or 0 when it has none or it cannot be read.
int ReadExifOrientation(gdip::GpImage* image) {
    UINT size = 0;
    if (Gdip().GdipGetPropertyItemSize(image, kExifOrientationTag, &size) != gdip::kOk) return 0;
    if (size < sizeof(gdip::PropertyItem) + sizeof(std::uint16_t) || size > 4096) return 0;
    std::vector<std::uint64_t> storage((size + 7) / 8);  // aligned for the item header
    auto* item = reinterpret_cast<gdip::PropertyItem*>(storage.data());
    if (Gdip().GdipGetPropertyItem(image, kExifOrientationTag, size, item) != gdip::kOk) return 0;
    constexpr WORD kTypeShort = 3;
    if (item->type != kTypeShort || item->length < sizeof(std::uint16_t) || item->value == nullptr)
        return 0;
    std::uint16_t value = 0;
    memcpy(&value, item->value, sizeof value);
    return value;
}

// The EXIF orientation read from the file's own JPEG header segments, for decoders that do not
// report the tag (the JPEG decoder under Wine reports none). Only the segments' markers and the
// EXIF segment are read: a file that is no JPEG costs two bytes.
int ReadExifOrientationFromFile(const std::string& path) {
    const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    const std::string header =
        JpegExifHeader([&file](std::uint64_t offset, std::size_t count, char* into) {
            LARGE_INTEGER position;
            position.QuadPart = static_cast<LONGLONG>(offset);
            DWORD read = 0;
            if (!SetFilePointerEx(file.get(), position, nullptr, FILE_BEGIN) ||
                !ReadFile(file.get(), into, static_cast<DWORD>(count), &read, nullptr))
                return std::size_t{0};
            return static_cast<std::size_t>(read);
        });
    return ExifOrientationOfJpeg(header);
}

// The same for a picture file held in memory.
int ReadExifOrientationFromBytes(const std::vector<std::uint8_t>& bytes) {
    const std::string header =
        JpegExifHeader([&bytes](std::uint64_t offset, std::size_t count, char* into) {
            if (offset >= bytes.size()) return std::size_t{0};
            const std::size_t read =
                std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
            memcpy(into, bytes.data() + offset, read);
            return read;
        });
    return ExifOrientationOfJpeg(header);
}

// Turns a decoded photo upright by its EXIF orientation; a picture without the tag, with
// orientation 1, or whose tag cannot be read stays as decoded. `fromHeader` reads the orientation
// from the file's JPEG header when the decoder does not report it.
template <typename HeaderOrientation>
void ApplyExifOrientation(gdip::GpImage* image, HeaderOrientation fromHeader) {
    int orientation = ReadExifOrientation(image);
    if (orientation == 0) orientation = fromHeader();
    // A RotateFlipType of 4..7 means the rotation of (type & 3) followed by a horizontal flip.
    // The two steps are made one at a time: Wine's GDI+ turns the combined mirrored quarter
    // turns (5 and 7) the wrong way, while each step on its own is the same everywhere.
    const int rotateFlip = RotateFlipForOrientation(orientation);
    const int rotation = rotateFlip & 3;
    const bool flipX = (rotateFlip & 4) != 0;
    constexpr int kRotateNoneFlipX = 4;
    if (rotation != 0) Gdip().GdipImageRotateFlip(image, rotation);
    if (flipX) Gdip().GdipImageRotateFlip(image, kRotateNoneFlipX);
}

}  // namespace

Canvas::~Canvas() { Release(); }

namespace {

int BitsPerPixel(gdip::PixelFormat format) { return (format >> 8) & 0xFF; }

// The bytes of one row of a bitmap, rounded up to whole 32-bit words as GDI+ lays rows out.
long long RowBytes(int width, gdip::PixelFormat format) {
    return (static_cast<long long>(width) * BitsPerPixel(format) + 31) / 32 * 4;
}

}  // namespace

INT Canvas::StrideOf(int width, gdip::PixelFormat format) {
    return static_cast<INT>(RowBytes(width, format));
}

BYTE* Canvas::ReusedPixels(int width, int height, gdip::PixelFormat format) {
    // Within what GDI+ takes for a stride and what the imaging layer addresses (signed 32 bits).
    constexpr long long kMostBytes = 0x7FFFFFFF;
    if (width <= 0 || height <= 0 || BitsPerPixel(format) == 0) return nullptr;
    const long long rowBytes = RowBytes(width, format);
    if (rowBytes > kMostBytes || rowBytes * height > kMostBytes) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(rowBytes * height);
    try {
        if (pixels_.size() < bytes) {
            // The old block goes first: never two of them at once.
            pixels_ = std::vector<BYTE>();
            pixels_.resize(bytes);
        }
    } catch (const std::bad_alloc&) {
        pixels_ = std::vector<BYTE>();
        return nullptr;
    }
    // A blank bitmap starts transparent black (black without alpha), as GDI+ makes its own.
    std::fill_n(pixels_.begin(), bytes, BYTE{0});
    return pixels_.data();
}

bool Canvas::CreateBlank(int width, int height, std::optional<COLORREF> fillColour,
                         std::optional<gdip::PixelFormat> pixelFormat) {
    EnsureCanvasGdiplus();
    Release();
    width_ = width;
    height_ = height;
    const gdip::PixelFormat format = pixelFormat.value_or(gdip::kPixelFormat32bppARGB);
    gdip::GpImage* bitmap = nullptr;
    BYTE* pixels = ReusedPixels(width, height, format);
    const INT stride = pixels != nullptr ? StrideOf(width, format) : 0;
    Gdip().GdipCreateBitmapFromScan0(width, height, stride, format, pixels, &bitmap);
    image_.reset(bitmap);
    if (!image_) return false;
    if (!AttachGraphicsToImage()) return false;
    if (fillColour) Fill(*fillColour);
    return true;
}

bool Canvas::LoadFile(const std::string& path) {
    Release();
    EnsureCanvasGdiplus();
    const WideText widePath = ToWideText(path);
    gdip::GpImage* picture = nullptr;
    Gdip().GdipLoadImageFromFile(widePath.data(), &picture);
    image_.reset(picture);
    if (!image_) return false;
    ReadSize(image_.get(), width_, height_);
    return AttachGraphicsToImage();
}

bool Canvas::LoadBytes(const std::vector<std::uint8_t>& bytes) {
    Release();
    EnsureCanvasGdiplus();
    // The decoded picture may read its stream while it lives: the buffer stays with the canvas
    // until Release has disposed of the picture.
    IStream* stream = sourceBytes_.Open(bytes);
    gdip::GpImage* picture = nullptr;
    Gdip().GdipLoadImageFromStream(stream, &picture);
    image_.reset(picture);
    if (!image_) {
        sourceBytes_.Free();
        return false;
    }
    ReadSize(image_.get(), width_, height_);
    return AttachGraphicsToImage();
}

bool Canvas::CreateForDc(int width, int height, std::optional<COLORREF> fillColour,
                         HDC referenceDc) {
    EnsureCanvasGdiplus();
    Release();
    width_ = width;
    height_ = height;
    if (referenceDc != nullptr) {
        memoryDc_.reset(CreateCompatibleDC(referenceDc));
        dcBitmap_.reset(CreateCompatibleBitmap(referenceDc, width, height));
    } else {
        WindowDc screen(nullptr);
        memoryDc_.reset(CreateCompatibleDC(screen.get()));
        dcBitmap_.reset(CreateCompatibleBitmap(screen.get(), width, height));
    }
    savedBitmap_.Select(memoryDc_.get(), dcBitmap_.get());
    gdip::GpGraphics* graphics = nullptr;
    Gdip().GdipCreateFromHDC(memoryDc_.get(), &graphics);
    graphics_.reset(graphics);
    gdip::GpImage* bitmap = nullptr;
    Gdip().GdipCreateBitmapFromGraphics(width, height, graphics_.get(), &bitmap);
    image_.reset(bitmap);
    if (fillColour) Fill(*fillColour);
    return true;
}

void Canvas::Release() {
    // The DC taken from the graphics context goes back before the context is deleted, and the
    // context drawing on the memory DC goes before the DC.
    if (graphicsDc_ != nullptr) {
        Gdip().GdipReleaseDC(graphics_.get(), graphicsDc_);
        graphicsDc_ = nullptr;
    }
    graphics_.reset();
    image_.reset();
    sourceBytes_.Free();
    savedBitmap_.reset();
    memoryDc_.reset();
    dcBitmap_.reset();
}

bool Canvas::DrawImage(gdip::GpImage* image, int x, int y, std::optional<int> width,
                       std::optional<int> height) {
    if (!width && !height) {
        Gdip().GdipDrawImage(graphics_.get(), image, static_cast<float>(x), static_cast<float>(y));
        return true;
    }
    float imageWidth = 0, imageHeight = 0;
    if (Gdip().GdipGetImageDimension(image, &imageWidth, &imageHeight) != gdip::kOk) return false;
    const int drawnWidth = width && *width > 0 ? *width : Truncated(imageWidth);
    const int drawnHeight = height && *height > 0 ? *height : Truncated(imageHeight);
    DrawScaled(image, x, y, drawnWidth, drawnHeight);
    return true;
}

bool Canvas::DrawImagePart(gdip::GpImage* image, float x, float y, float sourceX, float sourceY,
                           float sourceWidth, float sourceHeight, int sourceUnit) {
    return Gdip().GdipDrawImagePointRect(graphics_.get(), image, x, y, sourceX, sourceY,
                                         sourceWidth, sourceHeight, sourceUnit) == gdip::kOk;
}

bool Canvas::DrawPictureBytes(const std::vector<std::uint8_t>& bytes, int x, int y, int width,
                              int height) {
    // Declared before the picture, so the picture is disposed of before its bytes are freed.
    GlobalBuffer buffer;
    IStream* stream = buffer.Open(bytes);
    if (stream == nullptr) {
        lastError_ = "画图片:创建字节流失败";
        return false;
    }
    GdipImage picture;
    gdip::GpImage* decoded = nullptr;
    const gdip::Status loaded = Gdip().GdipLoadImageFromStream(stream, &decoded);
    picture.reset(decoded);
    if (loaded != gdip::kOk) {
        lastError_ = "画图片:载入图片失败";
        return false;
    }
    float pictureWidth = 0, pictureHeight = 0;
    if (Gdip().GdipGetImageDimension(picture.get(), &pictureWidth, &pictureHeight) != gdip::kOk) {
        lastError_ = "画图片:取图片尺寸失败";
        return false;
    }
    const int drawnWidth = width > 0 ? width : Truncated(pictureWidth);
    const int drawnHeight = height > 0 ? height : Truncated(pictureHeight);
    if (DrawScaled(picture.get(), x, y, drawnWidth, drawnHeight) != gdip::kOk) {
        lastError_ = "画图片:画出图片失败";
        return false;
    }
    return true;
}

HDC Canvas::GetDC() {
    if (graphicsDc_ == nullptr) {
        HDC dc = nullptr;
        if (Gdip().GdipGetDC(graphics_.get(), &dc) == gdip::kOk) graphicsDc_ = dc;
    }
    return graphicsDc_;
}

void Canvas::BlitToDc(HDC targetDc, int x, int y, std::optional<int> width,
                      std::optional<int> height, int sourceX, int sourceY) {
    HDC source = GetDC();
    if (source == nullptr || targetDc == nullptr) return;
    BitBlt(targetDc, x, y, width.value_or(width_), height.value_or(height_), source, sourceX,
           sourceY, SRCCOPY);
}

void Canvas::BlitToWindow(HWND window) {
    HDC source = GetDC();
    WindowDc target(window);
    if (source == nullptr || target.get() == nullptr) return;
    BitBlt(target.get(), 0, 0, width_, height_, source, 0, 0, SRCCOPY);
}

void Canvas::PaintWindow(HWND window) {
    PaintCycle paint(window);
    if (memoryDc_.get() != nullptr && paint.get() != nullptr) {
        BitBlt(paint.get(), 0, 0, width_, height_, memoryDc_.get(), 0, 0, SRCCOPY);
    }
}

gdip::Status Canvas::DrawScaled(gdip::GpImage* picture, int x, int y, int width, int height) {
    if (!graphics_) return gdip::kInvalidParameter;  // an empty canvas: nothing to draw on
    // A 32-bit ARGB bitmap canvas: the resampled pixels go straight into its bitmap.
    if (memoryDc_.get() == nullptr &&
        DrawResampledOnto(image_.get(), picture, x, y, width, height)) {
        return gdip::kOk;
    }
    // Another canvas (a DC canvas, a bitmap of another format): the part of the picture inside
    // the canvas, resampled, is drawn at its own size, which GDI+ copies pixel for pixel.
    const long long left = std::max(x, 0), top = std::max(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, width_);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, height_);
    if (left >= right || top >= bottom) return gdip::kOk;  // nothing of it inside the canvas
    const gdip::Rect part = {static_cast<int>(left - x), static_cast<int>(top - y),
                             static_cast<int>(right - left), static_cast<int>(bottom - top)};
    GdipImage resampled = ResampledPart(picture, width, height, part);
    if (resampled) {
        return Gdip().GdipDrawImageRect(graphics_.get(), resampled.get(), static_cast<float>(left),
                                        static_cast<float>(top), static_cast<float>(part.width),
                                        static_cast<float>(part.height));
    }
    // Pixels the resampler cannot reach (a metafile): GDI+ draws.
    return Gdip().GdipDrawImageRect(graphics_.get(), picture, static_cast<float>(x),
                                    static_cast<float>(y), static_cast<float>(width),
                                    static_cast<float>(height));
}

bool Canvas::AttachGraphicsToImage() {
    gdip::GpGraphics* graphics = nullptr;
    Gdip().GdipGetImageGraphicsContext(image_.get(), &graphics);
    graphics_.reset(graphics);
    if (graphics_) return true;
    image_.reset();
    sourceBytes_.Free();
    return false;
}

void Canvas::Fill(COLORREF colour) {
    GdipBrush brush;
    brush.CreateSolidFill(ToArgb(colour));
    Gdip().GdipFillRectangle(graphics_.get(), brush.get(), 0.0f, 0.0f, static_cast<float>(width_),
                             static_cast<float>(height_));
}

namespace {

// The largest file read whole for the program's own JPEG decoder; larger ones go to GDI+.
constexpr std::uint64_t kMostJpegFileBytes = 512ull << 20;

// The whole file in `bytes` when it starts as a JPEG file does (FF D8) and is of a sane size;
// false (and `bytes` empty) otherwise, or when it cannot be read. A file of another kind costs
// the reading of two bytes.
bool ReadJpegFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 4 ||
        static_cast<std::uint64_t>(size.QuadPart) > kMostJpegFileBytes)
        return false;
    std::uint8_t start[2] = {};
    DWORD read = 0;
    if (!ReadFile(file.get(), start, 2, &read, nullptr) || read != 2 || start[0] != 0xFF ||
        start[1] != 0xD8)
        return false;
    try {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        bytes = std::vector<std::uint8_t>();
        return false;
    }
    bytes[0] = start[0];
    bytes[1] = start[1];
    std::size_t at = 2;
    while (at < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 24));
        if (!ReadFile(file.get(), bytes.data() + at, want, &read, nullptr) || read == 0) break;
        at += read;
    }
    // A file that changed size while it was read is read again by GDI+.
    if (at != bytes.size()) {
        bytes = std::vector<std::uint8_t>();
        return false;
    }
    return true;
}

// The resolution GDI+ gives a JPEG picture, from its JFIF density: dots per inch as they are,
// dots per centimetre times 2.54, a bare aspect ratio (or no JFIF segment) 96 dots per inch.
// False for a density of 0 dots per inch or centimetre, which GDI+ gives its pictures but a
// bitmap cannot be set to: such a file is left to GDI+.
bool JpegResolution(const jpeg::JpegInfo& info, float& x, float& y) {
    x = y = 96.0f;
    if (!info.hasDensity || (info.densityUnit != 1 && info.densityUnit != 2)) return true;
    if (info.xDensity == 0 || info.yDensity == 0) return false;
    const double scale = info.densityUnit == 2 ? 2.54 : 1.0;
    x = static_cast<float>(info.xDensity * scale);
    y = static_cast<float>(info.yDensity * scale);
    return true;
}

// A baseline JPEG file in memory decoded by the program's own decoder into a 24-bit bitmap of
// GDI+'s memory; empty when the decoder does not take the file (or refuses it part way), which
// then goes to GDI+.
GdipImage DecodeOwnJpeg(const std::vector<std::uint8_t>& bytes) {
    // On the heap: its tables are tens of kilobytes, and worker threads' stacks are not large.
    std::unique_ptr<jpeg::JpegDecoder> decoder;
    try {
        decoder = std::make_unique<jpeg::JpegDecoder>();
    } catch (const std::bad_alloc&) {
        return GdipImage();
    }
    if (!decoder->ReadHeader(bytes.data(), bytes.size())) return GdipImage();
    const jpeg::JpegInfo& info = decoder->Info();
    float xDpi = 96.0f, yDpi = 96.0f;
    if (!JpegResolution(info, xDpi, yDpi)) return GdipImage();
    gdip::GpImage* bitmap = nullptr;
    if (Gdip().GdipCreateBitmapFromScan0(info.width, info.height, 0, gdip::kPixelFormat24bppRGB,
                                         nullptr, &bitmap) != gdip::kOk) {
        if (bitmap != nullptr) Gdip().GdipDisposeImage(bitmap);
        return GdipImage();
    }
    GdipImage image(bitmap);
    {
        const LockedBits pixels(bitmap, static_cast<UINT>(info.width),
                                static_cast<UINT>(info.height), gdip::kImageLockModeWrite,
                                gdip::kPixelFormat24bppRGB);
        if (pixels.Status() != gdip::kOk || pixels.Data().scan0 == nullptr) return GdipImage();
        if (!decoder->Decode(pixels.Row(0), pixels.Data().stride)) return GdipImage();
    }
    Gdip().GdipBitmapSetResolution(bitmap, xDpi, yDpi);
    return image;
}

}  // namespace

GdipImage LoadPictureFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    GdipImage image;
    if (ReadJpegFile(path, bytes)) image = DecodeOwnJpeg(bytes);
    if (image) {
        StageTimer turning(Stage::kOrientation);
        ApplyExifOrientation(image.get(), [&bytes] { return ReadExifOrientationFromBytes(bytes); });
        return image;
    }
    bytes = std::vector<std::uint8_t>();
    const WideText widePath = ToWideText(path);
    gdip::GpImage* picture = nullptr;
    const gdip::Status status = Gdip().GdipLoadImageFromFile(widePath.data(), &picture);
    image.reset(picture);
    if (status != gdip::kOk) image.reset();
    if (image) {
        StageTimer turning(Stage::kOrientation);
        ApplyExifOrientation(image.get(), [&path] { return ReadExifOrientationFromFile(path); });
    }
    return image;
}

void LoadPictureBytes(const std::vector<std::uint8_t>& bytes, MemoryPicture& into) {
    into.picture.reset();
    into.bytes.Free();
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        // Decoded into memory of its own: the picture does not read the bytes afterwards.
        into.picture = DecodeOwnJpeg(bytes);
        if (into.picture) {
            ApplyExifOrientation(into.picture.get(),
                                 [&bytes] { return ReadExifOrientationFromBytes(bytes); });
            return;
        }
    }
    IStream* stream = into.bytes.Open(bytes);
    if (stream == nullptr) return;
    gdip::GpImage* picture = nullptr;
    const gdip::Status status = Gdip().GdipLoadImageFromStream(stream, &picture);
    into.picture.reset(picture);
    if (status != gdip::kOk) into.picture.reset();
    if (!into.picture) {
        into.bytes.Free();
        return;
    }
    ApplyExifOrientation(into.picture.get(),
                         [&bytes] { return ReadExifOrientationFromBytes(bytes); });
}

void PictureSize(gdip::GpImage* image, int* width, int* height) {
    int w = 0, h = 0;
    ReadSize(image, w, h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

void DisposePicture(GdipImage& image) { image.reset(); }
