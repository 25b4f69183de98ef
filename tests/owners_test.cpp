// The one owner template and the owners made of it: what each verb closes, and what it does not.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/com_ptr.h"
#include "base/kernel_handle.h"
#include "base/unique_handle.h"
#include "imaging/gdi_handles.h"
#include "imaging/gdip_handles.h"
#include "imaging/gdiplus_session.h"
#include "picturelist/icon_list.h"
#include "tests/support/counted_object.h"

namespace {

// A fake kind of handle whose close function records every handle it closes; 0 and -1 both mean
// "no handle", as null and INVALID_HANDLE_VALUE do for kernel handles.
std::vector<std::intptr_t>& ClosedHandles() {
    // A function-local static, so every FakeOwner records into one list; each case clears it
    // before its steps run.
    static std::vector<std::intptr_t> closed;
    return closed;
}

// The close function given to UniqueHandle as a template argument; it only records the handle.
void RecordClose(std::intptr_t handle) noexcept { ClosedHandles().push_back(handle); }

struct NoneIsZeroOrMinusOne {
    // Both 0 and -1 count as no handle, so neither is ever closed.
    static bool Is(std::intptr_t handle) noexcept { return handle == 0 || handle == -1; }
};

using FakeOwner = UniqueHandle<std::intptr_t, &RecordClose, NoneIsZeroOrMinusOne>;

std::string Joined(const std::vector<std::intptr_t>& handles) {
    std::string text;
    // Comma-separated, e.g. {9, 7} gives "9,7" and an empty list gives "".
    for (std::intptr_t handle : handles) text += (text.empty() ? "" : ",") + std::to_string(handle);
    return text;
}

// What a case saw while its owners lived, in order.
class Log {
  public:
    // Logs the closes so far at that moment, which shows whether a verb closed at once or only
    // when its owner ended.
    void Closed() { lines_.push_back("closed:" + Joined(ClosedHandles())); }
    void Held(const FakeOwner& owner) {
        // Logs get() and adds " (none)" when the owner tests false.
        lines_.push_back("held:" + std::to_string(owner.get()) + (owner ? "" : " (none)"));
    }
    void Value(const char* what, std::intptr_t value) {
        lines_.push_back(std::string(what) + ":" + std::to_string(value));
    }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

struct Case {
    const char* name;
    // The owners are locals of this function, so their destructors run when it returns and their
    // closes count toward closed.
    std::function<void(Log&)> steps;    // its owners end with the function
    std::vector<std::string> seen;      // what the steps logged
    std::vector<std::intptr_t> closed;  // every close, once the owners have ended
};

TEST(UniqueHandle, EachVerbClosesWhatItShouldOnceAndNothingElse) {
    const std::vector<Case> cases = {
        {"reset closes the old handle once and keeps the new one",
         [](Log& log) {
             FakeOwner owner(7);
             owner.reset(8);
             log.Closed();
             log.Held(owner);
         },
         {"closed:7", "held:8"},
         {7, 8}},
        {"reset without a handle closes and holds nothing",
         [](Log& log) {
             FakeOwner owner(7);
             owner.reset();
             log.Closed();
             log.Held(owner);
         },
         {"closed:7", "held:0 (none)"},
         {7}},
        {"release gives the handle up without closing it",
         [](Log& log) {
             FakeOwner owner(7);
             log.Value("released", owner.release());
             log.Closed();
             log.Held(owner);
         },
         {"released:7", "closed:", "held:0 (none)"},
         {}},
        {"move construction hands the handle over",
         [](Log& log) {
             FakeOwner from(7);
             FakeOwner to(std::move(from));
             log.Closed();
             log.Held(from);
             log.Held(to);
         },
         {"closed:", "held:0 (none)", "held:7"},
         {7}},
        {"move assignment closes the target's handle and takes the other",
         [](Log& log) {
             FakeOwner from(7);
             FakeOwner to(9);
             to = std::move(from);
             log.Closed();
             log.Held(from);
             log.Held(to);
         },
         {"closed:9", "held:0 (none)", "held:7"},
         {9, 7}},
        {"moving an owner onto itself keeps its handle",
         [](Log& log) {
             FakeOwner owner(7);
             FakeOwner& same = owner;
             owner = std::move(same);
             log.Closed();
             log.Held(owner);
         },
         {"closed:", "held:7"},
         {7}},
        {"none values are held as nothing and never closed",
         [](Log& log) {
             FakeOwner invalid(-1);
             log.Held(invalid);
             FakeOwner owner(7);
             owner.reset(-1);
             log.Held(owner);
             owner.reset(0);
             *owner.put() = -1;  // a call that fails and writes its "none"
             log.Held(owner);
         },
         {"held:0 (none)", "held:0 (none)", "held:-1 (none)"},
         {7}},
        {"a second reset to the held handle does not close it",
         [](Log& log) {
             FakeOwner owner(7);
             owner.reset(7);
             owner.reset(7);
             log.Closed();
             log.Held(owner);
         },
         {"closed:", "held:7"},
         {7}},
        {"put closes the held handle and keeps what the call fills in",
         [](Log& log) {
             FakeOwner owner(7);
             // put() closes 7 at once and empties the slot to 0 before the call fills it; the 8
             // written there is then owned and closed at the end.
             std::intptr_t* slot = owner.put();
             log.Closed();
             log.Value("slot", *slot);
             *slot = 8;
             log.Held(owner);
         },
         {"closed:7", "slot:0", "held:8"},
         {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosedHandles().clear();
        Log log;
        c.steps(log);
        // The log is compared first, then the closes after the owners ended.
        EXPECT_EQ(c.seen, log.Lines());
        EXPECT_EQ(Joined(c.closed), Joined(ClosedHandles())) << "closes once the owners ended";
    }
}

// The kernel kinds' "none" rule with a recording close: neither null nor INVALID_HANDLE_VALUE is
// ever closed.
std::vector<HANDLE>& ClosedKernelHandles() {
    static std::vector<HANDLE> closed;
    return closed;
}

// Has the same signature as CloseHandle but only records, so no real handle is closed.
BOOL WINAPI RecordKernelClose(HANDLE handle) {
    ClosedKernelHandles().push_back(handle);
    return TRUE;
}

TEST(KernelHandle, NullAndInvalidHandleValueHoldNothingAndAreNeverClosed) {
    using Recorded = UniqueHandle<HANDLE, &RecordKernelClose, NoneIsNullOrInvalid>;
    ClosedKernelHandles().clear();
    // A non-null, non-invalid value; it is only recorded, never given to a real close.
    const HANDLE real = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x40));
    {
        Recorded invalid(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(invalid);
        EXPECT_EQ(nullptr, invalid.get()) << "kept as null";
        Recorded filled;
        *filled.put() = INVALID_HANDLE_VALUE;
        EXPECT_FALSE(filled);
        Recorded owner(real);
        EXPECT_TRUE(owner);
        // Resetting to INVALID_HANDLE_VALUE closes real and leaves the owner empty; the three
        // owners then end without closing anything, so real is recorded once.
        owner.reset(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(std::vector<HANDLE>{real}, ClosedKernelHandles());
}

// The real kinds close with their own functions: a reset handle is gone, a released one lives.
TEST(KernelHandle, ResetClosesTheEventAndReleaseLeavesItOpen) {
    // Two manual-reset, unsignalled events; GetHandleInformation fails on a handle that has been
    // closed.
    HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE kept = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, closed);
    ASSERT_NE(nullptr, kept);
    DWORD flags = 0;
    {
        KernelHandle first(closed);
        first.reset();
        KernelHandle second(kept);
        EXPECT_EQ(kept, second.release());
    }
    EXPECT_FALSE(GetHandleInformation(closed, &flags)) << "reset closed it";
    EXPECT_TRUE(GetHandleInformation(kept, &flags)) << "release left it open";
    // Release gave this handle up, so the test closes it itself.
    CloseHandle(kept);
}

TEST(KernelHandle, AFailedSearchHoldsNothing) {
    WIN32_FIND_DATAA found;
    // FindFirstFileA returns INVALID_HANDLE_VALUE when nothing matches, which the owner treats as
    // no handle.
    const FindHandle search(FindFirstFileA("C:\\no such folder here\\*", &found));
    EXPECT_FALSE(search);
}

TEST(GdiObject, ResetDeletesTheObjectAndReleaseKeepsIt) {
    HBRUSH deleted = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH kept = CreateSolidBrush(RGB(4, 5, 6));
    ASSERT_NE(nullptr, deleted);
    ASSERT_NE(nullptr, kept);
    {
        GdiBrush first(deleted);
        GdiBrush second(kept);
        // The brush is moved to a new owner, so it is deleted once, by moved, and first deletes
        // nothing.
        GdiBrush moved(std::move(first));
        EXPECT_EQ(kept, second.release());
    }
    // GetObjectType gives 0 for a deleted object.
    EXPECT_EQ(0u, GetObjectType(deleted)) << "deleted when its owner ended";
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(kept));
    DeleteObject(kept);
}

TEST(ObjectSelection, ResetSelectsTheEarlierObjectBackAndReleaseLeavesTheSelection) {
    const OwnedDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
    const GdiBitmap bitmap(CreateCompatibleBitmap(dc.get(), 4, 4));
    ASSERT_TRUE(bitmap);

    ObjectSelection selection(dc.get(), bitmap.get());
    ASSERT_TRUE(selection);
    // get() holds the object that was selected before, which reset selects back.
    EXPECT_EQ(original, selection.get());
    EXPECT_EQ(bitmap.get(), GetCurrentObject(dc.get(), OBJ_BITMAP));
    selection.reset();
    EXPECT_FALSE(selection);
    EXPECT_EQ(original, GetCurrentObject(dc.get(), OBJ_BITMAP)) << "reset restored it";

    ASSERT_TRUE(selection.Select(dc.get(), bitmap.get()));
    // Release hands back the earlier object and leaves the bitmap selected, so the reset after it
    // selects nothing back.
    EXPECT_EQ(original, selection.release());
    selection.reset();
    EXPECT_EQ(bitmap.get(), GetCurrentObject(dc.get(), OBJ_BITMAP)) << "release gave it up";
    // Selects the earlier bitmap back, so the bitmap is no longer in the DC when its owner deletes
    // it before the DC ends.
    SelectObject(dc.get(), original);
}

using testing_support::CountedObject;

TEST(ComPtr, ReleasesItsReferenceOnceAndReleaseHandsItBack) {
    CountedObject first, second;
    {
        ComPtr<IUnknown> owner(&first);
        ComPtr<IUnknown> moved(std::move(owner));
        // Resetting to the pointer already held neither releases nor adds a reference, so the
        // count stays 1.
        moved.reset(&first);  // the same reference: kept, not released
        EXPECT_EQ(1u, first.references);
        ComPtr<IUnknown> other(&second);
        EXPECT_EQ(&second, other.release());
        EXPECT_FALSE(other);
        EXPECT_EQ(1u, second.references) << "given up, not released";
        // AddRef through the arrow gives 2; the Release after it brings the count back to 1.
        EXPECT_EQ(2u, moved->AddRef()) << "-> reaches the interface";
        moved->Release();
    }
    // One release when moved ended; owner was moved from and released nothing.
    EXPECT_EQ(0u, first.references) << "released once when its owner ended";
    EXPECT_EQ(1u, second.references);
}

// An image list of the common controls is a COM object: an extra reference taken here shows how
// many times the list was destroyed (each ImageList_Destroy lets one reference go).
IUnknown* ExtraReference(HIMAGELIST list) {
    // Treats the image list handle as IUnknown, as the comment above says; the extra reference
    // keeps the object alive after it is destroyed.
    auto* object = reinterpret_cast<IUnknown*>(list);
    object->AddRef();
    return object;
}

TEST(IconList, DestroysTheImageListItHoldsOnceWhenItEndsOrReplacesIt) {
    IUnknown* replaced = nullptr;
    IUnknown* last = nullptr;
    {
        IconList icons;
        ASSERT_TRUE(icons.Create(16, 16));
        replaced = ExtraReference(icons.GetHandle());
        // Creating again must destroy the list made by the first Create.
        ASSERT_TRUE(icons.Create(16, 16));
        last = ExtraReference(icons.GetHandle());
    }
    // The first list's own reference went with its destruction, so releasing the extra one gives
    // 0: it was destroyed exactly once.
    EXPECT_EQ(0u, replaced->Release()) << "the first list was destroyed when Create replaced it";
    EXPECT_EQ(0u, last->Release()) << "the IconList destroyed its list when it ended";
}

// The process's one GDI+ start-up: the form runtime (started by every test program, as by the
// program) made it, and a start-up of its own is shut down by its owner without ending it.
TEST(GdiplusStartUp, TheFormRuntimeStartedTheProcessStartUp) {
    // The token is already non-zero before any canvas exists.
    EXPECT_NE(0u, CanvasGdiplusToken()) << "made by the runtime's start, before any canvas";
    const ULONG_PTR token = CanvasGdiplusToken();
    {
        // An owner of a start-up of its own; ending it shuts down only that start-up, so the
        // shared token stays the same.
        GdiplusToken window = StartWindowGdiplus();
        ASSERT_TRUE(window);
    }
    EXPECT_EQ(token, CanvasGdiplusToken());
    GdipImage picture;
    // A 2x2 32-bit ARGB bitmap made through put(); success shows GDI+ still works once the
    // window's start-up has ended.
    EXPECT_EQ(gdip::kOk, gdip::Table().GdipCreateBitmapFromScan0(
                             2, 2, 0, gdip::kPixelFormat32bppARGB, nullptr, picture.put()))
        << "GDI+ still works after the window's start-up ended";
    EXPECT_TRUE(picture);
}

}  // namespace
