// Owners of GDI+ objects: each holds one native handle, null when it holds nothing, and frees it
// with its GDI+ delete function when it is reset or destroyed. The verbs are UniqueHandle's.
#pragma once

#include "base/unique_handle.h"
#include "imaging/gdiplus_api.h"

namespace gdip_close {

inline void Image(gdip::GpImage* handle) noexcept { gdip::Table().GdipDisposeImage(handle); }
inline void Graphics(gdip::GpGraphics* handle) noexcept {
    gdip::Table().GdipDeleteGraphics(handle);
}
inline void Matrix(gdip::GpMatrix* handle) noexcept { gdip::Table().GdipDeleteMatrix(handle); }
inline void Path(gdip::GpPath* handle) noexcept { gdip::Table().GdipDeletePath(handle); }
inline void Font(gdip::GpFont* handle) noexcept { gdip::Table().GdipDeleteFont(handle); }
inline void FontFamily(gdip::GpFontFamily* handle) noexcept {
    gdip::Table().GdipDeleteFontFamily(handle);
}
inline void Brush(gdip::GpBrush* handle) noexcept { gdip::Table().GdipDeleteBrush(handle); }

}  // namespace gdip_close

// A GDI+ image (bitmap). Its owner disposes of it.
using GdipImage = UniqueHandle<gdip::GpImage*, &gdip_close::Image>;

// A GDI+ graphics context.
using GdipGraphics = UniqueHandle<gdip::GpGraphics*, &gdip_close::Graphics>;

using GdipFontHandle = UniqueHandle<gdip::GpFont*, &gdip_close::Font>;
using GdipFontFamilyHandle = UniqueHandle<gdip::GpFontFamily*, &gdip_close::FontFamily>;
using GdipBrushHandle = UniqueHandle<gdip::GpBrush*, &gdip_close::Brush>;

// A GDI+ matrix, as the brush transforms take and fill it.
class GdipMatrix : public UniqueHandle<gdip::GpMatrix*, &gdip_close::Matrix> {
  public:
    // The identity matrix.
    gdip::Status Create();
    // The matrix (m11 m12; m21 m22; dx dy).
    gdip::Status Create(float m11, float m12, float m21, float m22, float dx, float dy);
    // The six elements in the order m11, m12, m21, m22, dx, dy.
    gdip::Status GetElements(float (&elements)[6]) const;
};

// A GDI+ path, as the path-gradient brushes take and fill it.
class GdipPath : public UniqueHandle<gdip::GpPath*, &gdip_close::Path> {
  public:
    // An empty path; fill mode 0 is alternate.
    gdip::Status Create(int fillMode = 0);
    gdip::Status AddRectangle(const gdip::RectF& rect);
    gdip::Status GetPointCount(int& count) const;
};
