// How long the main window takes to answer while a batch run is under way.
//
//   window_answer <pictures folder> <output folder> [close-after]
//
// The real main window runs in this process, with its settings file in <output folder>\program\:
// PNG at 50%, with a text watermark that has a glow and a shadow. Every .jpg of the pictures
// folder is listed through the add button, and the start button runs the batch. Meanwhile a
// second process (this program again, started as `window_answer probe <window> <event>`) sends
// the window WM_NULL with SendMessageTimeout every 20 ms, as another program would, and measures
// how long each answer takes. At the end it prints one line:
//   answers=<n> longest_ms=<ms> p99_ms=<ms> median_ms=<ms> over_100ms=<n> run_s=<s> written=<n>
// Ends with 1 when the run did not end with its completion message.
//
// With close-after N, the window is asked to close (WM_CLOSE, as Alt+F4 or the taskbar does) as
// soon as N pictures are written, while the run goes on; the line then ends with
//   close_ms=<ms from the request until the window is gone> temporary_files=<n left>
// and the program ends with 1 unless the window went without any message box and left no
// temporary file.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "base/path_rules.h"
#include "app/program_state.h"
#include "app/shell_folders.h"
#include "forms/runtime/form.h"
#include "forms/runtime/modal.h"
#include "base/kernel_handle.h"

namespace {

constexpr DWORD kProbePeriodMs = 20;
constexpr UINT kAnswerTimeoutMs = 30000;

double Milliseconds(LONGLONG ticks) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency);
}

LONGLONG Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

// The probing process: asks the window until the stop event is set, then prints what it saw.
int Probe(HWND window, const std::string& stopEventName) {
    const KernelHandle stop(OpenEventA(SYNCHRONIZE, FALSE, stopEventName.c_str()));
    if (!stop) return 2;
    std::vector<double> answers;
    int unanswered = 0;
    while (WaitForSingleObject(stop.get(), kProbePeriodMs) == WAIT_TIMEOUT) {
        DWORD_PTR result = 0;
        const LONGLONG start = Now();
        const LRESULT answered =
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result);
        const double taken = Milliseconds(Now() - start);
        if (answered == 0) {
            if (!IsWindow(window)) break;
            ++unanswered;
        }
        answers.push_back(taken);
    }
    std::sort(answers.begin(), answers.end());
    auto at = [&](double share) {
        if (answers.empty()) return 0.0;
        const std::size_t index = static_cast<std::size_t>(share * (answers.size() - 1));
        return answers[index];
    };
    const long over100 =
        std::count_if(answers.begin(), answers.end(), [](double ms) { return ms > 100.0; });
    std::printf(
        "answers=%zu longest_ms=%.1f p99_ms=%.1f median_ms=%.1f over_100ms=%ld "
        "unanswered=%d",
        answers.size(), answers.empty() ? 0.0 : answers.back(), at(0.99), at(0.5), over100,
        unanswered);
    std::fflush(stdout);
    return 0;
}

// Answers every dialog at once: the open-file dialog with the pictures, message boxes with OK
// (remembering their texts), everything else as cancelled.
class AnsweringSeam : public forms::ModalSeam {
  public:
    explicit AnsweringSeam(std::vector<std::string> pictures) : pictures_(std::move(pictures)) {}

    int ShowMessageBox(HWND, const std::string& text, const std::string&, UINT) override {
        messages.push_back(text);
        return IDOK;
    }
    std::vector<std::string> ChooseFilesToOpen(const forms::OpenFileRequest&) override {
        return pictures_;
    }
    std::optional<COLORREF> ChooseColour(HWND, COLORREF) override { return std::nullopt; }
    std::optional<std::string> BrowseForFolder(const forms::FolderRequest&) override {
        return std::nullopt;
    }
    bool StartProcess(const std::string&) override { return false; }

    std::vector<std::string> messages;

  private:
    std::vector<std::string> pictures_;
};

std::vector<std::string> PicturesIn(const std::string& folder) {
    std::vector<std::string> paths;
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA((folder + "*.jpg").c_str(), &found));
    if (!search) return paths;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            paths.push_back(folder + found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The options of the measured run: PNG at 50%, a text watermark with glow and shadow.
void WriteSettings(const std::string& settingsPath) {
    const char* const job[][2] = {
        {"转换格式", "真"},   {"新格式", "PNG"},  {"改变尺寸", "真"},
        {"按尺寸", "假"},     {"按百分比", "真"}, {"百分比", "50"},
        {"文字水印", "真"},   {"图片水印", "假"}, {"文字内容", "Yuque Pictures 2024"},
        {"水印位置", "右下"}, {"水印透明", "90"},
    };
    for (const auto& pair : job)
        WritePrivateProfileStringA("转换设置", pair[0], pair[1], settingsPath.c_str());
    const char* const font[][2] = {
        {"字体大小", "40"}, {"字体字型", "2"}, {"文字颜色", "16777215"}, {"光晕字", "真"},
        {"光晕颜色", "0"},  {"阴影字", "真"},  {"阴影颜色", "4210752"},
    };
    for (const auto& pair : font)
        WritePrivateProfileStringA("字体设置", pair[0], pair[1], settingsPath.c_str());
}

// Starts the probing process on the window; it runs until `stop` is set.
KernelHandle StartProbe(HWND window, const std::string& stopEventName) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" probe " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(window)) + " " +
                          stopEventName;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return {};
    }
    const KernelHandle thread(process.hThread);
    return KernelHandle(process.hProcess);
}

int CountFiles(const std::string& pattern) {
    int count = 0;
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA(pattern.c_str(), &found));
    if (!search) return 0;
    do ++count;
    while (FindNextFileA(search.get(), &found));
    return count;
}

// Asks the window to close once `count` pictures are in the output folder, unless the run ends
// first; the time of the request goes into `askedAt`.
class CloseAfter {
  public:
    CloseAfter(HWND window, const std::string& outputFolder, int count)
        : watcher_([this, window, outputFolder, count] {
              while (!done_.load()) {
                  if (CountFiles(outputFolder + "*.png") >= count) {
                      askedAt_.store(Now());
                      PostMessageA(window, WM_CLOSE, 0, 0);
                      return;
                  }
                  Sleep(5);
              }
          }) {}
    ~CloseAfter() {
        done_.store(true);
        watcher_.join();
    }
    CloseAfter(const CloseAfter&) = delete;
    CloseAfter& operator=(const CloseAfter&) = delete;

    LONGLONG AskedAt() const { return askedAt_.load(); }

  private:
    std::atomic<bool> done_{false};
    std::atomic<LONGLONG> askedAt_{0};
    std::thread watcher_;
};

int Host(std::string picturesFolder, std::string outputFolder, int closeAfter) {
    WithTrailingBackslash(picturesFolder);
    WithTrailingBackslash(outputFolder);
    const std::vector<std::string> pictures = PicturesIn(picturesFolder);
    if (pictures.empty()) {
        std::fprintf(stderr, "no .jpg pictures in %s\n", picturesFolder.c_str());
        return 2;
    }
    const std::string programFolder = outputFolder + "program\\";
    CreateDirectoryA(outputFolder.c_str(), nullptr);
    CreateDirectoryA(programFolder.c_str(), nullptr);
    DeleteFileA((programFolder + kSettingsFileName).c_str());
    WriteSettings(programFolder + kSettingsFileName);

    if (!forms::InitRuntime(GetModuleHandleA(nullptr))) return 3;
    ConstructProgramObjects();
    forms::AtExit(CleanUpAtEndOfRun);
    OverrideProgramDirectoryForTests(programFolder);
    AnsweringSeam seam(pictures);
    forms::SetModalSeam(&seam);

    int result = 0;
    {
        MainWindow main;
        if (!main.Create(/*quitOnDestroy=*/false)) return 4;
        forms::ProcessPendingMessages();
        forms::Window& form = main.Form();
        SendMessageA(form["按钮_添加图片"].Hwnd(), BM_CLICK, 0, 0);
        form["编辑框1"].SetText(outputFolder);
        forms::ProcessPendingMessages();

        const std::string stopName =
            "tuconv-window-answer-" + std::to_string(GetCurrentProcessId());
        const KernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, stopName.c_str()));
        const KernelHandle probe = StartProbe(form.Hwnd(), stopName);
        if (!stop || !probe) return 6;
        const HWND hwnd = form.Hwnd();
        std::optional<CloseAfter> closer;
        if (closeAfter > 0) closer.emplace(hwnd, outputFolder, closeAfter);
        const LONGLONG start = Now();
        SendMessageA(form["按钮_开始转换"].Hwnd(), BM_CLICK, 0, 0);
        const LONGLONG end = Now();
        const double runSeconds = Milliseconds(end - start) / 1000.0;
        const LONGLONG closeAskedAt = closer ? closer->AskedAt() : 0;
        closer.reset();
        SetEvent(stop.get());
        // The probe may be waiting on an answer: messages keep running until it has ended.
        const HANDLE probeProcess = probe.get();
        while (MsgWaitForMultipleObjects(1, &probeProcess, FALSE, INFINITE, QS_ALLINPUT) !=
               WAIT_OBJECT_0)
            forms::ProcessPendingMessages();
        const int written = CountFiles(outputFolder + "*.png");
        std::printf(" run_s=%.1f written=%d", runSeconds, written);
        if (closeAskedAt != 0) {
            const int temporary = CountFiles(outputFolder + "*.tmp");
            std::printf(" close_ms=%.1f temporary_files=%d", Milliseconds(end - closeAskedAt),
                        temporary);
            if (IsWindow(hwnd) || !seam.messages.empty() || temporary != 0) {
                std::fprintf(stderr, "\nthe close left the window, a message box or a file\n");
                result = 1;
            }
        } else if (seam.messages.empty() || seam.messages.back().rfind("全部处理完毕", 0) != 0) {
            std::fprintf(stderr, "\nthe run did not end with its completion message\n");
            result = 1;
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    forms::SetModalSeam(nullptr);
    forms::ShutdownRuntime();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "probe") {
        return Probe(reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 10)), argv[3]);
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: window_answer <pictures folder> <output folder> [close-after]\n");
        return 2;
    }
    return Host(argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 0);
}
