// The folders the program works in: its own directory, the user's special folders from the
// registry and the system's folders, and the trailing backslash every folder path ends in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/path_rules.h"
#include "app/shell_folders.h"
#include "tests/support/main_window_harness.h"

using testing_support::ShellFolderValueGuard;

namespace {

// Returns the running executable's folder with its final backslash: GetModuleFileNameA gives the
// full path, and the substring keeps everything up to and including the last backslash, so
// C:\t\app.exe becomes C:\t\. A path with no backslash gives npos + 1, which wraps to 0 and so an
// empty string.
std::string ExecutableFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string self = path;
    return self.substr(0, self.find_last_of('\\') + 1);
}

// Appends a backslash only when the text does not already end in one, so a path never gets two; an
// empty string becomes a lone backslash.
std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

TEST(ProgramDirectory, IsTheExecutablesFolderWithOneTrailingBackslash) {
    // Clearing the override makes ProgramDirectory fall back to the real executable's folder,
    // which ExecutableFolder works out independently.
    OverrideProgramDirectoryForTests(std::nullopt);
    EXPECT_EQ(ProgramDirectory(), ExecutableFolder());
    // With false as the second argument, every selector tried is expected to give the program
    // directory, including 1, 9 and 12, which the later tests map to other folders.
    for (int selector : {0, 1, 9, 12, 99}) {
        EXPECT_EQ(SpecialFolderPath(selector, false), ExecutableFolder())
            << "selector " << selector;
    }
}

TEST(ProgramDirectory, AnOverriddenDirectoryGetsItsBackslash) {
    // An override given without a trailing backslash must come back with exactly one added.
    OverrideProgramDirectoryForTests(std::string("C:\\某处"));
    EXPECT_EQ(ProgramDirectory(), "C:\\某处\\");
    EXPECT_EQ(SpecialFolderPath(5, false), "C:\\某处\\");
    // A root that already ends in a backslash must not get a second one.
    OverrideProgramDirectoryForTests(std::string("D:\\"));
    EXPECT_EQ(SpecialFolderPath(0, false), "D:\\") << "a drive's root keeps one backslash";
    // Resetting the override keeps this test's directory out of later tests.
    OverrideProgramDirectoryForTests(std::nullopt);
}

struct ShellFolder {
    int selector;
    const char* valueName;
};

// Each value is written without a trailing backslash, so the expected text also shows that one is
// appended. A fresh guard in each iteration puts the real value back before the next selector is
// tried.
TEST(SpecialFolderPath, EachSelectorReadsItsShellFoldersValue) {
    const ShellFolder folders[] = {{1, "Personal"}, {2, "Favorites"},  {3, "Desktop"},
                                   {4, "Fonts"},    {5, "Start Menu"}, {6, "Programs"},
                                   {7, "Startup"},  {8, "AppData"},    {12, "SendTo"}};
    for (const ShellFolder& folder : folders) {
        SCOPED_TRACE(folder.valueName);
        ShellFolderValueGuard guard(folder.valueName);
        ASSERT_TRUE(guard.Opened());
        std::string value = std::string("C:\\probe\\") + folder.valueName;
        guard.Set(REG_SZ, value);
        EXPECT_EQ(SpecialFolderPath(folder.selector, true), value + "\\");
    }
}

// One case of the Personal value. kind chooses whether the value is deleted, written as REG_SZ or
// REG_EXPAND_SZ text, or written as a REG_DWORD number; stored is used only by the two text kinds.
struct PersonalValue {
    const char* name;
    enum { Absent, Text, Expandable, Number } kind;
    std::string stored;
    std::string expected;  // "<program>" stands for the program directory
};

std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

TEST(SpecialFolderPath, PersonalValueKinds) {
    // The override already ends in a backslash, so the "<program>" placeholder can be swapped for
    // this exact text.
    OverrideProgramDirectoryForTests(std::string("C:\\程序目录\\"));
    const PersonalValue cases[] = {
        {"missing value", PersonalValue::Absent, "", "<program>"},
        {"text without backslash", PersonalValue::Text, "C:\\Docs", "C:\\Docs\\"},
        {"text with backslash", PersonalValue::Text, "C:\\Docs\\", "C:\\Docs\\"},
        {"GBK text", PersonalValue::Text, "C:\\我的文档", "C:\\我的文档\\"},
        // 乗 is the bytes 81 5C: its trail byte is no backslash.
        {"GBK text ending in a 0x5C trail byte", PersonalValue::Text, "C:\\乗", "C:\\乗\\"},
        {"expandable text", PersonalValue::Expandable, "%SystemRoot%\\Docs",
         WindowsFolder() + "\\Docs\\"},
        {"expandable text kept unexpanded when stored as plain text", PersonalValue::Text,
         "%SystemRoot%\\Docs", "%SystemRoot%\\Docs\\"},
        {"a number is no folder", PersonalValue::Number, "", "<program>"},
    };
    for (const PersonalValue& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard is created inside the loop, so each case starts from the user's real value and
        // has it restored before the next case writes its own.
        ShellFolderValueGuard personal("Personal");
        ASSERT_TRUE(personal.Opened());
        switch (c.kind) {
            case PersonalValue::Absent:
                personal.Delete();
                break;
            case PersonalValue::Text:
                personal.Set(REG_SZ, c.stored);
                break;
            case PersonalValue::Expandable:
                personal.Set(REG_EXPAND_SZ, c.stored);
                break;
            case PersonalValue::Number:
                personal.SetNumber(42);
                break;
        }
        std::string expected = c.expected == "<program>" ? "C:\\程序目录\\" : c.expected;
        EXPECT_EQ(SpecialFolderPath(1, true), expected);
    }
    OverrideProgramDirectoryForTests(std::nullopt);
}

TEST(SpecialFolderPath, SystemFolders) {
    // Of the three API results, only GetTempPathA's normally ends in a backslash. WithBackslash
    // brings all three to the single trailing backslash that SpecialFolderPath is expected to
    // give.
    char buffer[MAX_PATH + 1] = {};
    GetSystemDirectoryA(buffer, MAX_PATH);
    EXPECT_EQ(SpecialFolderPath(9, true), WithBackslash(buffer));
    GetWindowsDirectoryA(buffer, MAX_PATH);
    EXPECT_EQ(SpecialFolderPath(10, true), WithBackslash(buffer));
    GetTempPathA(MAX_PATH, buffer);
    EXPECT_EQ(SpecialFolderPath(11, true), WithBackslash(buffer));
}

TEST(SpecialFolderPath, SelectorsOutsideTheTableGiveTheProgramDirectory) {
    OverrideProgramDirectoryForTests(std::string("C:\\程序目录"));
    // 0 and 13 sit just outside the selectors mapped above, and -1 and 1000 lie far from them. All
    // four must give the program directory with its backslash added.
    for (int selector : {0, 13, -1, 1000}) {
        EXPECT_EQ(SpecialFolderPath(selector, true), "C:\\程序目录\\") << "selector " << selector;
    }
    OverrideProgramDirectoryForTests(std::nullopt);
}

struct BackslashCase {
    const char* path;
    const char* expected;
};

TEST(WithTrailingBackslash, AppendsToTheCallersTextAndReturnsACopy) {
    const BackslashCase cases[] = {
        {"", "\\"},
        {"C:", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\a b", "C:\\a b\\"},
        {"C:\\图片\\", "C:\\图片\\"},
        {"C:\\图片", "C:\\图片\\"},
    };
    for (const BackslashCase& c : cases) {
        SCOPED_TRACE(c.path);
        // A named variable is passed so the test can see that WithTrailingBackslash changes its
        // argument in place as well as returning the result.
        std::string path = c.path;
        std::string result = WithTrailingBackslash(path);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(path, c.expected) << "the caller's variable";
        // Changing the result afterwards must leave the caller's variable alone, which shows the
        // two strings are separate.
        result += "x";
        EXPECT_EQ(path, c.expected) << "the result is a copy";
    }
}

}  // namespace
