// The output folder made on disk: the typed text normalised, its folders created level by level,
// and the batch run's folder stored with its final backslash.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "convert/conversion_settings.h"
#include "convert/output_folder.h"
#include "base/text.h"
#include "tests/support/main_window_harness.h"

using testing_support::ScratchFolder;

namespace {

// True only when the attribute query succeeds and the directory bit is set, so a missing path or a
// plain file such as the blocking "taken" file counts as not a folder.
bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The scratch folder's path without its final backslash, written with forward slashes.
std::string WithForwardSlashes(const std::string& path) {
    // Every backslash becomes a forward slash, so the typed text tests slash handling while the
    // expected folders are still built from the unchanged scratch.Path().
    return text::ReplaceAll(path, "\\", "/");
}

struct CreatedCase {
    const char* name;
    std::string typedAfterScratch;   // appended to the scratch folder
    std::string folderAfterScratch;  // CreateOutputFolder's folder, after the scratch
    // Each path that must exist as a folder afterwards, listed parent before child.
    std::vector<std::string> createdAfterScratch;
};

TEST(CreateOutputFolder, CreatesEachLevelAndEndsWithoutBackslash) {
    const std::vector<CreatedCase> cases = {
        {"slashes and a doubled one", "照片//输出", "照片\\输出", {"照片", "照片\\输出"}},
        {"blank part skipped", "a\\ \\b", "a\\b", {"a", "a\\b"}},
        {"trailing backslash dropped", "c\\d\\", "c\\d", {"c", "c\\d"}},
        {"leading space of a part kept", " e\\f", " e\\f", {" e", " e\\f"}},
        {"name whose trail byte is a backslash", "淺\\x", "淺\\x", {"淺", "淺\\x"}},
    };
    for (const CreatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        // Two leading spaces and one trailing space wrap the whole text, and the expected folders
        // do not have them. The case " e\\f" shows that the leading space of an inner part is
        // still kept.
        const std::string typed =
            "  " + WithForwardSlashes(scratch.Path()) + c.typedAfterScratch + " ";
        OutputFolderPlan plan = CreateOutputFolder(typed);
        EXPECT_EQ(OutputFolderResult::kReady, plan.result);
        // The expected folder ends without a backslash, for example scratch.Path() + "c\\d" when
        // "c\\d\\" was typed.
        EXPECT_EQ(scratch.Path() + c.folderAfterScratch, plan.folder);
        for (const std::string& created : c.createdAfterScratch) {
            EXPECT_TRUE(IsFolder(scratch.Path() + created)) << created;
        }
    }
}

TEST(CreateOutputFolder, NothingCreatedForAFolderThatFailsItsCheck) {
    ScratchFolder scratch;
    // A relative text names a folder under the current directory: point it at the scratch.
    char previous[MAX_PATH] = {};
    // The current directory is saved here and restored before any EXPECT. The scratch folder is
    // deleted when it goes out of scope, so the process should not be left inside it.
    GetCurrentDirectoryA(MAX_PATH, previous);
    // ASSERT stops the test if the change fails, so the relative text is never resolved against
    // some other directory.
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.Path().c_str()));
    OutputFolderPlan plan = CreateOutputFolder("photos\\sub");
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(OutputFolderResult::kInvalid, plan.result);
    EXPECT_FALSE(IsFolder(scratch.Path() + "photos"));
}

TEST(CreateOutputFolder, AFolderThatCannotBeCreatedIsNotReported) {
    ScratchFolder scratch;
    // A file named "taken" blocks the creation of any folder beneath it.
    testing_support::WriteFileBytes(scratch.File("taken"), "a file, not a folder");
    OutputFolderPlan plan = CreateOutputFolder(scratch.Path() + "taken\\inner");
    // The plan still reports kReady and the folder even though nothing could be created there.
    EXPECT_EQ(OutputFolderResult::kReady, plan.result);
    EXPECT_EQ(scratch.Path() + "taken\\inner", plan.folder);
    EXPECT_FALSE(IsFolder(scratch.Path() + "taken\\inner"));
}

TEST(CreateOutputFolder, LevelsLongerThanTheAnsiCallsTakeAreNotCreated) {
    ScratchFolder scratch;
    std::string typed = scratch.Path();
    std::string lastMade, firstNotMade;
    while (typed.size() <= 300) {
        typed += "长长长长长长长长长长";  // 20 bytes a level
        // MAX_PATH - 12 is 248 bytes. Each level adds 20 bytes plus a backslash, so lastMade is
        // the longest prefix of at most 248 bytes and firstNotMade is the first prefix past it.
        // The loop runs on to about 300 bytes so that levels beyond the limit are also typed.
        if (typed.size() <= MAX_PATH - 12) {
            lastMade = typed;
        } else if (firstNotMade.empty()) {
            firstNotMade = typed;
        }
        typed += "\\";
    }
    OutputFolderPlan plan = CreateOutputFolder(typed);
    EXPECT_EQ(OutputFolderResult::kReady, plan.result);
    EXPECT_TRUE(IsFolder(lastMade)) << lastMade.size() << " bytes";
    EXPECT_FALSE(IsFolder(firstNotMade)) << firstNotMade.size() << " bytes";
}

struct PreparedCase {
    const char* name;
    std::string typed;
    OutputFolderResult result;
    std::string outputFolder;
};

TEST(PrepareOutputFolder, ReturnsTheRunsFolderWithItsFinalBackslash) {
    ScratchFolder scratch;
    using R = OutputFolderResult;
    const std::vector<PreparedCase> cases = {
        {"scratch subfolder", WithForwardSlashes(scratch.Path()) + "/out", R::kReady,
         scratch.Path() + "out\\"},
        {"drive alone", "C:", R::kReady, "C:\\"},
        {"drive-relative", "D:pictures", R::kReady, "D:pictures\\"},
        {"network path: partly normalised text kept", "\\\\server\\share", R::kInvalid,
         "\\server\\share"},
        {"no drive", "photos", R::kInvalid, "photos"},
        {"only spaces", "  　 ", R::kEmpty, ""},
    };
    for (const PreparedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // It is reset in every case so that the check below catches any write by
        // PrepareOutputFolder.
        TheConversionSettings().outputFolder = "left over";
        const OutputFolderPlan prepared = PrepareOutputFolder(c.typed);
        EXPECT_EQ(c.result, prepared.result);
        EXPECT_EQ(c.outputFolder, prepared.folder);
        EXPECT_EQ("left over", TheConversionSettings().outputFolder)
            << "the program's record of the run is the run's to fill";
    }
    // Only the first case names a new folder under the scratch, and it must still be on disk after
    // the loop.
    EXPECT_TRUE(IsFolder(scratch.Path() + "out"));
}

}  // namespace
