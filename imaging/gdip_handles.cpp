/*
 * Creates and queries GDI+ matrices and paths through the bound function table. Each Create hands
 * whatever GDI+ returned, null on failure, to reset, which frees the object held before, and
 * returns the status unchanged; the other calls pass the held handle, null when nothing is held,
 * straight to GDI+.
 */
#include "imaging/gdip_handles.h"

gdip::Status GdipMatrix::Create() {
    gdip::GpMatrix* matrix = nullptr;
    const gdip::Status status = gdip::Table().GdipCreateMatrix(&matrix);
    reset(matrix);
    return status;
}

gdip::Status GdipMatrix::Create(float m11, float m12, float m21, float m22, float dx, float dy) {
    gdip::GpMatrix* matrix = nullptr;
    const gdip::Status status =
        gdip::Table().GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &matrix);
    reset(matrix);
    return status;
}

gdip::Status GdipMatrix::GetElements(float (&elements)[6]) const {
    return gdip::Table().GdipGetMatrixElements(get(), elements);
}

gdip::Status GdipPath::Create(int fillMode) {
    gdip::GpPath* path = nullptr;
    const gdip::Status status = gdip::Table().GdipCreatePath(fillMode, &path);
    reset(path);
    return status;
}

gdip::Status GdipPath::AddRectangle(const gdip::RectF& rect) {
    return gdip::Table().GdipAddPathRectangle(get(), rect.x, rect.y, rect.width, rect.height);
}

gdip::Status GdipPath::GetPointCount(int& count) const {
    INT points = 0;
    const gdip::Status status = gdip::Table().GdipGetPointCount(get(), &points);
    // count takes the local's value whatever the status, so it is 0 unless GDI+ wrote one.
    count = points;
    return status;
}
