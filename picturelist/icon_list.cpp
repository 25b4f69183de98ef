/*
 * Wraps one Win32 image list held in handle_; most members pass it straight to the matching
 * ImageList_ call and return that call's result. Create, ReadBytes, SetHandle and Destroy replace
 * or drop the list. Icons and bitmaps are loaded from files or asked of the shell by file-type
 * pattern, copied into the list, and the loaded handles freed on return. Serialisation goes
 * through a GlobalBuffer stream, optionally behind kIconListTag. HandleFromPicture decodes picture
 * bytes with GDI+ and hands the bitmap to an OLE picture object kept in the caller's slot.
 */
#include "picturelist/icon_list.h"

#include <shellapi.h>
#include <olectl.h>

#include <algorithm>
#include <iterator>

#include "forms/runtime/form.h"
#include "imaging/gdi_handles.h"
#include "imaging/gdip_handles.h"
#include "imaging/gdiplus_api.h"
#include "imaging/gdiplus_session.h"
#include "picturelist/list_rules.h"
#include "base/global_buffer.h"

bool IconList::Destroy() {
    // Released before the call, so the handle is null afterwards even when ImageList_Destroy
    // fails; a null handle returns false without any call.
    HIMAGELIST list = handle_.release();
    return list != nullptr && ImageList_Destroy(list) != FALSE;
}

bool IconList::Create(int width, int height, std::optional<UINT> flags) {
    // reset destroys the list held before even when this creation fails and leaves the handle
    // null.
    handle_.reset(ImageList_Create(width, height, flags.value_or(ILC_COLOR32), 0, 0));
    return static_cast<bool>(handle_);
}

bool IconList::Remove(int index) { return ImageList_Remove(handle_.get(), index) != FALSE; }

bool IconList::GetIconSize(int& width, int& height) const {
    return ImageList_GetIconSize(handle_.get(), &width, &height) != FALSE;
}

int IconList::GetImageCount() const { return ImageList_GetImageCount(handle_.get()); }

bool IconList::SetIconSize(int width, int height) {
    return ImageList_SetIconSize(handle_.get(), width, height) != FALSE;
}

bool IconList::SetImageCount(UINT count) {
    return ImageList_SetImageCount(handle_.get(), count) != FALSE;
}

COLORREF IconList::GetBkColor() const { return ImageList_GetBkColor(handle_.get()); }

COLORREF IconList::SetBkColor(COLORREF colour) {
    return ImageList_SetBkColor(handle_.get(), colour);
}

int IconList::AddBitmapFile(const std::string& path) {
    const GdiBitmap bitmap(LoadBitmapFile(path));
    if (!bitmap) return -1;
    return AddBitmap(bitmap.get());  // the image list keeps its own copy
}

int IconList::AddBitmap(HBITMAP bitmap) { return ImageList_Add(handle_.get(), bitmap, nullptr); }

int IconList::AddIconFile(const std::string& path) {
    const GdiIcon icon(LoadIconFile(path));
    if (!icon) return -1;
    return AddIcon(icon.get());  // the image list keeps its own copy
}

int IconList::AddIcon(HICON icon) { return ImageList_AddIcon(handle_.get(), icon); }

int IconList::AddExtensionIcon(const std::string& extension, std::optional<bool> small) {
    const std::string pattern = ExtensionIconPattern(extension);
    SHFILEINFOA info{};
    UINT flags = SHGFI_ICON | SHGFI_USEFILEATTRIBUTES;
    if (small.value_or(false)) flags |= SHGFI_SMALLICON;
    // SHGFI_USEFILEATTRIBUTES makes the shell answer from the pattern and FILE_ATTRIBUTE_NORMAL
    // alone, so no such file need exist. The return value is ignored; a null hIcon in the zeroed
    // info is the failure sign.
    SHGetFileInfoA(pattern.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags);
    // Owned here and destroyed on return, after the image list has made its copy.
    const GdiIcon icon(info.hIcon);
    if (!icon) return -1;
    // The image list keeps its own copy, drawn at its image size.
    return ImageList_AddIcon(handle_.get(), icon.get());
}

bool IconList::ReplaceIcon(HICON icon, int index) {
    return ImageList_ReplaceIcon(handle_.get(), index, icon) != -1;
}

bool IconList::Replace(HBITMAP bitmap, int index) {
    return ImageList_Replace(handle_.get(), index, bitmap, nullptr) != FALSE;
}

bool IconList::WriteBytes(std::vector<std::uint8_t>& bytes) const {
    GlobalBuffer buffer;
    IStream* stream = buffer.Open();
    // Both checks come before GetBytes, so on any failure `bytes` is untouched.
    if (stream == nullptr || !handle_) return false;
    if (!ImageList_Write(handle_.get(), stream)) return false;
    bytes = buffer.GetBytes();
    return true;
}

bool IconList::ReadBytes(const std::vector<std::uint8_t>& bytes) {
    GlobalBuffer buffer;
    IStream* stream = buffer.Open(bytes);
    // A failed stream still resets, so the previous list is destroyed and the handle left null.
    handle_.reset(stream != nullptr ? ImageList_Read(stream) : nullptr);
    return static_cast<bool>(handle_);
}

bool IconList::WriteTaggedBytes(std::vector<std::uint8_t>& bytes) const {
    std::vector<std::uint8_t> list;
    if (!WriteBytes(list)) return false;
    // assign discards what `bytes` held, so the result is exactly the 8 marker bytes followed by
    // the list.
    bytes.assign(std::begin(kIconListTag), std::end(kIconListTag));
    bytes.insert(bytes.end(), list.begin(), list.end());
    return true;
}

bool IconList::ReadTaggedBytes(std::vector<std::uint8_t>& bytes) {
    const std::size_t tagLength = std::size(kIconListTag);
    // Erases in place: the caller's vector loses its first bytes even when the read then fails, a
    // vector shorter than 8 bytes is emptied, and the marker itself is never compared.
    bytes.erase(bytes.begin(), bytes.begin() + std::min(bytes.size(), tagLength));
    return ReadBytes(bytes);
}

HBITMAP IconList::LoadBitmapFile(const std::string& path) {
    return static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

HICON IconList::LoadIconFile(const std::string& path) {
    return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

namespace {

// The picture held in bytes as a GDI bitmap of its own (transparent parts on white); null when
// the bytes hold no picture.
GdiBitmap DecodeToBitmap(const std::vector<std::uint8_t>& bytes) {
    if (!EnsureCanvasGdiplus()) return {};
    // Declared before the picture, so the picture is disposed of before its bytes are freed.
    GlobalBuffer buffer;
    IStream* stream = buffer.Open(bytes);
    if (stream == nullptr) return {};
    GdipImage picture;
    const gdip::Status loaded = gdip::Table().GdipLoadImageFromStream(stream, picture.put());
    if (loaded != gdip::kOk || !picture) return {};
    GdiBitmap bitmap;
    if (gdip::Table().GdipCreateHBITMAPFromBitmap(picture.get(), bitmap.put(), 0xFFFFFFFF) !=
        gdip::kOk) {
        return {};
    }
    return bitmap;
}

}  // namespace

HBITMAP IconList::HandleFromPicture(const std::vector<std::uint8_t>& bytes,
                                    ComPtr<IUnknown>& pictureObjectSlot) {
    // The previous call's picture object goes first; its bitmap with it.
    pictureObjectSlot.reset();
    GdiBitmap bitmap = DecodeToBitmap(bytes);
    if (!bitmap) return nullptr;
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap.get();
    ComPtr<IPicture> picture;
    // TRUE gives the picture object ownership of the bitmap; on failure `bitmap` still owns it and
    // frees it on return.
    if (FAILED(OleCreatePictureIndirect(&description, IID_IPicture, TRUE,
                                        reinterpret_cast<void**>(picture.put()))) ||
        !picture) {
        return nullptr;
    }
    bitmap.release();  // the picture object owns it now
    OLE_HANDLE handle = 0;
    const bool read = SUCCEEDED(picture->get_Handle(&handle));
    // Stored before the handle check, so the object and its bitmap stay alive in the slot even
    // when no handle is read.
    pictureObjectSlot.reset(picture.release());
    if (!read) return nullptr;
    // GDI handles keep their meaning in 32 bits; widening sign-extends them as Windows does.
    return reinterpret_cast<HBITMAP>(static_cast<LONG_PTR>(static_cast<LONG>(handle)));
}

void SetUpFileTypeIcons(forms::Window& mainWindow, IconList& icons) {
    icons.Destroy();
    // 16 by 16 pixels; the large icons added below are shrunk to this size.
    icons.Create(16, 16);
    icons.SetBkColor(0xFFFFFF);
    // The order gives the icon indices of the list's rows: 0 any file, then 1..5.
    for (const char* extension : {".*", "bmp", "jpg", "gif", "tiff", "png"}) {
        icons.AddExtensionIcon(extension);
    }
    // Sent as the view's small image list; `icons` keeps ownership of the handle.
    mainWindow["超级列表框1"].Send(LVM_SETIMAGELIST, LVSIL_SMALL,
                                   reinterpret_cast<LPARAM>(icons.GetHandle()));
}
