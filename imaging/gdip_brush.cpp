/*
 * Implements GdipBrush as thin calls into the GDI+ flat function table: each member fetches the
 * table through Gdip(), passes the held brush from Handle() and returns the status unchanged.
 * Creating members go through AttachCreated, so the new native brush replaces the held one
 * whatever the status. Getters that fill several values seed them with the caller's values first
 * and write back whatever GDI+ left. Members taking arrays check the count against every vector
 * with CountFits before GDI+ sees the pointers.
 */
#include "imaging/gdip_brush.h"

#include <cstddef>

namespace {

// Every member reaches GDI+ through this one accessor to the table gdip::Table returns.
const gdip::Api& Gdip() { return gdip::Table(); }

// Creating members: GDI+ fills a local handle, which the object then keeps, freeing its previous
// brush; a failed creation leaves the object empty.
template <typename Create>
gdip::Status AttachCreated(GdipBrush& target, Create&& create) {
    // Null to start, so a creation that fails without writing attaches nothing.
    gdip::GpBrush* brush = nullptr;
    const gdip::Status status = create(&brush);
    // Attached whatever the status: the previous brush is freed, and a failed creation leaves the
    // object empty.
    target.Attach(brush);
    return status;
}

// True when `count` elements fit in every array given.
template <typename... Arrays>
bool CountFits(int count, const Arrays&... arrays) {
    // A negative count is refused before the unsigned comparisons below.
    if (count < 0) return false;
    // A fold over every array: count 3 with sizes 4 and 3 passes, with sizes 4 and 2 fails; with
    // no arrays it is true.
    return ((static_cast<std::size_t>(count) <= arrays.size()) && ...);
}

}  // namespace

gdip::Status GdipBrush::CreateSolidFill(gdip::ARGB colour) {
    // The lambda captures by reference; AttachCreated calls it at once, while the arguments are
    // still alive.
    return AttachCreated(
        *this, [&](gdip::GpBrush** brush) { return Gdip().GdipCreateSolidFill(colour, brush); });
}

gdip::Status GdipBrush::CloneBrush(GdipBrush& clone) const {
    // The clone lands in the other object, freeing what that object held; this brush stays as it
    // is.
    return AttachCreated(
        clone, [&](gdip::GpBrush** brush) { return Gdip().GdipCloneBrush(Handle(), brush); });
}

gdip::Status GdipBrush::GetBrushType(int& type) const {
    // On an empty brush Handle() is null, and the status is whatever GDI+ answers for a null
    // brush.
    return Gdip().GdipGetBrushType(Handle(), &type);
}

gdip::Status GdipBrush::SetSolidFillColor(gdip::ARGB colour) {
    return Gdip().GdipSetSolidFillColor(Handle(), colour);
}

gdip::Status GdipBrush::GetSolidFillColor(gdip::ARGB& colour) const {
    return Gdip().GdipGetSolidFillColor(Handle(), &colour);
}

// The foreground draws the hatch lines, and the background fills between them.
gdip::Status GdipBrush::CreateHatchBrush(int hatchStyle, gdip::ARGB foreground,
                                         gdip::ARGB background) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        return Gdip().GdipCreateHatchBrush(hatchStyle, foreground, background, brush);
    });
}

gdip::Status GdipBrush::GetHatchStyle(int& hatchStyle) const {
    return Gdip().GdipGetHatchStyle(Handle(), &hatchStyle);
}

gdip::Status GdipBrush::GetHatchForegroundColor(gdip::ARGB& colour) const {
    return Gdip().GdipGetHatchForegroundColor(Handle(), &colour);
}

gdip::Status GdipBrush::GetHatchBackgroundColor(gdip::ARGB& colour) const {
    return Gdip().GdipGetHatchBackgroundColor(Handle(), &colour);
}

gdip::Status GdipBrush::CreateLineBrush(const gdip::PointF& from, const gdip::PointF& to,
                                        gdip::ARGB colour1, gdip::ARGB colour2) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        // The 0 before the out-pointer is the wrap mode, so every line brush made here starts
        // tiled.
        return Gdip().GdipCreateLineBrush(&from, &to, colour1, colour2, 0, brush);
    });
}

gdip::Status GdipBrush::CreateLineBrushFromRect(const gdip::RectF& rect, gdip::ARGB colour1,
                                                gdip::ARGB colour2, int gradientMode) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        // gradientMode is GDI+'s linear gradient mode, passed through unchecked.
        return Gdip().GdipCreateLineBrushFromRect(&rect, colour1, colour2, gradientMode, 0, brush);
    });
}

gdip::Status GdipBrush::CreateLineBrushFromRectWithAngle(const gdip::RectF& rect,
                                                         gdip::ARGB colour1, gdip::ARGB colour2,
                                                         float angle, bool isAngleScalable) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        // The bool becomes TRUE or FALSE for the flat call's BOOL.
        return Gdip().GdipCreateLineBrushFromRectWithAngle(
            &rect, colour1, colour2, angle, isAngleScalable ? TRUE : FALSE, 0, brush);
    });
}

gdip::Status GdipBrush::SetLineColors(gdip::ARGB colour1, gdip::ARGB colour2) {
    return Gdip().GdipSetLineColors(Handle(), colour1, colour2);
}

gdip::Status GdipBrush::GetLineColors(gdip::ARGB& colour1, gdip::ARGB& colour2) const {
    // Seeded with the caller's values, so if GDI+ writes nothing both arguments come back
    // unchanged.
    gdip::ARGB colours[2] = {colour1, colour2};
    const gdip::Status status = Gdip().GdipGetLineColors(Handle(), colours);
    colour1 = colours[0];
    colour2 = colours[1];
    return status;
}

gdip::Status GdipBrush::GetLineRect(gdip::RectF& rect) const {
    return Gdip().GdipGetLineRect(Handle(), &rect);
}

gdip::Status GdipBrush::SetLineGammaCorrection(bool useGamma) {
    return Gdip().GdipSetLineGammaCorrection(Handle(), useGamma ? TRUE : FALSE);
}

gdip::Status GdipBrush::GetLineGammaCorrection(bool& useGamma) const {
    // Seeded the same way; any non-zero BOOL coming back counts as true.
    BOOL value = useGamma ? TRUE : FALSE;
    const gdip::Status status = Gdip().GdipGetLineGammaCorrection(Handle(), &value);
    useGamma = value != FALSE;
    return status;
}

gdip::Status GdipBrush::GetLineBlendCount(int& count) const {
    return Gdip().GdipGetLineBlendCount(Handle(), &count);
}

gdip::Status GdipBrush::SetLineBlend(const std::vector<float>& factors,
                                     const std::vector<float>& positions, int count) {
    // Refused without calling GDI+ when count is negative or exceeds either vector, for example
    // count 5 with 5 factors and 4 positions.
    if (!CountFits(count, factors, positions)) return gdip::kInvalidParameter;
    return Gdip().GdipSetLineBlend(Handle(), factors.data(), positions.data(), count);
}

gdip::Status GdipBrush::GetLineBlend(std::vector<float>& factors, std::vector<float>& positions,
                                     int count) const {
    // The getter never resizes: the caller sizes both vectors first, and GDI+ writes into their
    // data.
    if (!CountFits(count, factors, positions)) return gdip::kInvalidParameter;
    return Gdip().GdipGetLineBlend(Handle(), factors.data(), positions.data(), count);
}

gdip::Status GdipBrush::GetLinePresetBlendCount(int& count) const {
    return Gdip().GdipGetLinePresetBlendCount(Handle(), &count);
}

gdip::Status GdipBrush::SetLinePresetBlend(const std::vector<gdip::ARGB>& colours,
                                           const std::vector<float>& positions, int count) {
    if (!CountFits(count, colours, positions)) return gdip::kInvalidParameter;
    // Same guard as SetLineBlend, applied to the colours and the positions.
    return Gdip().GdipSetLinePresetBlend(Handle(), colours.data(), positions.data(), count);
}

gdip::Status GdipBrush::GetLinePresetBlend(std::vector<gdip::ARGB>& colours,
                                           std::vector<float>& positions, int count) const {
    if (!CountFits(count, colours, positions)) return gdip::kInvalidParameter;
    // Both vectors need at least count elements already; GDI+ fills their data in place.
    return Gdip().GdipGetLinePresetBlend(Handle(), colours.data(), positions.data(), count);
}

gdip::Status GdipBrush::SetLineSigmaBlend(float focus, float scale) {
    // focus and scale go to GDI+ as given; no range is checked here.
    return Gdip().GdipSetLineSigmaBlend(Handle(), focus, scale);
}

gdip::Status GdipBrush::SetLineLinearBlend(float focus, float scale) {
    return Gdip().GdipSetLineLinearBlend(Handle(), focus, scale);
}

gdip::Status GdipBrush::SetLineWrapMode(int wrapMode) {
    return Gdip().GdipSetLineWrapMode(Handle(), wrapMode);
}

gdip::Status GdipBrush::GetLineWrapMode(int& wrapMode) const {
    return Gdip().GdipGetLineWrapMode(Handle(), &wrapMode);
}

gdip::Status GdipBrush::CreateTexture(const GdipImage& image, int wrapMode) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        // The image is only lent: the GdipImage still owns it after the call.
        return Gdip().GdipCreateTexture(image.get(), wrapMode, brush);
    });
}

gdip::Status GdipBrush::CreateTexture2(const GdipImage& image, float x, float y, float width,
                                       float height) {
    // Without a wrap mode the texture tiles (0); x, y, width and height pick the part of the image
    // used.
    return CreateTexture2(image, 0, x, y, width, height);
}

gdip::Status GdipBrush::CreateTexture2(const GdipImage& image, int wrapMode, float x, float y,
                                       float width, float height) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        return Gdip().GdipCreateTexture2(image.get(), wrapMode, x, y, width, height, brush);
    });
}

gdip::Status GdipBrush::SetTextureWrapMode(int wrapMode) {
    return Gdip().GdipSetTextureWrapMode(Handle(), wrapMode);
}

gdip::Status GdipBrush::GetTextureWrapMode(int& wrapMode) const {
    return Gdip().GdipGetTextureWrapMode(Handle(), &wrapMode);
}

gdip::Status GdipBrush::GetTextureImage(GdipImage& image) const {
    gdip::GpImage* texture = nullptr;
    const gdip::Status status = Gdip().GdipGetTextureImage(Handle(), &texture);
    // GDI+ hands back an image object of its own, which `image` now owns; texture stays null if
    // GDI+ writes nothing.
    image.reset(texture);
    return status;
}

gdip::Status GdipBrush::SetTextureTransform(const GdipMatrix& matrix) {
    return Gdip().GdipSetTextureTransform(Handle(), matrix.get());
}

gdip::Status GdipBrush::GetTextureTransform(GdipMatrix& matrix) const {
    // GDI+ writes into the caller's matrix, which must already exist; none is created here.
    return Gdip().GdipGetTextureTransform(Handle(), matrix.get());
}

gdip::Status GdipBrush::ResetTextureTransform() {
    // Back to the identity transform.
    return Gdip().GdipResetTextureTransform(Handle());
}

gdip::Status GdipBrush::MultiplyTextureTransform(const GdipMatrix& matrix, int order) {
    // An order of 0 prepends the matrix, and 1 appends it.
    return Gdip().GdipMultiplyTextureTransform(Handle(), matrix.get(), order);
}

gdip::Status GdipBrush::TranslateTextureTransform(float dx, float dy, int order) {
    return Gdip().GdipTranslateTextureTransform(Handle(), dx, dy, order);
}

gdip::Status GdipBrush::ScaleTextureTransform(float sx, float sy, int order) {
    // sx and sy scale the texture's axes, before or after the current transform depending on
    // order.
    return Gdip().GdipScaleTextureTransform(Handle(), sx, sy, order);
}

gdip::Status GdipBrush::RotateTextureTransform(float angle, int order) {
    // The angle is in degrees, as GDI+ takes it.
    return Gdip().GdipRotateTextureTransform(Handle(), angle, order);
}

gdip::Status GdipBrush::SetLineTransform(const GdipMatrix& matrix) {
    return Gdip().GdipSetLineTransform(Handle(), matrix.get());
}

gdip::Status GdipBrush::GetLineTransform(GdipMatrix& matrix) const {
    // As with GetTextureTransform, the caller's matrix receives the line transform.
    return Gdip().GdipGetLineTransform(Handle(), matrix.get());
}

gdip::Status GdipBrush::ResetLineTransform() { return Gdip().GdipResetLineTransform(Handle()); }

gdip::Status GdipBrush::MultiplyLineTransform(const GdipMatrix& matrix, int order) {
    return Gdip().GdipMultiplyLineTransform(Handle(), matrix.get(), order);
}

gdip::Status GdipBrush::TranslateLineTransform(float dx, float dy, int order) {
    // dx and dy move the gradient; order works as it does for the texture transform.
    return Gdip().GdipTranslateLineTransform(Handle(), dx, dy, order);
}

gdip::Status GdipBrush::ScaleLineTransform(float sx, float sy, int order) {
    return Gdip().GdipScaleLineTransform(Handle(), sx, sy, order);
}

gdip::Status GdipBrush::RotateLineTransform(float angle, int order) {
    return Gdip().GdipRotateLineTransform(Handle(), angle, order);
}

gdip::Status GdipBrush::CreatePathGradient(const std::vector<gdip::PointF>& points, int count,
                                           int wrapMode) {
    // count is checked against points before GDI+ reads them; a count below the vector's size uses
    // only its first count points.
    if (!CountFits(count, points)) return gdip::kInvalidParameter;
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        return Gdip().GdipCreatePathGradient(points.data(), count, wrapMode, brush);
    });
}

gdip::Status GdipBrush::CreatePathGradientFromPath(const GdipPath& path) {
    return AttachCreated(*this, [&](gdip::GpBrush** brush) {
        // path.get() is only read, and the GdipPath keeps its path.
        return Gdip().GdipCreatePathGradientFromPath(path.get(), brush);
    });
}

gdip::Status GdipBrush::SetPathGradientCenterColor(gdip::ARGB colour) {
    return Gdip().GdipSetPathGradientCenterColor(Handle(), colour);
}

gdip::Status GdipBrush::GetPathGradientCenterColor(gdip::ARGB& colour) const {
    return Gdip().GdipGetPathGradientCenterColor(Handle(), &colour);
}

gdip::Status GdipBrush::GetPathGradientTransform(GdipMatrix& matrix) const {
    return Gdip().GdipGetPathGradientTransform(Handle(), matrix.get());
}

gdip::Status GdipBrush::SetPathGradientTransform(const GdipMatrix& matrix) {
    // The whole transform is replaced, not combined with the current one.
    return Gdip().GdipSetPathGradientTransform(Handle(), matrix.get());
}

gdip::Status GdipBrush::ResetPathGradientTransform() {
    return Gdip().GdipResetPathGradientTransform(Handle());
}

gdip::Status GdipBrush::MultiplyPathGradientTransform(const GdipMatrix& matrix, int order) {
    return Gdip().GdipMultiplyPathGradientTransform(Handle(), matrix.get(), order);
}

gdip::Status GdipBrush::TranslatePathGradientTransform(float dx, float dy, int order) {
    return Gdip().GdipTranslatePathGradientTransform(Handle(), dx, dy, order);
}

gdip::Status GdipBrush::ScalePathGradientTransform(float sx, float sy, int order) {
    return Gdip().GdipScalePathGradientTransform(Handle(), sx, sy, order);
}

gdip::Status GdipBrush::RotatePathGradientTransform(float angle, int order) {
    return Gdip().GdipRotatePathGradientTransform(Handle(), angle, order);
}

gdip::Status GdipBrush::SetPathGradientPath(const GdipPath& path) {
    return Gdip().GdipSetPathGradientPath(Handle(), path.get());
}

gdip::Status GdipBrush::GetPathGradientPath(GdipPath& path) const {
    // GDI+ writes into the caller's existing path; none is created here.
    return Gdip().GdipGetPathGradientPath(Handle(), path.get());
}

gdip::Status GdipBrush::SetPathGradientCenterPoint(const gdip::PointF& point) {
    return Gdip().GdipSetPathGradientCenterPoint(Handle(), &point);
}

gdip::Status GdipBrush::GetPathGradientCenterPoint(gdip::PointF& point) const {
    // Written straight into the caller's point.
    return Gdip().GdipGetPathGradientCenterPoint(Handle(), &point);
}

gdip::Status GdipBrush::GetPathGradientRect(gdip::RectF& rect) const {
    return Gdip().GdipGetPathGradientRect(Handle(), &rect);
}

gdip::Status GdipBrush::SetPathGradientWrapMode(int wrapMode) {
    return Gdip().GdipSetPathGradientWrapMode(Handle(), wrapMode);
}

gdip::Status GdipBrush::GetPathGradientWrapMode(int& wrapMode) const {
    // Reports the mode set at creation or by the last SetPathGradientWrapMode.
    return Gdip().GdipGetPathGradientWrapMode(Handle(), &wrapMode);
}
