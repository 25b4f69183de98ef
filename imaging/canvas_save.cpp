// Saving a canvas: to a file in the format of a code or of the path's extension, or to bytes.
// No encoder parameters are passed: every format is written with its encoder's defaults. A GIF is
// encoded from an 8-bit indexed copy with a palette made for the picture.
//
// A JPEG of a 24-bit RGB or 32-bit ARGB bitmap is written by the program's own encoder
// (imaging/jpeg_encoder.h), which writes the same kind of file as GDI+'s JPEG encoder with its
// defaults, in a fraction of the time; the alpha of an ARGB bitmap is ignored, as GDI+'s encoder
// ignores it. Bitmaps of other pixel formats are encoded by GDI+.
#include "imaging/canvas.h"

#include "base/kernel_handle.h"
#include "imaging/conversions.h"
#include "imaging/encoders.h"
#include "imaging/image_format.h"
#include "imaging/indexed_copy.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/locked_bits.h"
#include "imaging/resample.h"
#include "imaging/stage_times.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Whether the program's own encoder writes this picture in this format.
bool OwnEncoderTakes(gdip::GpImage* image, int formatCode) {
    if (image == nullptr || formatCode != kFormatJpeg) return false;
    gdip::PixelFormat format = 0;
    if (gdip::Table().GdipGetImagePixelFormat(image, &format) != gdip::kOk) return false;
    return format == gdip_pixel_format::k24bppRGB || format == gdip::kPixelFormat32bppARGB;
}

// The settings that give GDI+'s file: its defaults, with the bitmap's resolution as the density
// in dots per inch, cut to whole dots, when both of its values are known and not 0.
jpeg::EncoderSettings JpegSettingsFor(gdip::GpImage* image) {
    jpeg::EncoderSettings settings;
    float x = 0, y = 0;
    if (gdip::Table().GdipGetImageHorizontalResolution(image, &x) == gdip::kOk &&
        gdip::Table().GdipGetImageVerticalResolution(image, &y) == gdip::kOk && x > 0 && y > 0) {
        settings.densityUnits = 1;
        settings.xDensity = static_cast<std::uint16_t>(std::min(x, 65535.0f));
        settings.yDensity = static_cast<std::uint16_t>(std::min(y, 65535.0f));
    }
    return settings;
}

// The JPEG file of a picture the own encoder takes, appended to `bytes`.
gdip::Status EncodeOwnJpeg(gdip::GpImage* image, std::vector<std::uint8_t>& bytes) {
    gdip::PixelFormat format = 0;
    UINT width = 0, height = 0;
    gdip::Status status = gdip::Table().GdipGetImagePixelFormat(image, &format);
    if (status == gdip::kOk) status = gdip::Table().GdipGetImageWidth(image, &width);
    if (status == gdip::kOk) status = gdip::Table().GdipGetImageHeight(image, &height);
    if (status != gdip::kOk) return status;
    // A bitmap locked in its own format is read where it lies: nothing is converted or copied.
    LockedBits pixels(image, width, height, gdip::kImageLockModeRead, format);
    if (pixels.Status() != gdip::kOk) return pixels.Status();
    jpeg::EncoderInput input;
    input.first = pixels.Row(0);
    input.stride = pixels.Data().stride;
    input.width = static_cast<int>(width);
    input.height = static_cast<int>(height);
    input.bytesPerPixel = format == gdip_pixel_format::k24bppRGB ? 3 : 4;
    try {
        return jpeg::EncodeJpeg(input, JpegSettingsFor(image), bytes) ? gdip::kOk
                                                                      : gdip::kInvalidParameter;
    } catch (const std::bad_alloc&) {
        return gdip::kOutOfMemory;  // the file's bytes could not be held
    }
}

// The bytes written to a new file of that name (replacing one that is there); kWin32Error when the
// file cannot be made or written. A file left half-written is the caller's to remove.
gdip::Status WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return gdip::kWin32Error;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size() - written, std::numeric_limits<DWORD>::max() / 2));
        DWORD done = 0;
        if (!WriteFile(file.get(), bytes.data() + written, chunk, &done, nullptr) || done == 0) {
            return gdip::kWin32Error;
        }
        written += done;
    }
    return gdip::kOk;
}

// The picture the encoder of `formatCode` is given: the canvas's own, or for GIF its indexed
// copy, kept in `indexedCopy`.
gdip::Status PictureToEncode(gdip::GpImage* image, int formatCode, GdipImage& indexedCopy,
                             gdip::GpImage*& picture) {
    picture = nullptr;
    if (image == nullptr) return gdip::kInvalidParameter;
    if (formatCode != kFormatGif) {
        picture = image;
        return gdip::kOk;
    }
    const gdip::Status status = MakeIndexedCopy(image, indexedCopy);
    if (status == gdip::kOk) picture = indexedCopy.get();
    return status;
}

}  // namespace

gdip::Status Canvas::SaveToFile(const std::string& path, int formatCode) {
    const int code = formatCode != 0 ? formatCode : FormatCodeForPath(path);
    const CLSID encoder = EncoderClsid(code);
    // Whatever can be refused before the file is touched is refused here, so that no empty file
    // is left behind.
    if (!image_) return gdip::kInvalidParameter;
    if (IsNullClsid(encoder)) return gdip::kUnknownImageFormat;
    const WideText widePath = ToWideText(path);
    if (CharacterCount(widePath) == 0) return gdip::kInvalidParameter;
    StageTimer encoding(Stage::kEncode);  // the palette of a GIF included
    // Either the program's own JPEG file, made whole in memory, or the picture GDI+ encodes.
    std::vector<std::uint8_t> ownFile;
    GdipImage indexedCopy;
    gdip::GpImage* picture = nullptr;
    gdip::Status status = OwnEncoderTakes(image_.get(), code)
                              ? EncodeOwnJpeg(image_.get(), ownFile)
                              : PictureToEncode(image_.get(), code, indexedCopy, picture);
    if (status != gdip::kOk) return status;

    const bool existedBefore = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    status = picture != nullptr
                 ? gdip::Table().GdipSaveImageToFile(picture, widePath.data(), &encoder, nullptr)
                 : WriteWholeFile(path, ownFile);
    // An encoder or a write that failed half-way may have left a partial file: remove it, unless
    // the name belonged to a file that was there before.
    if (status != gdip::kOk && !existedBefore) DeleteFileA(path.c_str());
    return status;
}

void Canvas::SaveToBytesInto(std::vector<std::uint8_t>& bytes, std::optional<int> formatCode) {
    bytes = SaveToBytes(formatCode);
}

std::vector<std::uint8_t> Canvas::SaveToBytes(std::optional<int> formatCode) {
    // Only a supplied code counts: a supplied 0 stays 0 and has no encoder.
    const int code = formatCode.value_or(kFormatBmp);
    if (OwnEncoderTakes(image_.get(), code)) {
        std::vector<std::uint8_t> bytes;
        if (EncodeOwnJpeg(image_.get(), bytes) != gdip::kOk) return {};
        return bytes;
    }
    const CLSID encoder = EncoderClsid(code);
    GdipImage indexedCopy;
    gdip::GpImage* picture = nullptr;
    if (PictureToEncode(image_.get(), code, indexedCopy, picture) != gdip::kOk) return {};
    GlobalBuffer buffer;
    IStream* stream = buffer.Open();
    if (stream == nullptr) return {};
    if (gdip::Table().GdipSaveImageToStream(picture, stream, &encoder, nullptr) != gdip::kOk) {
        return {};
    }
    return buffer.GetBytes();
}
