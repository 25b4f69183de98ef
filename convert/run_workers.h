// The worker threads of a batch run. Each converts the pictures handed to it with a
// PictureConverter of its own, made on its own thread (its canvas, GDI+ font and brush, copy of
// the watermark picture), up to an encoded file beside the picture's output; putting that file in
// place is the run's own step, taken on the window's thread in list order. The window's thread
// hands jobs out and collects what is finished; it is woken through Signal().
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/kernel_handle.h"
#include "convert/picture_job.h"
#include "imaging/stage_times.h"

// How many worker threads a run uses: one per processor of the machine (at least one), unless
// set. SetConversionThreads(0) goes back to one per processor; tests and the benchmark set a
// count of their own.
int ConversionThreads();
void SetConversionThreads(int count);

class ConversionWorkers {
  public:
    using JobId = std::uint64_t;
    struct Finished {
        JobId id = 0;
        EncodedPicture encoded;
    };

    // Starts `count` threads (at least one). Stage times they record go to the recording open on
    // the calling thread, if any, when they are joined.
    explicit ConversionWorkers(int count);
    // Abandons whatever is left and waits for the threads (without handling messages).
    ~ConversionWorkers();
    ConversionWorkers(const ConversionWorkers&) = delete;
    ConversionWorkers& operator=(const ConversionWorkers&) = delete;

    // Queues a job after those waiting, or before them.
    void Submit(JobId id, PictureJob job);
    void SubmitFirst(JobId id, PictureJob job);
    // Drops a job no thread has taken yet: true when it was dropped, and then nothing will be
    // reported for it. False when a thread has it (its result will come) or it came already.
    bool Withdraw(JobId id);
    // What the threads finished since the last call, in the order they finished.
    std::vector<Finished> TakeFinished();
    // An event set whenever a job is finished or a thread ends.
    HANDLE Signal() const { return signal_.get(); }

    // Drops every waiting job and has the threads give up the pictures at hand at their next
    // step (their temporary files removed) and end.
    void Abandon();
    // True once every thread has ended; everything they finished can then be taken.
    bool Ended();
    // Waits for the threads, which must have been told to end; adds their stage times to the
    // recording open when they started. Called on the thread that made the workers.
    void Join();

  private:
    struct Queued {
        JobId id;
        PictureJob job;
    };
    void Work();

    KernelHandle signal_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    std::vector<Finished> finished_;
    std::atomic<bool> abandon_{false};
    int ended_ = 0;
    std::vector<StageTotals> stageTotals_;
    StageRecording* recording_ = nullptr;
    std::vector<std::thread> threads_;
};
