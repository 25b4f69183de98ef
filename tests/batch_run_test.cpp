// The batch run in the real main window: the start button's checks and their message boxes, the
// output folder, the options stored and copied at the start of a run, the pictures written (their
// format, size and watermark), the progress lines, and a run that meets bad pictures, its own
// source files, a close of the window or rows removed under it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/kernel_handle.h"
#include "app/program_state.h"
#include "convert/watermark_text_style.h"
#include "convert/conversion_settings.h"
#include "convert/snapshot.h"
#include "base/text.h"
#include "base/settings_file.h"
#include "imaging/gdi_text.h"
#include "imaging/image_format.h"
#include "tests/imaging_test_support.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/modal_recorder.h"
#include "tests/support/orientation_fixture.h"
#include "tests/support/run_support.h"
#include "tests/support/stripes.h"

using testing_support::Click;
using testing_support::Decode;
using testing_support::Decoded;
using testing_support::ExpectColour;
using testing_support::FilesIn;
using testing_support::kPixelTolerance;
using testing_support::MainWindowHarness;
using testing_support::RecordedMessageTexts;
using testing_support::Recorder;
using testing_support::SavePicture;
using testing_support::ScratchFolder;
using testing_support::Signature;
using testing_support::WriteSolidPicture;

namespace {

// Colours are ARGB with alpha in the top byte, so all four are fully opaque. An output pixel can
// then be compared with the colour drawn without any blending against a background.
constexpr gdip::ARGB kBlue = 0xFF2040C0;
constexpr gdip::ARGB kWhite = 0xFFFFFFFF;
constexpr gdip::ARGB kRed = 0xFFFF0000;
constexpr gdip::ARGB kGreen = 0xFF00FF00;

// A watermark picture of `width` x `height`: red, with its `edge` leftmost and rightmost columns
// green, so that where its ends fall on a converted picture shows to the pixel.
void WriteEdgedWatermark(const std::string& path, int width, int height, int edge) {
    GdipImage picture = imaging_test::SolidPicture(width, height, kRed);
    for (int y = 0; y < height; ++y) {
        // Each pass colours column x and its mirror width - 1 - x green. With width 30 and edge 3
        // that is columns 0–2 and 27–29, leaving 3–26 red. When width is below 2 * edge the two
        // sides overlap and the picture is all green.
        for (int x = 0; x < edge; ++x) {
            gdip::Table().GdipBitmapSetPixel(picture.get(), x, y, kGreen);
            gdip::Table().GdipBitmapSetPixel(picture.get(), width - 1 - x, y, kGreen);
        }
    }
    SavePicture(picture.get(), path);
}

// The fixture drives the real main window through its controls. Each case only sets the options it
// cares about; everything else comes from Fresh, which runs once in SetUp and again at the start
// of every looped case.
class BatchRunTest : public testing_support::RunWindowTest {
  public:  // the cases' lambdas arrange the window through the fixture
    void SetUp() override {
        // A failed base SetUp stops here, before Fresh touches controls of a window that may not
        // exist.
        ASSERT_NO_FATAL_FAILURE(RunWindowTest::SetUp());
        Fresh();
    }

    // Besides the new folders, the options back at the form's values.
    void Fresh() override {
        // The base runs first. Then every option control is set explicitly, so a box a previous
        // case checked or an item it selected never leaks into the next case.
        RunWindowTest::Fresh();
        // Both radio buttons are written, by percent off and by size on, so the pair never starts
        // with both or neither checked.
        C("单选框_按百分比").SetChecked(false);
        C("单选框_按尺寸").SetChecked(true);
        C("选择框_指定宽度").SetChecked(true);
        C("选择框_指定高度").SetChecked(false);
        // These are the items the tests take for granted when they select nothing. For example,
        // 百分比=50 is what the seventeen-option test finds stored without choosing it, and 水印透明 100
        // gives opacity 255.
        Select("组合框_新格式", "原格式");
        Select("组合框_百分比", "50");
        Select("组合框_水印位置", "右下");
        Select("组合框_水印透明", "100");
        C("编辑框_宽度").SetText("500");
        C("编辑框_高度").SetText("500");
        C("编辑框_水印文字").SetText("榆雀网络");
        // The picture path is emptied so a path left over from a previous case cannot satisfy, or
        // trip, the watermark-picture check.
        C("编辑框_图片路径").SetText("");
    }

    void ConvertTo(const std::string& formatItem) {
        Check("选择框_转换格式");
        Select("组合框_新格式", formatItem);
    }
    // An empty side turns its 指定 box off but still writes the empty text. ResizeBySize("800", "")
    // therefore sizes by width alone and lets the height follow the source: 1000 x 750 gives 800 x
    // 600.
    void ResizeBySize(const std::string& width, const std::string& height) {
        Check("选择框_改变尺寸");
        Check("单选框_按尺寸");
        Check("选择框_指定宽度", !width.empty());
        Check("选择框_指定高度", !height.empty());
        C("编辑框_宽度").SetText(width);
        C("编辑框_高度").SetText(height);
    }
    void ResizeByPercent(const std::string& percent) {
        Check("选择框_改变尺寸");
        Check("单选框_按百分比");
        Select("组合框_百分比", percent);
    }
    // The path goes into the edit box exactly as given, spaces included, so tests can check how
    // the run trims it.
    void PictureWatermark(const std::string& path, const std::string& position) {
        Check("选择框_图片水印");
        C("编辑框_图片路径").SetText(path);
        Select("组合框_水印位置", position);
    }
};

// ---------------------------------------------------------------------------------------------
// The checks before a run.

struct CheckCase {
    const char* name;
    std::function<void(BatchRunTest&)> arrange;
    // The expected message text. type is compared with the box's recorded type as a plain number.
    std::string text;
    UINT type;
};

TEST_F(BatchRunTest, EachFailedCheckShowsItsMessageAndChangesNothing) {
    // The case names encode the order of the checks. An empty list is reported before a missing
    // task or watermark picture, and a missing watermark picture before an empty folder. The three
    // folder cases pick the 转换格式 task so only the folder can fail.
    const std::vector<CheckCase> cases = {
        {"empty list wins over no task", [](BatchRunTest&) {}, "请先添加需要转换的图片", 0x20},
        {"empty list wins over a missing watermark picture",
         [](BatchRunTest& t) { t.PictureWatermark("C:\\no\\such.png", "右下"); },
         "请先添加需要转换的图片", 0x20},
        {"no task", [](BatchRunTest& t) { t.AddRow(t.PicturesFolder(), "a.png"); },
         "请选择一个需要处理的任务。\r\n比如‘转换格式’、‘改变尺寸’、‘文字水印’、‘图片水印’", 0x40},
        {"missing watermark picture wins over an empty folder",
         [](BatchRunTest& t) {
             t.AddRow(t.PicturesFolder(), "a.png");
             // The watermark picture is missing and the folder is empty at the same time. Only the
             // watermark message may appear, showing that check comes first.
             t.PictureWatermark(t.Picture("none.png"), "右下");
             t.C("编辑框1").SetText("");
         },
         "请设置水印图片", 0x20},
        {"watermark path naming a folder",
         [](BatchRunTest& t) {
             t.AddRow(t.PicturesFolder(), "a.png");
             t.PictureWatermark(t.PicturesFolder(), "右下");
         },
         "请设置水印图片", 0x20},
        {"empty folder",
         [](BatchRunTest& t) {
             t.AddRow(t.PicturesFolder(), "a.png");
             t.ConvertTo("PNG");
             // A folder of spaces counts as empty, not as invalid, so the text is trimmed before
             // it is judged.
             t.C("编辑框1").SetText("  ");
         },
         "请设置保存目录", 0x20},
        {"folder without a drive",
         [](BatchRunTest& t) {
             t.AddRow(t.PicturesFolder(), "a.png");
             t.ConvertTo("PNG");
             t.C("编辑框1").SetText("photos");
         },
         "无效的保存目录", 0x20},
        {"network folder",
         [](BatchRunTest& t) {
             t.AddRow(t.PicturesFolder(), "a.png");
             t.ConvertTo("PNG");
             // A UNC path has no drive letter either, so it gets the same invalid-folder message
             // as a relative one.
             t.C("编辑框1").SetText("\\\\server\\share\\out");
         },
         "无效的保存目录", 0x20},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh starts each case from the defaults and new folders; otherwise a row added by an
        // earlier case would hide the empty-list message.
        Fresh();
        c.arrange(*this);
        Start();
        // Exactly one box: a failed check stops at its own message and shows no second one.
        ASSERT_EQ(1u, Recorder().messageBoxes.size());
        const auto& box = Recorder().messageBoxes[0];
        EXPECT_EQ(c.text, box.text);
        EXPECT_EQ("错误", box.title);
        EXPECT_EQ(c.type, box.type);
        EXPECT_EQ(window_->Main().Hwnd(), box.owner);
        // A run that gets past the checks stores its options in the settings file. No file here
        // means the run stopped before storing anything.
        EXPECT_FALSE(testing_support::FileExists(testing_support::SettingsFileIn(program_)))
            << "nothing is stored";
        // 851 is where the cover sits when the window is unlocked; during a run it moves to 451.
        // This top, together with the enabled add button, shows no run began.
        EXPECT_EQ(851, C("遮照框").Top());
        EXPECT_FALSE(C("按钮_添加图片").Disabled());
        EXPECT_TRUE(FilesIn(OutputFolder()).empty());
    }
}

TEST_F(BatchRunTest, AMissingWatermarkPictureClearsItsPathAndTakesTheFocus) {
    AddRow(PicturesFolder(), "a.png");
    // The missing file is wrapped in spaces, yet the check still finds it missing and then empties
    // the edit box completely rather than leaving the spaces.
    PictureWatermark("  " + Picture("gone.png") + " ", "右下");
    Start();
    EXPECT_EQ(std::vector<std::string>{"请设置水印图片"}, RecordedMessageTexts());
    EXPECT_EQ("", C("编辑框_图片路径").Text());
    EXPECT_EQ(C("编辑框_图片路径").Hwnd(), GetFocus());
}

TEST_F(BatchRunTest, AWatermarkPathWithSpacesAroundItPassesAndIsKeptAsTyped) {
    AddPicture("a.png", 60, 40, kBlue);
    WriteSolidPicture(Picture("mark.png"), 8, 6, kRed);
    const std::string typed = "  " + Picture("mark.png") + "  ";
    PictureWatermark(typed, "左上");
    Start();
    EXPECT_EQ(std::vector<std::string>{"全部处理完毕"}, RecordedMessageTexts());
    // With the picture watermark on, the snapshot keeps the typed path in watermarkText spaces and
    // all. The output below shows the file behind the spaces was still found and drawn.
    EXPECT_EQ(typed, TheConversionSettings().watermarkText);
    // The picture behind the spaces is the one drawn.
    Decoded out = Decode(Output("a.png"));
    ASSERT_EQ(60, out.width);
    // 左上 puts the 8 x 6 mark 10 pixels in from the corner, as in the position cases, covering x
    // 10–17 and y 10–15. Pixel 12,12 lies inside it.
    ExpectColour(out, 12, 12, kRed);
}

// ---------------------------------------------------------------------------------------------
// The output folder and the options of a run.

TEST_F(BatchRunTest, TheTypedFolderIsNormalisedCreatedAndStored) {
    AddPicture("a.png", 30, 20, kBlue);
    ConvertTo("BMP");
    const std::string typed = " " + text::ReplaceAll(data_->Path(), "\\", "/") + "新//层 ";
    C("编辑框1").SetText(typed);
    Start();
    const std::string folder = data_->Path() + "新\\层\\";
    EXPECT_EQ(folder, TheConversionSettings().outputFolder);
    EXPECT_EQ("BMP", Signature(folder + "a.bmp"));
    // The fallback "?" makes a missing key show up as a mismatch rather than as an empty folder.
    EXPECT_EQ(folder, ReadSetting(TheProgram().settingsPath, "转换设置", "保存目录", "?"));
    EXPECT_EQ(typed, C("编辑框1").Text()) << "the edit box keeps what was typed";
}

TEST_F(BatchRunTest, TheSeventeenOptionsAreStoredInTheirOrderAndForms) {
    AddPicture("a.png", 30, 20, kBlue);
    ConvertTo("JPG");
    // "800.9x" is stored as typed but read as 800, so the number stops at the first non-digit. The
    // height box ends up off, and its "abc" is still stored as typed.
    ResizeBySize("800.9x", "");
    C("编辑框_高度").SetText("abc");
    Check("选择框_文字水印");
    // The C++ literal holds a backslash and an n, not a line break. It is stored as typed, and the
    // snapshot turns it into CRLF (see watermarkText below).
    C("编辑框_水印文字").SetText("上\\n下");
    Select("组合框_水印位置", "居中");
    Select("组合框_水印透明", "90");
    Start();
    const std::string stored = testing_support::ReadFileBytes(TheProgram().settingsPath);
    // Only the 转换设置 section is written, in this fixed key order, with booleans as 真 and 假 and
    // every text value exactly as it stood in its control.
    const std::string expected =
        "[转换设置]\r\n"
        "保存目录=" +
        OutputFolder() +
        "\r\n"
        "转换格式=真\r\n"
        "改变尺寸=真\r\n"
        "文字水印=真\r\n"
        "图片水印=假\r\n"
        "新格式=JPG\r\n"
        "按尺寸=真\r\n"
        "按百分比=假\r\n"
        "指定宽度=真\r\n"
        "指定高度=假\r\n"
        "宽度=800.9x\r\n"
        "高度=abc\r\n"
        "百分比=50\r\n"
        "文字内容=上\\n下\r\n"
        "图片路径=\r\n"
        "水印位置=居中\r\n"
        "水印透明=90\r\n";
    EXPECT_EQ(expected, stored);

    const ConversionSettings& s = TheConversionSettings();
    // The format item JPG becomes the lower-case extension used for output names.
    EXPECT_EQ("jpg", s.newExtension);
    EXPECT_EQ(800, s.targetWidth);
    EXPECT_EQ(0, s.targetHeight);
    EXPECT_TRUE(s.bySize);
    EXPECT_FALSE(s.byPercent);
    // 百分比 is taken even though sizing is by size, giving 50 / 100 = 0.5.
    EXPECT_EQ(0.5f, s.scaleFactor);
    EXPECT_TRUE(s.doTextWatermark);
    EXPECT_EQ("上\r\n下", s.watermarkText);
    EXPECT_EQ("居中", s.position);
    // The 90 item gives 229; see the opacity table in the next test for how.
    EXPECT_EQ(229, s.opacity);
}

TEST_F(BatchRunTest, OpacityFollowsTheTransparencyItem) {
    // Each opacity is the item's share of 255 with the fraction dropped. 90 gives 229.5, so 229;
    // 50 gives 127.5, so 127; 5 gives 12.75, so 12.
    const std::vector<std::pair<std::string, int>> items = {
        {"100", 255}, {"90", 229}, {"80", 204}, {"70", 178}, {"60", 153}, {"50", 127},
        {"40", 102},  {"30", 76},  {"20", 51},  {"10", 25},  {"5", 12}};
    Check("选择框_文字水印");
    for (const auto& [item, opacity] : items) {
        SCOPED_TRACE("透明度 " + item);
        Select("组合框_水印透明", item);
        // The snapshot is taken directly, with no run, so the whole table is checked without
        // writing any pictures.
        const ConversionSettings taken =
            SnapshotConversionSettings(W(), TheProgram().settingsPath, OutputFolder());
        EXPECT_EQ(opacity, taken.opacity);
    }
}

// ---------------------------------------------------------------------------------------------
// The pictures written.

struct SizeCase {
    const char* name;
    std::function<void(BatchRunTest&)> options;
    int sourceWidth, sourceHeight;
    int width, height;
};

TEST_F(BatchRunTest, PicturesAreWrittenAtTheirTargetSize) {
    // Proportional sides are truncated, not rounded. 1000 x 333 at width 300 gives 333 * 300 /
    // 1000 = 99.9, so 99. 0.9f times 100 falls just short of 90, so 89. Half of 101 by 51 gives 50
    // by 25.
    const std::vector<SizeCase> cases = {
        {"width only", [](BatchRunTest& t) { t.ResizeBySize("800", ""); }, 1000, 750, 800, 600},
        {"width only, height truncated", [](BatchRunTest& t) { t.ResizeBySize("300", ""); }, 1000,
         333, 300, 99},
        {"height only", [](BatchRunTest& t) { t.ResizeBySize("", "30"); }, 200, 100, 60, 30},
        {"both: stretched", [](BatchRunTest& t) { t.ResizeBySize("50", "70"); }, 200, 100, 50, 70},
        {"neither: own size", [](BatchRunTest& t) { t.ResizeBySize("", ""); }, 41, 23, 41, 23},
        {"90% is the float 0.89999998", [](BatchRunTest& t) { t.ResizeByPercent("90"); }, 100, 100,
         89, 89},
        {"50% of odd sides", [](BatchRunTest& t) { t.ResizeByPercent("50"); }, 101, 51, 50, 25},
        {"resizing off", [](BatchRunTest& t) { t.ConvertTo("PNG"); }, 37, 19, 37, 19},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddPicture("p.bmp", c.sourceWidth, c.sourceHeight, kBlue, kFormatBmp);
        c.options(*this);
        // Every case also converts to PNG. The output is therefore always p.png, and the "resizing
        // off" case still has a task.
        Select("组合框_新格式", "PNG");
        Check("选择框_转换格式");
        Start();
        Decoded out = Decode(Output("p.png"));
        EXPECT_EQ(c.width, out.width);
        EXPECT_EQ(c.height, out.height);
        // A failed decode leaves no pixels; the size checks above have already reported it, so the
        // colour check is skipped rather than reading an empty buffer.
        if (!out.pixels.empty()) {
            ExpectColour(out, out.width / 2, out.height / 2, kBlue);
        }
    }
}

TEST_F(BatchRunTest, StripesReducedByHalfComeOutGrey) {
    // The picture is striped. Halving it must blend neighbouring stripes, so a mean near
    // kStripesGrey with a small deviation shows averaging rather than picking one stripe's pixels.
    ASSERT_TRUE(testing_support::WriteStripedPicture(Picture("stripes.png"), 300, 200));
    AddRow(PicturesFolder(), "stripes.png");
    ResizeByPercent("50");
    ConvertTo("PNG");
    Start();
    Decoded out = Decode(Output("stripes.png"));
    ASSERT_EQ(150, out.width);
    ASSERT_EQ(100, out.height);
    const auto level = testing_support::GreyLevelOf(out.pixels);
    EXPECT_NEAR(testing_support::kStripesGrey, level.mean, 0.01);
    EXPECT_LT(level.deviation, testing_support::kGreyDeviationAtMost);
}

struct NameCase {
    const char* name;
    std::string source;
    std::string formatItem;
    std::string output;
    std::string signature;
};

TEST_F(BatchRunTest, OutputNamesAndFormats) {
    // Only the text after the last dot is replaced. A name without a dot gains an extension, TIFF
    // is written as .tiff, and upper-case names keep their letters. Under 原格式 the name is kept,
    // but only a .png source is written as PNG: .tif and .jpeg come out as JPEG.
    const std::vector<NameCase> cases = {
        {"only the last extension replaced", "a.b.png", "JPG", "a.b.jpg", "JPEG"},
        {"upper-case name with BMP", "PIC.PNG", "BMP", "PIC.bmp", "BMP"},
        {"GIF", "g.png", "GIF", "g.gif", "GIF"},
        {"TIFF", "t.png", "TIFF", "t.tiff", "TIFF"},
        {"PNG", "p.jpg", "PNG", "p.png", "PNG"},
        {"a name without a dot", "README", "PNG", "README.png", "PNG"},
        {"own name: .tif written as JPEG", "x.tif", "原格式", "x.tif", "JPEG"},
        {"own name: .jpeg written as JPEG", "y.jpeg", "原格式", "y.jpeg", "JPEG"},
        {"own name: .png stays PNG", "z.png", "原格式", "z.png", "PNG"},
    };
    // Every source is written first. Each run below then empties the list and adds back only its
    // own row.
    for (const NameCase& c : cases) {
        WriteSolidPicture(Picture(c.source), 24, 16, kBlue);
        AddRow(PicturesFolder(), c.source);
    }
    // Each format in its own run: the format list holds one choice at a time.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Control list = C("超级列表框1");
        list.DeleteAllRows();
        AddRow(PicturesFolder(), c.source);
        ConvertTo(c.formatItem);
        // The recorder is cleared so that only this run's closing message is compared.
        Recorder().Reset();
        Start();
        EXPECT_EQ(std::vector<std::string>{"全部处理完毕"}, RecordedMessageTexts());
        EXPECT_EQ(c.signature, Signature(Output(c.output)));
        Decoded out = Decode(Output(c.output));
        EXPECT_EQ(24, out.width);
        EXPECT_EQ(16, out.height);
    }
}

struct DepthCase {
    const char* name;
    std::string source;
    int sourceFormat;
    gdip::ARGB colour;
    std::string formatItem, output;
    gdip::PixelFormat written;
};

// An opaque picture is written without an alpha channel, whatever its source had; a picture with
// transparency keeps it.
TEST_F(BatchRunTest, OpaquePicturesAreWrittenWithoutAlphaAndTransparentOnesKeepIt) {
    // The GDI+ pixel format number for 24 bits per pixel RGB, with no alpha channel.
    constexpr gdip::PixelFormat k24bppRGB = 0x21808;
    const std::vector<DepthCase> cases = {
        {"a JPEG to PNG", "j.jpg", kFormatJpeg, kBlue, "PNG", "j.png", k24bppRGB},
        {"a PNG with alpha 255 everywhere to PNG", "o.png", kFormatPng, kBlue, "PNG", "o.png",
         k24bppRGB},
        {"a JPEG to TIFF", "t.jpg", kFormatJpeg, kBlue, "TIFF", "t.tiff", k24bppRGB},
        {"a half-transparent PNG to PNG", "h.png", kFormatPng, 0x80FF0000, "PNG", "h.png",
         gdip::kPixelFormat32bppARGB},
        {"a half-transparent PNG to TIFF", "ht.png", kFormatPng, 0x80FF0000, "TIFF", "ht.tiff",
         gdip::kPixelFormat32bppARGB},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddPicture(c.source, 30, 20, c.colour, c.sourceFormat);
        ConvertTo(c.formatItem);
        Start();
        GdipImage written = LoadPictureFile(Output(c.output));
        ASSERT_TRUE(written);
        gdip::PixelFormat format = 0;
        gdip::Table().GdipGetImagePixelFormat(written.get(), &format);
        EXPECT_EQ(c.written, format);
        // JPEG sources are lossy, so their colour gets a tolerance of 8 instead of 1.
        ExpectColour(Decode(Output(c.output)), 15, 10, c.colour,
                     c.sourceFormat == kFormatJpeg ? 8 : 1);
    }
}

struct PositionCase {
    const char* name;
    int pictureWidth, pictureHeight;
    int markWidth, markHeight;
    std::string position;
    int x, y;
};

TEST_F(BatchRunTest, ThePictureWatermarkLandsAtItsPosition) {
    // Marks sit 10 pixels from the edges they touch and are centred on the others. 右下 gives 800 -
    // 200 - 10 = 590 and 600 - 40 - 10 = 550. 顶边 gives (120 - 30) / 2 = 45. The 居中 case gives (200
    // - 207) / 2 = -3.5, truncated toward zero to -3.
    const std::vector<PositionCase> cases = {
        {"右下", 800, 600, 200, 40, "右下", 590, 550},
        {"居中, 7 pixels too wide: x is -3, not -4", 200, 100, 207, 20, "居中", -3, 40},
        {"左上", 120, 90, 30, 20, "左上", 10, 10},
        {"顶边", 120, 90, 30, 20, "顶边", 45, 10},
        {"底边", 120, 90, 30, 20, "底边", 45, 60},
        {"右上", 120, 90, 30, 20, "右上", 80, 10},
        {"左下", 120, 90, 30, 20, "左下", 10, 60},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddPicture("p.png", c.pictureWidth, c.pictureHeight, kBlue);
        WriteEdgedWatermark(Picture("mark.png"), c.markWidth, c.markHeight, 3);
        PictureWatermark(Picture("mark.png"), c.position);
        Start();
        Decoded out = Decode(Output("p.png"));
        ASSERT_EQ(c.pictureWidth, out.width);
        // Points outside the picture are skipped, because the centred case puts parts of the mark
        // beyond the left and right edges.
        auto ExpectColourIfInside = [&](gdip::ARGB colour, int x, int y) {
            if (x < 0 || y < 0 || x >= out.width || y >= out.height) return;
            ExpectColour(out, x, y, colour);
        };
        // right and bottom are the mark's last column and row, inclusive, so a 30-wide mark at x
        // 10 ends at 39.
        const int right = c.x + c.markWidth - 1, bottom = c.y + c.markHeight - 1;
        // The green edges begin and end where the watermark does; the red lies between them.
        ExpectColourIfInside(kGreen, c.x, c.y);
        ExpectColourIfInside(kGreen, right, bottom);
        ExpectColourIfInside(kRed, c.x + 3, c.y + c.markHeight / 2);
        ExpectColourIfInside(kRed, right - 3, c.y + c.markHeight / 2);
        // The four blue probes sit one pixel beyond each side of the mark, so a mark shifted or
        // stretched by a single pixel fails.
        ExpectColourIfInside(kBlue, c.x - 1, c.y + c.markHeight / 2);
        ExpectColourIfInside(kBlue, right + 1, c.y + c.markHeight / 2);
        ExpectColourIfInside(kBlue, c.x + c.markWidth / 2, c.y - 1);
        ExpectColourIfInside(kBlue, c.x + c.markWidth / 2, bottom + 1);
        if (c.x < 0) {
            // Cut at both sides: red at the first and last column means the ends lie exactly
            // 3 columns beyond the picture on each side.
            ExpectColourIfInside(kRed, 0, c.y + 5);
            ExpectColourIfInside(kRed, out.width - 1, c.y + 5);
        }
    }
}

TEST_F(BatchRunTest, ThePictureWatermarkKeepsItsOwnSizeAndIsOpaque) {
    AddPicture("big.png", 400, 300, kBlue);
    WriteSolidPicture(Picture("mark.png"), 20, 10, kRed);
    // The picture is halved, but the 20 x 10 mark is drawn at its own size after resizing. At
    // 10,10 it covers x 10–29 and y 10–19; 31,15 and 20,21 lie just outside it.
    ResizeByPercent("50");
    PictureWatermark(Picture("mark.png"), "左上");
    // Transparency 50 is chosen, yet the red is expected exactly, so the picture watermark ignores
    // the run's opacity.
    Select("组合框_水印透明", "50");
    Start();
    Decoded out = Decode(Output("big.png"));
    ASSERT_EQ(200, out.width);
    ASSERT_EQ(150, out.height);
    ExpectColour(out, 11, 11, kRed);
    ExpectColour(out, 28, 18, kRed);
    ExpectColour(out, 31, 15, kBlue);
    ExpectColour(out, 20, 21, kBlue);
}

// The darkest pixel inside and outside a rectangle (as the sum of red, green and blue).
struct Darkest {
    // Both minima start at white (3 x 255). A region with no pixels, or none darker than white,
    // reports 765.
    int inside = 3 * 255;
    int outside = 3 * 255;
};
Darkest DarkestAround(const Decoded& out, RECT box) {
    Darkest darkest;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const gdip::ARGB c = out.At(x, y);
            const int sum = imaging_test::Red(c) + imaging_test::Green(c) + imaging_test::Blue(c);
            // The box is half-open: left and top are inside, right and bottom are not.
            const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            int& slot = in ? darkest.inside : darkest.outside;
            if (sum < slot) slot = sum;
        }
    }
    return darkest;
}

TEST_F(BatchRunTest, TheTextWatermarkIsDrawnInItsMeasuredBoxWithTheRunsOpacity) {
    const std::string text = "水印Ab";
    std::int32_t markWidth = 0, markHeight = 0;
    {
        // The run measures at the em GDI+ draws: a character height of 30.
        GdiFont font = CreateGdiFont(-30, 0, 0, 0, true, false, false, false, "宋体");
        MeasureText(text, markWidth, markHeight, font.get());
    }
    ASSERT_GT(markWidth, 0);
    const int width = 240, height = 120;
    // 右下: the text begins at the measured box's corner (less 2 pixels of glow); GDI+ may lay it
    // out a little wider than GDI measures it, so the box reaches the picture's edges.
    const int left = width - markWidth - 10, top = height - markHeight - 10;
    const RECT box = {left - 2, top - 2, width, height};
    // The left third of the measured text, down to the picture's bottom. Dark pixels here show the
    // text starts at the measured left, not further right.
    const RECT leftThird = {left - 2, top - 2, left + markWidth / 3, height};
    // At 100 the darkest text pixel is black, a sum of 0. At item 50, opacity 127, black over
    // white leaves about 255 - 127 = 128 per channel, a sum of 3 x 128 = 384.
    const std::vector<std::pair<std::string, int>> runs = {{"100", 0}, {"50", 3 * 128}};
    for (const auto& [item, darkestSum] : runs) {
        SCOPED_TRACE("透明度 " + item);
        Fresh();
        AddPicture("w.png", width, height, kWhite);
        Check("选择框_文字水印");
        C("编辑框_水印文字").SetText(text);
        Select("组合框_水印透明", item);
        Start();
        Decoded out = Decode(Output("w.png"));
        ASSERT_EQ(width, out.width);
        Darkest darkest = DarkestAround(out, box);
        EXPECT_NEAR(darkestSum, darkest.inside, 3 * kPixelTolerance)
            << "black text at that opacity";
        // Outside the box every pixel must stay pure white, so glow or shadow cannot spill beyond
        // it.
        EXPECT_EQ(3 * 255, darkest.outside) << "nothing drawn outside the watermark's box";
        EXPECT_NEAR(darkestSum, DarkestAround(out, leftThird).inside, 3 * kPixelTolerance)
            << "the text begins at the box's left";
    }
}

// Writes a photo-like picture in the given format.
void WritePhoto(const std::string& path, int width, int height, int formatCode) {
    GdipImage picture = imaging_test::PhotoLikePicture(width, height);
    SavePicture(picture.get(), path, formatCode);
}

TEST_F(BatchRunTest, PicturesAddedThroughTheAddButtonAreConvertedWithTheChosenOptions) {
    const std::vector<std::pair<std::string, int>> sources = {
        {"照片一.jpg", kFormatJpeg}, {"scan.bmp", kFormatBmp}, {"shot.png", kFormatPng}};
    std::vector<std::string> paths;
    for (const auto& [name, format] : sources) {
        WritePhoto(Picture(name), 300, 200, format);
        paths.push_back(Picture(name));
    }
    // The recorder answers the add button's file dialog with the three paths, so the rows come in
    // the way a user would add them.
    Recorder().openFileAnswers.push_back(paths);
    Click(W(), "按钮_添加图片");
    ASSERT_EQ(3, C("超级列表框1").RowCount());

    // First without a watermark, into a folder of its own, as the reference.
    ConvertTo("PNG");
    // A 300-wide source at width 150 comes out 150 x 100.
    ResizeBySize("150", "");
    const std::string plain = data_->Path() + "plain\\";
    C("编辑框1").SetText(plain);
    Click(W(), "按钮_开始转换");
    // Then with the text watermark.
    Check("选择框_文字水印");
    C("编辑框_水印文字").SetText("ABC");
    C("编辑框1").SetText(OutputFolder());
    Click(W(), "按钮_开始转换");
    EXPECT_EQ((std::vector<std::string>{"全部处理完毕", "全部处理完毕"}), RecordedMessageTexts());

    for (const auto& [name, format] : sources) {
        SCOPED_TRACE(name);
        // The output name replaces the text after the last dot with png, so 照片一.jpg becomes
        // 照片一.png.
        const std::string outputName = name.substr(0, name.rfind('.')) + ".png";
        EXPECT_EQ("PNG", Signature(Output(outputName)));
        Decoded marked = Decode(Output(outputName));
        Decoded reference = Decode(plain + outputName);
        ASSERT_EQ(150, marked.width);
        ASSERT_EQ(100, marked.height);
        ASSERT_EQ(marked.pixels.size(), reference.pixels.size());
        // The watermark changed pixels, and only towards the bottom-right corner.
        int changed = 0, changedFarFromCorner = 0;
        for (int y = 0; y < marked.height; ++y) {
            for (int x = 0; x < marked.width; ++x) {
                // Differences of 8 or less are treated as noise from encoding; only larger ones
                // count as watermark pixels.
                if (imaging_test::ChannelDistance(marked.At(x, y), reference.At(x, y)) <= 8)
                    continue;
                ++changed;
                // With 150 x 100 outputs, any changed pixel left of x 50 or above y 33 counts as
                // far from the bottom-right corner.
                if (x < marked.width / 3 || y < marked.height / 3) ++changedFarFromCorner;
            }
        }
        EXPECT_GT(changed, 50);
        EXPECT_EQ(0, changedFarFromCorner);
    }
}

// ---------------------------------------------------------------------------------------------
// The course of a run.

TEST_F(BatchRunTest, TheWindowIsLockedDuringTheRunAndItsLinesRecordEachPicture) {
    AddPicture("a.png", 20, 20, kBlue);
    // bad.png holds text instead of an image, and missing.png is never written. Both must fail at
    // loading without ending the run.
    testing_support::WriteFileBytes(Picture("bad.png"), "not a picture at all");
    AddRow(PicturesFolder(), "bad.png");
    AddRow(PicturesFolder(), "missing.png");
    AddPicture("c.png", 20, 20, kBlue);
    ConvertTo("JPG");
    // A line from an earlier run. It is absent from the lines expected below, so each run starts
    // its log afresh.
    C("列表框1").AppendLine("a line of the run before");
    const char* locked[] = {"按钮_添加图片",   "按钮_删除图片",   "按钮_清空图片",
                            "按钮_设置文件夹", "按钮_打开文件夹", "编辑框1"};
    bool lookedWhileOpen = false;
    // The closing box opens while the run is still in progress. Checking there sees the window as
    // the run leaves it: the cover moved to 10,451 and every listed control disabled.
    Recorder().onMessageBox = [&](const testing_support::RecordedMessageBox&) {
        lookedWhileOpen = true;
        EXPECT_EQ(10, C("遮照框").Left());
        EXPECT_EQ(451, C("遮照框").Top());
        EXPECT_TRUE(C("遮照框").Visible());
        for (const char* name : locked) EXPECT_TRUE(C(name).Disabled()) << name;
    };
    Start();
    EXPECT_TRUE(lookedWhileOpen);
    const std::vector<std::string> expected = {
        "正在处理:a.png",       "正在处理:bad.png", "载入失败:bad.png", "正在处理:missing.png",
        "载入失败:missing.png", "正在处理:c.png",   "处理完毕"};
    EXPECT_EQ(expected, LogLines());
    // The last line is selected, which keeps it in view.
    EXPECT_EQ(C("列表框1").ItemCount() - 1, C("列表框1").Selected()) << "the last line on view";
    EXPECT_EQ(std::vector<std::string>{"全部处理完毕\r\n其中 2 张图片未能转换，详见处理记录\r\n"
                                       "bad.png\r\nmissing.png"},
              RecordedMessageTexts());
    EXPECT_EQ("提示", Recorder().messageBoxes[0].title);
    EXPECT_EQ(0x40u, Recorder().messageBoxes[0].type);
    EXPECT_EQ(window_->Main().Hwnd(), Recorder().messageBoxes[0].owner);
    EXPECT_EQ("JPEG", Signature(Output("a.jpg")));
    EXPECT_EQ("JPEG", Signature(Output("c.jpg")));
    EXPECT_FALSE(testing_support::FileExists(Output("bad.jpg")));
    // Only a.jpg and c.jpg: the failed pictures leave neither outputs nor temporary files.
    EXPECT_EQ(2u, FilesIn(OutputFolder()).size()) << "no other file is left behind";
    // Unlocked, with the lines kept.
    EXPECT_EQ(851, C("遮照框").Top());
    EXPECT_FALSE(C("遮照框").Visible());
    for (const char* name : locked) EXPECT_FALSE(C(name).Disabled()) << name;
}

// A PNG whose header claims 60000 x 60000 pixels, with a few bytes of data: huge and damaged.
const std::string kHugeDamagedPng(
    "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\xEA\x60\x00\x00\xEA\x60\x08\x02"
    "\x00\x00\x00\x0F\xB0\xE2\x15\x00\x00\x00\x11IDAT\x78\x9C\x63\x60\x18\x05\xA3\x60"
    "\x14\x0C\x77\x00\x00\x03\xE8\x00\x01\xB3\xA6\xD3\x46\x00\x00\x00\x00IEND\xAE\x42"
    "\x60\x82",
    74);

TEST_F(BatchRunTest, AHugeDamagedPictureIsReportedAndTheRunGoesOn) {
    testing_support::WriteFileBytes(Picture("huge.png"), kHugeDamagedPng);
    AddRow(PicturesFolder(), "huge.png");
    AddPicture("after.png", 20, 20, kBlue);
    ConvertTo("JPG");
    Start();
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("正在处理:huge.png", lines[0]);
    // Either failure line is accepted. The header's size may fail when the picture is decoded or
    // when it is written; the run must only report it and go on.
    EXPECT_TRUE(lines[1] == "载入失败:huge.png" || lines[1] == "保存失败:huge.png") << lines[1];
    EXPECT_EQ("正在处理:after.png", lines[2]);
    EXPECT_EQ("处理完毕", lines[3]);
    EXPECT_FALSE(testing_support::FileExists(Output("huge.jpg")));
    EXPECT_EQ("JPEG", Signature(Output("after.jpg")));
}

TEST_F(BatchRunTest, ARunThatWritesEveryPictureSaysSoInOneLine) {
    AddPicture("a.png", 20, 20, kBlue);
    AddPicture("b.png", 20, 20, kBlue);
    ConvertTo("GIF");
    Start();
    EXPECT_EQ(std::vector<std::string>{"全部处理完毕"}, RecordedMessageTexts());
    EXPECT_EQ("GIF", Signature(Output("a.gif")));
    EXPECT_EQ("GIF", Signature(Output("b.gif")));
}

struct SourceCase {
    const char* name;
    std::function<std::string(const std::string& picturesFolder)> typedFolder;
};

TEST_F(BatchRunTest, ASourcePictureIsNeverWrittenOver) {
    // The same folder in three spellings: as listed, lower-cased with doubled forward slashes, and
    // through "..". All three must be recognised as the source's own folder.
    const std::vector<SourceCase> cases = {
        {"the pictures' folder", [](const std::string& f) { return f; }},
        {"in other letter case and with slashes",
         [](const std::string& f) { return text::ReplaceAll(text::LowerAscii(f), "\\", "//"); }},
        {"through a relative part", [](const std::string& f) { return f + "..\\图片"; }},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddPicture("own.png", 30, 20, kBlue);
        AddPicture("other.jpg", 30, 20, kBlue, kFormatJpeg);
        const std::string before = testing_support::ReadFileBytes(Picture("own.png"));
        ConvertTo("PNG");  // own.png would be written onto itself; other.jpg gives other.png
        C("编辑框1").SetText(c.typedFolder(PicturesFolder()));
        Start();
        EXPECT_EQ(before, testing_support::ReadFileBytes(Picture("own.png")));
        EXPECT_EQ("PNG", Signature(Picture("other.png")));
        const std::vector<std::string> expected = {"正在处理:own.png", "跳过(不覆盖原图):own.png",
                                                   "正在处理:other.jpg", "处理完毕"};
        EXPECT_EQ(expected, LogLines());
        EXPECT_EQ(std::vector<std::string>{"全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\n"
                                           "own.png"},
                  RecordedMessageTexts());
        // The folder holds own.png, other.jpg and the new other.png, and nothing else.
        EXPECT_EQ(3u, FilesIn(PicturesFolder()).size()) << "no temporary file left";
    }
}

TEST_F(BatchRunTest, AnotherNameOfTheSourceFileIsNotWrittenThrough) {
    AddPicture("linked.png", 30, 20, kBlue);
    const std::string before = testing_support::ReadFileBytes(Picture("linked.png"));
    CreateDirectoryA(OutputFolder().c_str(), nullptr);
    // The output folder already holds the source picture under the output's name.
    ASSERT_TRUE(
        CreateHardLinkA(Output("linked.png").c_str(), Picture("linked.png").c_str(), nullptr));
    ResizeByPercent("50");
    Start();
    EXPECT_EQ((std::vector<std::string>{"正在处理:linked.png", "跳过(不覆盖原图):linked.png",
                                        "处理完毕"}),
              LogLines());
    EXPECT_EQ(before, testing_support::ReadFileBytes(Picture("linked.png")));
    // Still 30 wide: the output path is the untouched source, not a halved picture.
    EXPECT_EQ(30, Decode(Output("linked.png")).width);
}

TEST_F(BatchRunTest, AFailedSaveIsReportedAndDamagesNothing) {
    AddPicture("held.png", 30, 20, kBlue);
    AddPicture("folder.png", 30, 20, kBlue);
    AddPicture("fine.png", 30, 20, kBlue);
    CreateDirectoryA(OutputFolder().c_str(), nullptr);
    // An older output that another program holds open without letting it be replaced, and a
    // folder where a picture should go.
    testing_support::WriteFileBytes(Output("held.png"), "an older output");
    // The file is opened sharing only reads, so the run can neither write over nor delete it while
    // this handle lives.
    KernelHandle held(CreateFileA(Output("held.png").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // A folder where folder.png should go makes that save fail as well.
    CreateDirectoryA(Output("folder.png").c_str(), nullptr);
    ConvertTo("PNG");
    Start();
    // The handle is closed before the file is read back, so the comparison sees the bytes on disk.
    held.reset();
    EXPECT_EQ("an older output", testing_support::ReadFileBytes(Output("held.png")));
    EXPECT_EQ("PNG", Signature(Output("fine.png")));
    const std::vector<std::string> expected = {"正在处理:held.png",   "保存失败:held.png",
                                               "正在处理:folder.png", "保存失败:folder.png",
                                               "正在处理:fine.png",   "处理完毕"};
    EXPECT_EQ(expected, LogLines());
    EXPECT_EQ(std::vector<std::string>{"全部处理完毕\r\n其中 2 张图片未能转换，详见处理记录\r\n"
                                       "held.png\r\nfolder.png"},
              RecordedMessageTexts());
    EXPECT_EQ(2u, FilesIn(OutputFolder()).size()) << "no temporary file left";
}

TEST_F(BatchRunTest, APictureTooLargeToMakeFailsWithoutTouchingAnOlderOutput) {
    AddPicture("p.png", 30, 20, kBlue);
    CreateDirectoryA(OutputFolder().c_str(), nullptr);
    testing_support::WriteFileBytes(Output("p.png"), "an older output");
    // 100000 x 100000 is too large to make. The save fails, and the older file at the output path
    // must keep its bytes.
    ResizeBySize("100000", "100000");
    Start();
    EXPECT_EQ((std::vector<std::string>{"正在处理:p.png", "保存失败:p.png", "处理完毕"}),
              LogLines());
    EXPECT_EQ("an older output", testing_support::ReadFileBytes(Output("p.png")));
}

TEST_F(BatchRunTest, ATargetSideOfZeroOrLessIsASaveFailure) {
    // A width of -5, or a height of -1, each with the other side off.
    const std::vector<std::pair<std::string, std::string>> sizes = {{"-5", ""}, {"", "-1"}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE("width \"" + width + "\" height \"" + height + "\"");
        Fresh();
        AddPicture("p.png", 30, 20, kBlue);
        ResizeBySize(width, height);
        Start();
        EXPECT_EQ((std::vector<std::string>{"正在处理:p.png", "保存失败:p.png", "处理完毕"}),
                  LogLines());
        EXPECT_FALSE(testing_support::FileExists(Output("p.png")));
    }
    // A proportional side that truncates to 0 fails the same way.
    TearDown();
    SetUp();
    // 1000 x 1 at width 500 gives a height of 1 * 500 / 1000 = 0.5, truncated to 0, which fails
    // like a negative side.
    AddPicture("thin.png", 1000, 1, kBlue);
    ResizeBySize("500", "");
    Start();
    EXPECT_EQ(std::vector<std::string>{"全部处理完毕\r\n其中 1 张图片未能转换，详见处理记录\r\n"
                                       "thin.png"},
              RecordedMessageTexts())
        << "1 x 500 / 1000 truncates to 0";
}

struct CloseCase {
    const char* name;
    std::function<void(BatchRunTest&)> close;
};

TEST_F(BatchRunTest, ClosingDuringARunEndsItAfterThePictureAtHand) {
    const std::vector<CloseCase> cases = {
        {"close button",
         [](BatchRunTest& t) { PostMessageA(t.C("按钮_关闭").Hwnd(), BM_CLICK, 0, 0); }},
        {"window close (Alt+F4, taskbar)",
         [](BatchRunTest& t) { PostMessageA(t.window_->Main().Hwnd(), WM_CLOSE, 0, 0); }},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is rebuilt from scratch, because the previous case's close destroyed the
        // window.
        TearDown();
        SetUp();
        for (const char* name : {"a.png", "b.png", "c.png"}) AddPicture(name, 20, 20, kBlue);
        ConvertTo("BMP");
        // The close is posted when b.png's line is logged. Afterwards only a.bmp may exist; b and
        // c are never written.
        WhenLogged("正在处理:b.png", [&] { c.close(*this); });
        HWND hwnd = window_->Main().Hwnd();
        Start();
        // The handle is kept from before the run, because the window must already be destroyed
        // once Start returns.
        EXPECT_FALSE(IsWindow(hwnd)) << "the window is gone once the run has unwound";
        EXPECT_TRUE(Recorder().messageBoxes.empty()) << "no message box left behind";
        EXPECT_EQ("BMP", Signature(Output("a.bmp")));
        EXPECT_FALSE(testing_support::FileExists(Output("b.bmp")));
        EXPECT_FALSE(testing_support::FileExists(Output("c.bmp")));
        // A zero token shows the window's end ran and shut down its GDI+.
        EXPECT_EQ(0u, TheProgram().windowGdiplusToken.get()) << "the window's end ran";
    }
}

TEST_F(BatchRunTest, RowsRemovedDuringARunAreNotReadPastTheEnd) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) AddPicture(name, 20, 20, kBlue);
    ConvertTo("BMP");
    // Row 2, counted from 0, is c.png. It is deleted while b.png is processed, so the run goes
    // straight to d.png and meets no missing row.
    WhenLogged("正在处理:b.png",
               [&] { PostMessageA(C("超级列表框1").Hwnd(), LVM_DELETEITEM, 2, 0); });
    Start();
    const std::vector<std::string> expected = {"正在处理:a.png", "正在处理:b.png", "正在处理:d.png",
                                               "处理完毕"};
    EXPECT_EQ(expected, LogLines());
    EXPECT_EQ(std::vector<std::string>{"全部处理完毕"}, RecordedMessageTexts());
}

TEST_F(BatchRunTest, AllRowsRemovedDuringARunEndIt) {
    for (const char* name : {"a.png", "b.png", "c.png"}) AddPicture(name, 20, 20, kBlue);
    ConvertTo("BMP");
    // Every row is removed while a.png is processed. The picture at hand is finished, and the run
    // then ends with 处理完毕.
    WhenLogged("正在处理:a.png",
               [&] { PostMessageA(C("超级列表框1").Hwnd(), LVM_DELETEALLITEMS, 0, 0); });
    Start();
    EXPECT_EQ((std::vector<std::string>{"正在处理:a.png", "处理完毕"}), LogLines());
    EXPECT_EQ("BMP", Signature(Output("a.bmp"))) << "the picture at hand is finished";
}

TEST_F(BatchRunTest, AStartPressReachingTheCoveredButtonDuringARunIsIgnored) {
    for (const char* name : {"a.png", "b.png"}) AddPicture(name, 20, 20, kBlue);
    ConvertTo("BMP");
    // The click reaches the start button under the cover during the run. It must start no second
    // run, so there is only one set of lines and one closing box.
    WhenLogged("正在处理:a.png", [&] { PostMessageA(C("按钮_开始转换").Hwnd(), BM_CLICK, 0, 0); });
    Start();
    EXPECT_EQ((std::vector<std::string>{"正在处理:a.png", "正在处理:b.png", "处理完毕"}),
              LogLines());
    EXPECT_EQ(1u, Recorder().messageBoxes.size());
}

// ---------------------------------------------------------------------------------------------
// Photos from phones and cameras: the EXIF orientation is applied before the size is read.

TEST_F(BatchRunTest, PhotosComeOutUprightForEveryOrientation) {
    using namespace testing_support;
    // The eight orientation values, from upright through every mirror and quarter turn.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        Fresh();
        const std::string name = "phone" + std::to_string(orientation) + ".jpg";
        ASSERT_TRUE(WriteOrientedJpeg(Picture(name), orientation));
        AddRow(PicturesFolder(), name);
        ResizeBySize("80", "");  // twice the upright width: the height follows the upright shape
        ConvertTo("PNG");
        Start();
        Decoded out = Decode(Output("phone" + std::to_string(orientation) + ".png"));
        // The output is 80 wide, twice the upright width, and its height is twice the upright
        // height, which shows the orientation was applied before the proportion was taken.
        ASSERT_EQ(2 * kUprightWidth, out.width);
        ASSERT_EQ(2 * kUprightHeight, out.height);
        // The marker is doubled along with the picture, so the point kMarkerWidth, kMarkerHeight
        // falls in its middle. 48 leaves room for JPEG loss and scaling.
        EXPECT_LE(imaging_test::ChannelDistance(kMarkerColour, out.At(kMarkerWidth, kMarkerHeight)),
                  48)
            << "the marker is not in the top-left corner";
        EXPECT_LE(imaging_test::ChannelDistance(kFieldColour, out.At(out.width - 6, 5)), 48)
            << "top-right corner";
        EXPECT_LE(imaging_test::ChannelDistance(kFieldColour, out.At(5, out.height - 6)), 48)
            << "bottom-left corner";
        EXPECT_LE(
            imaging_test::ChannelDistance(kFieldColour, out.At(out.width - 6, out.height - 6)), 48)
            << "bottom-right corner";
    }
}

TEST_F(BatchRunTest, APhotoWithABrokenExifBlockConvertsAsDecoded) {
    using namespace testing_support;
    std::string broken = ExifOrientationBlock(6);
    broken[4 + 6 + 4] = '\x7F';  // IFD offset far past the block's end
    broken[4 + 6 + 5] = '\x7F';
    // The picture is stored upright with the broken block. The run must neither fail nor turn it:
    // its size stays the upright one and its lines show no failure.
    ASSERT_TRUE(WriteOrientedJpeg(Picture("broken.jpg"), 1, &broken));
    AddRow(PicturesFolder(), "broken.jpg");
    ConvertTo("PNG");
    Start();
    Decoded out = Decode(Output("broken.png"));
    EXPECT_EQ(kUprightWidth, out.width);
    EXPECT_EQ(kUprightHeight, out.height);
    EXPECT_EQ((std::vector<std::string>{"正在处理:broken.jpg", "处理完毕"}), LogLines());
}

TEST_F(BatchRunTest, APortraitPhonePhotoComesOutAsAnUprightPortrait) {
    using namespace testing_support;
    // A phone holds the portrait shot as a landscape picture turned a quarter, tagged 6.
    ASSERT_TRUE(WriteOrientedJpeg(Picture("portrait.jpg"), 6, nullptr, /*uprightWidth=*/24,
                                  /*uprightHeight=*/40));
    AddRow(PicturesFolder(), "portrait.jpg");
    // The upright portrait is 24 x 40, so width 48 doubles it to 48 x 80. Using the stored
    // landscape shape would give a height below 48 instead.
    ResizeBySize("48", "");
    ConvertTo("JPG");
    Start();
    Decoded out = Decode(Output("portrait.jpg"));
    ASSERT_EQ(48, out.width);
    ASSERT_EQ(80, out.height) << "a portrait, taller than wide";
    EXPECT_LE(imaging_test::ChannelDistance(kMarkerColour, out.At(kMarkerWidth, kMarkerHeight)), 48)
        << "the marker is not in the top-left corner";
    EXPECT_LE(imaging_test::ChannelDistance(kFieldColour, out.At(out.width - 6, out.height - 6)),
              48)
        << "bottom-right corner";
}

}  // namespace
