// How long each stage of a picture's conversion takes, for the benchmark. A recording opened on a
// thread sums the stages of every picture converted on that thread while it is open; with none
// open (the program itself never opens one) a stage timer only reads one thread-local pointer.
// No windows here, and no program-wide state: each thread has its own recording, so pictures
// converted on several threads at once are timed each on its own.
//
// Timers nest: a stage timed inside another (the encoder inside the save into place) is counted
// in its own stage only, and the outer stage keeps the rest of its time.
#pragma once

#include <array>
#include <chrono>

enum class Stage : int {
    kDecode,
    kOrientation,
    kScale,
    kWatermark,
    kFlatten,
    kEncode,
    kMoveIntoPlace,
};
constexpr int kStageCount = 7;

// The stage's name as the benchmark prints it ("decode", "orientation", ...).
const char* StageName(Stage stage);

// The milliseconds of each stage, summed over the pictures recorded.
struct StageTotals {
    std::array<double, kStageCount> milliseconds{};
    int pictures = 0;
};

class StageTimer;

// Opens a recording on the current thread for its lifetime; an outer one is put back when it
// closes.
class StageRecording {
  public:
    StageRecording();
    ~StageRecording();
    StageRecording(const StageRecording&) = delete;
    StageRecording& operator=(const StageRecording&) = delete;

    const StageTotals& Totals() const { return totals_; }
    // Adds what another thread recorded: a run's workers report to the recording of the thread
    // that started the run. Called on this recording's own thread.
    void Add(const StageTotals& totals);

  private:
    friend class StageTimer;
    friend void CountRecordedPicture();

    StageTotals totals_;
    StageTimer* innermost_ = nullptr;
    StageRecording* outer_ = nullptr;
};

// Times one stage from its construction to Stop or its destruction, into the current thread's
// recording when one is open.
class StageTimer {
  public:
    explicit StageTimer(Stage stage);
    ~StageTimer() { Stop(); }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

    void Stop();

  private:
    using Clock = std::chrono::steady_clock;

    StageRecording* recording_;
    Stage stage_;
    Clock::time_point start_;
    double nestedMilliseconds_ = 0;
    StageTimer* outer_ = nullptr;
};

// Counts one more picture in the current thread's recording, when one is open.
void CountRecordedPicture();

// The recording open on the current thread, or null.
StageRecording* CurrentStageRecording();
