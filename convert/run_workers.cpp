/*
 * Runs a fixed pool of threads that share one queue of jobs and one list of results, both guarded
 * by a single mutex. Each thread waits on the condition variable, takes the front job, encodes it
 * outside the lock, appends the result and sets the event. Abandon clears the queue and raises a
 * flag that the encoder also watches. On leaving, each thread stores its stage totals and counts
 * itself in ended_, which Ended compares with the thread count.
 */
#include "convert/run_workers.h"

#include <objbase.h>

#include <algorithm>
#include <optional>

namespace {

// Zero means no count set; SetConversionThreads clamps negatives to zero.
std::atomic<int> threadsSet{0};

int ProcessorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

// A worker thread's COM apartment: the imaging component's codecs may be COM objects, and a
// thread of the program's own has no apartment until it joins one.
class ThreadApartment {
  public:
    // The apartment is left only when joining succeeded, since each successful CoInitializeEx must
    // be paired with one CoUninitialize.
    ThreadApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ThreadApartment() {
        if (joined_) CoUninitialize();
    }
    ThreadApartment(const ThreadApartment&) = delete;
    ThreadApartment& operator=(const ThreadApartment&) = delete;

  private:
    bool joined_;
};

}  // namespace

int ConversionThreads() {
    const int set = threadsSet.load();
    return std::max(1, set > 0 ? set : ProcessorCount());
}

void SetConversionThreads(int count) { threadsSet.store(std::max(0, count)); }

// The event is auto-reset and does not count, so several finishes between two waits wake the
// window's thread once; TakeFinished returns everything gathered meanwhile.
ConversionWorkers::ConversionWorkers(int count)
    : signal_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), recording_(CurrentStageRecording()) {
    // recording_ is captured on the constructing thread before any worker starts, since Work reads
    // it.
    count = std::max(1, count);
    threads_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

ConversionWorkers::~ConversionWorkers() {
    Abandon();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    // Results never taken are passed to DiscardEncoded here, after all threads have stopped adding
    // to the list.
    for (const Finished& finished : finished_) DiscardEncoded(finished.encoded);
}

void ConversionWorkers::Submit(JobId id, PictureJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({id, std::move(job)});
    }
    wake_.notify_one();
}

void ConversionWorkers::SubmitFirst(JobId id, PictureJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_front({id, std::move(job)});
    }
    wake_.notify_one();
}

bool ConversionWorkers::Withdraw(JobId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto queued = std::find_if(queue_.begin(), queue_.end(),
                                     [id](const Queued& waiting) { return waiting.id == id; });
    if (queued == queue_.end()) return false;
    queue_.erase(queued);
    return true;
}

std::vector<ConversionWorkers::Finished> ConversionWorkers::TakeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Finished> taken;
    taken.swap(finished_);
    return taken;
}

void ConversionWorkers::Abandon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is set under the mutex, so a thread between checking the wait predicate and
        // sleeping cannot miss it.
        abandon_.store(true);
        queue_.clear();
    }
    wake_.notify_all();
}

bool ConversionWorkers::Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ == static_cast<int>(threads_.size());
}

void ConversionWorkers::Join() {
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    if (recording_ != nullptr) {
        // Totals are added only after every thread is joined, so the recording is touched on the
        // calling thread alone.
        for (const StageTotals& totals : stageTotals_) recording_->Add(totals);
    }
    stageTotals_.clear();
}

void ConversionWorkers::Work() {
    ThreadApartment apartment;
    std::optional<StageRecording> stages;
    if (recording_ != nullptr) stages.emplace();
    {
        // The converter's GDI+ objects are made and freed on this thread.
        PictureConverter converter;
        for (;;) {
            Queued next;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return abandon_.load() || !queue_.empty(); });
                if (abandon_.load()) break;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            // Encoding runs without the lock, so other threads keep taking jobs; the abandon flag
            // lets the encoder stop midway.
            EncodedPicture encoded = converter.Encode(next.job, &abandon_);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                finished_.push_back({next.id, std::move(encoded)});
            }
            SetEvent(signal_.get());
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The converter's scope has closed by now, so its GDI+ objects are freed before the thread
        // counts itself ended.
        if (stages) stageTotals_.push_back(stages->Totals());
        ++ended_;
    }
    SetEvent(signal_.get());
}
