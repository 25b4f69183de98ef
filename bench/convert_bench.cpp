// Times the batch run's own conversion (ConvertPictures, in the real main window, kept hidden)
// over every picture of a folder (.jpg, .png, .bmp, .gif, .tiff), for one job, and reports the
// time per picture, the time of each stage of a picture's conversion (summed over the worker
// threads) and the process's peak memory:
//   convert_bench [--threads N] <job> <pictures folder> <output folder> [watermark picture]
//   --threads N: the run's worker threads (default: one per processor, as the program)
//   job 1: resize to 50% and save as PNG
//   job 2: resize to width 1024 and save as JPG, with a text watermark with glow and shadow
//   job 3: keep the size and save as JPG, with a picture watermark
//   job 4: resize to width 320 and save as PNG (the quality command's job)
// One job per process, so that each peak belongs to its job alone.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "base/path_rules.h"
#include "app/shell_folders.h"
#include "convert/watermark_text_style.h"
#include "convert/conversion_settings.h"
#include "convert/convert_pictures.h"
#include "convert/run_workers.h"
#include "forms/runtime/form.h"
#include "imaging/stage_times.h"
#include "base/kernel_handle.h"

namespace {

bool IsPictureName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff"}) {
        if (extension == known) return true;
    }
    return false;
}

std::vector<std::string> PicturesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA((folder + "*").c_str(), &found));
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPictureName(found.cFileName))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// The options of one job, as a run's snapshot would hold them.
bool SetUpJob(int job, const std::string& outputFolder, const std::string& watermarkPicture) {
    ConversionSettings settings;
    settings.outputFolder = outputFolder;
    settings.position = "右下";
    settings.opacity = 229;  // "90"
    switch (job) {
        case 1:
            settings.newExtension = "png";
            settings.byPercent = true;
            settings.scaleFactor = 0.5f;
            break;
        case 2: {
            settings.newExtension = "jpg";
            settings.bySize = true;
            settings.targetWidth = 1024;
            settings.doTextWatermark = true;
            settings.watermarkText = "Yuque Pictures 2024";
            WatermarkTextStyle& style = TheWatermarkTextStyle();
            style.size = 40;
            style.style = kStyleBold;
            style.textColour = 0xFFFFFF;
            style.glow = true;
            style.glowColour = 0x000000;
            style.shadow = true;
            style.shadowColour = 0x404040;
            break;
        }
        case 4:
            settings.newExtension = "png";
            settings.bySize = true;
            settings.targetWidth = 320;
            break;
        case 3:
            if (watermarkPicture.empty()) return false;
            settings.newExtension = "jpg";
            settings.doPictureWatermark = true;
            settings.watermarkText = watermarkPicture;
            break;
        default:
            return false;
    }
    TheConversionSettings() = settings;
    return true;
}

double Megabytes(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// One line: "stages decode=12.3 orientation=0.1 ..." in milliseconds per picture.
void PrintStages(const StageTotals& totals, std::size_t pictures) {
    std::printf("stages");
    for (int stage = 0; stage < kStageCount; ++stage) {
        std::printf(" %s=%.2f", StageName(static_cast<Stage>(stage)),
                    totals.milliseconds[stage] / static_cast<double>(pictures));
    }
    std::printf("\n");
}

int Run(int job, std::string picturesFolder, std::string outputFolder,
        const std::string& watermarkPicture) {
    WithTrailingBackslash(picturesFolder);
    WithTrailingBackslash(outputFolder);
    CreateDirectoryA(outputFolder.c_str(), nullptr);
    const std::vector<std::string> names = PicturesIn(picturesFolder);
    if (names.empty()) {
        std::fprintf(stderr, "no pictures in %s\n", picturesFolder.c_str());
        return 2;
    }
    if (!forms::InitRuntime(GetModuleHandleA(nullptr))) return 3;
    // The window reads its settings from the program directory: give it an empty one.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string settingsFolder = std::string(temp) + "tuconv-bench\\";
    CreateDirectoryA(settingsFolder.c_str(), nullptr);
    OverrideProgramDirectoryForTests(settingsFolder);

    int result = 0;
    {
        MainWindow main;
        if (!main.Create(false)) return 4;
        ShowWindow(main.Hwnd(), SW_HIDE);
        forms::ProcessPendingMessages();
        forms::Control list = main.Form()["超级列表框1"];
        for (const std::string& name : names) {
            const int row = list.InsertRow(list.RowCount(), name, 0);
            list.SetCellText(row, 1, picturesFolder);
        }
        if (!SetUpJob(job, outputFolder, watermarkPicture)) return 5;

        PROCESS_MEMORY_COUNTERS before{}, after{};
        before.cb = after.cb = sizeof before;
        GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        StageRecording stages;
        QueryPerformanceCounter(&start);
        const ConversionOutcome outcome =
            ConvertPictures(main.Form(), TheConversionSettings(), TheWatermarkTextStyle());
        QueryPerformanceCounter(&end);
        GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);

        const double milliseconds =
            1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        std::printf(
            "job=%d threads=%d pictures=%zu not_written=%d ms_per_picture=%.1f "
            "working_set_before_mb=%.1f peak_working_set_mb=%.1f peak_pagefile_mb=%.1f\n",
            job, ConversionThreads(), names.size(), outcome.picturesNotWritten,
            milliseconds / names.size(), Megabytes(before.WorkingSetSize),
            Megabytes(after.PeakWorkingSetSize), Megabytes(after.PeakPagefileUsage));
        PrintStages(stages.Totals(), names.size());
        std::fflush(stdout);
        if (outcome.picturesNotWritten != 0) result = 1;
    }
    forms::ShutdownRuntime();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--threads") {
        SetConversionThreads(std::atoi(args[1].c_str()));
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: convert_bench [--threads N] <job 1|2|3|4> <pictures folder> "
                     "<output folder> [watermark picture]\n");
        return 2;
    }
    return Run(std::atoi(args[0].c_str()), args[1], args[2], args.size() > 3 ? args[3] : "");
}
