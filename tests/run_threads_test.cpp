// Pictures converted on several threads at once: the conversion of one picture on its own, from
// four threads together, gives each output byte for byte as one thread does; and a run through
// the real main window writes the same files, byte for byte, logs the same lines and ends with the
// same message with one worker and with four, on a mixed list that holds pictures that cannot be
// read or written; rows removed while pictures are converted ahead are followed as they are with
// one thread; and a close during a run leaves no temporary file.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/program_state.h"
#include "convert/watermark_text_style.h"
#include "convert/conversion_settings.h"
#include "convert/picture_job.h"
#include "convert/run_output_names.h"
#include "convert/run_recipe.h"
#include "convert/run_workers.h"
#include "imaging/image_format.h"
#include "tests/imaging_test_support.h"
#include "tests/support/modal_recorder.h"
#include "tests/support/run_support.h"

using testing_support::FilesIn;
using testing_support::ReadFileBytes;
using testing_support::RecordedMessageTexts;
using testing_support::SavePicture;
using testing_support::ScratchFolder;
using testing_support::Signature;
using testing_support::WriteFileBytes;

namespace {

constexpr gdip::ARGB kBlue = 0xFF2040C0;

// A photo-like picture whose lower right quarter is transparent and whose band above it is half
// transparent: the alpha shows in every step (scaling, watermark, flattening, encoders).
GdipImage PartlyTransparentPicture(int width, int height) {
    GdipImage picture = imaging_test::PhotoLikePicture(width, height);
    for (int y = height / 4; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            gdip::ARGB colour = 0;
            gdip::Table().GdipBitmapGetPixel(picture.get(), x, y, &colour);
            const gdip::ARGB alpha = y < height / 2 ? 0x80000000u : 0;
            gdip::Table().GdipBitmapSetPixel(picture.get(), x, y, (colour & 0xFFFFFF) | alpha);
        }
    }
    return picture;
}

// A GIF is written through the program's own canvas, which encodes it from an indexed copy:
// GDI+ under Wine writes 32-bit pixels to GIF as a file no decoder reads.
void WritePhoto(const std::string& path, int width, int height, int formatCode) {
    GdipImage picture = imaging_test::PhotoLikePicture(width, height);
    if (formatCode != kFormatGif) {
        SavePicture(picture.get(), path, formatCode);
        return;
    }
    Canvas canvas;
    ASSERT_TRUE(canvas.CreateBlank(width, height));
    canvas.DrawImage(picture.get(), 0, 0);
    ASSERT_EQ(gdip::kOk, canvas.SaveToFile(path, kFormatGif)) << path;
}

void WritePartlyTransparent(const std::string& path, int width, int height) {
    GdipImage picture = PartlyTransparentPicture(width, height);
    SavePicture(picture.get(), path, kFormatPng);
}

// The text watermark's style of these tests: small enough for small pictures, with a glow and a
// shadow in colours of their own.
WatermarkTextStyle GlowAndShadowStyle() {
    WatermarkTextStyle style;
    style.size = 14;
    style.textColour = 0x2020E0;
    style.glow = true;
    style.glowColour = 0xFFFFFF;
    style.shadow = true;
    style.shadowColour = 0x404040;
    return style;
}

// ---------------------------------------------------------------------------------------------
// One picture's conversion from several threads at once.

// The signature (run_support's Signature) of a format's files.
std::string SignatureOf(int formatCode) {
    switch (formatCode) {
        case kFormatBmp:
            return "BMP";
        case kFormatJpeg:
            return "JPEG";
        case kFormatGif:
            return "GIF";
        case kFormatTiff:
            return "TIFF";
        default:
            return "PNG";
    }
}

struct JobKind {
    std::string name;
    std::string source;
    int formatCode;
    std::shared_ptr<const ConversionRecipe> recipe;
};

class PictureThreadsTest : public imaging_test::GdiplusTest {
  protected:
    void SetUp() override {
        WritePhoto(folder_.File("photo.jpg"), 72, 54, kFormatJpeg);
        WritePartlyTransparent(folder_.File("clear.png"), 72, 54);
        WritePartlyTransparent(folder_.File("mark.png"), 20, 12);

        ConversionSettings none;
        none.byPercent = true;
        none.scaleFactor = 0.5f;
        ConversionSettings text;
        text.bySize = true;
        text.targetWidth = 60;
        text.doTextWatermark = true;
        text.watermarkText = "Yu\r\nQue 水印";
        text.opacity = 229;
        text.position = "居中";
        ConversionSettings picture;
        picture.doPictureWatermark = true;
        picture.watermarkText = folder_.File("mark.png");
        picture.position = "右下";
        picture.opacity = 64;  // plays no part in the picture watermark
        const std::pair<const char*, ConversionSettings> recipes[] = {
            {"halved", none}, {"text watermark", text}, {"picture watermark", picture}};
        const std::pair<const char*, int> formats[] = {{"bmp", kFormatBmp},
                                                       {"jpg", kFormatJpeg},
                                                       {"gif", kFormatGif},
                                                       {"tiff", kFormatTiff},
                                                       {"png", kFormatPng}};
        for (const auto& [recipeName, settings] : recipes) {
            const auto recipe = RecipeForRun(settings, GlowAndShadowStyle());
            for (const char* source : {"photo.jpg", "clear.png"}) {
                for (const auto& [extension, code] : formats) {
                    kinds_.push_back({std::string(source) + " to " + extension + ", " + recipeName,
                                      source, code, recipe});
                }
            }
        }
    }

    PictureJob JobFor(const JobKind& kind, const std::string& outputName) const {
        PictureJob job;
        job.sourcePath = folder_.File(kind.source);
        job.outputPath = folder_.File(outputName);
        job.formatCode = kind.formatCode;
        job.recipe = kind.recipe;
        return job;
    }

    ScratchFolder folder_;
    std::vector<JobKind> kinds_;
};

TEST_F(PictureThreadsTest, TheRecipesHoldWhatTheirWatermarksNeed) {
    ASSERT_EQ(30u, kinds_.size());
    const ConversionRecipe& text = *kinds_[10].recipe;
    EXPECT_EQ(WatermarkKind::kText, text.watermark);
    EXPECT_GT(text.markWidth, 0);
    EXPECT_GT(text.markHeight, 14) << "two lines";
    ASSERT_TRUE(text.glowColour.has_value());
    ASSERT_TRUE(text.shadowColour.has_value());
    const ConversionRecipe& picture = *kinds_[20].recipe;
    EXPECT_EQ(WatermarkKind::kPicture, picture.watermark);
    EXPECT_EQ(20, picture.markWidth);
    EXPECT_EQ(12, picture.markHeight);
    ASSERT_TRUE(picture.pictureBytes);
    EXPECT_EQ(ReadFileBytes(folder_.File("mark.png")).size(), picture.pictureBytes->size());
}

// GDI+ from several threads, each with objects of its own: under Wine as under Windows, four
// threads converting 200 pictures each write every picture as one thread alone does. The jobs
// change recipe from one picture to the next, so each thread also makes its fonts, brushes and
// watermark copies over and over while the others draw.
TEST_F(PictureThreadsTest, FourThreadsOf200ConversionsWriteWhatOneThreadWrites) {
    constexpr int kThreads = 4;
    constexpr int kPicturesEach = 200;
    std::vector<std::string> expected;
    {
        PictureConverter converter;
        for (const JobKind& kind : kinds_) {
            SCOPED_TRACE(kind.name);
            const PictureResult result = converter.Convert(JobFor(kind, "reference"));
            ASSERT_EQ(PictureOutcome::kWritten, result.outcome);
            EXPECT_EQ(SignatureOf(kind.formatCode), Signature(folder_.File("reference")));
            expected.push_back(ReadFileBytes(folder_.File("reference")));
            ASSERT_FALSE(expected.back().empty());
            DeleteFileA(folder_.File("reference").c_str());
        }
    }
    std::vector<std::vector<std::string>> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &expected, &failures] {
            PictureConverter converter;
            for (int i = 0; i < kPicturesEach; ++i) {
                const std::size_t kind = (static_cast<std::size_t>(i) * 7 + t * 3) % kinds_.size();
                const std::string name = "out-" + std::to_string(t) + "-" + std::to_string(i);
                const PictureResult result = converter.Convert(JobFor(kinds_[kind], name));
                const std::string written = ReadFileBytes(folder_.File(name));
                if (result.outcome != PictureOutcome::kWritten || written != expected[kind]) {
                    failures[t].push_back("thread " + std::to_string(t) + ", picture " +
                                          std::to_string(i) + ": " + kinds_[kind].name);
                }
                DeleteFileA(folder_.File(name).c_str());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& failed : failures) {
        for (const std::string& failure : failed) ADD_FAILURE() << failure << " differs";
    }
    EXPECT_EQ((std::vector<std::string>{"clear.png", "mark.png", "photo.jpg"}), [&] {
        std::vector<std::string> left = FilesIn(folder_.Path());
        std::sort(left.begin(), left.end());
        return left;
    }()) << "no temporary file left";
}

// The run's workers: whatever thread takes a job, its encoded picture is the one a converter on
// this thread makes; a job withdrawn before it is taken is never reported; abandoned workers end
// and leave nothing behind.
TEST_F(PictureThreadsTest, WorkersEncodeEachJobAsOneConverterDoes) {
    std::vector<std::string> expected;
    {
        PictureConverter converter;
        for (const JobKind& kind : kinds_) {
            converter.Convert(JobFor(kind, "reference"));
            expected.push_back(ReadFileBytes(folder_.File("reference")));
            DeleteFileA(folder_.File("reference").c_str());
        }
    }
    std::map<ConversionWorkers::JobId, std::size_t> kindOf;
    std::vector<ConversionWorkers::Finished> finished;
    {
        ConversionWorkers workers(4);
        for (std::size_t i = 0; i < 3 * kinds_.size(); ++i) {
            const ConversionWorkers::JobId id = i + 1;
            kindOf[id] = i % kinds_.size();
            workers.Submit(id, JobFor(kinds_[i % kinds_.size()], "unused-" + std::to_string(i)));
        }
        for (bool all = false; !all;) {
            WaitForSingleObject(workers.Signal(), INFINITE);
            for (auto& done : workers.TakeFinished()) finished.push_back(std::move(done));
            all = finished.size() == kindOf.size();
        }
        workers.Abandon();
        while (!workers.Ended()) WaitForSingleObject(workers.Signal(), INFINITE);
        workers.Join();
    }
    for (const ConversionWorkers::Finished& done : finished) {
        const std::size_t kind = kindOf.at(done.id);
        SCOPED_TRACE(kinds_[kind].name);
        ASSERT_EQ(PictureOutcome::kWritten, done.encoded.outcome);
        EXPECT_EQ(expected[kind], ReadFileBytes(done.encoded.temporaryPath));
        DiscardEncoded(done.encoded);
    }
    // Jobs withdrawn or abandoned before they are taken: nothing reported, nothing on disk. (The
    // one worker has 39 pictures to convert before it could take the last job.)
    std::vector<ConversionWorkers::Finished> late;
    {
        ConversionWorkers workers(1);
        for (ConversionWorkers::JobId id = 1; id <= 40; ++id) {
            workers.Submit(id,
                           JobFor(kinds_[static_cast<std::size_t>(id) % kinds_.size()], "late"));
        }
        EXPECT_TRUE(workers.Withdraw(40));
        EXPECT_FALSE(workers.Withdraw(40)) << "withdrawn once";
        workers.Abandon();
        while (!workers.Ended()) WaitForSingleObject(workers.Signal(), INFINITE);
        workers.Join();
        late = workers.TakeFinished();
    }
    for (const ConversionWorkers::Finished& done : late) {
        EXPECT_NE(40u, done.id) << "a withdrawn job is not reported";
        DiscardEncoded(done.encoded);
    }
    std::vector<std::string> left = FilesIn(folder_.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"clear.png", "mark.png", "photo.jpg"}), left);
}

// ---------------------------------------------------------------------------------------------
// Runs through the real main window with one worker and with four.

class RunThreadsTest : public testing_support::RunWindowTest {
  public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunWindowTest::SetUp());
        Fresh();
    }
    void TearDown() override {
        SetConversionThreads(0);
        RunWindowTest::TearDown();
    }

    std::string OutputFolderFor(int threads) const {
        return data_->Path() + "输出" + std::to_string(threads) + "\\";
    }

    // What a run left: each file of the folder with its bytes.
    static std::map<std::string, std::string> Contents(const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const std::string& name : FilesIn(folder)) files[name] = ReadFileBytes(folder + name);
        return files;
    }

    struct RunRecord {
        std::vector<std::string> lines;
        std::vector<std::string> messages;
        std::map<std::string, std::string> files;
    };

    // Runs the list as it stands with that many workers into a folder of its own, prepared by
    // `prepare` before the run.
    RunRecord RunWith(int threads, const std::function<void(const std::string&)>& prepare = {}) {
        SetConversionThreads(threads);
        testing_support::Recorder().Reset();
        const std::string folder = OutputFolderFor(threads);
        CreateDirectoryA(folder.c_str(), nullptr);
        if (prepare) prepare(folder);
        C("编辑框1").SetText(folder);
        Start();
        return {LogLines(), RecordedMessageTexts(), Contents(folder)};
    }
};

// Each output format, a picture with transparency, one listed twice, one that cannot be read, a
// missing one, one whose older output is read-only, one whose output's place is taken by a
// folder.
void ListMixedPictures(RunThreadsTest& t) {
    WritePhoto(t.Picture("风景.jpg"), 80, 60, kFormatJpeg);
    WritePhoto(t.Picture("b.bmp"), 81, 59, kFormatBmp);
    WritePhoto(t.Picture("c.gif"), 64, 64, kFormatGif);
    WritePhoto(t.Picture("d.tiff"), 70, 50, kFormatTiff);
    WritePartlyTransparent(t.Picture("e.png"), 90, 40);
    WriteFileBytes(t.Picture("坏.png"), "not a picture");
    WritePhoto(t.Picture("锁.png"), 40, 40, kFormatPng);
    WritePhoto(t.Picture("夹.png"), 40, 40, kFormatPng);
    for (const char* name : {"风景.jpg", "b.bmp", "c.gif", "d.tiff", "e.png", "坏.png", "缺.png",
                             "e.png", "锁.png", "夹.png"}) {
        t.AddRow(t.PicturesFolder(), name);
    }
}

// The obstacles of the mixed list in an output folder.
void BlockTwoOutputs(const std::string& folder) {
    WriteFileBytes(folder + "锁.png", "an older output");
    SetFileAttributesA((folder + "锁.png").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA((folder + "夹.png").c_str(), nullptr);
}

struct WatermarkCase {
    const char* name;
    std::function<void(RunThreadsTest&)> arrange;
};

TEST_F(RunThreadsTest, OneWorkerAndFourWriteTheSameBytesAndLogTheSameLines) {
    const std::vector<std::string> lines = {
        "正在处理:风景.jpg", "正在处理:b.bmp",  "正在处理:c.gif",  "正在处理:d.tiff",
        "正在处理:e.png",    "正在处理:坏.png", "载入失败:坏.png", "正在处理:缺.png",
        "载入失败:缺.png",   "正在处理:e.png",  "另存为:e(2).png", "正在处理:锁.png",
        "保存失败:锁.png",   "正在处理:夹.png", "保存失败:夹.png", "处理完毕"};
    const std::string message =
        "全部处理完毕\r\n其中 4 "
        "张图片未能转换，详见处理记录\r\n坏.png\r\n缺.png\r\n锁.png\r\n夹.png";
    const std::vector<std::string> written = {"b.bmp", "c.gif",    "d.tiff", "e(2).png",
                                              "e.png", "风景.jpg", "锁.png"};
    const std::vector<WatermarkCase> cases = {
        {"a text watermark with glow and shadow, at 90%",
         [](RunThreadsTest& t) {
             TheWatermarkTextStyle() = GlowAndShadowStyle();
             t.Check("选择框_文字水印");
             t.C("编辑框_水印文字").SetText("榆雀\\nAb");
             t.Select("组合框_水印位置", "右下");
             t.Select("组合框_水印透明", "90");
             t.Check("选择框_改变尺寸");
             t.Check("单选框_按百分比");
             t.Select("组合框_百分比", "90");
         }},
        {"a picture watermark, at its own size",
         [](RunThreadsTest& t) {
             WritePartlyTransparent(t.Picture("mark.png"), 24, 12);
             t.Check("选择框_图片水印");
             t.C("编辑框_图片路径").SetText(t.Picture("mark.png"));
             t.Select("组合框_水印位置", "居中");
         }},
    };
    for (const WatermarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ListMixedPictures(*this);
        c.arrange(*this);
        Check("选择框_转换格式");
        Select("组合框_新格式", "原格式");
        const RunRecord one = RunWith(1, BlockTwoOutputs);
        const RunRecord four = RunWith(4, BlockTwoOutputs);
        EXPECT_EQ(lines, one.lines);
        EXPECT_EQ(lines, four.lines);
        EXPECT_EQ(std::vector<std::string>{message}, one.messages);
        EXPECT_EQ(std::vector<std::string>{message}, four.messages);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : one.files) names.push_back(name);
        EXPECT_EQ(written, names) << "the pictures written, and no temporary file";
        EXPECT_EQ("an older output", one.files.at("锁.png"));
        for (const auto& [name, bytes] : one.files) {
            const auto other = four.files.find(name);
            ASSERT_NE(four.files.end(), other) << name << " missing with four workers";
            EXPECT_TRUE(bytes == other->second) << name << " differs with four workers";
        }
        EXPECT_EQ(one.files.size(), four.files.size());
        EXPECT_EQ("GIF", Signature(OutputFolderFor(4) + "c.gif"));
        EXPECT_EQ("TIFF", Signature(OutputFolderFor(4) + "d.tiff"));
    }
}

// A row removed or added while pictures are converted ahead of their turn: what is written and
// logged is what one thread writes and logs, and work done for a row that went leaves nothing.
struct RowCase {
    const char* name;
    std::string whenLogged;
    std::function<void(RunThreadsTest&)> act;
    std::vector<std::string> converted;
};

void RemoveRow(RunThreadsTest& t, int row) {
    PostMessageA(t.C("超级列表框1").Hwnd(), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

TEST_F(RunThreadsTest, RowsChangedWhilePicturesAreConvertedAheadAreFollowedAsByOneThread) {
    const std::vector<RowCase> cases = {
        {"rows ahead removed",
         "正在处理:b.png",
         [](RunThreadsTest& t) {
             RemoveRow(t, 2);
             RemoveRow(t, 3);
         },
         {"a", "b", "d"}},
        {"every row removed, then one added",
         "正在处理:a.png",
         [](RunThreadsTest& t) {
             t.C("超级列表框1").DeleteAllRows();
             t.AddRow(t.PicturesFolder(), "f.png");
         },
         {"a", "f"}},
        {"a row's texts changed before its turn",
         "正在处理:b.png",
         [](RunThreadsTest& t) { t.C("超级列表框1").SetCellText(2, 0, "f.png"); },
         {"a", "b", "f", "d", "e"}},
    };
    for (const int threads : {1, 4}) {
        for (const RowCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " workers");
            Fresh();
            for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
                AddPicture(name, 24, 24, kBlue);
            }
            testing_support::WriteSolidPicture(Picture("f.png"), 24, 24, kBlue);
            Check("选择框_转换格式");
            Select("组合框_新格式", "BMP");
            SetConversionThreads(threads);
            WhenLogged(c.whenLogged, [this, &c] { c.act(*this); });
            Start();
            std::vector<std::string> lines, written;
            for (const std::string& name : c.converted) {
                lines.push_back("正在处理:" + name + ".png");
                written.push_back(name + ".bmp");
            }
            lines.push_back("处理完毕");
            EXPECT_EQ(lines, LogLines());
            std::vector<std::string> files = FilesIn(OutputFolder());
            std::sort(files.begin(), files.end());
            std::sort(written.begin(), written.end());
            EXPECT_EQ(written, files);
        }
    }
}

// The output folder is the pictures' folder. A row removed before its turn frees its file's name
// for an earlier picture, whose output then replaces that file, although the file was being read
// ahead for the removed row; a row added whose file is the output being written is read as
// written.
TEST_F(RunThreadsTest, AFileReadAheadIsReplacedOnlyOnceNoWorkerReadsIt) {
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " workers");
        Fresh();
        C("编辑框1").SetText(PicturesFolder());
        WritePhoto(Picture("x.png"), 300, 300, kFormatPng);
        WritePhoto(Picture("p.png"), 40, 30, kFormatPng);
        WritePhoto(Picture("p.jpg"), 900, 900, kFormatJpeg);
        for (const char* name : {"x.png", "p.png", "p.jpg"}) AddRow(PicturesFolder(), name);
        Check("选择框_转换格式");
        Select("组合框_新格式", "JPG");
        SetConversionThreads(threads);
        WhenLogged("正在处理:x.png", [this] { RemoveRow(*this, 2); });
        Start();
        EXPECT_EQ((std::vector<std::string>{"正在处理:x.png", "正在处理:p.png", "处理完毕"}),
                  LogLines());
        EXPECT_EQ(std::vector<std::string>{"全部处理完毕"}, RecordedMessageTexts());
        EXPECT_EQ(40, testing_support::PictureSizeOf(Picture("p.jpg")).width)
            << "p.png's output replaced p.jpg";
        std::vector<std::string> files = FilesIn(PicturesFolder());
        std::sort(files.begin(), files.end());
        EXPECT_EQ((std::vector<std::string>{"p.jpg", "p.png", "x.jpg", "x.png"}), files);
    }
}

TEST_F(RunThreadsTest, AClosedWindowLeavesNoTemporaryFileWhateverTheWorkersHad) {
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " workers");
        TearDown();
        SetUp();
        for (int i = 0; i < 8; ++i) {
            const std::string name = "p" + std::to_string(i) + ".png";
            WritePhoto(Picture(name), 400, 300, kFormatPng);
            AddRow(PicturesFolder(), name);
        }
        Check("选择框_转换格式");
        Select("组合框_新格式", "PNG");
        Check("选择框_文字水印");
        SetConversionThreads(threads);
        HWND hwnd = window_->Main().Hwnd();
        WhenLogged("正在处理:p1.png", [hwnd] { PostMessageA(hwnd, WM_CLOSE, 0, 0); });
        Start();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_TRUE(testing_support::Recorder().messageBoxes.empty());
        EXPECT_EQ(std::vector<std::string>{"p0.png"}, FilesIn(OutputFolder()))
            << "the first picture only, and no temporary file";
    }
}

// The listed pictures of the output folder, which no output may take the name of, are read again
// after any change of the rows: added, removed, or their texts set.
TEST_F(RunThreadsTest, ListedPicturesFollowEveryChangeOfTheRows) {
    forms::Control list = C("超级列表框1");
    AddRow(OutputFolder(), "a.png");
    AddRow(PicturesFolder(), "b.png");
    ListedPicturesInFolder listed(list, OutputFolder());
    struct Step {
        const char* name;
        std::function<void()> change;
        bool a, b, c;
    };
    const std::vector<Step> steps = {
        {"as listed", [] {}, true, false, false},
        {"a row added", [&] { AddRow(OutputFolder(), "C.PNG"); }, true, false, true},
        {"a folder changed", [&] { list.SetCellText(1, 1, OutputFolder()); }, true, true, true},
        {"a name changed", [&] { list.SetCellText(0, 0, "z.png"); }, false, true, true},
        {"a row removed by a message", [&] { SendMessageA(list.Hwnd(), LVM_DELETEITEM, 1, 0); },
         false, false, true},
        {"every row removed", [&] { list.DeleteAllRows(); }, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(step.a, listed.Holds("a.png"));
        EXPECT_EQ(step.b, listed.Holds("B.png"));
        EXPECT_EQ(step.c, listed.Holds("c.png"));
    }
}

}  // namespace
