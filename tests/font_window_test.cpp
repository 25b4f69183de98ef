// The font settings window in real windows: its controls, the creation sequence (face list,
// selections by prefix, the stored style, the preview text, the lists copied from the main
// window), the change events that render the preview, OK and cancel, the modal opening from the
// main window; and the preview rendering itself, pixel by pixel.
//
// Most tests open the window without a modal loop of its own (the same creation code) and click
// its controls; the modal tests act from a timer inside the window's loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/maker.h"
#include "imaging/gdi_handles.h"
#include "app/program_state.h"
#include "base/settings_file.h"
#include "convert/watermark_text_style.h"
#include "convert/conversion_settings.h"
#include "fontwindow/font_preview.h"
#include "fontwindow/font_settings_rules.h"
#include "fontwindow/font_settings_window.h"
#include "fontwindow/preview_rules.h"
#include "imaging/canvas.h"
#include "imaging/gdi_text.h"
#include "imaging_test_support.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/modal_recorder.h"

using testing_support::Click;
using testing_support::MainWindowHarness;
using testing_support::ScratchFolder;

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers

struct KeyValue {
    // Section reads both pointers only while it builds its string, so literals or the c_str() of
    // strings that outlive the call will do.
    const char* key;
    const char* value;
};

// A settings file's bytes with a section of the given keys.
std::string Section(const char* name, std::initializer_list<KeyValue> entries) {
    // Every line ends in CR LF, the ending KeysOfSection strips; for example Section("a", {{"k",
    // "v"}}) gives "[a]\r\nk=v\r\n", and the entries keep the order in which they are given.
    std::string bytes = std::string("[") + name + "]\r\n";
    for (const KeyValue& entry : entries)
        bytes += std::string(entry.key) + "=" + entry.value + "\r\n";
    return bytes;
}

// The keys of one section of a settings file, in the order they stand.
std::vector<std::string> KeysOfSection(const std::string& fileBytes, const std::string& section) {
    std::vector<std::string> keys;
    std::istringstream lines(fileBytes);
    std::string line;
    // True only while the most recent header line names the wanted section.
    bool inside = false;
    while (std::getline(lines, line)) {
        // getline splits on LF alone, so the CR of a CR LF line is dropped here; otherwise the
        // header comparison would see "[name]\r" and never match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Every header resets the flag, so keys under a later section are left out; a repeated
            // header of the same name turns collection back on.
            inside = line == "[" + section + "]";
            continue;
        }
        // Lines without '=' are skipped, such as blank ones; the key is everything before the
        // first '=', so a value may itself contain '='.
        std::size_t equals = line.find('=');
        if (inside && equals != std::string::npos) keys.push_back(line.substr(0, equals));
    }
    return keys;
}

// Lets messages run until `done` holds or the deadline passes.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 5000) {
    // GetTickCount64 is used for the deadline because it does not wrap around the way the 32-bit
    // tick count does.
    ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        // Messages are pumped before the check, so a queued repaint or posted change can land
        // before done() looks.
        forms::ProcessPendingMessages();
        if (done()) return true;
        // The deadline is tested after done(), so a condition met on the last pass still counts as
        // success.
        if (GetTickCount64() > deadline) return false;
        // Waits at most 10 ms but wakes as soon as any message or input arrives, so the loop
        // neither spins nor lags.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Picks an item of a drop-down list as the user does: the selection changes, then the list
// tells its parent.
void Choose(forms::Control list, int index) {
    // ASSERT in a void helper ends only this helper, not the calling test: gtest records the
    // failure and the caller goes on with its next step.
    ASSERT_TRUE(IsWindowVisible(list.Hwnd()) && IsWindowEnabled(list.Hwnd()));
    // The notification is sent by hand in the shape a user's pick produces: the control id in the
    // low word, CBN_SELCHANGE in the high word, and the list's handle as lParam.
    list.SetSelected(index);
    HWND hwnd = list.Hwnd();
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hwnd));
    // Runs whatever the window's handler posted, so the caller's checks see its effects.
    forms::ProcessPendingMessages();
}

std::vector<std::string> Items(forms::Control list) {
    std::vector<std::string> items;
    // Texts in list order; an empty list gives an empty vector.
    for (int i = 0; i < list.ItemCount(); ++i) items.push_back(list.ItemText(i));
    return items;
}

// Meant for lists that have a selection; every caller expects one to be there.
std::string SelectedItem(forms::Control list) { return list.ItemText(list.Selected()); }

// Every typeface the system reports, one name per report.
std::vector<std::string> InstalledFaces() {
    std::vector<std::string> faces;
    const WindowDc screen(nullptr);
    // With a null face name, EnumFontsA reports one font per available typeface. The captureless
    // lambda converts to the callback type, and the vector travels through the LPARAM.
    EnumFontsA(
        screen.get(), nullptr,
        [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
            reinterpret_cast<std::vector<std::string>*>(data)->push_back(font->lfFaceName);
            // A nonzero return continues the enumeration, so every face is collected.
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces));
    return faces;
}

// Compares the face, size, style, the three colours and the four effect flags; the Cancel test
// uses it to show that nothing in the style moved.
bool SameStyle(const WatermarkTextStyle& a, const WatermarkTextStyle& b) {
    return a.face == b.face && a.size == b.size && a.textColour == b.textColour &&
           a.style == b.style && a.strikeout == b.strikeout && a.underline == b.underline &&
           a.glow == b.glow && a.shadow == b.shadow && a.glowColour == b.glowColour &&
           a.shadowColour == b.shadowColour;
}

// ---------------------------------------------------------------------------------------------
// Pictures

struct Picture {
    int width = 0, height = 0;
    std::vector<gdip::ARGB> pixels;
    // Pixels are stored row by row, top row first, width to a row. At does no bounds check, so x
    // and y must lie inside the picture.
    gdip::ARGB At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture Decode(const std::vector<std::uint8_t>& bytes) {
    Picture picture;
    Canvas canvas;
    // A load failure records a test failure and returns a 0-by-0 picture. PicturesMatch then
    // reports a size difference, and InkBox returns an empty box, rather than either one indexing
    // pixels that do not exist.
    if (!canvas.LoadBytes(bytes)) {
        ADD_FAILURE() << "the bytes are no picture";
        return picture;
    }
    picture.pixels = imaging_test::Pixels(canvas.Image(), picture.width, picture.height);
    return picture;
}

std::vector<std::uint8_t> SolidBackground(COLORREF colour) {
    Canvas canvas;
    // The blank canvas stands in for the background photograph so that ink can be found against
    // one known colour; EXPECT lets a failed creation show without stopping the fixture.
    EXPECT_TRUE(canvas.CreateBlank(kFontPreviewWidth, kFontPreviewHeight, colour));
    return canvas.SaveToBytes();
}

// Pixels where `picture` differs from `base` by more than a trace: the text and its effects.
struct Box {
    // The box starts inverted, with left beyond any pixel and right at -1, so the first ink pixel
    // sets all four edges through min and max; a box no pixel touched keeps right < left.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return right < left; }
};

Box InkBox(const Picture& picture, const Picture& base) {
    Box box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // A pixel counts as ink only when its channel distance from the same pixel of base
            // exceeds 24, which ignores faint antialiasing traces. base is indexed with picture's
            // coordinates, so both must be the same size.
            if (imaging_test::ChannelDistance(picture.At(x, y), base.At(x, y)) <= 24) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// Compares two pictures of one size pixel by pixel; reports how many differ and the first.
::testing::AssertionResult PicturesMatch(const Picture& expected, const Picture& actual,
                                         int tolerance) {
    // The sizes are checked first, because the pixel loop indexes both pictures with one pair of
    // coordinates.
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure()
               << "sizes differ: " << expected.width << "x" << expected.height << " and "
               << actual.width << "x" << actual.height;
    }
    int mismatches = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            gdip::ARGB want = expected.At(x, y), got = actual.At(x, y);
            if (imaging_test::ChannelDistance(want, got) <= tolerance) continue;
            // The post-increment is zero only on the first mismatch, so only that one is described
            // while the count keeps growing.
            if (mismatches++ == 0) {
                first << "first at (" << x << ", " << y << "): expected 0x" << std::hex << want
                      << ", got 0x" << got;
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    // For example "37 pixels differ; first at (12, 40): expected 0xff000000, got 0xffffffff".
    return ::testing::AssertionFailure() << mismatches << " pixels differ; " << first.str();
}

// What a window shows in its client area, read from the screen.
Picture ScreenPicture(HWND hwnd) {
    // Forces an immediate repaint of the window and its children, so the read below sees the
    // current preview rather than a stale frame.
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(hwnd, &client);
    Picture picture;
    // A client rectangle always has left and top at 0, so right and bottom are the width and
    // height.
    picture.width = client.right;
    picture.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the DIB top-down, so its row 0 is the top row, the same order
    // Picture uses.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    // With 32 bits and BI_RGB, each pixel read as a little-endian 32-bit word is 0x00RRGGBB, the
    // ARGB layout apart from the top byte.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const WindowDc window(hwnd);
    const OwnedDc memory(CreateCompatibleDC(window.get()));
    const GdiBitmap bitmap(
        CreateDIBSection(window.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const ObjectSelection selected(memory.get(), bitmap.get());
    // Copies the window's client pixels, as they stand on screen, into the DIB selected into the
    // memory device context.
    BitBlt(memory.get(), 0, 0, picture.width, picture.height, window.get(), 0, 0, SRCCOPY);
    // Makes sure the BitBlt has finished writing the bits before they are read through the raw
    // pointer.
    GdiFlush();
    const auto* pixels = static_cast<const gdip::ARGB*>(bits);
    picture.pixels.assign(pixels,
                          pixels + static_cast<std::size_t>(picture.width) * picture.height);
    // The top byte of a BI_RGB pixel carries no alpha, so it is forced to opaque to compare with
    // decoded pictures.
    for (gdip::ARGB& p : picture.pixels) p |= 0xFF000000;
    return picture;
}

// ---------------------------------------------------------------------------------------------
// The window, opened over a main window made with a settings file of the test's own.

class FontWindowTest : public testing::Test {
  protected:
    // The recorder is shared by all tests; resetting it keeps colour answers queued by an earlier
    // test from reaching this test's pickers.
    void SetUp() override { testing_support::Recorder().Reset(); }

    MainWindowHarness& OpenMain(const std::string& settingsBytes = std::string()) {
        // Empty bytes write no file, so the main window starts without settings and shows its
        // defaults. The file is written before the harness is created so that the main window
        // reads it at creation.
        if (!settingsBytes.empty()) testing_support::WriteFileBytes(SettingsPath(), settingsBytes);
        // Assigning a new harness destroys any earlier one; tests with several cases close both
        // windows first through TearDown.
        main_ = std::make_unique<MainWindowHarness>(folder_.Path());
        EXPECT_TRUE(main_->Created());
        return *main_;
    }

    FontSettingsWindow& OpenFontWindow() {
        // The font window gets the main form as its owner, the program's settings path and the
        // current style from the program state, so OpenMain must have run first.
        font_ = std::make_unique<FontSettingsWindow>(
            FontWindowArgs{main_->Form(), TheProgram().settingsPath, TheWatermarkTextStyle()});
        EXPECT_TRUE(font_->Create());
        // Lets whatever the creation posted run before the test looks at the controls.
        forms::ProcessPendingMessages();
        return *font_;
    }

    // The main window from these settings, and the font window over it.
    FontSettingsWindow& Open(const std::string& settingsBytes = std::string()) {
        OpenMain(settingsBytes);
        return OpenFontWindow();
    }

    // (*this)("name") is shorthand for a control of the font window; font_ must be open.
    forms::Control operator()(const char* name) { return font_->Form()[name]; }
    void ClickFont(const char* name) { Click(font_->Form(), name); }
    void PickColour(const char* picker, COLORREF colour) {
        // The answer is queued before the click, and the picker's click takes it from the recorder
        // instead of waiting on a user.
        testing_support::Recorder().colourAnswers.push_back(colour);
        ClickFont(picker);
    }

    std::string SettingsPath() const { return testing_support::SettingsFileIn(folder_); }
    std::string SettingsBytes() const { return testing_support::ReadFileBytes(SettingsPath()); }
    std::string Stored(const char* key) const {
        // Reads a font-section key back from the file on disk; the "(missing)" default makes an
        // absent key fail an equality check visibly.
        return ReadSetting(SettingsPath(), kFontSection, key, "(missing)");
    }

    void TearDown() override {
        // The owned font window is destroyed before its owner. Tests with cases call this between
        // cases, and gtest calls it again at the end, when resetting empty pointers does nothing.
        font_.reset();
        main_.reset();
    }

    // One scratch folder for the whole test, so cases in a loop share one settings file path, and
    // every Open with non-empty bytes overwrites the file.
    ScratchFolder folder_;
    std::unique_ptr<MainWindowHarness> main_;
    std::unique_ptr<FontSettingsWindow> font_;
};

// ---------------------------------------------------------------------------------------------
// The window and its controls

TEST_F(FontWindowTest, IsACaptionedWindowOf385By424OwnedByTheMainWindow) {
    FontSettingsWindow& w = Open();
    HWND hwnd = w.Form().Hwnd();
    ASSERT_TRUE(IsWindowVisible(hwnd));
    char caption[32] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    EXPECT_STREQ("字体设置", caption);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // GetWindowRect measures the outer frame, caption and borders included, so 385 by 424 is the
    // whole window.
    EXPECT_EQ(385, outer.right - outer.left);
    EXPECT_EQ(424, outer.bottom - outer.top);
    EXPECT_NE(0, GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION) << "a title bar";
    // The owner, not the parent, is checked: the font window is top-level and owned by the main
    // window.
    EXPECT_EQ(main_->Main().Hwnd(), GetWindow(hwnd, GW_OWNER));
}

struct Placement {
    const char* name;
    const char* container;  // null: the window
    // Coordinates are relative to the parent's client area; a height of 0 skips the height check.
    int x, y, width, height;
    const char* text;  // null: not checked
};

// Combo boxes are checked for their place and width: a drop-down list sizes its own height.
const Placement kPlacements[] = {
    {"标签1", nullptr, 8, 15, 64, 137,
     "字体名称：\r\n\r\n字体大小：\r\n\r\n文字颜色：\r\n\r\n字体字型：\r\n\r\n字体效果：\r\n\r\n"
     "光晕颜色："},
    {"组合框1", nullptr, 72, 10, 112, 0, nullptr},
    {"组合框2", nullptr, 72, 34, 112, 0, nullptr},
    {"颜色选择器1", nullptr, 72, 58, 112, 20, nullptr},
    {"单选框1", nullptr, 72, 83, 64, 20, "常规"},
    {"单选框2", nullptr, 134, 83, 64, 20, "粗体"},
    {"单选框3", nullptr, 196, 83, 64, 20, "斜体"},
    {"单选框4", nullptr, 256, 83, 64, 20, "粗斜体"},
    {"选择框1", nullptr, 72, 108, 64, 20, "删除线"},
    {"选择框2", nullptr, 134, 108, 64, 20, "下划线"},
    {"选择框3", nullptr, 196, 108, 64, 20, "光晕字"},
    {"选择框4", nullptr, 256, 108, 64, 20, "阴影字"},
    {"颜色选择器2", nullptr, 72, 132, 112, 20, nullptr},
    {"标签2", nullptr, 192, 132, 56, 20, "阴影颜色："},
    {"颜色选择器3", nullptr, 255, 132, 112, 20, nullptr},
    {"标签3", nullptr, 192, 15, 72, 40, "水印位置：\r\n\r\n水印透明："},
    {"组合框3", nullptr, 255, 10, 112, 0, nullptr},
    {"组合框4", nullptr, 255, 34, 112, 0, nullptr},
    {"分组框1", nullptr, 8, 157, 360, 190, "预览"},
    {"图片框1", "分组框1", 10, 20, 340, 160, nullptr},
    {"按钮1", nullptr, 216, 352, 70, 24, "确定(&E)"},
    {"按钮2", nullptr, 298, 352, 70, 24, "取消(&C)"},
};

TEST_F(FontWindowTest, EveryControlStandsAtItsPlaceWithItsTexts) {
    FontSettingsWindow& w = Open();
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        forms::Control control = w.Form()[p.name];
        HWND hwnd = control.Hwnd();
        ASSERT_NE(nullptr, hwnd);
        // A control inside 分组框1 is that group box's child, so its place is measured from the box,
        // not from the window.
        HWND expectedParent = p.container ? w.Form()[p.container].Hwnd() : w.Form().Hwnd();
        EXPECT_EQ(expectedParent, GetParent(hwnd));
        RECT place{};
        GetWindowRect(hwnd, &place);
        // A null source window means the two corners are converted from screen coordinates into
        // the parent's client coordinates.
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(p.x, place.left);
        EXPECT_EQ(p.y, place.top);
        EXPECT_EQ(p.width, place.right - place.left);
        // Combo boxes carry height 0 in the table, since a drop-down list sets its own height.
        if (p.height > 0) {
            EXPECT_EQ(p.height, place.bottom - place.top);
        }
        EXPECT_TRUE(IsWindowVisible(hwnd));
        if (p.text) {
            EXPECT_EQ(p.text, control.Text());
        }
    }
}

TEST_F(FontWindowTest, ListsAreDropDownListsAndOnlyTheFaceListIsSorted) {
    FontSettingsWindow& w = Open();
    for (const char* name : {"组合框1", "组合框2", "组合框3", "组合框4"}) {
        SCOPED_TRACE(name);
        LONG style = GetWindowLongA(w.Form()[name].Hwnd(), GWL_STYLE);
        // The low two bits of a combo box style give its kind, and CBS_DROPDOWNLIST is 3, so a
        // list like this can only be picked from, never typed into.
        EXPECT_EQ(CBS_DROPDOWNLIST, style & 3) << "pick, never type";
        // Only 组合框1 may carry CBS_SORT. The size list depends on keeping its insertion order:
        // sorted as text, "10" would come before "6".
        EXPECT_EQ(std::string(name) == "组合框1", (style & CBS_SORT) != 0);
    }
    const std::vector<std::string> sizes = {"6",  "7",  "8",  "9",  "10", "12", "14", "16",
                                            "18", "20", "24", "26", "28", "30", "34", "36",
                                            "40", "48", "52", "60", "70", "80"};
    EXPECT_EQ(sizes, Items(w.Form()["组合框2"]));
}

TEST_F(FontWindowTest, StyleButtonsAreOneGroupOfWhichOneIsChecked) {
    Open();
    const char* buttons[] = {"单选框1", "单选框2", "单选框3", "单选框4"};
    // After every click exactly the clicked button is checked; the order visits all four, each
    // from a different predecessor.
    for (const char* clicked : {"单选框3", "单选框1", "单选框4", "单选框2"}) {
        SCOPED_TRACE(clicked);
        ClickFont(clicked);
        for (const char* button : buttons) {
            EXPECT_EQ(std::string(button) == clicked, (*this)(button).Checked()) << button;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Creation

TEST_F(FontWindowTest, FaceListHoldsEveryInstalledTypefaceInSortedOrder) {
    FontSettingsWindow& w = Open();
    std::vector<std::string> listed = Items(w.Form()["组合框1"]);
    std::vector<std::string> installed = InstalledFaces();
    ASSERT_FALSE(installed.empty());
    // Adjacent pairs are compared with lstrcmpiA, so the list must be in ascending,
    // case-insensitive order.
    for (std::size_t i = 1; i < listed.size(); ++i) {
        EXPECT_LE(lstrcmpiA(listed[i - 1].c_str(), listed[i].c_str()), 0)
            << listed[i - 1] << " before " << listed[i];
    }
    // Both copies are sorted with the same byte order, so the comparison tests contents alone: the
    // same names, each as many times.
    std::sort(listed.begin(), listed.end());
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, listed) << "every face, none filtered out";
}

// The first listed face whose name begins with an ASCII letter (every system has one).
std::string FirstLatinFace() {
    std::vector<std::string> faces = InstalledFaces();
    std::sort(faces.begin(), faces.end());
    for (const std::string& face : faces) {
        // Requires at least four characters, the first three ASCII letters; when nothing
        // qualifies, the empty result makes the caller's ASSERT stop the test.
        if (face.size() >= 4 && isalpha(static_cast<unsigned char>(face[0])) &&
            isalpha(static_cast<unsigned char>(face[1])) &&
            isalpha(static_cast<unsigned char>(face[2])))
            return face;
    }
    return std::string();
}

TEST_F(FontWindowTest, StoredFaceAndSizeAreSelectedByPrefix) {
    const std::string latin = FirstLatinFace();
    ASSERT_FALSE(latin.empty());
    // The three-letter prefix is lower-cased, so that case tests a case-insensitive prefix match
    // against the list.
    std::string latinPrefix = latin.substr(0, 3);
    for (char& c : latinPrefix) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));

    struct Case {
        const char* name;
        std::string face, size;
        bool faceSelected;
        // The size item expected as selected; a stored 15 is no item's beginning and shows as
        // "12".
        std::string sizeItem;
    } cases[] = {
        {"an installed face and a listed size", "宋体", "8", true, "8"},
        {"a lower-case prefix of a face; 15 is no item's beginning", latinPrefix, "15", true, "12"},
        {"a face not installed", "没有这种字体", "80", false, "80"},
        {"the largest and smallest sizes", "宋体", "6", true, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file and opens fresh windows; TearDown at the end of the loop
        // body closes them before the next case.
        Open(Section("字体设置", {{"字体名称", c.face.c_str()}, {"字体大小", c.size.c_str()}}));
        forms::Control faces = (*this)("组合框1"), sizes = (*this)("组合框2");
        if (c.faceSelected) {
            ASSERT_GE(faces.Selected(), 0);
            const std::string chosen = SelectedItem(faces);
            // The chosen item must begin with the stored text, compared case-insensitively over
            // the stored text's length.
            EXPECT_EQ(0, _strnicmp(chosen.c_str(), c.face.c_str(), c.face.size())) << chosen;
            // No earlier item may also begin with it, so the first match in list order is the one
            // selected; with stored "abc", the first of several faces beginning "Abc" is taken.
            for (int i = 0; i < faces.Selected(); ++i) {
                EXPECT_NE(0, _strnicmp(faces.ItemText(i).c_str(), c.face.c_str(), c.face.size()))
                    << "an earlier item " << faces.ItemText(i) << " begins with it";
            }
        } else {
            EXPECT_EQ(-1, faces.Selected());
        }
        EXPECT_EQ(c.sizeItem, SelectedItem(sizes));
        TearDown();
    }
}

TEST_F(FontWindowTest, StoredColoursStyleAndEffectsAreShown) {
    struct Case {
        const char* name;
        std::string settings;
        COLORREF text, glow, shadow;
        const char* checkedStyle;
        bool strikeout, underline, glowOn, shadowOn;
    } cases[] = {
        {"no settings file: the defaults", "", 0, 0xFFFFFF, 0, "单选框2", false, false, true,
         false},
        {"bold italic with strikeout and shadow",
         Section("字体设置", {{"文字颜色", "255"},
                              {"字体字型", "4"},
                              {"删除线", "真"},
                              {"下划线", "假"},
                              {"光晕字", "假"},
                              {"阴影字", "真"},
                              {"光晕颜色", "65280"},
                              {"阴影颜色", "16711680"}}),
         255, 65280, 16711680, "单选框4", true, false, false, true},
        {"regular with underline", Section("字体设置", {{"字体字型", "1"}, {"下划线", "真"}}), 0,
         0xFFFFFF, 0, "单选框1", false, true, true, false},
        {"italic", Section("字体设置", {{"字体字型", "3"}}), 0, 0xFFFFFF, 0, "单选框3", false,
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.settings);
        // Colours are stored as the decimal COLORREF 0x00BBGGRR: 255 is pure red, 65280 (0xFF00)
        // pure green and 16711680 (0xFF0000) pure blue.
        EXPECT_EQ(c.text, (*this)("颜色选择器1").Colour());
        EXPECT_EQ(c.glow, (*this)("颜色选择器2").Colour());
        EXPECT_EQ(c.shadow, (*this)("颜色选择器3").Colour());
        for (const char* button : {"单选框1", "单选框2", "单选框3", "单选框4"}) {
            EXPECT_EQ(std::string(button) == c.checkedStyle, (*this)(button).Checked()) << button;
        }
        EXPECT_EQ(c.strikeout, (*this)("选择框1").Checked());
        EXPECT_EQ(c.underline, (*this)("选择框2").Checked());
        EXPECT_EQ(c.glowOn, (*this)("选择框3").Checked());
        EXPECT_EQ(c.shadowOn, (*this)("选择框4").Checked());
        TearDown();
    }
}

TEST_F(FontWindowTest, PreviewTextComesFromTheWatermarkTextOrThePreset) {
    const std::string preset = std::string("榆雀网络") + "\r\n" + kMakerWebHost;
    struct Case {
        const char* name;
        const char* typed;
        std::string previewed;
    } cases[] = {
        {"empty: the preset on two lines", "", preset},
        {"ASCII spaces only", "   ", preset},
        {"a full-width space only", "　", preset},
        {"A, backslash, n, B: two lines", "A\\nB", "A\r\nB"},
        {"a text kept untrimmed", " 水印 ", " 水印 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMain();
        main_->Form()["编辑框_水印文字"].SetText(c.typed);
        FontSettingsWindow& w = OpenFontWindow();
        EXPECT_EQ(c.previewed, w.PreviewText());
        // The request carries the same text, so what is drawn is what PreviewText reports.
        EXPECT_EQ(c.previewed, w.PreviewRequest().text) << "the text the preview draws";
        TearDown();
    }
    EXPECT_NE(std::string::npos, std::string(kMakerWebHost).find(".example.com"))
        << "the maker's address is a placeholder of the reserved domain";
}

TEST_F(FontWindowTest, TwoLinePreviewTextMeasuresTwoLinesHigh) {
    OpenMain();
    main_->Form()["编辑框_水印文字"].SetText("A\\nB");
    FontSettingsWindow& w = OpenFontWindow();
    FontPreviewRequest twoLines = w.PreviewRequest();
    FontPreviewRequest oneLine = twoLines;
    oneLine.text = "A";
    // The same request with the one line "A" gives one line's height, so the CR LF must count as a
    // line break in measuring, not as a character.
    FontPreviewLayout two = LayOutFontPreview(twoLines), one = LayOutFontPreview(oneLine);
    ASSERT_GT(one.textHeight, 0);
    EXPECT_EQ(2 * one.textHeight, two.textHeight);
}

TEST_F(FontWindowTest, PositionAndTransparencyListsAreCopiedFromTheMainWindow) {
    OpenMain();
    // The selections are set before the font window opens, so the copy it makes at creation
    // carries them.
    main_->Form()["组合框_水印位置"].SetSelected(3);
    main_->Form()["组合框_水印透明"].SetSelected(2);
    OpenFontWindow();
    EXPECT_EQ(Items(main_->Form()["组合框_水印位置"]), Items((*this)("组合框3")));
    EXPECT_EQ(Items(main_->Form()["组合框_水印透明"]), Items((*this)("组合框4")));
    EXPECT_EQ(3, (*this)("组合框3").Selected());
    EXPECT_EQ(2, (*this)("组合框4").Selected());
    // In the main window's item order, index 3 of the position list is "左上" and index 2 of the
    // transparency list is "80".
    EXPECT_EQ("左上", SelectedItem((*this)("组合框3")));
    EXPECT_EQ("80", SelectedItem((*this)("组合框4")));
}

// ---------------------------------------------------------------------------------------------
// Change events: every control renders the preview again

TEST_F(FontWindowTest, EveryChangeRendersThePreviewAgain) {
    Open();
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"组合框1", [&] { Choose((*this)("组合框1"), 0); }},
        {"组合框2", [&] { Choose((*this)("组合框2"), 17); }},
        {"组合框3", [&] { Choose((*this)("组合框3"), 0); }},
        {"组合框4", [&] { Choose((*this)("组合框4"), 3); }},
        {"单选框1", [&] { ClickFont("单选框1"); }},
        {"单选框2", [&] { ClickFont("单选框2"); }},
        {"单选框3", [&] { ClickFont("单选框3"); }},
        {"单选框4", [&] { ClickFont("单选框4"); }},
        {"选择框1", [&] { ClickFont("选择框1"); }},
        {"选择框2", [&] { ClickFont("选择框2"); }},
        {"选择框3", [&] { ClickFont("选择框3"); }},
        {"选择框4", [&] { ClickFont("选择框4"); }},
        {"颜色选择器1", [&] { PickColour("颜色选择器1", RGB(10, 20, 30)); }},
        {"颜色选择器2", [&] { PickColour("颜色选择器2", RGB(40, 50, 60)); }},
        {"颜色选择器3", [&] { PickColour("颜色选择器3", RGB(70, 80, 90)); }},
    };
    const HWND box = (*this)("图片框1").Hwnd();
    Picture shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is emptied first: a preview on view afterwards is the change's own rendering.
        (*this)("图片框1").ClearPicture();
        // These sentinel values in the run's conversion settings would be overwritten if a preview
        // rendering stored its own position or opacity there; the checks after the wait catch
        // that.
        TheConversionSettings().position = "none";
        TheConversionSettings().opacity = -1;
        c.change();
        const FontPreviewRequest request = font_->PreviewRequest();
        // The expected picture comes from the request the window reports after the change, drawn
        // with the same layout and background functions, so it follows whatever value the change
        // produced.
        const Picture expected =
            Decode(DrawFontPreview(request, LayOutFontPreview(request), FontPreviewBackground()));
        // Polls until the screen shows the expected picture within a channel distance of 8; on
        // timeout, the mismatch of the last read is reported.
        EXPECT_TRUE(WaitFor([&] {
            shown = ScreenPicture(box);
            return PicturesMatch(expected, shown, 8);
        })) << PicturesMatch(expected, shown, 8).message();
        EXPECT_EQ("none", TheConversionSettings().position) << "the run's options are the run's";
        EXPECT_EQ(-1, TheConversionSettings().opacity);
    }
    // The last pick on 组合框3 was index 0, "顶边".
    EXPECT_EQ("顶边", SelectedItem((*this)("组合框3")));
    // Index 3 of 组合框4 is "70", and 70% of 255 is 178.5, kept as 178.
    EXPECT_EQ(178, FontPreviewOpacity(font_->PreviewRequest())) << "transparency 70";
}

TEST_F(FontWindowTest, ThePictureBoxShowsThePreviewOfTheControlsAsTheyStand) {
    // The glow is turned off and the size raised to 48, so a colour change alters many plain glyph
    // pixels.
    FontSettingsWindow& w = Open(Section("字体设置", {{"字体大小", "48"}, {"光晕字", "假"}}));
    HWND box = w.Form()["图片框1"].Hwnd();
    auto rendering = [&] {
        FontPreviewRequest request = w.PreviewRequest();
        return Decode(
            DrawFontPreview(request, LayOutFontPreview(request), FontPreviewBackground()));
    };
    // Rendered from the window's own request before any change; the box must show it once pending
    // paints have landed.
    Picture before = rendering();
    Picture shown;
    EXPECT_TRUE(WaitFor([&] {
        shown = ScreenPicture(box);
        return PicturesMatch(before, shown, 8);
    })) << PicturesMatch(before, shown, 8).message();

    PickColour("颜色选择器1", RGB(255, 0, 0));
    Picture after = rendering();
    // Red text must change the rendering beyond the tolerance; otherwise the second wait could
    // pass with no redraw at all.
    EXPECT_FALSE(PicturesMatch(before, after, 8)) << "a red text changes the preview";
    EXPECT_TRUE(WaitFor([&] {
        shown = ScreenPicture(box);
        return PicturesMatch(after, shown, 8);
    })) << PicturesMatch(after, shown, 8).message();
}

// ---------------------------------------------------------------------------------------------
// OK

const char* const kFontKeys[] = {"字体名称", "字体大小", "文字颜色", "字体字型", "删除线",
                                 "下划线",   "光晕字",   "阴影字",   "光晕颜色", "阴影颜色"};

TEST_F(FontWindowTest, OkWithBoldItalicStoresFourAndWritesTheTenKeysInTheirOrder) {
    // A settings file without the font section: OK makes it, key by key.
    Open(Section("转换设置", {{"宽度", "640"}}));
    // 单选框4 is the fourth style button, stored as "4".
    ClickFont("单选框4");
    ClickFont("按钮1");
    EXPECT_FALSE(font_->Form().Exists()) << "OK closes the window";
    EXPECT_EQ(4, TheWatermarkTextStyle().style);
    EXPECT_EQ("4", Stored("字体字型"));
    // The section, absent before, must now hold exactly the ten keys in this order, none missing
    // or repeated.
    EXPECT_EQ(std::vector<std::string>(std::begin(kFontKeys), std::end(kFontKeys)),
              KeysOfSection(SettingsBytes(), "字体设置"));
    // The conversion section written by the test is still readable after OK has written the font
    // section.
    EXPECT_EQ("640", ReadSetting(SettingsPath(), kConversionSection, "宽度", ""))
        << "the other section stays";
    // What stood in the controls, unchanged: the defaults.
    EXPECT_EQ("宋体", Stored("字体名称"));
    // 30 is the default size; 16777215 is 0xFFFFFF, the white glow.
    EXPECT_EQ("30", Stored("字体大小"));
    EXPECT_EQ("0", Stored("文字颜色"));
    EXPECT_EQ("真", Stored("光晕字"));
    EXPECT_EQ("16777215", Stored("光晕颜色"));
    EXPECT_EQ("0", Stored("阴影颜色"));
}

TEST_F(FontWindowTest, OkWithOnlyTheShadowStoresItsFlags) {
    // Three effects are stored as on; one click on each box toggles all four, leaving only the
    // shadow on.
    Open(Section("字体设置", {{"删除线", "真"}, {"下划线", "真"}, {"光晕字", "真"}}));
    ClickFont("选择框1");
    ClickFont("选择框2");
    ClickFont("选择框3");
    ClickFont("选择框4");
    ClickFont("按钮1");
    EXPECT_EQ("假", Stored("删除线"));
    EXPECT_EQ("假", Stored("下划线"));
    EXPECT_EQ("假", Stored("光晕字"));
    EXPECT_EQ("真", Stored("阴影字"));
    const WatermarkTextStyle& style = TheWatermarkTextStyle();
    EXPECT_FALSE(style.strikeout);
    EXPECT_FALSE(style.underline);
    EXPECT_FALSE(style.glow);
    EXPECT_TRUE(style.shadow);
}

TEST_F(FontWindowTest, OkStoresEveryControlAndSetsTheMainWindowsListsAndFontDisplay) {
    FontSettingsWindow& w = Open();
    forms::Control faces = w.Form()["组合框1"];
    // The last item is picked, so the stored face must come from the list's own text, whatever it
    // is.
    const int faceIndex = faces.ItemCount() - 1;
    const std::string face = faces.ItemText(faceIndex);
    Choose(faces, faceIndex);
    Choose(w.Form()["组合框2"], 17);  // "48"
    Choose(w.Form()["组合框3"], 0);   // "顶边"
    Choose(w.Form()["组合框4"], 3);   // "70"
    ClickFont("单选框3");
    PickColour("颜色选择器1", RGB(1, 2, 3));
    PickColour("颜色选择器2", RGB(4, 5, 6));
    PickColour("颜色选择器3", RGB(7, 8, 9));
    ClickFont("按钮1");

    // OK copies the 组合框3 and 组合框4 selections back to the main window's lists by index.
    EXPECT_EQ(0, main_->Form()["组合框_水印位置"].Selected());
    EXPECT_EQ(3, main_->Form()["组合框_水印透明"].Selected());
    // 编辑框5 shows the face followed by the size in parentheses.
    EXPECT_EQ(face + "(48)", main_->Form()["编辑框5"].Text());

    const WatermarkTextStyle& style = TheWatermarkTextStyle();
    EXPECT_EQ(face, style.face);
    EXPECT_EQ(48, style.size);
    EXPECT_EQ(3, style.style);
    EXPECT_EQ(RGB(1, 2, 3), style.textColour);
    EXPECT_EQ(RGB(4, 5, 6), style.glowColour);
    EXPECT_EQ(RGB(7, 8, 9), style.shadowColour);
    EXPECT_EQ(face, Stored("字体名称"));
    EXPECT_EQ("48", Stored("字体大小"));
    EXPECT_EQ("3", Stored("字体字型"));
    // For example RGB(1, 2, 3) is 0x030201, stored as "197121".
    EXPECT_EQ(std::to_string(RGB(1, 2, 3)), Stored("文字颜色"));
    EXPECT_EQ(std::to_string(RGB(4, 5, 6)), Stored("光晕颜色"));
    EXPECT_EQ(std::to_string(RGB(7, 8, 9)), Stored("阴影颜色"));
}

// The face list holds only installed faces: a stored face that is not installed selects none,
// and OK keeps it, whatever else was changed, so that a run draws it in the face substituted for
// it rather than in none.
TEST_F(FontWindowTest, AFaceNotInstalledLeavesNoSelectionAndOkKeepsIt) {
    struct Case {
        const char* name;
        std::optional<COLORREF> newColour;  // nothing: the colour is left alone
        COLORREF stored;
    } cases[] = {
        {"nothing changed", std::nullopt, RGB(10, 20, 30)},
        {"a new text colour", RGB(200, 0, 0), RGB(200, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the previous case's windows before new ones open; in the first case there is
        // nothing to close.
        font_.reset();
        main_.reset();
        Open(Section("字体设置", {{"字体名称", "没有这种字体"},
                                  {"字体大小", "15"},
                                  {"文字颜色", "1971210"}}));  // RGB(10, 20, 30)
        EXPECT_EQ(-1, (*this)("组合框1").Selected());
        // Only the second case changes a colour, showing that a change to another control does not
        // drop the face missing from the list.
        if (c.newColour) PickColour("颜色选择器1", *c.newColour);
        ClickFont("按钮1");
        // With no face item selected, OK stores the face read from the file instead of an empty
        // one.
        EXPECT_EQ("没有这种字体", Stored("字体名称"));
        EXPECT_EQ(std::to_string(c.stored), Stored("文字颜色"));
        EXPECT_EQ("12", Stored("字体大小")) << "a size not listed shows and stores as 12";
        EXPECT_EQ("没有这种字体", TheWatermarkTextStyle().face);
        EXPECT_EQ("没有这种字体(12)", main_->Form()["编辑框5"].Text());
    }
}

TEST_F(FontWindowTest, AFaceNotInstalledIsPreviewedInTheFaceSubstitutedForIt) {
    Open(Section("字体设置", {{"字体名称", "没有这种字体"}}));
    const FontPreviewRequest request = font_->PreviewRequest();
    EXPECT_EQ("没有这种字体", request.face) << "the stored face stands while none is selected";
    FontPreviewRequest substituted = request;
    // DrawableFace gives the face substituted for the name. Drawing with it must match drawing
    // with the missing name within 2, so the preview goes through the same substitution.
    substituted.face = DrawableFace("没有这种字体");
    EXPECT_TRUE(PicturesMatch(
        Decode(
            DrawFontPreview(substituted, LayOutFontPreview(substituted), FontPreviewBackground())),
        Decode(DrawFontPreview(request, LayOutFontPreview(request), FontPreviewBackground())), 2));
    // Beyond a trace, the result must also differ from the bare photograph, which rules out a
    // match where both draw nothing.
    EXPECT_FALSE(PicturesMatch(
        Decode(FontPreviewBackground()),
        Decode(DrawFontPreview(request, LayOutFontPreview(request), FontPreviewBackground())), 24))
        << "the text is drawn";
}

// ---------------------------------------------------------------------------------------------
// Cancel

TEST_F(FontWindowTest, CancelAfterChangingEveryControlChangesNothing) {
    const std::string settings = Section("字体设置", {{"字体名称", "宋体"},
                                                      {"字体大小", "20"},
                                                      {"文字颜色", "255"},
                                                      {"字体字型", "2"},
                                                      {"删除线", "假"},
                                                      {"下划线", "假"},
                                                      {"光晕字", "真"},
                                                      {"阴影字", "假"},
                                                      {"光晕颜色", "16777215"},
                                                      {"阴影颜色", "0"}}) +
                                 Section("转换设置", {{"水印位置", "居中"}, {"水印透明", "50"}});
    struct Case {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"the cancel button", [&] { ClickFont("按钮2"); }},
        {"the title bar's close button",
         [&] {
             // WM_SYSCOMMAND with SC_CLOSE is what the title bar's close button sends, so this
             // case takes the same path as a user's click there.
             SendMessageA(font_->Form().Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
             forms::ProcessPendingMessages();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontSettingsWindow& w = Open(settings);
        // Sentinels: previews rendered during the changes must leave these values as they are.
        TheConversionSettings().position = "none";
        TheConversionSettings().opacity = -1;
        // Snapshots of everything that OK would change, taken before any control is touched.
        const WatermarkTextStyle before = TheWatermarkTextStyle();
        const std::string display = main_->Form()["编辑框5"].Text();
        const int position = main_->Form()["组合框_水印位置"].Selected();
        const int transparency = main_->Form()["组合框_水印透明"].Selected();

        Choose(w.Form()["组合框1"], 0);
        Choose(w.Form()["组合框2"], 0);
        // Index 6 of the position list is "右下", unlike the stored "居中".
        Choose(w.Form()["组合框3"], 6);  // "右下"
        Choose(w.Form()["组合框4"], 3);  // "70"
        ClickFont("单选框4");
        // Each box is clicked once, inverting all four stored flags.
        for (const char* box : {"选择框1", "选择框2", "选择框3", "选择框4"}) ClickFont(box);
        PickColour("颜色选择器1", RGB(9, 9, 9));
        PickColour("颜色选择器2", RGB(8, 8, 8));
        PickColour("颜色选择器3", RGB(7, 7, 7));
        c.close();

        EXPECT_FALSE(w.Form().Exists());
        // The file's bytes must still equal exactly what the test wrote.
        EXPECT_EQ(settings, SettingsBytes()) << "the settings file is untouched";
        EXPECT_TRUE(SameStyle(before, TheWatermarkTextStyle()));
        EXPECT_EQ(display, main_->Form()["编辑框5"].Text());
        EXPECT_EQ(position, main_->Form()["组合框_水印位置"].Selected());
        EXPECT_EQ(transparency, main_->Form()["组合框_水印透明"].Selected());
        // The previews rendered meanwhile leave the run's options alone.
        EXPECT_EQ("none", TheConversionSettings().position);
        EXPECT_EQ(-1, TheConversionSettings().opacity);
        TearDown();
    }
}

// ---------------------------------------------------------------------------------------------
// Opened modally by the main window's font button

struct ModalVisit {
    HWND main = nullptr;
    std::function<void(HWND fontWindow)> act;  // runs once, inside the window's modal loop
    // Both are read while the modal window is still up, before the action closes it.
    bool ownerWasDisabled = false;
    bool ownedByMain = false;
    // Set once the action has run or the wait was abandoned; every later tick then returns at
    // once.
    bool acted = false;
    // Ticks spent waiting for the window to appear; at 20 ms a tick, 200 ticks give about four
    // seconds.
    int ticks = 0;
};
// Null outside the modal tests, so a stray tick after KillTimer does nothing.
ModalVisit* g_visit = nullptr;

// A timer with no window is dispatched by whichever message loop runs on the thread, including the
// modal loop the font button enters, so the test acts while Click has not yet returned.
void CALLBACK VisitFontWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    if (g_visit == nullptr || g_visit->acted) return;
    // The window is found by its caption, 字体设置, and only once it is visible.
    HWND font = FindWindowA(nullptr, "字体设置");
    if (font == nullptr || !IsWindowVisible(font)) {
        // A window that never comes lets the click return on its own; give up in time.
        if (++g_visit->ticks > 200) g_visit->acted = true;
        return;
    }
    // acted is set before the action, so a tick dispatched while the action's messages are being
    // handled returns at once instead of acting again.
    g_visit->acted = true;
    // Read before acting, since closing the modal window enables its owner again.
    g_visit->ownerWasDisabled = !IsWindowEnabled(g_visit->main);
    g_visit->ownedByMain = GetWindow(font, GW_OWNER) == g_visit->main;
    g_visit->act(font);
    // Should the action leave the window open, close it so the test cannot hang.
    if (IsWindow(font)) PostMessageA(font, WM_CLOSE, 0, 0);
}

HWND ChildWithText(HWND parent, const char* text) {
    // Only a direct child button whose caption matches the text, & included as it stands; the
    // first match is returned.
    return FindWindowExA(parent, nullptr, "BUTTON", text);
}

TEST_F(FontWindowTest, TheFontButtonOpensTheWindowModallyAndOkStores) {
    OpenMain();
    ModalVisit visit;
    visit.main = main_->Main().Hwnd();
    visit.act = [](HWND font) {
        // BM_CLICK presses and releases the button, so the window gets the same notification as a
        // mouse click.
        SendMessageA(ChildWithText(font, "粗斜体"), BM_CLICK, 0, 0);
        SendMessageA(ChildWithText(font, "确定(&E)"), BM_CLICK, 0, 0);
    };
    g_visit = &visit;
    // The thread timer fires every 20 ms. It is set before the click, because Click does not
    // return until the modal loop has ended.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, &VisitFontWindow);
    Click(main_->Form(), "按钮_字体设置");  // returns once the window has closed
    // The timer is killed and g_visit cleared while visit is still in scope.
    KillTimer(nullptr, timer);
    g_visit = nullptr;

    EXPECT_TRUE(visit.acted);
    EXPECT_TRUE(visit.ownerWasDisabled) << "the main window takes no input meanwhile";
    EXPECT_TRUE(visit.ownedByMain);
    EXPECT_EQ(nullptr, FindWindowA(nullptr, "字体设置")) << "closed by OK";
    EXPECT_TRUE(IsWindowEnabled(main_->Main().Hwnd()));
    EXPECT_EQ(4, TheWatermarkTextStyle().style);
    EXPECT_EQ("4", Stored("字体字型"));
    // 宋体 and 30 are the defaults, unchanged because only the style was changed.
    EXPECT_EQ("宋体(30)", main_->Form()["编辑框5"].Text());
}

TEST_F(FontWindowTest, ClosingTheModalWindowFromItsTitleBarStoresNothing) {
    OpenMain();
    ModalVisit visit;
    visit.main = main_->Main().Hwnd();
    visit.act = [](HWND font) {
        SendMessageA(ChildWithText(font, "粗斜体"), BM_CLICK, 0, 0);
        // SC_CLOSE is sent from inside the timer, closing the window as the title bar would, after
        // 粗斜体 was checked.
        SendMessageA(font, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    g_visit = &visit;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, &VisitFontWindow);
    Click(main_->Form(), "按钮_字体设置");
    KillTimer(nullptr, timer);
    g_visit = nullptr;

    EXPECT_TRUE(visit.acted);
    EXPECT_TRUE(visit.ownerWasDisabled);
    EXPECT_EQ(nullptr, FindWindowA(nullptr, "字体设置"));
    EXPECT_TRUE(IsWindowEnabled(main_->Main().Hwnd()));
    // The style is still 2, the default, even though 粗斜体 was checked before the close.
    EXPECT_EQ(2, TheWatermarkTextStyle().style);
    // No settings file existed before, and closing creates none.
    EXPECT_FALSE(testing_support::FileExists(SettingsPath())) << "nothing is written";
}

// ---------------------------------------------------------------------------------------------
// What OK stores, without a window

TEST(FontSettingsRules, StyleFromChoicesCorrectsSizeAndStyle) {
    struct Case {
        const char* name;
        std::string sizeItem, storedStyle;
        // The index of the checked button, 0 to 3, or -1 for none; the style is the index plus 1,
        // as 3 gives 4 and 0 gives 1.
        int checked;
        std::int32_t size, style;
    } cases[] = {
        {"listed size, checked button", "48", "2", 3, 48, 4},
        {"no size selected gives 12", "", "2", 0, 12, 1},
        {"the smallest and largest sizes are kept", "6", "2", 1, 6, 2},
        {"80 is kept", "80", "2", 2, 80, 3},
        {"no button checked keeps the stored style", "12", "3", -1, 12, 3},
        {"no button checked, stored style out of range", "12", "7", -1, 12, 1},
        {"no button checked, stored style not a number", "12", "粗", -1, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontWindowChoices choices;
        // A fixed face shows that the face item passes through unchanged.
        choices.faceItem = "黑体";
        // An empty size item, meaning nothing selected, gives 12; listed sizes, 6 and 80 included,
        // are kept.
        choices.sizeItem = c.sizeItem;
        // The stored style text is used only when no button is checked, and only if it is a number
        // in range; "7" or a non-number gives 1.
        choices.storedStyleText = c.storedStyle;
        choices.checkedStyle = c.checked;
        WatermarkTextStyle style = StyleFromChoices(choices);
        EXPECT_EQ(c.size, style.size);
        EXPECT_EQ(c.style, style.style);
        EXPECT_EQ("黑体", style.face);
    }
}

TEST(FontSettingsRules, EntriesAreTheTenKeysInOrderInTheFilesForms) {
    WatermarkTextStyle style;
    style.face = "黑体";
    style.size = 24;
    // 0x00FF8040 is 16744512 in decimal: 255 × 65536 + 128 × 256 + 64.
    style.textColour = 0x00FF8040;
    style.style = 3;
    style.strikeout = true;
    style.underline = false;
    style.glow = false;
    style.shadow = true;
    style.glowColour = 0x00FFFFFF;
    // 0x80 is 128, the last value expected below.
    style.shadowColour = 0x00000080;
    const std::vector<SettingsEntry> entries = FontSettingsEntries(style);
    // Flags are written as 真 or 假, and colours and sizes as decimal numbers.
    const char* values[] = {"黑体", "24", "16744512", "3",        "真",
                            "假",   "假", "真",       "16777215", "128"};
    ASSERT_EQ(10u, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entry i is paired with kFontKeys[i], so the order is checked along with the names.
        EXPECT_EQ(kFontKeys[i], entries[i].key) << i;
        EXPECT_EQ(values[i], entries[i].value) << kFontKeys[i];
    }
}

// ---------------------------------------------------------------------------------------------
// The preview rendering

class FontPreviewTest : public imaging_test::GdiplusTest {
  protected:
    // A bold 40-pixel solid square in 宋体, black and opaque, centred, without effects.
    static FontPreviewRequest Square() {
        FontPreviewRequest request;
        request.text = "■";
        request.face = "宋体";
        request.sizeItem = "40";
        request.positionItem = "居中";
        // "100" draws the text fully opaque: TransparencySetsTheTextsAlpha expects the darkest red
        // to be 0 for it.
        request.transparencyItem = "100";
        request.checkedStyle = 1;
        return request;
    }
    // A white background of the preview's size, used in place of the photograph so that ink shows
    // against one known colour.
    const std::vector<std::uint8_t> white_ = SolidBackground(RGB(255, 255, 255));
};

TEST_F(FontPreviewTest, IsA340By160BmpOfTheBackgroundPhotograph) {
    FontPreviewRequest request = Square();
    // Empty text, so the output should be the background alone.
    request.text = "";
    std::vector<std::uint8_t> bytes =
        DrawFontPreview(request, LayOutFontPreview(request), FontPreviewBackground());
    ASSERT_GE(bytes.size(), 2u);
    // A BMP file begins with the bytes 'B' and 'M'.
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    Picture preview = Decode(bytes), photograph = Decode(FontPreviewBackground());
    EXPECT_EQ(340, preview.width);
    EXPECT_EQ(160, preview.height);
    // Within 2 of the photograph: nothing is drawn over the background.
    EXPECT_TRUE(PicturesMatch(photograph, preview, 2));
}

TEST_F(FontPreviewTest, TextLandsWhereThePlacementTablePutsIt) {
    FontPreviewRequest request = Square();
    request.text = "水印ABC";
    request.sizeItem = "30";
    request.checkedStyle = 0;
    // The size measured independently, in the GDI font the controls ask for, at the em height
    // GDI+ draws with: a character height of 30.
    GdiFont font = CreateGdiFont(-30, 0, 0, 0, false, false, false, false, "宋体");
    std::int32_t width = 0, height = 0;
    MeasureText(request.text, width, height, font.get());
    ASSERT_GT(width, 0);

    const Picture blank = Decode(white_);
    bool first = true;
    // The ink's offset from the placed point is the same at every position, and the whole text
    // lies inside the sample: nothing is cut at its right or bottom edge.
    int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    // All seven positions; only the first sets the ink offsets the rest are compared with.
    for (const char* position : {"顶边", "底边", "居中", "左上", "右上", "左下", "右下"}) {
        SCOPED_TRACE(position);
        request.positionItem = position;
        FontPreviewLayout layout = LayOutFontPreview(request);
        EXPECT_EQ(width, layout.textWidth);
        EXPECT_EQ(height, layout.textHeight);
        // The layout's point must equal FontPreviewPlacement for the measured size;
        // DrawsAtTheLayoutsPoint checks one such point against the drawing.
        PixelPoint expected = FontPreviewPlacement(width, height, position);
        EXPECT_EQ(expected.x, layout.at.x);
        EXPECT_EQ(expected.y, layout.at.y);

        Box ink = InkBox(Decode(DrawFontPreview(request, layout, white_)), blank);
        ASSERT_FALSE(ink.Empty());
        if (first) {
            inkLeft = ink.left - layout.at.x;
            inkTop = ink.top - layout.at.y;
            inkRight = ink.right - layout.at.x;
            inkBottom = ink.bottom - layout.at.y;
            first = false;
        }
        EXPECT_EQ(inkLeft, ink.left - layout.at.x);
        EXPECT_EQ(inkTop, ink.top - layout.at.y);
        EXPECT_EQ(inkRight, ink.right - layout.at.x);
        EXPECT_EQ(inkBottom, ink.bottom - layout.at.y);
        // A margin of 2 pixels, so ink reaching the last columns or rows counts as cut.
        EXPECT_LT(ink.right, kFontPreviewWidth - 2) << "cut at the right edge";
        EXPECT_LT(ink.bottom, kFontPreviewHeight - 2) << "cut at the bottom edge";
    }
    // The ink begins a little right of and below the placed point, inside the measured box.
    EXPECT_GE(inkLeft, 0);
    // 30 / 3 allows up to 10 pixels of lead before the ink begins at size 30.
    EXPECT_LE(inkLeft, 30 / 3);
    EXPECT_GE(inkTop, 0);
    EXPECT_LE(inkTop, height / 2);
    // It ends within the measured box, give or take the few pixels GDI+ sets text off by.
    EXPECT_LE(inkRight, width + 30 / 3);
    EXPECT_GE(inkRight, width - 30 / 3);
    EXPECT_LT(inkBottom, height);
}

TEST_F(FontPreviewTest, DrawsAtTheLayoutsPoint) {
    // 右下 with a text measured 100 × 20 goes to (230, 130); the drawing starts there.
    FontPreviewRequest request = Square();
    request.sizeItem = "16";
    request.positionItem = "右下";
    // The layout is built by hand rather than measured, so the test checks only that drawing
    // honours the point it is given.
    FontPreviewLayout layout;
    layout.textWidth = 100;
    layout.textHeight = 20;
    layout.at = FontPreviewPlacement(100, 20, "右下");
    ASSERT_EQ(230, layout.at.x);
    ASSERT_EQ(130, layout.at.y);
    Box ink = InkBox(Decode(DrawFontPreview(request, layout, white_)), Decode(white_));
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 230);
    // 16 / 2 allows up to half the size as horizontal lead before the ink begins.
    EXPECT_LE(ink.left, 230 + 16 / 2);
    EXPECT_GE(ink.top, 130);
    EXPECT_LE(ink.bottom, 130 + 20);
}

TEST_F(FontPreviewTest, TransparencySetsTheTextsAlpha) {
    struct Case {
        const char* item;
        int darkest;  // black text on white at full coverage: 255 - alpha
    } cases[] = {{"100", 0}, {"70", 255 - 178}, {"50", 255 - 127}, {"5", 255 - 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        FontPreviewRequest request = Square();
        request.transparencyItem = c.item;
        Picture preview = Decode(DrawFontPreview(request, LayOutFontPreview(request), white_));
        int darkest = 255;
        // Black text over white: red is 255 where there is no ink and 255 minus alpha at full
        // coverage, so the minimum measures alpha.
        for (gdip::ARGB p : preview.pixels) darkest = std::min(darkest, imaging_test::Red(p));
        EXPECT_NEAR(c.darkest, darkest, 2);
        // The reported opacity must also be the one OpacityFromItemText gives for the same item
        // text.
        EXPECT_EQ(OpacityFromItemText(c.item), FontPreviewOpacity(request));
    }
}

TEST_F(FontPreviewTest, ShadowAndGlowAtTransparency70BlendAsTheTenDrawings) {
    // The text's coverage: drawn alone, black and opaque, on white.
    FontPreviewRequest request = Square();
    const FontPreviewLayout layout = LayOutFontPreview(request);
    const Picture alone = Decode(DrawFontPreview(request, layout, white_));
    // Coverage is 255 minus red in the opaque black drawing; outside the picture it is 0, so
    // shifted copies near the edges add nothing.
    auto coverage = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= alone.width || y >= alone.height) return 0;
        return 255 - imaging_test::Red(alone.At(x, y));
    };
    int solid = 0;
    // Counts the pixels with red 0, the ones the black text covers fully.
    for (gdip::ARGB p : alone.pixels) solid += imaging_test::Red(p) == 0;
    // A large solid glyph gives many fully covered pixels, so a wrong alpha or offset shows
    // plainly.
    ASSERT_GT(solid, 400) << "the glyph should be a large solid block";

    const COLORREF text = RGB(255, 0, 0), glow = RGB(0, 255, 0), shadow = RGB(0, 0, 255);
    request.transparencyItem = "70";
    request.textColour = text;
    request.glow = true;
    request.glowColour = glow;
    request.shadow = true;
    request.shadowColour = shadow;
    const Picture both = Decode(DrawFontPreview(request, layout, white_));

    // Shadow 4 pixels away at 178, the outer glow ring at 138, the inner at 158, the text at 178.
    struct Copy {
        int dx, dy;
        COLORREF colour;
        int alpha;
    } copies[] = {{4, 4, shadow, 178}, {0, 2, glow, 138}, {2, 0, glow, 138}, {-2, 0, glow, 138},
                  {0, -2, glow, 138},  {0, 1, glow, 158}, {1, 0, glow, 158}, {-1, 0, glow, 158},
                  {0, -1, glow, 158},  {0, 0, text, 178}};
    // The copies are blended in table order, each over the result of the ones before: shadow
    // first, then the outer and inner glow rings, then the text on top.
    Picture expected = both;
    for (int y = 0; y < both.height; ++y) {
        for (int x = 0; x < both.width; ++x) {
            double r = 255, g = 255, b = 255;
            for (const Copy& copy : copies) {
                // a is the copy's alpha times the coverage at the shifted point, both scaled to
                // 0..1; alpha 178 at full coverage gives about 0.698.
                const double a = copy.alpha * coverage(x - copy.dx, y - copy.dy) / 255.0 / 255.0;
                // Source-over for one channel: the result moves toward the copy's colour by the
                // fraction a.
                r += (GetRValue(copy.colour) - r) * a;
                g += (GetGValue(copy.colour) - g) * a;
                b += (GetBValue(copy.colour) - b) * a;
            }
            // Rounded channels are packed into an opaque 0xAARRGGBB pixel.
            expected.pixels[static_cast<std::size_t>(y) * both.width + x] =
                0xFF000000u | (static_cast<gdip::ARGB>(std::lround(r)) << 16) |
                (static_cast<gdip::ARGB>(std::lround(g)) << 8) |
                static_cast<gdip::ARGB>(std::lround(b));
        }
    }
    // A tolerance of 5 absorbs rounding between this real-valued model and the drawn pixels.
    EXPECT_TRUE(PicturesMatch(expected, both, 5));
}

// A face that is not installed, or none, is previewed in the face a run draws it in: the one
// GDI substitutes for it, never none.
TEST_F(FontPreviewTest, AFaceNotInstalledIsDrawnInTheFaceSubstitutedForIt) {
    // Both a name that is not installed and an empty name.
    for (const char* face : {"没有这种字体", ""}) {
        SCOPED_TRACE(std::string("face \"") + face + "\"");
        FontPreviewRequest request = Square();
        request.face = face;
        const std::string substitute = DrawableFace(face);
        // The substitute must be a real face different from the name, so the comparison below is
        // between two spellings of one drawing.
        ASSERT_FALSE(substitute.empty());
        ASSERT_NE(face, substitute);
        FontPreviewRequest same = request;
        same.face = substitute;
        const FontPreviewLayout layout = LayOutFontPreview(request);
        const FontPreviewLayout expected = LayOutFontPreview(same);
        // Measuring with the missing name gives the same box as measuring with its substitute.
        EXPECT_EQ(expected.textWidth, layout.textWidth);
        EXPECT_EQ(expected.textHeight, layout.textHeight);
        Picture preview = Decode(DrawFontPreview(request, layout, white_));
        EXPECT_FALSE(InkBox(preview, Decode(white_)).Empty()) << "the text is drawn";
        // Drawing with the substitute's own layout must match the preview drawn from the missing
        // name, within 2.
        EXPECT_TRUE(PicturesMatch(Decode(DrawFontPreview(same, expected, white_)), preview, 2));
    }
}

TEST_F(FontPreviewTest, WhatCannotBeDrawnLeavesTheBackgroundAlone) {
    struct Case {
        const char* name;
        std::function<void(FontPreviewRequest&)> change;
    } cases[] = {
        {"no transparency selected: fully transparent",
         [](FontPreviewRequest& r) { r.transparencyItem = ""; }},
        {"an empty text", [](FontPreviewRequest& r) { r.text = ""; }},
    };
    const Picture blank = Decode(white_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontPreviewRequest request = Square();
        // Glow and shadow are switched on, so each case also shows that the effects are skipped
        // along with the text.
        request.glow = true;
        request.shadow = true;
        c.change(request);
        Picture preview = Decode(DrawFontPreview(request, LayOutFontPreview(request), white_));
        // Within 2 of the plain white background: nothing is drawn at all.
        EXPECT_TRUE(PicturesMatch(blank, preview, 2));
    }
}

TEST_F(FontPreviewTest, BytesThatAreNoPictureStillGiveA340By160Preview) {
    FontPreviewRequest request = Square();
    request.text = "";
    // Bytes that do not decode as a picture, given in place of the background.
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    std::vector<std::uint8_t> bytes = DrawFontPreview(request, LayOutFontPreview(request), garbage);
    Picture preview = Decode(bytes);
    // The result still decodes at the preview's full size, whatever background it was given.
    EXPECT_EQ(340, preview.width);
    EXPECT_EQ(160, preview.height);
}

}  // namespace
