#include "imaging/gdip_font.h"

#include "imaging/conversions.h"

#include <mutex>

namespace {

// Family look-ups are made one at a time, whatever thread asks: Wine's GDI+ fills its list of
// installed families on the first look-up without a lock of its own (newer versions take one),
// and a run's workers each make their font.
std::mutex familyLookUp;

// UTF-16 to system text; characters the code page lacks come out as its default character.
std::string ToSystemText(const WCHAR* wide) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &text[0], bytes, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(bytes) - 1);
    return text;
}

}  // namespace

gdip::Status GdipFontFamily::CreateFromName(const std::string& name) {
    const WideText wideName = ToWideText(name);
    gdip::GpFontFamily* family = nullptr;
    std::unique_lock<std::mutex> lock(familyLookUp);
    const gdip::Status status =
        gdip::Table().GdipCreateFontFamilyFromName(wideName.data(), nullptr, &family);
    lock.unlock();
    Attach(family);
    return status;
}

gdip::Status GdipFontFamily::CreateGenericSansSerif() {
    gdip::GpFontFamily* family = nullptr;
    std::unique_lock<std::mutex> lock(familyLookUp);
    const gdip::Status status = gdip::Table().GdipGetGenericFontFamilySansSerif(&family);
    lock.unlock();
    Attach(family);
    return status;
}

std::string GdipFontFamily::Name() const {
    WCHAR name[LF_FACESIZE] = {};
    if (Handle() == nullptr || gdip::Table().GdipGetFamilyName(Handle(), name, 0) != gdip::kOk) {
        return {};
    }
    name[LF_FACESIZE - 1] = 0;
    return ToSystemText(name);
}

gdip::Status GdipFont::Create(const std::string& family, float size, std::int32_t style,
                              std::int32_t unit) {
    GdipFontFamily fontFamily;
    // A missing family shows only through the font's status: GDI+ then receives a null family.
    fontFamily.CreateFromName(family);
    gdip::GpFont* font = nullptr;
    const gdip::Status status =
        gdip::Table().GdipCreateFont(fontFamily.get(), size, style, unit, &font);
    Attach(font);
    return status;
}

gdip::Status GdipFont::CreateFromDC(HDC dc) {
    gdip::GpFont* font = nullptr;
    const gdip::Status status = gdip::Table().GdipCreateFontFromDC(dc, &font);
    Attach(font);
    return status;
}

gdip::Status GdipFont::GetStyle(std::int32_t& style) const {
    INT value = style;
    const gdip::Status status = gdip::Table().GdipGetFontStyle(Handle(), &value);
    style = value;
    return status;
}

gdip::Status GdipFont::GetSize(float& size) const {
    return gdip::Table().GdipGetFontSize(Handle(), &size);
}

gdip::Status GdipFont::GetUnit(std::int32_t& unit) const {
    int value = unit;
    const gdip::Status status = gdip::Table().GdipGetFontUnit(Handle(), &value);
    unit = value;
    return status;
}

gdip::Status GdipFont::GetHeight(const GdipGraphics& graphics, float& height) const {
    return gdip::Table().GdipGetFontHeight(Handle(), graphics.get(), &height);
}
