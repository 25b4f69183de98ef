/*
 * Keeps a per-thread chain of open recordings and, inside each, a chain of running timers, both
 * linked through outer_ pointers. A stopping timer books its own time minus the time its nested
 * timers reported, so each millisecond lands in one stage only.
 */
#include "imaging/stage_times.h"

namespace {

thread_local StageRecording* currentRecording = nullptr;

}  // namespace

const char* StageName(Stage stage) {
    static const char* const kNames[kStageCount] = {
        "decode", "orientation", "scale", "watermark", "flatten", "encode", "move",
    };
    const int index = static_cast<int>(stage);
    return index >= 0 && index < kStageCount ? kNames[index] : "?";
}

// Links to the recording already open on this thread, so recordings must close in reverse order of
// opening, as scoped objects do.
StageRecording::StageRecording() : outer_(currentRecording) { currentRecording = this; }

StageRecording::~StageRecording() { currentRecording = outer_; }

StageTimer::StageTimer(Stage stage) : recording_(currentRecording), stage_(stage) {
    if (recording_ == nullptr) return;
    outer_ = recording_->innermost_;
    recording_->innermost_ = this;
    start_ = Clock::now();
}

void StageTimer::Stop() {
    if (recording_ == nullptr) return;
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    // Example: an outer timer running 10 ms around a nested one of 4 ms. The nested one books 4 ms
    // and adds 4 to the outer's nestedMilliseconds_, so the outer books 6.
    recording_->totals_.milliseconds[static_cast<int>(stage_)] += elapsed - nestedMilliseconds_;
    if (outer_ != nullptr) outer_->nestedMilliseconds_ += elapsed;
    recording_->innermost_ = outer_;
    // Cleared so the destructor's Stop after an explicit Stop books nothing twice.
    recording_ = nullptr;
}

void CountRecordedPicture() {
    if (currentRecording != nullptr) ++currentRecording->totals_.pictures;
}

void StageRecording::Add(const StageTotals& totals) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        totals_.milliseconds[stage] += totals.milliseconds[stage];
    }
    totals_.pictures += totals.pictures;
}

StageRecording* CurrentStageRecording() { return currentRecording; }
