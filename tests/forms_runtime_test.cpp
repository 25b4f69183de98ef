// The form runtime in real windows: building, events, control operations, pictures, modal
// showing, and its window-free rules.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstring>
#include <functional>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/gdi_handles.h"
#include "base/kernel_handle.h"
#include "forms/runtime/dialog_text.h"
#include "forms/runtime/form.h"
#include "forms/runtime/form_rules.h"
#include "forms/runtime/modal.h"
#include "forms/runtime/picture.h"
#include "tests/support/modal_recorder.h"
#include "tests/support/picture_list_support.h"
#include "tests/support/waiting.h"

namespace {

using forms::Control;
using forms::ControlDesc;
using forms::ControlKind;
using forms::FormDesc;
using forms::Window;
using testing_support::LetPeriodsPass;
using testing_support::WaitFor;

// ---------------------------------------------------------------------------------------------
// Helpers

// The test background (tools/make_test_pictures.py): a chequerboard of 20-pixel squares.
COLORREF BackgroundAt(int x, int y) {
    // Squares are 20 pixels wide, and the parity of the two square indices picks the colour. For
    // example (25, 5) gives 1 + 0 = 1, which is odd, so RGB(230, 210, 180). (45, 5) gives 2 + 0 =
    // 2, which is even, so RGB(180, 200, 230). Callers add the control's offset in the window,
    // because the board is laid out in window client coordinates.
    return ((x / 20) + (y / 20)) % 2 == 0 ? RGB(180, 200, 230) : RGB(230, 210, 180);
}

// Each channel is compared on its own, with no combined distance. At the default tolerance of 10,
// RGB(100, 100, 100) is near RGB(108, 95, 110), but not near RGB(111, 100, 100). The channel bytes
// are promoted to int, so the differences can go negative before abs is taken.
bool Near(COLORREF a, COLORREF b, int tolerance = 10) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Exists as a two-argument function so that EXPECT_PRED2 can call it. A pointer to Near would have
// three parameters, because its default tolerance does not carry through a function pointer. On
// failure the predicate form prints both colours.
bool NearColour(COLORREF expected, COLORREF seen) { return Near(expected, seen); }

// Formats a colour as #RRGGBB for failure messages, so RGB(250, 250, 250) becomes "#FAFAFA". Seven
// characters plus the terminating NUL fit easily in the 16-byte buffer.
std::string Hex(COLORREF c) {
    char text[16];
    snprintf(text, sizeof(text), "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// The colour on view at a point of a window's client area, after it has painted.
COLORREF PixelOf(HWND hwnd, int x, int y) {
    // The redraw is forced before the read. RDW_UPDATENOW paints synchronously, and
    // RDW_ALLCHILDREN also paints the child controls. Without it, the pixel read could show a
    // state from before the last property change.
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const WindowDc dc(hwnd);
    return GetPixel(dc.get(), x, y);
}

// Polls a pixel until it comes near `expected`; returns the last colour seen.
COLORREF WaitForPixel(HWND hwnd, int x, int y, COLORREF expected, DWORD milliseconds = 3000) {
    // Starts at CLR_INVALID, so a wait that never ran the probe still returns a colour that
    // matches nothing. The result of WaitFor is ignored here. Callers compare the returned colour
    // themselves, so their failure message shows the last colour actually seen.
    COLORREF seen = CLR_INVALID;
    WaitFor(
        [&] {
            seen = PixelOf(hwnd, x, y);
            return Near(seen, expected);
        },
        milliseconds);
    return seen;
}

// GetWindowRect gives screen coordinates. MapWindowPoints from the screen (nullptr) to the parent
// converts the rectangle's two corners, read as two POINTs, into the parent's client coordinates.
// These are the same coordinates ControlDesc uses, so results compare directly with x, y, x +
// width and y + height.
RECT PlaceInParent(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// A 24-bit BMP file of one colour, as a picture file in memory.
std::vector<unsigned char> SolidBmp(int width, int height, COLORREF colour) {
    // BMP rows are padded to a multiple of 4 bytes. A width of 40 gives 120 bytes, which is
    // already aligned. A width of 5 gives 15 bytes, and (15 + 3) & ~3 rounds that up to 16.
    int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    // The BMP file signature; the rest of the file header stays zero, as the format allows.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    // For 40 x 20 pixels this is 14 + 40 + 120 * 20 = 2454 bytes: the two headers plus every
    // padded row.
    file.bfSize = file.bfOffBits + stride * height;
    info.biSize = sizeof(info);
    info.biWidth = width;
    // A positive height means the rows are stored bottom-up. Every row here has the same colour,
    // so row order does not matter.
    info.biHeight = height;
    info.biPlanes = 1;
    // biCompression stays zero from the value-initialisation, which is BI_RGB. Uncompressed data
    // lets biSizeImage stay zero.
    info.biBitCount = 24;
    // Zero-filled, so the padding bytes at the end of each row are zero.
    std::vector<unsigned char> bytes(file.bfSize, 0);
    std::memcpy(bytes.data(), &file, sizeof(file));
    std::memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
    for (int y = 0; y < height; ++y) {
        unsigned char* row = bytes.data() + file.bfOffBits + y * stride;
        for (int x = 0; x < width; ++x) {
            // 24-bit BMP pixels are stored blue, green, red, the reverse of the order in a
            // COLORREF.
            row[x * 3 + 0] = GetBValue(colour);
            row[x * 3 + 1] = GetGValue(colour);
            row[x * 3 + 2] = GetRValue(colour);
        }
    }
    return bytes;
}

// Fills only the placement, text, flags and container. Every other ControlDesc field keeps its
// default, and callers set pictures, colours and items afterwards. A null container places the
// control directly in the window.
ControlDesc Make(const char* name, ControlKind kind, int x, int y, int width, int height,
                 const char* text = nullptr, unsigned flags = 0, const char* container = nullptr) {
    ControlDesc d{name, kind};
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.text = text;
    d.flags = flags;
    d.container = container;
    return d;
}

// A skinned window holding every kind of control, some of them inside containers.
const FormDesc& TestForm() {
    // Built once through an immediately invoked lambda and shared by every FormTest. Each test
    // makes a fresh Window from the same description. The declaration order below matters to the
    // tests: it sets the overlap order and the Tab order.
    static const FormDesc form = [] {
        // Frameless, so the 480 x 360 outer size is also the client size the chequerboard covers.
        FormDesc f{"测试窗口", 480, 360};
        f.frameless = true;
        f.minimizeBox = true;
        f.background = "test_background";
        auto& c = f.controls;
        // The red text colour is what the label painting test searches for among the text's
        // pixels.
        ControlDesc label = Make("标签_说明", ControlKind::Label, 10, 10, 120, 20, "说明");
        label.textColour = RGB(200, 0, 0);
        c.push_back(label);
        c.push_back(Make("标签_多行", ControlKind::Label, 10, 34, 120, 40, "第一行\r\n第二行"));
        ControlDesc labelBack = Make("标签_底图", ControlKind::Label, 10, 78, 60, 20, "");
        labelBack.picture = "test_label_back";
        c.push_back(labelBack);
        ControlDesc pictureButton = Make("按钮_图片", ControlKind::PictureButton, 140, 10, 40, 20);
        pictureButton.picture = "test_btn";
        c.push_back(pictureButton);
        // No resources exist under this picture name. The missing-picture test expects the window
        // background to show through instead.
        ControlDesc missing = Make("按钮_无图", ControlKind::PictureButton, 190, 10, 40, 20);
        missing.picture = "test_missing";
        c.push_back(missing);
        c.push_back(Make("按钮_普通", ControlKind::Button, 240, 10, 80, 24, "确定(&E)"));
        // Animated from the start through kAnimate. The white back colour shows around the
        // 24-pixel frames inside the 32-pixel box.
        ControlDesc animation =
            Make("图片框_动画", ControlKind::PictureBox, 340, 10, 32, 32, nullptr, forms::kAnimate);
        animation.picture = "test_anim";
        animation.backColour = RGB(255, 255, 255);
        c.push_back(animation);
        // A container: the three controls that name it below are placed in its client area, so
        // their x and y are relative to the panel.
        ControlDesc panel = Make("图片框_面板", ControlKind::PictureBox, 10, 110, 200, 60);
        panel.backColour = RGB(250, 250, 250);
        c.push_back(panel);
        c.push_back(
            Make("选择框_内", ControlKind::CheckBox, 4, 4, 80, 20, "内部", 0, "图片框_面板"));
        c.push_back(Make("编辑框_数字", ControlKind::Edit, 100, 4, 60, 20, "500", forms::kNumeric,
                         "图片框_面板"));
        ControlDesc inner =
            Make("组合框_内", ControlKind::ComboList, 4, 32, 100, 20, nullptr, 0, "图片框_面板");
        inner.items = {"400", "300"};
        // Index 1 selects "300", the second item.
        inner.selected = 1;
        c.push_back(inner);
        // A container whose edit box (0..100 wide) and 17-pixel picture button (from 101) fill it
        // side by side.
        c.push_back(Make("外形框_框", ControlKind::ShapeBox, 220, 110, 120, 22));
        c.push_back(Make("编辑框_框内", ControlKind::Edit, 1, 1, 100, 20, "框内", 0, "外形框_框"));
        ControlDesc shapeButton =
            Make("按钮_框内", ControlKind::PictureButton, 101, 1, 17, 17, nullptr, 0, "外形框_框");
        shapeButton.picture = "test_btn";
        c.push_back(shapeButton);
        // The group box holds 甲 and 乙. 甲 starts their group and begins checked, and 乙 belongs to
        // the same group.
        c.push_back(Make("分组框_组", ControlKind::GroupBox, 10, 180, 200, 60, "分组"));
        c.push_back(Make("单选框_甲", ControlKind::RadioButton, 10, 20, 60, 20, "甲",
                         forms::kGroupStart | forms::kChecked, "分组框_组"));
        c.push_back(
            Make("单选框_乙", ControlKind::RadioButton, 80, 20, 60, 20, "乙", 0, "分组框_组"));
        // kGroupStart begins a second group of 丙 and 丁 directly in the window. The radio tests
        // expect clicks in one group to leave the other group alone.
        c.push_back(Make("单选框_丙", ControlKind::RadioButton, 220, 140, 60, 20, "丙",
                         forms::kGroupStart));
        c.push_back(Make("单选框_丁", ControlKind::RadioButton, 280, 140, 60, 20, "丁"));
        c.push_back(
            Make("选择框_外", ControlKind::CheckBox, 220, 165, 100, 20, "外部", forms::kChecked));
        // kDisabled keeps this box out of the Tab order, which the Tab test relies on.
        c.push_back(
            Make("选择框_禁用", ControlKind::CheckBox, 330, 165, 80, 20, "禁用", forms::kDisabled));
        ControlDesc formats = Make("组合框_格式", ControlKind::ComboList, 220, 190, 100, 20);
        formats.items = {"原格式", "BMP", "JPG", "GIF"};
        formats.selected = 0;
        c.push_back(formats);
        ControlDesc sorted =
            Make("组合框_排序", ControlKind::ComboList, 330, 190, 100, 20, nullptr, forms::kSorted);
        sorted.items = {"c", "a", "b"};
        c.push_back(sorted);
        c.push_back(
            Make("编辑框_只读", ControlKind::Edit, 220, 215, 100, 20, "只读", forms::kReadOnly));
        c.push_back(Make("编辑框_隐藏", ControlKind::Edit, 330, 215, 100, 20, "", forms::kHidden));
        ControlDesc log = Make("列表框_日志", ControlKind::ListBox, 220, 240, 200, 50);
        log.items = {"甲", "乙"};
        c.push_back(log);
        ControlDesc list = Make("列表视图", ControlKind::ListView, 10, 250, 200, 80);
        list.columns = {{"文件名", 100}, {"文件目录", 90}};
        list.listViewExStyle = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
        c.push_back(list);
        ControlDesc picker = Make("颜色选择器", ControlKind::ColourPicker, 220, 300, 112, 20);
        // RGB(1, 2, 3) is the starting colour the colour picker tests expect to see in the dialog
        // request.
        picker.backColour = RGB(1, 2, 3);
        c.push_back(picker);
        // No size and no period, so Period() starts at 0 until a test sets one.
        c.push_back(Make("时钟", ControlKind::Timer, 0, 0, 0, 0));
        // A common dialog's text becomes the file dialog's title. Its filter keeps the
        // bar-separated form here.
        ControlDesc dialog = Make("对话框", ControlKind::CommonDialog, 0, 0, 0, 0, "选择图片");
        dialog.filter = "图片文件(*.png)|*.png";
        c.push_back(dialog);
        // Declared last: a label over a combo list, and a panel that covers the buttons when shown.
        c.push_back(Make("标签_压", ControlKind::Label, 300, 185, 100, 30, "压在上面"));
        // Hidden at first. When shown, it spans x 130..330 and y 0..40, which covers all three
        // buttons on the top row.
        ControlDesc mask =
            Make("图片框_遮罩", ControlKind::PictureBox, 130, 0, 200, 40, nullptr, forms::kHidden);
        mask.backColour = RGB(90, 90, 90);
        c.push_back(mask);
        return f;
    }();
    return form;
}

// Each test gets a newly created window from TestForm. The modal recorder is reset first, so
// queued answers or recorded requests from an earlier test cannot leak into the next one.
class FormTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::Recorder().Reset();
        window = std::make_unique<Window>(TestForm());
        // ASSERT in SetUp stops the test body from running on a window that failed to create.
        ASSERT_TRUE(window->Create());
        // The focus and Tab tests need this window to hold the keyboard focus.
        SetForegroundWindow(window->Hwnd());
        // Lets the creation-time painting and any posted messages finish before the test starts
        // probing.
        forms::ProcessPendingMessages();
    }
    void TearDown() override {
        // The window is destroyed first and the queue pumped afterwards. Messages left from its
        // destruction are drained here rather than reaching the next test's window.
        window.reset();
        forms::ProcessPendingMessages();
    }
    // Shorthand so that (*this)("name") looks a control up by its declared name through the
    // window's index operator.
    Control operator()(const char* name) { return (*window)[name]; }

    std::unique_ptr<Window> window;
};

// ---------------------------------------------------------------------------------------------
// Building

TEST_F(FormTest, ControlsStandAtTheirPlacesInTheirContainers) {
    // One expected placement per control. The rectangle is given in the parent's client
    // coordinates.
    struct Case {
        const char* name;
        const char* container;  // null: the window
        RECT place;
        int heightTolerance = 0;  // a closed combo list is no lower than its font allows
    };
    // Right and bottom are x + width and y + height. For 标签_说明, at (10, 10) with size 120 x 20,
    // that gives {10, 10, 130, 30}.
    const Case cases[] = {
        {"标签_说明", nullptr, {10, 10, 130, 30}},
        {"按钮_图片", nullptr, {140, 10, 180, 30}},
        {"按钮_普通", nullptr, {240, 10, 320, 34}},
        {"图片框_面板", nullptr, {10, 110, 210, 170}},
        {"选择框_内", "图片框_面板", {4, 4, 84, 24}},
        {"编辑框_数字", "图片框_面板", {100, 4, 160, 24}},
        {"组合框_内", "图片框_面板", {4, 32, 104, 52}, 2},
        {"编辑框_框内", "外形框_框", {1, 1, 101, 21}},
        {"按钮_框内", "外形框_框", {101, 1, 118, 18}},
        {"单选框_乙", "分组框_组", {80, 20, 140, 40}},
        {"组合框_格式", nullptr, {220, 190, 320, 210}, 2},
        {"列表框_日志", nullptr, {220, 240, 420, 290}},
        {"列表视图", nullptr, {10, 250, 210, 330}},
        {"颜色选择器", nullptr, {220, 300, 332, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = (*this)(c.name).Hwnd();
        ASSERT_NE(nullptr, control);
        // A container makes a real child window. A control inside one must have the container's
        // HWND as its parent, not the top-level window.
        HWND expectedParent = c.container != nullptr ? (*this)(c.container).Hwnd() : window->Hwnd();
        EXPECT_EQ(expectedParent, GetParent(control));
        RECT place = PlaceInParent(control);
        EXPECT_EQ(c.place.left, place.left);
        EXPECT_EQ(c.place.top, place.top);
        EXPECT_EQ(c.place.right, place.right);
        // Only the bottom edge gets a tolerance. A closed combo list's height follows its font
        // rather than the declared 20 pixels.
        EXPECT_NEAR(c.place.bottom, place.bottom, c.heightTolerance);
        // Left and Top must report the same parent-relative position that the window actually has.
        EXPECT_EQ(c.place.left, (*this)(c.name).Left());
        EXPECT_EQ(c.place.top, (*this)(c.name).Top());
    }
}

TEST_F(FormTest, LaterControlsLieOverEarlierOnesAndLabelsUnderAll) {
    // Maps a client point to the screen and asks the system which window lies there. This tests
    // the real overlap order rather than the runtime's own records.
    auto at = [&](int x, int y) {
        POINT screen{x, y};
        ClientToScreen(window->Hwnd(), &screen);
        return WindowFromPoint(screen);
    };
    // (350, 200) lies in both 组合框_排序 (330..430 by 190..210) and 标签_压 (300..400 by 185..215). The
    // label is declared later, yet the combo list must still be the window found.
    EXPECT_EQ((*this)("组合框_排序").Hwnd(), at(350, 200))
        << "a label declared later still lies under";
    // (250, 20) falls inside 按钮_普通, which spans 240..320 by 10..34.
    EXPECT_EQ((*this)("按钮_普通").Hwnd(), at(250, 20));
    Control mask = (*this)("图片框_遮罩");
    // Once shown, the mask (130..330 by 0..40) covers the same point.
    mask.SetVisible(true);
    EXPECT_EQ(mask.Hwnd(), at(250, 20)) << "a panel declared later covers the button";
    // The pixel is checked as well, so the mask must also paint over the button, not just win the
    // hit test.
    EXPECT_PRED2(NearColour, RGB(90, 90, 90),
                 WaitForPixel(window->Hwnd(), 250, 20, RGB(90, 90, 90)));
}

TEST_F(FormTest, ControlsStartWithTheirTextsItemsAndStates) {
    EXPECT_EQ("说明", (*this)("标签_说明").Text());
    EXPECT_EQ("第一行\r\n第二行", (*this)("标签_多行").Text());
    EXPECT_EQ("500", (*this)("编辑框_数字").Text());
    EXPECT_EQ("确定(&E)", (*this)("按钮_普通").Text());
    EXPECT_EQ("选择图片", (*this)("对话框").Text());

    // The items keep their declared order because this list has no kSorted flag, and Text()
    // follows the selected item.
    Control formats = (*this)("组合框_格式");
    ASSERT_EQ(4, formats.ItemCount());
    EXPECT_EQ("原格式", formats.ItemText(0));
    EXPECT_EQ("GIF", formats.ItemText(3));
    EXPECT_EQ(0, formats.Selected());
    EXPECT_EQ("原格式", formats.Text());
    EXPECT_EQ(1, (*this)("组合框_内").Selected());
    Control sorted = (*this)("组合框_排序");
    // Sorting puts "a" first and "c" last, although "c" was declared first.
    EXPECT_EQ("a", sorted.ItemText(0));
    EXPECT_EQ("c", sorted.ItemText(2));
    EXPECT_EQ(-1, sorted.Selected());
    Control log = (*this)("列表框_日志");
    ASSERT_EQ(2, log.ItemCount());
    EXPECT_EQ("乙", log.ItemText(1));

    struct State {
        const char* name;
        bool checked, visible, disabled;
    };
    // Each row gives the checked, visible and disabled state expected straight after creation,
    // taken from the declared flags.
    const State states[] = {
        {"单选框_甲", true, true, false},     {"单选框_乙", false, true, false},
        {"选择框_外", true, true, false},     {"选择框_禁用", false, true, true},
        {"编辑框_隐藏", false, false, false},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.checked, (*this)(s.name).Checked());
        EXPECT_EQ(s.visible, (*this)(s.name).Visible());
        EXPECT_EQ(s.disabled, (*this)(s.name).Disabled());
    }
    // kReadOnly must become the ES_READONLY style on the edit window itself.
    EXPECT_TRUE(GetWindowLongA((*this)("编辑框_只读").Hwnd(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE((*this)("图片框_动画").PlayAnimation());
    EXPECT_EQ(RGB(1, 2, 3), (*this)("颜色选择器").Colour());
    EXPECT_EQ(RGB(200, 0, 0), (*this)("标签_说明").TextColour());

    Control list = (*this)("列表视图");
    // The header control's item count shows that both declared columns were added.
    HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER));
    EXPECT_EQ(2, static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
    EXPECT_EQ(100, static_cast<int>(list.Send(LVM_GETCOLUMNWIDTH, 0)));
    // Other extended styles may also be set, so only the two declared bits are masked and
    // compared.
    DWORD ex = static_cast<DWORD>(list.Send(LVM_GETEXTENDEDLISTVIEWSTYLE));
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
              ex & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    // Columns only show in report view, so the list view must carry LVS_REPORT.
    EXPECT_TRUE(GetWindowLongA(list.Hwnd(), GWL_STYLE) & LVS_REPORT);
}

TEST_F(FormTest, UnknownNamesGiveAnEmptyControlThatDoesNothing) {
    // An unknown name gives a Control that converts to false. Each call on it does nothing or
    // returns an empty value: nullptr, "", -1 or an empty list.
    Control none = window->Find("没有这个");
    EXPECT_FALSE(none);
    EXPECT_EQ(nullptr, none.Hwnd());
    EXPECT_EQ("", none.Text());
    none.SetText("x");
    none.SetChecked(true);
    EXPECT_EQ(-1, none.Selected());
    EXPECT_TRUE(none.SelectedRows().empty());
    // A declared name gives a Control that converts to true.
    EXPECT_TRUE((*this)("组合框_格式"));
}

// The frameless flag turns into a popup without caption or sizing frame. WS_EX_APPWINDOW keeps a
// taskbar button for it anyway.
TEST_F(FormTest, SkinnedWindowIsFramelessCentredAndDraggedByItsSurface) {
    HWND hwnd = window->Hwnd();
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    char caption[64] = {};
    GetWindowTextA(hwnd, caption, sizeof(caption));
    EXPECT_STREQ("测试窗口", caption);

    RECT outer{}, work{};
    GetWindowRect(hwnd, &outer);
    // With no frame, the outer size equals the declared size exactly.
    EXPECT_EQ(480, outer.right - outer.left);
    EXPECT_EQ(360, outer.bottom - outer.top);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Centred on the work area. One pixel of slack absorbs the integer halving.
    EXPECT_NEAR((work.left + work.right) / 2, (outer.left + outer.right) / 2, 1);
    EXPECT_NEAR((work.top + work.bottom) / 2, (outer.top + outer.bottom) / 2, 1);

    struct Probe {
        const char* what;
        POINT client;
        LRESULT hit;
    };
    // The hit test must answer HTCAPTION for points that belong to the window itself. With that
    // answer the system lets the user drag the window by its surface.
    const Probe probes[] = {
        {"bare background", {450, 100}, HTCAPTION},
        {"a label lets the press through", {20, 20}, HTCAPTION},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        POINT screen = p.client;
        ClientToScreen(hwnd, &screen);
        EXPECT_EQ(hwnd, WindowFromPoint(screen));
        EXPECT_EQ(p.hit, SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    }
    // A real button still receives presses at its own place, so only the background and labels act
    // as a caption.
    POINT onButton{250, 20};
    ClientToScreen(hwnd, &onButton);
    EXPECT_EQ((*this)("按钮_普通").Hwnd(), WindowFromPoint(onButton));
}

// A window without the frameless flag gets a fixed frame with a caption and a system menu, but no
// maximise box. The declared size is its outer size, and its client area answers HTCLIENT, so it
// is not dragged by its surface.
TEST(FormWindow, CaptionedWindowHasItsCaptionAndOuterSize) {
    FormDesc desc{"字体设置", 385, 424};
    desc.controls.push_back(Make("按钮1", ControlKind::Button, 216, 352, 70, 24, "确定(&E)"));
    Window window(desc);
    ASSERT_TRUE(window.Create());
    LONG style = GetWindowLongA(window.Hwnd(), GWL_STYLE);
    // WS_CAPTION combines two style bits. Comparing the masked value to WS_CAPTION checks both,
    // not just either one.
    EXPECT_EQ(static_cast<LONG>(WS_CAPTION), style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    RECT outer{};
    GetWindowRect(window.Hwnd(), &outer);
    EXPECT_EQ(385, outer.right - outer.left);
    EXPECT_EQ(424, outer.bottom - outer.top);
    char caption[64] = {};
    GetWindowTextA(window.Hwnd(), caption, sizeof(caption));
    EXPECT_STREQ("字体设置", caption);
    POINT inside{100, 100};
    ClientToScreen(window.Hwnd(), &inside);
    EXPECT_EQ(HTCLIENT,
              SendMessageA(window.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));
}

// Checks the order of the window's life. The created handler runs once every control exists,
// including those inside containers, but before the window is shown. The destroying handler runs
// while the window and its controls still exist. Afterwards every handle reads as nullptr, and
// Create can build the same window again.
TEST(FormWindow, CreatedRunsBeforeShowingAndDestroyingWhileControlsExist) {
    FormDesc desc{"次序", 200, 120};
    desc.controls.push_back(Make("标签", ControlKind::Label, 5, 5, 80, 20, "标签"));
    desc.controls.push_back(Make("图片框", ControlKind::PictureBox, 5, 30, 80, 40));
    // Placed at (5, 5) inside 图片框, so it does not clash with the label that sits at (5, 5) in the
    // window.
    desc.controls.push_back(Make("编辑框", ControlKind::Edit, 5, 5, 60, 20, "", 0, "图片框"));
    Window window(desc);
    std::vector<std::string> order;
    window.OnCreated([&] {
        order.push_back("created");
        EXPECT_FALSE(IsWindowVisible(window.Hwnd()));
        EXPECT_TRUE(IsWindow(window["标签"].Hwnd()));
        EXPECT_TRUE(IsWindow(window["编辑框"].Hwnd()));
    });
    window.OnDestroying([&] {
        order.push_back("destroying");
        EXPECT_TRUE(IsWindow(window["编辑框"].Hwnd()));
        EXPECT_TRUE(IsWindow(window.Hwnd()));
    });
    ASSERT_TRUE(window.Create());
    EXPECT_TRUE(IsWindowVisible(window.Hwnd()));
    window.Destroy();
    EXPECT_FALSE(window.Exists());
    EXPECT_EQ(nullptr, window.Hwnd());
    // Once the window is destroyed, looking up a control gives no handle rather than a stale one.
    EXPECT_EQ(nullptr, window["编辑框"].Hwnd());
    EXPECT_EQ((std::vector<std::string>{"created", "destroying"}), order);

    // Made again, it starts afresh from its description.
    ASSERT_TRUE(window.Create());
    EXPECT_TRUE(IsWindow(window["编辑框"].Hwnd()));
    EXPECT_EQ((std::vector<std::string>{"created", "destroying", "created"}), order);
}

// ---------------------------------------------------------------------------------------------
// Events

TEST_F(FormTest, ClicksReachTheirHandlers) {
    // Covers plain, picture and missing-picture buttons, check boxes and a radio button, both
    // directly in the window and inside containers.
    const char* clickable[] = {"按钮_普通", "按钮_图片", "按钮_无图", "按钮_框内",
                               "选择框_外", "选择框_内", "单选框_乙"};
    for (const char* name : clickable) {
        SCOPED_TRACE(name);
        int clicks = 0;
        window->OnClick(name, [&] { ++clicks; });
        (*this)(name).Send(BM_CLICK);
        EXPECT_EQ(1, clicks);
        // Removing the handler matters because the lambda captures this iteration's counter, which
        // goes out of scope at the end of the loop.
        window->OnClick(name, nullptr);
    }
}

TEST_F(FormTest, AQuickSecondPressOnAPictureButtonIsASecondClick) {
    HWND button = (*this)("按钮_图片").Hwnd();
    int clicks = 0;
    window->OnClick("按钮_图片", [&] { ++clicks; });
    // The second press arrives as WM_LBUTTONDBLCLK, as it does for a class that takes
    // double-clicks. The expected count of 2 means a picture button treats it as an ordinary
    // press. Down and double-click messages carry MK_LBUTTON; the up messages carry no keys.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
        WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
        SendMessageA(button, message, keys, MAKELPARAM(10, 10));
    }
    EXPECT_EQ(2, clicks);
}

// The box starts checked (kChecked). The handler must see the state after the toggle: false after
// the first click, true after the second.
TEST_F(FormTest, CheckBoxTogglesBeforeItsClickHandlerRuns) {
    Control box = (*this)("选择框_外");
    std::vector<bool> seen;
    window->OnClick("选择框_外", [&] { seen.push_back(box.Checked()); });
    box.Send(BM_CLICK);
    box.Send(BM_CLICK);
    EXPECT_EQ((std::vector<bool>{false, true}), seen);
}

// Checking 丙 by code puts a checked button in the second group. Clicking 乙 then clears only 甲, its
// own group partner.
TEST_F(FormTest, RadioClickChecksItAndClearsOnlyItsGroup) {
    (*this)("单选框_丙").SetChecked(true);
    (*this)("单选框_乙").Send(BM_CLICK);
    EXPECT_TRUE((*this)("单选框_乙").Checked());
    EXPECT_FALSE((*this)("单选框_甲").Checked());
    EXPECT_TRUE((*this)("单选框_丙").Checked()) << "another group";

    (*this)("单选框_丁").Send(BM_CLICK);
    EXPECT_TRUE((*this)("单选框_丁").Checked());
    EXPECT_FALSE((*this)("单选框_丙").Checked());
    EXPECT_TRUE((*this)("单选框_乙").Checked());
}

TEST_F(FormTest, SettingCheckedByCodeRaisesNoClick) {
    int clicks = 0;
    // The same counter is shared by all three handlers, so any click notification from the code
    // changes below would show up.
    for (const char* name : {"选择框_外", "单选框_甲", "单选框_乙"})
        window->OnClick(name, [&] { ++clicks; });
    (*this)("选择框_外").SetChecked(false);
    EXPECT_FALSE((*this)("选择框_外").Checked());
    (*this)("单选框_乙").SetChecked(true);
    EXPECT_TRUE((*this)("单选框_乙").Checked());
    EXPECT_FALSE((*this)("单选框_甲").Checked()) << "checking a radio button clears its group";
    // Pumping the queue catches any click notification that might be posted rather than sent.
    forms::ProcessPendingMessages();
    EXPECT_EQ(0, clicks);
}

TEST_F(FormTest, RedirectedEventsReachTheTargetsHandlers) {
    int ownClicks = 0, targetClicks = 0;
    window->OnClick("单选框_乙", [&] { ++ownClicks; });
    window->OnClick("单选框_甲", [&] { ++targetClicks; });
    // After Redirect, 乙's events go to 甲's handlers instead of its own. Only the event is moved;
    // the checked state still changes on 乙 itself.
    window->Redirect("单选框_乙", "单选框_甲");
    (*this)("单选框_乙").Send(BM_CLICK);
    EXPECT_EQ(0, ownClicks);
    EXPECT_EQ(1, targetClicks);
    EXPECT_TRUE((*this)("单选框_乙").Checked()) << "the clicked button is still the one checked";

    int selections = 0;
    window->OnItemSelected("组合框_格式", [&] { ++selections; });
    // Redirect works for item-selected events too. The up arrow moves 组合框_内 from index 1 to 0, and
    // that change must reach 组合框_格式's handler.
    window->Redirect("组合框_内", "组合框_格式");
    Control inner = (*this)("组合框_内");
    inner.Focus();
    inner.Send(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(1, selections);
}

TEST_F(FormTest, ItemSelectedComesFromTheUserNotFromCode) {
    struct Case {
        const char* name;
        int expected;  // selection after the down arrow
    };
    // Each expected index is reached with one down arrow from the selection set by code just
    // before it.
    const Case cases[] = {{"组合框_格式", 1}, {"组合框_内", 1}, {"列表框_日志", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int selections = 0;
        window->OnItemSelected(c.name, [&] { ++selections; });
        Control control = (*this)(c.name);
        // This sets up the starting selection. For expected 1, SetSelected(0) runs twice and the
        // arrow moves to 1. For the list box, which expects 0, the selection is cleared to -1 and
        // the arrow moves to the first item. The first check confirms that selection changes made
        // by code raise no event.
        control.SetSelected(c.expected == 0 ? -1 : 0);
        if (c.expected != 0) control.SetSelected(c.expected - 1);
        EXPECT_EQ(0, selections) << "set by code";
        control.Focus();
        control.Send(WM_KEYDOWN, VK_DOWN);
        control.Send(WM_KEYUP, VK_DOWN);
        EXPECT_EQ(1, selections);
        EXPECT_EQ(c.expected, control.Selected());
    }
}

TEST_F(FormTest, ListViewReportsKeysAndLeftPressesBeforeItsOwnHandling) {
    Control list = (*this)("列表视图");
    // Three rows, so row 1 can be pressed and the list still has empty space below its last row.
    for (int i = 0; i < 3; ++i) list.InsertRow(i, "行" + std::to_string(i), 0);
    std::vector<int> keys;
    window->OnKeyPressed("列表视图", [&](int key) { keys.push_back(key); });
    list.Focus();
    // The key handler must receive the virtual-key code of the key pressed.
    list.Send(WM_KEYDOWN, VK_DELETE);
    list.Send(WM_KEYUP, VK_DELETE);
    EXPECT_EQ(std::vector<int>{VK_DELETE}, keys);

    RECT row{};
    // LVM_GETITEMRECT reads the rectangle kind from left on input, so LVIR_BOUNDS must be stored
    // there before the call.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(list.Send(LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    int x = row.left + 20, y = (row.top + row.bottom) / 2;
    // Index -1 applies the state to every row. Mask LVIS_SELECTED with state 0 deselects all of
    // them. The LVITEMA is static, so the pointer stays valid through the send.
    list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), [] {
        static LVITEMA none{};
        none.stateMask = LVIS_SELECTED;
        return reinterpret_cast<LPARAM>(&none);
    }());
    std::vector<POINT> presses;
    std::vector<int> selectedThen;
    std::vector<int> hotRows;
    // The handler records what it sees at the moment of the press. The checks after the wait
    // compare these values with the list view's later selection.
    window->OnLeftMouseDown("列表视图", [&](int px, int py) {
        presses.push_back(POINT{px, py});
        selectedThen = list.SelectedRows();
        hotRows.push_back(static_cast<int>(list.Send(LVM_GETHOTITEM)));
    });
    // Both messages are posted, so the release is already in the queue when the list view handles
    // the press. The wait below must let the queue run for either of them to arrive.
    PostMessageA(list.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(list.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ASSERT_TRUE(
        WaitFor([&] { return !presses.empty() && list.SelectedRows() == std::vector<int>{1}; }));
    ASSERT_EQ(1u, presses.size());
    EXPECT_EQ(x, presses[0].x);
    EXPECT_EQ(y, presses[0].y);
    // An empty selection seen inside the handler shows it ran before the list view's own press
    // handling.
    EXPECT_TRUE(selectedThen.empty()) << "the handler runs before the list view selects the row";
    EXPECT_EQ(1, hotRows[0]) << "the row under the pointer is the hot item";

    // A press below the last row: the handler still runs, and there is no hot row.
    RECT last{};
    last.left = LVIR_BOUNDS;
    ASSERT_TRUE(list.Send(LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&last)));
    RECT client{};
    GetClientRect(list.Hwnd(), &client);
    // Two pixels under the last row's bottom edge, still inside the client area, so the press
    // lands on the list view but on no row.
    int below = last.bottom + 2;
    ASSERT_LT(below, client.bottom);
    PostMessageA(list.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, below));
    PostMessageA(list.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, below));
    ASSERT_TRUE(WaitFor([&] { return presses.size() == 2; }));
    EXPECT_EQ(-1, hotRows[1]);
}

// A timer starts at period 0, meaning stopped. Setting a period starts the ticks, and setting 0
// stops them.
TEST_F(FormTest, TimerFiresEachPeriodUntilStopped) {
    Control timer = (*this)("时钟");
    EXPECT_EQ(0, timer.Period());
    int ticks = 0;
    window->OnTimer("时钟", [&] { ++ticks; });
    timer.SetPeriod(20);
    EXPECT_EQ(20, timer.Period());
    ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));

    timer.SetPeriod(0);
    int stoppedAt = ticks;
    // Waits through several 20 ms periods. An unchanged count shows the timer is really stopped,
    // not just slow.
    LetPeriodsPass(5, 20);
    EXPECT_EQ(stoppedAt, ticks);
}

// A handler that throws a standard exception and one that throws an int must both be caught. Later
// events still reach their handlers, and the window survives.
TEST_F(FormTest, ThrowingHandlersAreContained) {
    int later = 0;
    window->OnClick("按钮_普通", [] { throw std::runtime_error("handler failure"); });
    window->OnClick("按钮_图片", [] { throw 42; });
    window->OnClick("选择框_外", [&] { ++later; });
    (*this)("按钮_普通").Send(BM_CLICK);
    (*this)("按钮_图片").Send(BM_CLICK);
    (*this)("选择框_外").Send(BM_CLICK);
    EXPECT_EQ(1, later);
    EXPECT_TRUE(window->Exists());
}

// A small window of its own for the window's events.
FormDesc SmallForm() {
    FormDesc desc{"事件", 240, 160};
    desc.controls.push_back(Make("标签", ControlKind::Label, 5, 5, 60, 30, "标签"));
    desc.controls.push_back(Make("图片框", ControlKind::PictureBox, 70, 5, 60, 30));
    desc.controls.push_back(Make("外形框", ControlKind::ShapeBox, 5, 45, 60, 30));
    desc.controls.push_back(Make("分组框", ControlKind::GroupBox, 70, 45, 60, 40, "分组"));
    desc.controls[1].backColour = RGB(10, 200, 10);
    return desc;
}

TEST(FormWindowEvents, FilesDroppedOnTheWindowReachTheDropHandlerWithTheirPaths) {
    // The path exceeds MAX_PATH (260), so the drop handler must read each path at its full length.
    const std::string longPath = "C:\\" + std::string(288, 'd') + "\\long.png";  // 300 bytes
    const std::string trail5C = "淺";  // 9C 5C: its trail byte is '\'
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool wide;
    };
    // Each case builds a fresh drop block. The expected paths must come back unchanged and in
    // their order in the drop.
    const std::vector<Case> cases = {
        {"two paths in the drop's order", {"D:\\b.jpg", "C:\\a\\one.png"}, false},
        {"a path longer than MAX_PATH arrives whole", {longPath}, false},
        {"a UTF-16 drop of Chinese paths",
         {"C:\\图片" + trail5C + "\\照片.gif",
          "C:\\" + std::string(120, 'w') + "\\长长的名字" + trail5C + ".png"},
         true},
        {"a folder comes as its path", {"C:\\pics"}, false},
        {"a drop of no files gives no paths", {}, false},
    };
    const FormDesc desc = SmallForm();
    Window window(desc);
    std::vector<std::vector<std::string>> raised;
    window.OnFilesDropped([&](const std::vector<std::string>& paths) { raised.push_back(paths); });
    ASSERT_TRUE(window.Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        // Builds the global memory block that a WM_DROPFILES message carries. The last argument
        // chooses a UTF-16 block instead of an ANSI one.
        HGLOBAL drop = testing_support::MakeDropBlock(c.paths, c.wide);
        ASSERT_NE(nullptr, drop);
        // A window that handles WM_DROPFILES returns zero.
        EXPECT_EQ(0, SendMessageA(window.Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
        ASSERT_EQ(1u, raised.size()) << "one event per drop";
        EXPECT_EQ(c.paths, raised[0]);
        // A released block reads as size zero. This shows the runtime freed the drop after raising
        // its event.
        EXPECT_EQ(0u, GlobalSize(drop)) << "the runtime released the drop";
    }
}

TEST(FormWindowEvents, ADropIsReleasedWhenNoHandlerOrAThrowingOneTakesIt) {
    const FormDesc desc = SmallForm();
    // The drop must be released both when no handler is set and when the handler throws. The
    // window must survive either way.
    for (bool throwing : {false, true}) {
        SCOPED_TRACE(throwing ? "a throwing handler" : "no handler");
        Window window(desc);
        if (throwing) window.OnFilesDropped([](const std::vector<std::string>&) { throw 1; });
        ASSERT_TRUE(window.Create());
        HGLOBAL drop = testing_support::MakeDropBlock({"C:\\a.png"});
        ASSERT_NE(nullptr, drop);
        SendMessageA(window.Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(0u, GlobalSize(drop));
        EXPECT_TRUE(window.Exists());
    }
}

TEST(FormWindowEvents, AClosingHandlerThatDeclinesKeepsTheWindow) {
    struct Case {
        const char* name;
        // An empty function means no OnClosing handler is set for that case.
        std::function<bool()> handler;  // empty: no handler
        bool kept;
    };
    // Only a handler that returns false keeps the window. Allowing, having no handler and throwing
    // all let WM_CLOSE destroy it.
    const std::vector<Case> cases = {
        {"declines", [] { return false; }, true},
        {"allows", [] { return true; }, false},
        {"no handler", nullptr, false},
        {"throws: the event is dropped and the window closes",
         []() -> bool { throw std::runtime_error("closing"); }, false},
    };
    const FormDesc desc = SmallForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(desc);
        int asked = 0, destroyed = 0;
        if (c.handler) {
            // Wraps the case's handler to count how often it is asked. c refers to the current
            // loop element, which lives through this iteration.
            window.OnClosing([&] {
                ++asked;
                return c.handler();
            });
        }
        window.OnDestroying([&] { ++destroyed; });
        ASSERT_TRUE(window.Create());
        HWND hwnd = window.Hwnd();
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(c.handler ? 1 : 0, asked);
        EXPECT_EQ(c.kept, window.Exists());
        // IsWindow on the saved HWND checks the system window itself, not only the runtime's
        // record of it.
        EXPECT_EQ(c.kept, IsWindow(hwnd) != FALSE);
        EXPECT_EQ(c.kept ? 0 : 1, destroyed);
    }
}

// Destroy() from code must skip the closing handler. Otherwise a handler that always declines
// would keep the window alive.
TEST(FormWindowEvents, DestroyingTheWindowByCodeAsksNoClosingHandler) {
    const FormDesc desc = SmallForm();
    Window window(desc);
    int asked = 0;
    window.OnClosing([&] {
        ++asked;
        return false;
    });
    ASSERT_TRUE(window.Create());
    window.Destroy();
    EXPECT_FALSE(window.Exists());
    EXPECT_EQ(0, asked);
}

// Paints a control's client area in one colour, as a paint handler does.
void FillClient(HWND control, COLORREF colour) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    RECT client;
    GetClientRect(control, &client);
    const GdiBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &client, brush.get());
    EndPaint(control, &paint);
}

TEST(FormWindowEvents, APaintHandlerPaintsEachKindOfControlTheRuntimeDraws) {
    const COLORREF kPainted = RGB(0, 160, 160);
    const FormDesc desc = SmallForm();
    Window window(desc);
    std::vector<std::pair<std::string, HWND>> asked;
    const char* const names[] = {"标签", "图片框", "外形框", "分组框"};
    for (const char* name : names) {
        // name and kPainted are captured by value, because the loop variable changes. asked is
        // shared by reference, so the test can see which control each paint call received.
        window.OnPaint(name, [&asked, name, kPainted](HWND control) {
            asked.emplace_back(name, control);
            FillClient(control, kPainted);
            return true;
        });
    }
    ASSERT_TRUE(window.Create());
    for (const char* name : names) {
        SCOPED_TRACE(name);
        HWND control = window[name].Hwnd();
        // Cleared before the forced redraw in WaitForPixel, so the last entry must come from
        // painting this control.
        asked.clear();
        EXPECT_PRED2(NearColour, kPainted, WaitForPixel(control, 5, 5, kPainted));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(name, asked.back().first);
        EXPECT_EQ(control, asked.back().second) << "the handler gets the control to paint";
    }
}

TEST(FormWindowEvents, APaintHandlerThatDeclinesOrThrowsLeavesThePaintingToTheControl) {
    const COLORREF kOwn = RGB(10, 200, 10), kPainted = RGB(0, 160, 160);
    enum class Answer { Declines, Paints, Throws };
    struct Case {
        const char* name;
        Answer answer;
        COLORREF shown;
    };
    // The cases run in order on one window. "declines again" after "throws" shows that a throw
    // does not stop the handler from being asked later.
    const Case cases[] = {
        {"declines", Answer::Declines, kOwn},
        {"paints", Answer::Paints, kPainted},
        {"throws", Answer::Throws, kOwn},
        {"declines again", Answer::Declines, kOwn},
    };
    const FormDesc desc = SmallForm();
    Window window(desc);
    Answer answer = Answer::Declines;
    int asked = 0;
    window.OnPaint("图片框", [&](HWND box) {
        ++asked;
        if (answer == Answer::Throws) throw std::runtime_error("paint");
        if (answer == Answer::Declines) return false;
        FillClient(box, kPainted);
        return true;
    });
    ASSERT_TRUE(window.Create());
    HWND box = window["图片框"].Hwnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        asked = 0;
        // (30, 15) is the middle of the 60 x 30 picture box. kOwn is its declared back colour,
        // which shows when the runtime paints it.
        EXPECT_PRED2(NearColour, c.shown, WaitForPixel(box, 30, 15, c.shown));
        EXPECT_GT(asked, 0);
    }
}

TEST(FormWindowEvents, APaintHandlerThatLeavesTheControlInvalidIsNotAskedOverAndOver) {
    const FormDesc desc = SmallForm();
    Window window(desc);
    int asked = 0;
    window.OnPaint("图片框", [&](HWND box) {
        ++asked;
        // Painting through a window DC, without BeginPaint, leaves the update region invalid. The
        // runtime must validate it itself. Otherwise the box would receive WM_PAINT again and
        // again, and asked would count far above 1.
        const WindowDc dc(box);  // paints without BeginPaint: nothing validates the box
        RECT client;
        GetClientRect(box, &client);
        FillRect(dc.get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return true;
    });
    ASSERT_TRUE(window.Create());
    HWND box = window["图片框"].Hwnd();
    // Lets the first paint after creation finish before the count is reset.
    forms::ProcessPendingMessages();
    asked = 0;
    InvalidateRect(box, nullptr, FALSE);
    UpdateWindow(box);
    forms::ProcessPendingMessages();
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(GetUpdateRect(box, nullptr, FALSE)) << "the box is left valid";
}

// Code that replaces a form window's procedure (as a test watching a window does) and forwards
// what it does not handle.
WNDPROC g_savedProcedure = nullptr;
int g_subclassMessages = 0;

// Counts every message and forwards all of them unchanged, so the runtime's own procedure still
// sees everything.
LRESULT CALLBACK CountingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_subclassMessages;
    return CallWindowProcA(g_savedProcedure, hwnd, message, wParam, lParam);
}

TEST_F(FormTest, EventsStillArriveThroughAReplacedWindowProcedure) {
    HWND hwnd = window->Hwnd();
    g_subclassMessages = 0;
    // SetWindowLongPtrA returns the previous procedure, which is the runtime's. A null return
    // means the replacement failed.
    g_savedProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure)));
    ASSERT_NE(nullptr, g_savedProcedure);
    bool destroyingRan = false;
    // Puts the runtime's procedure back while the window still exists. The check after Destroy
    // confirms the destroying event also arrived through the counting procedure.
    window->OnDestroying([&] {
        destroyingRan = true;
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_savedProcedure));
    });

    int clicks = 0, ticks = 0;
    window->OnClick("按钮_普通", [&] { ++clicks; });
    // The check box lies inside the panel, so its WM_COMMAND goes to the panel rather than the
    // top-level window. The click must arrive anyway.
    window->OnClick("选择框_内", [&] { ++clicks; });  // inside a container
    window->OnTimer("时钟", [&] { ++ticks; });
    (*this)("按钮_普通").Send(BM_CLICK);
    (*this)("选择框_内").Send(BM_CLICK);
    EXPECT_EQ(2, clicks);
    (*this)("时钟").SetPeriod(15);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
    EXPECT_GT(g_subclassMessages, 0);
    // The surface drag must survive the replaced procedure as well.
    POINT background{450, 100};
    ClientToScreen(hwnd, &background);
    EXPECT_EQ(HTCAPTION,
              SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(background.x, background.y)));

    window->Destroy();
    EXPECT_TRUE(destroyingRan);
    EXPECT_FALSE(window->Exists());
}

WNDPROC g_savedBoxProcedure = nullptr;
int g_boxPaints = 0;

// Paints the whole client area teal itself and never passes WM_PAINT on. Every other message goes
// to the procedure it replaced.
LRESULT CALLBACK PaintingBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        const GdiBrush brush(CreateSolidBrush(RGB(0, 160, 160)));
        FillRect(dc, &client, brush.get());
        EndPaint(hwnd, &paint);
        ++g_boxPaints;
        return 1;
    }
    return CallWindowProcA(g_savedBoxProcedure, hwnd, message, wParam, lParam);
}

// Stops the animation and clears the picture first, so only the replacement procedure draws the
// box. Moving must still work afterwards, with Left and Top reporting the new place.
TEST_F(FormTest, APictureBoxPaintedByTheProgramKeepsWorking) {
    Control box = (*this)("图片框_动画");
    box.SetPlayAnimation(false);
    box.SetBackColour(RGB(255, 255, 255));
    box.ClearPicture();
    g_savedBoxProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        box.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintingBoxProcedure)));
    g_boxPaints = 0;
    InvalidateRect(box.Hwnd(), nullptr, FALSE);
    EXPECT_PRED2(NearColour, RGB(0, 160, 160), WaitForPixel(box.Hwnd(), 16, 16, RGB(0, 160, 160)));
    EXPECT_GT(g_boxPaints, 0);
    box.Move(300, 60);
    EXPECT_EQ(300, box.Left());
    EXPECT_EQ(60, box.Top());
}

// ---------------------------------------------------------------------------------------------
// Operations

TEST_F(FormTest, NumericEditTakesOnlyDigitsAndTheMinusSign) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Only digits and the minus sign survive. For example "3.5e" becomes "35" and " 7+" becomes
    // "7". The last case types two bytes above 0x7F before the 9.
    const Case cases[] = {
        {"12", "12"},
        {"a1b2", "12"},
        {"-5", "-5"},
        {"3.5e", "35"},
        {" 7+", "7"},
        {"\xB0\xA1"
         "9",
         "9"},
    };
    Control edit = (*this)("编辑框_数字");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit.SetText("");
        for (const char* p = c.typed; *p != '\0'; ++p)
            edit.Send(WM_CHAR, static_cast<unsigned char>(*p));
        EXPECT_EQ(c.expected, edit.Text());
    }
    edit.SetText("123");
    // Puts the caret after "123", so the backspace removes the final '3'.
    edit.Send(EM_SETSEL, 3, 3);
    edit.Send(WM_CHAR, VK_BACK);
    EXPECT_EQ("12", edit.Text()) << "backspace still works";

    // A letter typed into an ordinary edit box stays.
    Control plain = (*this)("编辑框_框内");
    plain.SetText("");
    plain.Send(WM_CHAR, 'x');
    EXPECT_EQ("x", plain.Text());
}

TEST_F(FormTest, PastingIntoANumericEditKeepsOnlyDigitsAndMinusSigns) {
    Control edit = (*this)("编辑框_数字");
    ASSERT_TRUE(OpenClipboard(window->Hwnd()));
    EmptyClipboard();
    const char pasted[] = "12ab-3 px";
    // SetClipboardData needs GMEM_MOVEABLE memory. sizeof includes the terminating NUL that
    // CF_TEXT needs. Once the data is set, the clipboard owns the memory, so the test does not
    // free it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(pasted));
    std::memcpy(GlobalLock(memory), pasted, sizeof(pasted));
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();

    // Pasting into the numeric box keeps "12-3" from "12ab-3 px". The plain box below gets the
    // whole string.
    edit.SetText("");
    edit.Send(WM_PASTE);
    EXPECT_EQ("12-3", edit.Text());
    Control plain = (*this)("编辑框_框内");
    plain.SetText("");
    plain.Send(WM_PASTE);
    EXPECT_EQ("12ab-3 px", plain.Text());
}

TEST_F(FormTest, ListViewRowsCellsAndSelection) {
    Control list = (*this)("列表视图");
    EXPECT_EQ(0, list.RowCount());
    // InsertRow returns the row's index, and its last argument is the row's image index.
    EXPECT_EQ(0, list.InsertRow(0, "a.png", 5));
    EXPECT_EQ(1, list.InsertRow(1, "b.jpg", 2));
    // Inserting at 0 shifts the others, giving rows c.gif (image 3), a.png (image 5) and b.jpg
    // (image 2).
    EXPECT_EQ(0, list.InsertRow(0, "c.gif", 3)) << "insert before the first row";
    list.SetCellText(0, 1, "C:\\图片\\");
    // Row 2 is b.jpg. Its 600-character cell checks that reading does not cut the text to a fixed
    // buffer.
    list.SetCellText(2, 1, std::string(600, 'x'));
    ASSERT_EQ(3, list.RowCount());
    EXPECT_EQ("c.gif", list.CellText(0, 0));
    EXPECT_EQ("C:\\图片\\", list.CellText(0, 1));
    EXPECT_EQ(std::string(600, 'x'), list.CellText(2, 1)) << "a long cell is read whole";
    // A row past the end reads as an empty string.
    EXPECT_EQ("", list.CellText(7, 0));
    LVITEMA image{};
    image.mask = LVIF_IMAGE;
    // Row 1 is a.png since the insert at the front, so its image index is 5.
    image.iItem = 1;
    list.Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&image));
    EXPECT_EQ(5, image.iImage);

    LVITEMA select{};
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    // Selects rows 2 and 0 in that order. SelectedRows must report them in ascending order.
    list.Send(LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select));
    list.Send(LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    EXPECT_EQ((std::vector<int>{0, 2}), list.SelectedRows());

    // Removing a.png moves b.jpg up to row 1.
    list.DeleteRow(1);
    ASSERT_EQ(2, list.RowCount());
    EXPECT_EQ("b.jpg", list.CellText(1, 0));
    list.DeleteAllRows();
    EXPECT_EQ(0, list.RowCount());
    EXPECT_TRUE(list.SelectedRows().empty());
}

TEST_F(FormTest, ListBoxAppendLineAddsAtTheEndAndSelectsIt) {
    Control log = (*this)("列表框_日志");
    log.ClearItems();
    EXPECT_EQ(0, log.ItemCount());
    // Each appended line's index equals its position, and the new line becomes the selection.
    for (int i = 0; i < 12; ++i) {
        int index = log.AppendLine("正在处理:" + std::to_string(i));
        EXPECT_EQ(i, index);
        EXPECT_EQ(i, log.Selected());
    }
    EXPECT_EQ("正在处理:11", log.ItemText(11));
    // Twelve lines do not fit in the 50-pixel list box. A top index above 0 shows it scrolled to
    // keep the selected last line visible.
    int top = static_cast<int>(log.Send(LB_GETTOPINDEX));
    EXPECT_GT(top, 0) << "the last line is scrolled into view";
}

TEST_F(FormTest, ComboListItemsAndSelectionByPrefix) {
    Control combo = (*this)("组合框_格式");
    // "bm" matches "BMP" at index 1, so the match ignores case, and the index is returned.
    EXPECT_EQ(1, combo.SelectPrefix("bm"));
    EXPECT_EQ(1, combo.Selected());
    EXPECT_EQ(-1, combo.SelectPrefix("TIFF"));
    EXPECT_EQ(1, combo.Selected()) << "no match leaves the selection";
    combo.SetSelected(-1);
    EXPECT_EQ(-1, combo.Selected());
    // Appended after the four items, so it takes index 4 and the count becomes 5.
    combo.AddItem("PNG");
    EXPECT_EQ(5, combo.ItemCount());
    EXPECT_EQ("PNG", combo.ItemText(4));
    // An index past the end reads as an empty string.
    EXPECT_EQ("", combo.ItemText(9));
    combo.ClearItems();
    EXPECT_EQ(0, combo.ItemCount());
    EXPECT_EQ(-1, combo.Selected());

    Control sorted = (*this)("组合框_排序");
    // In a sorted list, "0" sorts before "a" and is placed first.
    sorted.AddItem("0");
    EXPECT_EQ("0", sorted.ItemText(0)) << "a sorted list keeps its order";
}

TEST_F(FormTest, PropertiesChangeTheControls) {
    Control label = (*this)("标签_说明");
    label.SetText("新文字");
    EXPECT_EQ("新文字", label.Text());
    label.SetTextColour(RGB(0x60, 0x60, 0x60));
    EXPECT_EQ(RGB(0x60, 0x60, 0x60), label.TextColour());
    Control edit = (*this)("编辑框_隐藏");
    edit.SetVisible(true);
    EXPECT_TRUE(edit.Visible());
    EXPECT_TRUE(IsWindowVisible(edit.Hwnd()));
    edit.SetDisabled(true);
    EXPECT_TRUE(edit.Disabled());
    edit.SetDisabled(false);
    EXPECT_FALSE(edit.Disabled());
    Control panel = (*this)("图片框_面板");
    // Move changes only the position. The width check below confirms the panel keeps its 200
    // pixels.
    panel.Move(12, 300);
    EXPECT_EQ(12, panel.Left());
    EXPECT_EQ(300, panel.Top());
    RECT size = PlaceInParent(panel.Hwnd());
    EXPECT_EQ(200, size.right - size.left) << "moving keeps the size";
    // Hiding a container hides its children on screen. The child's Visible() still reports its own
    // flag, and only IsWindowVisible reflects the hidden parent.
    panel.SetVisible(false);
    EXPECT_FALSE(panel.Visible());
    EXPECT_TRUE((*this)("选择框_内").Visible())
        << "a control's own visibility, not its container's";
    EXPECT_FALSE(IsWindowVisible((*this)("选择框_内").Hwnd()));
}

TEST_F(FormTest, DisplayStateMinimisesAndRestores) {
    // Display state 0 is the normal state, and 2 minimises the window.
    EXPECT_EQ(0, window->DisplayState());
    window->SetDisplayState(2);
    EXPECT_TRUE(IsIconic(window->Hwnd()));
    EXPECT_EQ(2, window->DisplayState());
    window->SetDisplayState(0);
    EXPECT_FALSE(IsIconic(window->Hwnd()));
    EXPECT_EQ(0, window->DisplayState());
    // Moves the window to the screen corner first, so the state-1 check can show the window
    // centred on the work area again.
    SetWindowPos(window->Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window->SetDisplayState(1);
    RECT outer{}, work{};
    GetWindowRect(window->Hwnd(), &outer);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((work.left + work.right) / 2, (outer.left + outer.right) / 2, 1);
}

TEST_F(FormTest, TabMovesTheFocusInDeclarationOrder) {
    (*this)("编辑框_数字").Focus();
    // Simulates Tab and Shift+Tab by posting the key to whichever control has the focus. For
    // Shift+Tab, the thread's keyboard state is set to show Shift held while the posted key is
    // handled, then cleared so later tests do not inherit it.
    auto tab = [&](bool backwards) {
        if (backwards) {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
        }
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        forms::ProcessPendingMessages();
        if (backwards) {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
        }
        return GetFocus();
    };
    // Tab order follows declaration order across containers. From the panel's numeric edit it goes
    // to its combo list, then into the shape box, while the picture button is passed over.
    EXPECT_EQ((*this)("组合框_内").Hwnd(), tab(false));
    EXPECT_EQ((*this)("编辑框_框内").Hwnd(), tab(false));
    EXPECT_EQ((*this)("单选框_甲").Hwnd(), tab(false))
        << "a radio group is entered at its checked button";
    EXPECT_EQ((*this)("单选框_丙").Hwnd(), tab(false))
        << "a group without a checked button: its first";
    EXPECT_EQ((*this)("选择框_外").Hwnd(), tab(false));
    // The next control in order is 选择框_禁用, which is disabled, so focus skips to the combo list
    // after it.
    EXPECT_EQ((*this)("组合框_格式").Hwnd(), tab(false)) << "disabled controls are passed over";
    EXPECT_EQ((*this)("选择框_外").Hwnd(), tab(true));
}

TEST_F(FormTest, ColourPickerAsksTheDialogAndReportsANewColour) {
    struct Case {
        const char* what;
        std::optional<COLORREF> answer;
        bool changes;
    };
    // The change event must fire only for a confirmed colour that differs from the current one.
    // Cancelling, or confirming the same colour, changes nothing.
    const Case cases[] = {
        {"a new colour", RGB(9, 8, 7), true},
        {"cancelled", std::nullopt, false},
        {"the same colour", RGB(1, 2, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Control picker = (*this)("颜色选择器");
        picker.SetColour(RGB(1, 2, 3));
        testing_support::Recorder().Reset();
        // Queues the answer the recorder gives to the picker's colour request.
        testing_support::Recorder().colourAnswers.push_back(c.answer);
        int changes = 0;
        window->OnColourChanged("颜色选择器", [&] { ++changes; });
        int clicks = 0;
        window->OnClick("颜色选择器", [&] { ++clicks; });
        // A click on the picker must open the colour dialog, starting at the picker's colour. It
        // must not raise the click event.
        picker.Send(BM_CLICK);
        ASSERT_EQ(1u, testing_support::Recorder().colourRequests.size());
        EXPECT_EQ(RGB(1, 2, 3), testing_support::Recorder().colourRequests[0])
            << "the dialog starts at the colour";
        EXPECT_EQ(c.changes ? 1 : 0, changes);
        EXPECT_EQ(c.changes ? *c.answer : RGB(1, 2, 3), picker.Colour());
        EXPECT_EQ(0, clicks) << "a colour picker raises no click";
    }
}

TEST_F(FormTest, CommonDialogAsksForFilesWithItsFilterAndTitle) {
    // Queues the file list that the recorder returns to the next open-file request.
    testing_support::Recorder().openFileAnswers.push_back({"C:\\图片\\a.png", "C:\\图片\\b.png"});
    std::vector<std::string> files = (*this)("对话框").OpenFiles(true);
    EXPECT_EQ((std::vector<std::string>{"C:\\图片\\a.png", "C:\\图片\\b.png"}), files);
    ASSERT_EQ(1u, testing_support::Recorder().openFileRequests.size());
    const forms::OpenFileRequest& request = testing_support::Recorder().openFileRequests[0];
    // The request keeps the bar-separated filter as declared. Conversion to the dialog's form is a
    // separate rule, checked in DialogText.
    EXPECT_EQ("图片文件(*.png)|*.png", request.filter);
    EXPECT_EQ("选择图片", request.title);
    EXPECT_TRUE(request.multiSelect);
    EXPECT_EQ(window->Hwnd(), request.owner);
    // No answer is queued for this second call, and the empty result counts as cancelled.
    EXPECT_TRUE((*this)("对话框").OpenFiles().empty()) << "cancelled";
}

// ---------------------------------------------------------------------------------------------
// Pictures and painting

TEST_F(FormTest, LabelsDrawTheirTextOverWhatLiesBehindThem) {
    HWND label = (*this)("标签_说明").Hwnd();
    // Right of the short text: the window's background, square for square.
    for (POINT p : {POINT{100, 3}, POINT{115, 17}}) {
        SCOPED_TRACE(p.x);
        // The label's offset (10, 10) is added because the board is laid out in window
        // coordinates. (100, 3) maps to (110, 13), square indices 5 + 0 = 5, which is odd, so
        // RGB(230, 210, 180).
        COLORREF expected = BackgroundAt(10 + p.x, 10 + p.y);
        EXPECT_PRED2(NearColour, expected, WaitForPixel(label, p.x, p.y, expected));
    }
    // Somewhere in the text: the text colour.
    bool red = false;
    // Redraws through PixelOf, then scans the top-left 40 x 20 pixels for a pixel within 40 of
    // red. The wide tolerance allows for smoothed text edges.
    WaitFor([&] {
        PixelOf(label, 0, 0);
        const WindowDc dc(label);
        for (int y = 0; y < 20 && !red; ++y) {
            for (int x = 0; x < 40 && !red; ++x) {
                red = Near(GetPixel(dc.get(), x, y), RGB(200, 0, 0), 40);
            }
        }
        return red;
    });
    EXPECT_TRUE(red);

    // Lines follow at the font's 12-pixel em height: the second line's characters end above 26.
    HWND twoLines = (*this)("标签_多行").Hwnd();
    // Counts pixels within 70 of black in a band of rows across the first 60 columns. It tells
    // whether text reaches into that band.
    auto darkRows = [&](int from, int to) {
        PixelOf(twoLines, 0, 0);
        const WindowDc dc(twoLines);
        int dark = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < 60; ++x) {
                dark += Near(GetPixel(dc.get(), x, y), RGB(0, 0, 0), 70) ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkRows(12, 24), 10) << "the second line";
    EXPECT_EQ(0, darkRows(26, 40)) << "nothing below it";

    // A half see-through background picture blends with the window's background.
    HWND backed = (*this)("标签_底图").Hwnd();
    // The label's offset (10, 78) makes (5, 5) the window point (15, 83). Indices 0 + 4 are even,
    // so the background is RGB(180, 200, 230). The expected blend is then RGB(217, 227, 115).
    COLORREF behind = BackgroundAt(10 + 5, 78 + 5);
    COLORREF blended =
        RGB((255 + GetRValue(behind)) / 2, (255 + GetGValue(behind)) / 2, GetBValue(behind) / 2);
    EXPECT_PRED2(NearColour, blended, WaitForPixel(backed, 5, 5, blended));
    // Row 15 maps to window point (15, 93). The test expects the plain background RGB(180, 200,
    // 230) there, with no blend.
    COLORREF below = BackgroundAt(10 + 5, 78 + 15);
    EXPECT_PRED2(NearColour, below, WaitForPixel(backed, 5, 15, below));
}

TEST_F(FormTest, CheckBoxesShowTheBackgroundBehindThem) {
    struct Case {
        const char* name;
        POINT inControl;
        COLORREF expected;
    };
    // Each point lies right of the control's text. 选择框_外 (92, 10) maps to window point (312, 175),
    // indices 15 + 8 = 23, odd, so RGB(230, 210, 180). The inner check box must show its panel's
    // colour instead.
    const Case cases[] = {
        {"选择框_外", {92, 10}, BackgroundAt(220 + 92, 165 + 10)},
        {"单选框_丁", {55, 3}, BackgroundAt(280 + 55, 140 + 3)},
        {"选择框_内", {75, 10}, RGB(250, 250, 250)},  // on the panel's colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = (*this)(c.name).Hwnd();
        COLORREF seen = WaitForPixel(control, c.inControl.x, c.inControl.y, c.expected);
        EXPECT_PRED2(NearColour, c.expected, seen) << Hex(seen);
    }
}

TEST_F(FormTest, PictureButtonsShowThePictureOfTheirState) {
    Control button = (*this)("按钮_图片");
    HWND hwnd = button.Hwnd();
    EXPECT_PRED2(NearColour, RGB(0, 128, 0), WaitForPixel(hwnd, 20, 10, RGB(0, 128, 0)))
        << "normal";
    // A mouse move sent straight to the button stands in for the pointer entering it. The send at
    // 1245 stands in for the pointer leaving.
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_PRED2(NearColour, RGB(0, 0, 200), WaitForPixel(hwnd, 20, 10, RGB(0, 0, 200))) << "hover";
    button.Send(BM_SETSTATE, TRUE);
    EXPECT_PRED2(NearColour, RGB(200, 0, 0), WaitForPixel(hwnd, 20, 10, RGB(200, 0, 0)))
        << "pressed";
    button.Send(BM_SETSTATE, FALSE);
    SendMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_PRED2(NearColour, RGB(0, 128, 0), WaitForPixel(hwnd, 20, 10, RGB(0, 128, 0)))
        << "left again";
    button.SetDisabled(true);
    // Disabled, the picture is mixed 110/255 over 145/255 of the background. The window point
    // (160, 20) has indices 8 + 1 = 9, odd, so RGB(230, 210, 180), which fades to about RGB(130,
    // 174, 102).
    COLORREF behind = BackgroundAt(140 + 20, 10 + 10);
    COLORREF faded =
        RGB((GetRValue(behind) * 145) / 255, (128 * 110 + GetGValue(behind) * 145) / 255,
            (GetBValue(behind) * 145) / 255);
    EXPECT_PRED2(NearColour, faded, WaitForPixel(hwnd, 20, 10, faded))
        << "disabled: faded over the background";
}

TEST_F(FormTest, MissingPicturesLeaveTheBackgroundShowing) {
    // The resource named test_missing_normal is absent and test_btn_normal is present. This makes
    // the missing-picture case a real absence rather than a load failure.
    EXPECT_TRUE(forms::ResourceBytes("test_missing_normal").empty());
    EXPECT_FALSE(forms::ResourceBytes("test_btn_normal").empty());
    HWND missing = (*this)("按钮_无图").Hwnd();
    // Window point (210, 20): indices 10 + 1 = 11, odd, so RGB(230, 210, 180).
    COLORREF expected = BackgroundAt(190 + 20, 10 + 10);
    EXPECT_PRED2(NearColour, expected, WaitForPixel(missing, 20, 10, expected));

    // A frameless window whose background and animation pictures both fail to load must fall back
    // to the system button face colour. (150, 50) lies outside the picture box.
    FormDesc desc{"缺图", 200, 100};
    desc.frameless = true;
    desc.background = "no_such_background";
    ControlDesc box =
        Make("图片框", ControlKind::PictureBox, 10, 10, 50, 50, nullptr, forms::kAnimate);
    box.picture = "no_such_animation";
    desc.controls.push_back(box);
    Window window(desc);
    ASSERT_TRUE(window.Create());
    EXPECT_PRED2(NearColour, GetSysColor(COLOR_BTNFACE),
                 WaitForPixel(window.Hwnd(), 150, 50, GetSysColor(COLOR_BTNFACE)));
}

TEST_F(FormTest, AnAnimatedPicturePlaysUntilItsFlagIsTurnedOff) {
    Control box = (*this)("图片框_动画");
    HWND hwnd = box.Hwnd();
    // The 24-pixel frames stand in the middle of the 32-pixel box.
    const COLORREF frames[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    std::vector<int> seen;
    // Records a frame index only when it differs from the last one recorded. Four entries mean at
    // least one wrap from the last frame back to the first.
    ASSERT_TRUE(WaitFor(
        [&] {
            COLORREF c = PixelOf(hwnd, 16, 16);
            for (int i = 0; i < 3; ++i) {
                if (Near(c, frames[i]) && (seen.empty() || seen.back() != i)) seen.push_back(i);
            }
            return seen.size() >= 4;
        },
        5000))
        << "frames seen: " << seen.size();
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ((seen[i - 1] + 1) % 3, seen[i]) << "in order";
    // (1, 1) lies outside the centred 24-pixel frame, which spans 4..28, so the box's own white
    // shows there.
    EXPECT_PRED2(NearColour, RGB(255, 255, 255), PixelOf(hwnd, 1, 1))
        << "the box's colour around the picture";

    box.SetPlayAnimation(false);
    EXPECT_FALSE(box.PlayAnimation());
    // After stopping, the frame on view must not change while several frame times pass.
    COLORREF stopped = PixelOf(hwnd, 16, 16);
    LetPeriodsPass(5, 60);  // several frame times
    EXPECT_EQ(stopped, PixelOf(hwnd, 16, 16));
}

TEST_F(FormTest, APictureFromBytesIsShownAndCanBeCleared) {
    Control panel = (*this)("图片框_面板");
    HWND hwnd = panel.Hwnd();
    panel.SetPictureBytes(SolidBmp(40, 20, RGB(10, 200, 30)));
    // 40 x 20 in the middle of 200 x 60: from (80, 20) to (120, 40).
    EXPECT_PRED2(NearColour, RGB(10, 200, 30), WaitForPixel(hwnd, 100, 30, RGB(10, 200, 30)));
    // (170, 50) lies outside the centred picture, so the panel's back colour shows there.
    EXPECT_PRED2(NearColour, RGB(250, 250, 250), WaitForPixel(hwnd, 170, 50, RGB(250, 250, 250)));
    // The check box inside shows the panel's surface, picture included, behind it.
    panel.SetBackColour(RGB(20, 20, 120));
    // The check box's point (75, 10) is panel point (79, 14), just outside the picture. It must
    // show the panel's new colour behind the check box.
    COLORREF inside = WaitForPixel((*this)("选择框_内").Hwnd(), 75, 10, RGB(20, 20, 120));
    EXPECT_PRED2(NearColour, RGB(20, 20, 120), inside) << Hex(inside);

    panel.ClearPicture();
    EXPECT_PRED2(NearColour, RGB(20, 20, 120), WaitForPixel(hwnd, 100, 30, RGB(20, 20, 120)));

    // Bytes that are no picture leave the box without one, and nothing breaks.
    panel.SetPictureBytes(std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    panel.SetPictureBytes({});
    std::vector<unsigned char> truncated = SolidBmp(40, 20, RGB(10, 200, 30));
    truncated.resize(60);
    panel.SetPictureBytes(truncated);
    EXPECT_PRED2(NearColour, RGB(20, 20, 120), WaitForPixel(hwnd, 100, 30, RGB(20, 20, 120)));
}

// ---------------------------------------------------------------------------------------------
// Modal windows and the run

TEST(FormModal, ShowModalReturnsOnceTheWindowIsDestroyedAndGivesTheOwnerBack) {
    FormDesc ownerDesc{"主窗口", 300, 200};
    Window owner(ownerDesc);
    ASSERT_TRUE(owner.Create());

    FormDesc modalDesc{"字体设置", 200, 150};
    // A 30 ms timer drives the modal window from inside its own loop, because ShowModal does not
    // return until the window is gone.
    modalDesc.controls.push_back(Make("时钟1", ControlKind::Timer, 0, 0, 0, 0));
    modalDesc.controls.back().interval = 30;
    Window modal(modalDesc);
    bool ownerDisabledMeanwhile = false;
    int ticks = 0;
    modal.OnTimer("时钟1", [&] {
        // Recorded on each tick, so it shows the owner stayed disabled while the modal window was
        // up.
        ownerDisabledMeanwhile = !IsWindowEnabled(owner.Hwnd());
        if (++ticks == 2) modal.Destroy();
    });
    // Returns only after the second tick destroys the window. The owner must then be enabled and
    // active again.
    modal.ShowModal(owner.Hwnd());
    EXPECT_EQ(2, ticks);
    EXPECT_FALSE(modal.Exists());
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
    EXPECT_EQ(owner.Hwnd(), GetActiveWindow());

    // Closed from its title bar, it ends the same way.
    modal.OnTimer("时钟1", [&] { PostMessageA(modal.Hwnd(), WM_CLOSE, 0, 0); });
    modal.ShowModal(owner.Hwnd());
    EXPECT_FALSE(modal.Exists());
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));

    // Asked to quit meanwhile: the modal window goes and the request stays for the outer loop.
    modal.OnTimer("时钟1", [] { PostQuitMessage(5); });
    modal.ShowModal(owner.Hwnd());
    EXPECT_FALSE(modal.Exists());
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
    MSG quit{};
    ASSERT_TRUE(
        WaitFor([&] { return PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0; }));
    EXPECT_EQ(5u, quit.wParam);
}

TEST(FormModal, TheMessageLoopEndsWhenTheMainWindowIsDestroyed) {
    FormDesc desc{"主窗口", 200, 100};
    desc.controls.push_back(Make("时钟1", ControlKind::Timer, 0, 0, 0, 0));
    desc.controls.back().interval = 20;
    Window window(desc);
    // With quit-on-destroy set, destroying this window must end RunMessageLoop. The loop's return
    // value of 0 is the expected exit code.
    window.SetQuitOnDestroy(true);
    window.OnTimer("时钟1", [&] { window.Destroy(); });
    ASSERT_TRUE(window.Create());
    EXPECT_EQ(0, forms::RunMessageLoop());
    EXPECT_FALSE(window.Exists());
}

// Drives the real dialogs of the system seam from a second thread, as a user would: it waits
// for the dialog to appear, reads its title, and answers it. A dialog still open a while after
// its answer is cancelled, so that a test never hangs.
class DialogDriver {
  public:
    // The thread starts in the constructor and receives this object. The object must outlive the
    // thread, which the destructor's wait provides.
    explicit DialogDriver(std::function<void(HWND dialog)> answer) : answer_(std::move(answer)) {
        thread_.reset(CreateThread(nullptr, 0, &DialogDriver::Run, this, 0, nullptr));
    }
    // Waits up to 20 seconds for the driver thread. That is longer than the thread's own 15-second
    // deadline.
    ~DialogDriver() { WaitForSingleObject(thread_.get(), 20000); }
    // Set from the driver thread to the dialog's caption when it answers. Tests read it after the
    // dialog call has returned.
    std::string title;

  private:
    // An EnumWindows callback. It skips windows of other processes, windows not of the standard
    // dialog class "#32770", and invisible ones. The first match is stored, and returning FALSE
    // stops the enumeration.
    static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM found) {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        char className[32] = {};
        GetClassNameA(hwnd, className, sizeof(className));
        if (process != GetCurrentProcessId() || std::strcmp(className, "#32770") != 0 ||
            !IsWindowVisible(hwnd)) {
            return TRUE;
        }
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    // Polls every 50 ms for up to 15 seconds. The first dialog found is answered once. After that,
    // the thread ends as soon as no dialog remains. A dialog still open 3 seconds after the answer
    // gets IDCANCEL, and the 3-second clock restarts.
    static DWORD WINAPI Run(void* self) {
        auto* driver = static_cast<DialogDriver*>(self);
        ULONGLONG deadline = GetTickCount64() + 15000;
        bool answered = false;
        ULONGLONG answeredAt = 0;
        while (GetTickCount64() < deadline) {
            HWND dialog = nullptr;
            EnumWindows(&DialogDriver::FindDialog, reinterpret_cast<LPARAM>(&dialog));
            if (dialog == nullptr) {
                // No dialog yet and no answer given: keep polling until one appears or the
                // deadline passes.
                if (answered) return 0;
            } else if (!answered) {
                char text[256] = {};
                GetWindowTextA(dialog, text, sizeof(text));
                driver->title = text;
                driver->answer_(dialog);
                answered = true;
                answeredAt = GetTickCount64();
            } else if (GetTickCount64() - answeredAt > 3000) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                answeredAt = GetTickCount64();
            }
            Sleep(50);
        }
        return 0;
    }
    std::function<void(HWND)> answer_;
    KernelHandle thread_;
};

// Posts the same WM_COMMAND a button sends its dialog: the button's ID in the low word and
// BN_CLICKED in the high word.
void Press(HWND dialog, int button) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

TEST(FormSystemSeam, MessageBoxShowsTitleAndGivesTheAnswer) {
    DialogDriver driver([](HWND dialog) { Press(dialog, IDNO); });
    int answer =
        forms::SystemModalSeam().ShowMessageBox(nullptr, "确定要删除吗？", "提示", MB_YESNO);
    EXPECT_EQ(IDNO, answer);
    EXPECT_EQ("提示", driver.title);
}

TEST(FormSystemSeam, OpenFileDialogGivesTheChosenFilesAsFullPaths) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "forms_open_dialog";
    CreateDirectoryA(folder.c_str(), nullptr);
    // Creates two empty files for the dialog to find. The KernelHandle closes each one at the end
    // of the loop body.
    for (const char* name : {"甲.png", "b.png"}) {
        const KernelHandle file(CreateFileA((folder + "\\" + name).c_str(), GENERIC_WRITE, 0,
                                            nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    // The typed names are relative. The current directory is set to the folder, and the expected
    // results are full paths in it.
    SetCurrentDirectoryA(folder.c_str());

    struct Case {
        const char* what;
        bool multiSelect;
        const char* typed;
        std::vector<std::string> expected;
    };
    // Quoted names in a multi-selection give several paths. A single name gives one full path,
    // with multi-selection on or off.
    const Case cases[] = {
        {"two files", true, "\"甲.png\" \"b.png\"", {folder + "\\甲.png", folder + "\\b.png"}},
        {"one file of a multi-selection", true, "b.png", {folder + "\\b.png"}},
        {"one file", false, "甲.png", {folder + "\\甲.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string typed = c.typed;
        DialogDriver driver([typed](HWND dialog) {
            SetDlgItemTextA(dialog, 0x47C, typed.c_str());  // the file name box (cmb13)
            SetDlgItemTextA(dialog, 0x480, typed.c_str());  // (edt1, in older layouts)
            Press(dialog, IDOK);
        });
        forms::OpenFileRequest request;
        request.title = "添加图片";
        request.filter = "图片文件(*.png)|*.png|所有文件|*.*";
        request.multiSelect = c.multiSelect;
        EXPECT_EQ(c.expected, forms::SystemModalSeam().ChooseFilesToOpen(request));
        EXPECT_EQ("添加图片", driver.title);
    }
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
        forms::OpenFileRequest request;
        request.multiSelect = true;
        EXPECT_TRUE(forms::SystemModalSeam().ChooseFilesToOpen(request).empty()) << "cancelled";
    }
    // Restores the directory that was current before, so later tests are unaffected.
    SetCurrentDirectoryA(previous);
}

TEST(FormSystemSeam, ColourDialogGivesTheColourOrNothing) {
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDOK); });
        std::optional<COLORREF> chosen =
            forms::SystemModalSeam().ChooseColour(nullptr, RGB(12, 34, 56));
        ASSERT_TRUE(chosen.has_value());
        // Confirming without a change returns the colour the dialog started with.
        EXPECT_EQ(RGB(12, 34, 56), *chosen) << "confirmed as it started";
    }
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_FALSE(forms::SystemModalSeam().ChooseColour(nullptr, RGB(12, 34, 56)).has_value());
    }
}

TEST(FormSystemSeam, FolderDialogCancelledGivesNothing) {
    DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
    forms::FolderRequest request;
    request.title = "选择保存目录";
    EXPECT_FALSE(forms::SystemModalSeam().BrowseForFolder(request).has_value());
}

TEST(FormSystemSeam, StartProcessReportsWhetherTheProgramStarted) {
    // A command that runs reports true. A missing program and an empty command line both report
    // false.
    EXPECT_TRUE(forms::SystemModalSeam().StartProcess("cmd.exe /c exit 0"));
    EXPECT_FALSE(forms::SystemModalSeam().StartProcess("C:\\no\\such\\program.exe"));
    EXPECT_FALSE(forms::SystemModalSeam().StartProcess(""));
    // The tests use SystemModalSeam directly above, while Modal() must still return the recorder
    // the form tests rely on.
    EXPECT_EQ(&testing_support::Recorder(), &forms::Modal()) << "the tests' recorder is in force";
}

// ---------------------------------------------------------------------------------------------
// Rules without windows

TEST(FormRules, NumericEditCharacters) {
    struct Case {
        unsigned char typed;
        bool accepted;
    };
    const Case cases[] = {
        {'0', true},  {'9', true},  {'-', true},  {'\b', true}, {0x16, true},  // ctrl+V
        {'a', false}, {'+', false}, {'.', false}, {' ', false}, {0xB0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, forms::NumericEditAccepts(c.typed)) << int(c.typed);
    // NumericCharacters keeps only digits and minus signs, and a string of nothing but high bytes
    // filters to empty.
    EXPECT_EQ("12-3", forms::NumericCharacters("12ab-3 px"));
    EXPECT_EQ("", forms::NumericCharacters("\xB0\xA1\xB0\xA2"));
}

TEST(FormRules, FrameDelays) {
    struct Case {
        long hundredths;
        int milliseconds;
    };
    // Hundredths of a second become milliseconds: 6 gives 60 and 50 gives 500. Zero, one and
    // negative values fall back to 100 ms, and very large values stop at 60000.
    const Case cases[] = {{0, 100},  {1, 100},  {2, 20},         {6, 60},
                          {50, 500}, {-3, 100}, {1000000, 60000}};
    for (const Case& c : cases)
        EXPECT_EQ(c.milliseconds, forms::FrameDelayMilliseconds(c.hundredths)) << c.hundredths;
}

TEST(FormRules, CentredOrigin) {
    struct Case {
        const char* what;
        int length;
        forms::Span area, bounds;
        int origin;
    };
    // Each Span is a start and a length. Over an owner at {100, 750}, the origin is 100 + (750 -
    // 385) / 2 = 282. For {1000, 200} the centre gives 908, which is pulled back to 1280 - 385 =
    // 895. A window longer than the bounds starts at their start, 0.
    const Case cases[] = {
        {"on the screen", 750, {0, 1280}, {0, 1280}, 265},
        {"over an owner", 385, {100, 750}, {0, 1280}, 282},
        {"pulled back inside", 385, {1000, 200}, {0, 1280}, 895},
        {"larger than the screen", 1400, {0, 1280}, {0, 1280}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.origin, forms::CentredOrigin(c.length, c.area, c.bounds)) << c.what;
}

TEST(DialogText, FilterBecomesNulSeparated) {
    using namespace std::string_literals;
    struct Case {
        std::string form;
        std::string dialog;
    };
    // Each bar becomes a NUL, and one more NUL ends the list. An empty filter gives two NULs.
    const Case cases[] = {
        {"图片文件(*.jpg;*.png)|*.jpg;*.png", "图片文件(*.jpg;*.png)\0*.jpg;*.png\0\0"s},
        {"a|b|c|d", "a\0b\0c\0d\0\0"s},
        {"", "\0\0"s},
        {"\x81\x7C|*.x", "\x81\x7C\0*.x\0\0"s},  // 0x7C is a trail byte here, not a bar
    };
    for (const Case& c : cases) EXPECT_EQ(c.dialog, forms::DialogFilter(c.form)) << c.form;
}

TEST(DialogText, ChosenFilesBecomeFullPaths) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string buffer;
        std::vector<std::string> paths;
    };
    // One full path stands alone. Otherwise the first entry is the folder, followed by names, and
    // each name is joined to the folder with a backslash. No backslash is added after a root
    // folder that already ends in one. A folder whose last byte is a trail byte 0x5C still gets
    // its separator.
    const Case cases[] = {
        {"one file", "C:\\pics\\a.png\0\0"s, {"C:\\pics\\a.png"}},
        {"several", "C:\\pics\0a.png\0b.jpg\0\0"s, {"C:\\pics\\a.png", "C:\\pics\\b.jpg"}},
        {"in a root folder", "C:\\\0a.png\0b.png\0\0"s, {"C:\\a.png", "C:\\b.png"}},
        {"a folder ending in a trail byte 0x5C",
         "C:\\\x95\x5C\0a.png\0b.png\0\0"s,
         {"C:\\\x95\x5C\\a.png", "C:\\\x95\x5C\\b.png"}},
        {"nothing", "\0\0"s, {}},
        {"no final NUL", "C:\\x\0a.png\0b"s, {"C:\\x\\a.png", "C:\\x\\b"}},
    };
    for (const Case& c : cases) {
        // The buffer's size is passed, so a buffer without its final NUL ends at its size. The
        // last name is then taken up to that point.
        EXPECT_EQ(c.paths, forms::ChosenFiles(c.buffer.data(), c.buffer.size())) << c.what;
    }
}

// Runs last in this program: shuts the runtime down under a live window, then starts it again.
TEST(FormRuntimeShutdown, ShutdownRunsCleanUpsInReverseAndReleasesEveryPicture) {
    FormDesc desc{"动画", 100, 100};
    ControlDesc box =
        Make("图片框", ControlKind::PictureBox, 10, 10, 40, 40, nullptr, forms::kAnimate);
    box.picture = "test_anim";
    desc.controls.push_back(box);
    auto window = std::make_unique<Window>(desc);
    ASSERT_TRUE(window->Create());
    // A live animation holds picture images, so the count must be above zero before shutdown.
    EXPECT_GT(forms::detail::LivePictureImages(), 0) << "an animation keeps its frames";

    std::vector<int> order;
    // Three clean-ups are registered. Shutdown must run them in reverse, 3 before 1, and the
    // throwing one in the middle must not stop the one after it.
    forms::AtExit([&] { order.push_back(1); });
    forms::AtExit([&] { throw std::runtime_error("a failing clean-up"); });
    forms::AtExit([&] { order.push_back(3); });
    forms::ShutdownRuntime();
    EXPECT_EQ((std::vector<int>{3, 1}), order);
    EXPECT_EQ(0, forms::detail::LivePictureImages());
    // The window still exists after its pictures were released, and it must paint without them.
    forms::ProcessPendingMessages();  // the window paints without its pictures
    // A second shutdown runs no clean-up again.
    forms::ShutdownRuntime();
    EXPECT_EQ((std::vector<int>{3, 1}), order) << "clean-ups run once";
    window.reset();

    // Starts the runtime again with this program's module. A new window must then load its
    // animation frames again.
    ASSERT_TRUE(forms::InitRuntime(GetModuleHandleA(nullptr)));
    Window again(desc);
    EXPECT_TRUE(again.Create());
    EXPECT_GT(forms::detail::LivePictureImages(), 0);
}

}  // namespace
