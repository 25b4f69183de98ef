// The text watermark on converted pictures, through the real main window: measured at the em it
// is drawn with, so that at each of the seven positions the whole text lies inside the picture,
// for a face with internal leading as for one without; and a face that is not installed drawn in
// the face substituted for it.
//
// Under Wine every CJK face (宋体 among them) is the stand-in face, which has internal leading
// where 宋体 on Windows has none. The face without internal leading is a small font the tests
// carry (tests/fixtures/fonts/flush-box.ttf), installed for this test program only.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "convert/watermark_text_style.h"
#include "imaging/gdi_handles.h"
#include "convert/run_rules.h"
#include "forms/runtime/form.h"
#include "imaging/gdi_text.h"
#include "imaging/gdip_font.h"
#include "imaging/gdiplus_session.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/modal_recorder.h"
#include "tests/support/run_support.h"

using testing_support::Decode;
using testing_support::Decoded;

namespace {

const char kFlushFace[] = "Tuconv Flush Box";

// Installs the carried font for this process before any test runs: GDI+ under Wine lists the
// installed faces once, when it is first asked for one.
class FlushFontEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        path_ = std::string(folder) + "tuconv-flush-box-" + std::to_string(GetCurrentProcessId()) +
                ".ttf";
        const std::vector<unsigned char> bytes = forms::ResourceBytes("test_flush_box_font");
        ASSERT_FALSE(bytes.empty());
        testing_support::WriteFileBytes(path_, std::string(bytes.begin(), bytes.end()));
        ASSERT_GT(AddFontResourceExA(path_.c_str(), FR_PRIVATE, nullptr), 0);
    }
    void TearDown() override {
        RemoveFontResourceExA(path_.c_str(), FR_PRIVATE, nullptr);
        DeleteFileA(path_.c_str());
    }

  private:
    std::string path_;
};

testing::Environment* const kFlushFont =
    testing::AddGlobalTestEnvironment(new FlushFontEnvironment);

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 200;
constexpr int kSize = 40;
// Twelve characters, two of them CJK: at size 40, measured by the cell in a face with internal
// leading, their last characters fell past the right edge at 右下 and 右上.
const char kText[] = "水印ABCDEFGHIJ";
const char* const kPositions[] = {"顶边", "底边", "居中", "左上", "右上", "左下", "右下"};

struct Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The text measured in a GDI font of the given height (negative: an em height) and face.
Extent Measured(std::int32_t height, const std::string& face) {
    GdiFont font = CreateGdiFont(height, 0, 0, 0, false, false, false, false, face);
    Extent extent;
    MeasureText(kText, extent.width, extent.height, font.get());
    return extent;
}

int InternalLeading(const std::string& face) {
    GdiFont font = CreateGdiFont(EmHeight(kSize), 0, 0, 0, false, false, false, false, face);
    const OwnedDc dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    const ObjectSelection selected(dc.get(), font.get());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    return metrics.tmInternalLeading;
}

// The box of the dark pixels of a picture (black text on white), inclusive.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
};

Ink InkOf(const Decoded& picture) {
    Ink ink;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const gdip::ARGB c = picture.At(x, y);
            if (imaging_test::Red(c) + imaging_test::Green(c) + imaging_test::Blue(c) >= 3 * 128)
                continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

class WatermarkFitTest : public testing_support::RunWindowTest {
  public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunWindowTest::SetUp());
        Fresh();
    }

    // Black text, no effects, fully opaque, in the face at size 40, at the position; a white
    // picture converted with it. Returns the picture written.
    Decoded RunWith(const std::string& face, const std::string& position) {
        Fresh();
        WatermarkTextStyle& style = TheWatermarkTextStyle();
        style = WatermarkTextStyle();
        style.face = face;
        style.size = kSize;
        style.style = kStyleRegular;
        style.glow = false;
        style.shadow = false;
        style.textColour = 0;
        AddPicture("w.png", kPictureWidth, kPictureHeight, 0xFFFFFFFF);
        Check("选择框_文字水印");
        C("编辑框_水印文字").SetText(kText);
        Select("组合框_水印位置", position);
        Select("组合框_水印透明", "100");
        Start();
        return Decode(Output("w.png"));
    }
};

TEST_F(WatermarkFitTest, TheWholeTextLiesInsideThePictureAtEveryPosition) {
    // 微软雅黑 is not installed under Wine: it is drawn, and measured, in the face substituted.
    for (const char* face : {"宋体", "微软雅黑", kFlushFace}) {
        const std::string drawn = DrawableFace(face);
        const Extent em = Measured(EmHeight(kSize), drawn);
        const Extent cell = Measured(kSize, face);
        const int leading = InternalLeading(drawn);
        for (const char* position : kPositions) {
            SCOPED_TRACE(std::string(face) + " (drawn in " + drawn + "), " + position);
            const PixelPoint at =
                WatermarkPosition(kPictureWidth, kPictureHeight, em.width, em.height, position);
            const Decoded out = RunWith(face, position);
            ASSERT_EQ(kPictureWidth, out.width);
            const Ink ink = InkOf(out);
            ASSERT_FALSE(ink.Empty()) << "no text drawn";
            // Nothing reaches an edge of the picture, so nothing is cut.
            EXPECT_GE(ink.left, 2);
            EXPECT_GE(ink.top, 2);
            EXPECT_LE(ink.right, kPictureWidth - 3);
            EXPECT_LE(ink.bottom, kPictureHeight - 3);
            // The ink lies in the box measured at the em, give or take the few pixels by which
            // GDI+ sets text off from its point, and fills its width: no character is missing.
            EXPECT_GE(ink.left, at.x);
            EXPECT_GE(ink.top, at.y);
            EXPECT_LT(ink.right, at.x + em.width + kSize / 4);
            EXPECT_LT(ink.bottom, at.y + em.height);
            EXPECT_GT(ink.right - ink.left + 1, em.width - kSize / 4);
            if (leading == 0) {
                // A face without internal leading (宋体 on Windows): the em fills the cell, and
                // every position is where measuring by the cell put it.
                EXPECT_EQ(cell.width, em.width);
                EXPECT_EQ(cell.height, em.height);
                const PixelPoint before = WatermarkPosition(kPictureWidth, kPictureHeight,
                                                            cell.width, cell.height, position);
                EXPECT_EQ(before.x, at.x);
                EXPECT_EQ(before.y, at.y);
            } else {
                EXPECT_GT(em.height, cell.height) << "an em of 40 in a cell taller than 40";
            }
        }
    }
    EXPECT_EQ(0, InternalLeading(kFlushFace)) << "the carried face has no internal leading";
    EXPECT_GT(InternalLeading(DrawableFace("微软雅黑")), 0);
}

TEST_F(WatermarkFitTest, AFaceThatIsNotInstalledIsDrawnInTheFaceSubstitutedForIt) {
    // An empty face is what an OK of an older font window stored for a face it did not list.
    for (const char* face : {"没有这种字体", ""}) {
        SCOPED_TRACE(std::string("face \"") + face + "\"");
        const std::string substitute = DrawableFace(face);
        ASSERT_NE(face, substitute);
        GdipFontFamily family;
        EXPECT_EQ(gdip::kOk, family.CreateFromName(substitute)) << substitute;

        const Decoded missing = RunWith(face, "右下");
        EXPECT_EQ(face, TheWatermarkTextStyle().face) << "the stored face is kept";
        const Decoded drawn = RunWith(substitute, "右下");
        ASSERT_FALSE(InkOf(missing).Empty()) << "no text drawn";
        ASSERT_EQ(drawn.pixels.size(), missing.pixels.size());
        int differing = 0;
        for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
            if (imaging_test::ChannelDistance(drawn.pixels[i], missing.pixels[i]) > 2) ++differing;
        }
        EXPECT_EQ(0, differing) << "not the picture the substituted face gives";
    }
}

TEST(DrawableFace, IsTheFaceItselfWhenGdiplusKnowsIt) {
    ASSERT_TRUE(EnsureCanvasGdiplus());
    for (const char* face : {"宋体", kFlushFace}) EXPECT_EQ(face, DrawableFace(face));
}

}  // namespace
