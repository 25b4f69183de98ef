// GDI+ font and font family, each owning its one native object. Besides the owner verbs
// (get, reset, release), Delete, Handle and Attach are their own names for reset(), get() and
// reset(handle).
//
// Creating members free what the object held before and leave it empty when GDI+ fails; every
// member returns the GDI+ status (0 success). Using an empty object passes null to GDI+, which
// answers with its invalid-parameter status.
#pragma once

#include "imaging/gdip_handles.h"

#include <windows.h>

#include <cstdint>
#include <string>

class GdipFontFamily : public GdipFontFamilyHandle {
  public:
    GdipFontFamily() = default;
    ~GdipFontFamily() = default;
    GdipFontFamily(const GdipFontFamily&) = delete;
    GdipFontFamily& operator=(const GdipFontFamily&) = delete;

    void Delete() { reset(); }
    // The installed family of that name (system text).
    gdip::Status CreateFromName(const std::string& name);
    // GDI+'s generic sans-serif family.
    gdip::Status CreateGenericSansSerif();
    // The family's name (system text); empty for an empty object.
    std::string Name() const;
    gdip::GpFontFamily* Handle() const { return get(); }
    void Attach(gdip::GpFontFamily* family) { reset(family); }
};

class GdipFont : public GdipFontHandle {
  public:
    GdipFont() = default;
    ~GdipFont() = default;
    GdipFont(const GdipFont&) = delete;
    GdipFont& operator=(const GdipFont&) = delete;

    void Delete() { reset(); }
    // A font of the named family. Style bits: 1 bold, 2 italic, 4 underline, 8 strikeout.
    // Unit 2 is the pixel. A family that is not installed gives a non-zero status and no font.
    gdip::Status Create(const std::string& family, float size = 12.0f, std::int32_t style = 0,
                        std::int32_t unit = gdip::kUnitPixel);
    // The font selected into a device context.
    gdip::Status CreateFromDC(HDC dc);
    gdip::GpFont* Handle() const { return get(); }
    void Attach(gdip::GpFont* font) { reset(font); }
    gdip::Status GetStyle(std::int32_t& style) const;
    gdip::Status GetSize(float& size) const;
    gdip::Status GetUnit(std::int32_t& unit) const;
    gdip::Status GetHeight(const GdipGraphics& graphics, float& height) const;
};
