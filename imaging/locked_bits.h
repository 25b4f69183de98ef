// The pixels of a bitmap's rectangle locked in one format; unlocked on destruction.
#pragma once

#include "imaging/gdiplus_api.h"

#include <cstddef>

// Locks a rectangle of a GDI+ bitmap in one pixel format for the object's lifetime, and unlocks it
// on destruction only if the lock call returned kOk; the status starts as kGenericError until the
// constructor sets it. Copying is deleted, so the unlock happens at most once. Row(y) adds y times
// the locked stride to the first scan line, so it is meaningful only after a successful lock.
class LockedBits {
  public:
    LockedBits(gdip::GpImage* bitmap, const gdip::Rect& rect, UINT mode, gdip::PixelFormat format)
        : bitmap_(bitmap) {
        status_ = gdip::Table().GdipBitmapLockBits(bitmap, &rect, mode, format, &data_);
    }
    LockedBits(gdip::GpImage* bitmap, UINT width, UINT height, UINT mode, gdip::PixelFormat format)
        : LockedBits(bitmap, {0, 0, static_cast<int>(width), static_cast<int>(height)}, mode,
                     format) {}
    ~LockedBits() {
        if (status_ == gdip::kOk) gdip::Table().GdipBitmapUnlockBits(bitmap_, &data_);
    }
    LockedBits(const LockedBits&) = delete;
    LockedBits& operator=(const LockedBits&) = delete;

    gdip::Status Status() const { return status_; }
    BYTE* Row(UINT y) const {
        return static_cast<BYTE*>(data_.scan0) + static_cast<std::ptrdiff_t>(y) * data_.stride;
    }
    const gdip::BitmapData& Data() const { return data_; }

  private:
    gdip::GpImage* bitmap_;
    gdip::BitmapData data_{};
    gdip::Status status_ = gdip::kGenericError;
};
