#include "convert/convert_pictures.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/path_rules.h"
#include "convert/watermark_text_style.h"
#include "convert/conversion_settings.h"
#include "convert/picture_files.h"
#include "convert/picture_job.h"
#include "convert/row_walk.h"
#include "convert/run_messages.h"
#include "convert/run_output_names.h"
#include "convert/run_recipe.h"
#include "convert/run_rules.h"
#include "convert/run_state.h"
#include "convert/run_workers.h"
#include "imaging/image_format.h"

namespace {

std::string FailureLine(PictureOutcome outcome, const std::string& fileName) {
    switch (outcome) {
        case PictureOutcome::kSkippedSource:
            return SkippedSourceLine(fileName);
        case PictureOutcome::kLoadFailed:
            return LoadFailedLine(fileName);
        default:
            return SaveFailedLine(fileName);
    }
}

// The picture list's rows as the run's walk sees them.
class ListViewRows : public KeyedRows {
  public:
    explicit ListViewRows(forms::Control list) : list_(list) {}
    int Count() const override { return list_.RowCount(); }
    Key KeyAt(int row) const override { return list_.RowKey(row); }
    int RowWithKey(Key key) const override { return list_.RowWithKey(key); }

  private:
    forms::Control list_;
};

// A batch run over the rows of the picture list.
//
// The window's thread keeps the course of the run as one thread would: it takes the rows in list
// order through the walk, and for each picture in turn it logs its line, decides its output name,
// lets messages run, then puts the picture in place or logs why not. The work itself (loading,
// scaling, watermarking, encoding) is done ahead by the worker threads: the rows that follow the
// picture at hand are handed to them as the list stands, each encoded into a temporary file
// beside its output. When a picture's turn comes, the walk decides again which row is next; work
// done for a row that is not (it was removed meanwhile) is thrown away. So what is written, under
// which names, and the lines logged depend on the list and the files alone, never on how fast the
// threads were. Between turns, and while it waits for a picture, the thread handles the window's
// messages.
//
// Two files are kept apart from the work ahead, as one thread would keep them: the file a
// picture's output names is not handed to a worker to be read until that picture is in place, and
// no picture is put in place while a worker still reads the file it replaces.
class PictureRun {
  public:
    PictureRun(forms::Window& window, const ConversionSettings& settings,
               const WatermarkTextStyle& style)
        : window_(window),
          settings_(settings),
          list_(window["超级列表框1"]),
          log_(window["列表框1"]),
          rows_(list_),
          names_(list_, settings.outputFolder),
          recipe_(RecipeForRun(settings, style)),
          workers_(ConversionThreads()),
          mostAhead_(2 * ConversionThreads()) {}

    // Left early (an exception), the workers end with the object; nothing they made is left.
    ~PictureRun() {
        for (Ahead& picture : ahead_) {
            if (picture.finished) DiscardEncoded(picture.encoded);
        }
    }
    PictureRun(const PictureRun&) = delete;
    PictureRun& operator=(const PictureRun&) = delete;

    ConversionOutcome Run() {
        while (const std::optional<int> row = walk_.Next(rows_)) {
            if (!TakeTurn(*row)) {
                outcome_.stopped = true;
                break;
            }
        }
        if (!outcome_.stopped) log_.AppendLine(kRunDoneLine);
        Finish();
        return outcome_;
    }

  private:
    // A picture handed to the workers, waiting for its turn.
    struct Ahead {
        ConversionWorkers::JobId id = 0;
        KeyedRows::Key key = 0;
        std::string fileName;
        std::string folder;
        std::uint64_t revision = 0;  // the list's when the texts were read
        bool finished = false;
        EncodedPicture encoded;
    };

    // One picture's turn. False when the run is to stop: the window was closed, or the program
    // asked to end.
    bool TakeTurn(int row) {
        Ahead& head = HeadFor(row, rows_.KeyAt(row));
        const std::string fileName = head.fileName;
        const std::string sourcePath = head.folder + fileName;
        log_.AppendLine(WorkingLine(fileName));
        const std::string wanted = OutputFileName(fileName, settings_.newExtension);
        const bool wantedNamesSource =
            NamesTheSourceFile(sourcePath, settings_.outputFolder + wanted);
        const HandedOutput output = names_.HandOut(wantedNamesSource, wanted);
        if (output.renamed) log_.AppendLine(SavedAsLine(output.name));
        const std::string outputPath = settings_.outputFolder + output.name;
        if (output.held) pendingOutput_ = FullPath(outputPath);
        HandOutAhead();
        if (!KeepWindowAlive()) return false;
        PictureOutcome outcome = PictureOutcome::kSkippedSource;
        if (wantedNamesSource) {
            Drop(head);
        } else {
            if (!WaitForHead()) return false;
            if (output.renamed && NamesTheSourceFile(sourcePath, outputPath)) {
                DiscardEncoded(head.encoded);
            } else {
                if (!WaitUntil([this] { return !AWorkerReads(pendingOutput_); })) return false;
                outcome = PutInPlace(head.encoded, outputPath).outcome;
            }
        }
        pendingOutput_.clear();
        ahead_.pop_front();
        if (outcome != PictureOutcome::kWritten) {
            names_.GiveBack(output);
            ++outcome_.picturesNotWritten;
            outcome_.namesNotWritten.push_back(fileName);
            log_.AppendLine(FailureLine(outcome, fileName));
        }
        return true;
    }

    // The picture of the row whose turn it is, at the front of the pictures handed out ahead.
    // Those before it belong to rows that went meanwhile: their work is thrown away. A row not
    // handed out yet, or whose texts changed since, is handed out now, before any other, and put
    // at the front.
    Ahead& HeadFor(int row, KeyedRows::Key key) {
        const auto found = std::find_if(ahead_.begin(), ahead_.end(),
                                        [key](const Ahead& a) { return a.key == key; });
        const std::size_t before = static_cast<std::size_t>(found - ahead_.begin());
        for (std::size_t i = 0; i < before; ++i) DropFront();
        if (!ahead_.empty() && ahead_.front().key == key &&
            list_.RowsRevision() != ahead_.front().revision) {
            Ahead& head = ahead_.front();
            if (list_.CellText(row, 0) != head.fileName || list_.CellText(row, 1) != head.folder) {
                DropFront();
            } else {
                head.revision = list_.RowsRevision();
            }
        }
        if (ahead_.empty() || ahead_.front().key != key) HandOut(row, key, /*first=*/true);
        return ahead_.front();
    }

    // Hands the rows after the last picture handed out to the workers, as the list stands, until
    // enough are ahead to keep every worker busy.
    void HandOutAhead() {
        while (!ahead_.empty() && ahead_.size() < mostAhead_) {
            const int last = rows_.RowWithKey(ahead_.back().key);
            if (last < 0) return;  // its row went: the next turn sorts the pictures ahead out
            std::optional<int> next;
            for (int row = last + 1; row < rows_.Count() && !next; ++row) {
                const KeyedRows::Key key = rows_.KeyAt(row);
                if (key != 0 && !walk_.HandedOut(key) && !IsAhead(key)) next = row;
            }
            if (!next) return;
            // A picture that would read the file the picture at hand is about to write waits
            // until that file is in place.
            const std::string source =
                FullPath(list_.CellText(*next, 1) + list_.CellText(*next, 0));
            if (!pendingOutput_.empty() && IsSameFilePath(source, pendingOutput_)) return;
            HandOut(*next, rows_.KeyAt(*next), /*first=*/false);
        }
    }

    bool IsAhead(KeyedRows::Key key) const {
        return std::any_of(ahead_.begin(), ahead_.end(),
                           [key](const Ahead& a) { return a.key == key; });
    }

    void HandOut(int row, KeyedRows::Key key, bool first) {
        Ahead picture;
        picture.id = ++lastJob_;
        picture.key = key;
        picture.revision = list_.RowsRevision();
        picture.fileName = list_.CellText(row, 0);
        picture.folder = list_.CellText(row, 1);
        Submit(picture, JobFor(picture), first);
        if (first) {
            ahead_.push_front(std::move(picture));
        } else {
            ahead_.push_back(std::move(picture));
        }
    }

    void Submit(const Ahead& picture, PictureJob job, bool first) {
        reading_[picture.id] = FullPath(job.sourcePath);
        if (first) {
            workers_.SubmitFirst(picture.id, std::move(job));
        } else {
            workers_.Submit(picture.id, std::move(job));
        }
    }

    // Whether a job handed to the workers and not finished reads the file at the full path.
    bool AWorkerReads(const std::string& fullPath) const {
        return std::any_of(reading_.begin(), reading_.end(), [&fullPath](const auto& job) {
            return IsSameFilePath(job.second, fullPath);
        });
    }

    PictureJob JobFor(const Ahead& picture) const {
        PictureJob job;
        job.sourcePath = picture.folder + picture.fileName;
        job.outputPath =
            settings_.outputFolder + OutputFileName(picture.fileName, settings_.newExtension);
        // A numbered name keeps the extension, so the format is known before the name is.
        job.formatCode = FormatCodeForPath(job.outputPath);
        job.recipe = recipe_;
        return job;
    }

    // Waits until the workers have finished the picture at hand. A worker that found the wanted
    // output to be the source file did no work; when this thread, asking at the picture's turn,
    // finds otherwise (the files changed meanwhile), the picture is converted now without that
    // check. False when the run is to stop.
    bool WaitForHead() {
        Ahead& head = ahead_.front();
        for (;;) {
            if (!WaitUntil([&head] { return head.finished; })) return false;
            if (head.encoded.outcome != PictureOutcome::kSkippedSource) return true;
            head.finished = false;
            head.id = ++lastJob_;
            PictureJob job = JobFor(head);
            job.checkSource = false;
            Submit(head, std::move(job), /*first=*/true);
        }
    }

    // Handles messages and files what the workers finish until `done` holds. False when the run
    // is to stop.
    template <typename Condition>
    bool WaitUntil(Condition done) {
        TakeFinished();
        while (!done()) {
            forms::WaitForHandleOrMessage(workers_.Signal());
            if (!KeepWindowAlive()) return false;
            TakeFinished();
        }
        return true;
    }

    // Files what the workers finished with the pictures ahead; the work of pictures dropped
    // meanwhile is thrown away.
    void TakeFinished() {
        for (ConversionWorkers::Finished& finished : workers_.TakeFinished()) {
            reading_.erase(finished.id);
            const auto picture = std::find_if(
                ahead_.begin(), ahead_.end(),
                [&finished](const Ahead& a) { return !a.finished && a.id == finished.id; });
            if (picture == ahead_.end()) {
                DiscardEncoded(finished.encoded);
                continue;
            }
            picture->finished = true;
            picture->encoded = std::move(finished.encoded);
        }
    }

    void DropFront() {
        Drop(ahead_.front());
        ahead_.pop_front();
    }

    // The picture will not be put in place: its job is withdrawn, or its work thrown away when
    // it comes.
    void Drop(Ahead& picture) {
        if (picture.finished) {
            DiscardEncoded(picture.encoded);
        } else if (workers_.Withdraw(picture.id)) {
            reading_.erase(picture.id);
        }
        picture.finished = true;
        picture.encoded = EncodedPicture();
    }

    // Lets the window's messages run. False when the window went, a close was asked for, or
    // the program is to end.
    bool KeepWindowAlive() {
        if (!forms::ProcessPendingMessages()) {
            quitAsked_ = true;
            return false;
        }
        return window_.Exists() && !CloseRequestedDuringRun();
    }

    // The run is over: the workers give up what they still have, and end. Messages keep being
    // handled until they have (unless the program is ending); no picture of theirs stays behind.
    void Finish() {
        for (Ahead& picture : ahead_) Drop(picture);
        ahead_.clear();
        workers_.Abandon();
        while (!workers_.Ended()) {
            if (quitAsked_) {
                WaitForSingleObject(workers_.Signal(), INFINITE);
            } else {
                forms::WaitForHandleOrMessage(workers_.Signal());
                quitAsked_ = !forms::ProcessPendingMessages();
            }
        }
        workers_.Join();
        TakeFinished();
    }

    forms::Window& window_;
    const ConversionSettings& settings_;
    forms::Control list_;
    forms::Control log_;
    ListViewRows rows_;
    RowWalk walk_;
    RunOutputNames names_;
    std::shared_ptr<const ConversionRecipe> recipe_;
    ConversionWorkers workers_;
    std::size_t mostAhead_;
    std::deque<Ahead> ahead_;
    // The full path of the source of each job the workers have and have not finished.
    std::unordered_map<ConversionWorkers::JobId, std::string> reading_;
    // The full path of the output of the picture at hand, from its name's hand-out until it is
    // put in place or not.
    std::string pendingOutput_;
    ConversionWorkers::JobId lastJob_ = 0;
    bool quitAsked_ = false;
    ConversionOutcome outcome_;
};

}  // namespace

ConversionOutcome ConvertPictures(forms::Window& window, const ConversionSettings& settings,
                                  const WatermarkTextStyle& style) {
    // A copy: messages handled during the run cannot change the options of the pictures to come.
    const ConversionSettings copied = settings;
    PictureRun run(window, copied, style);
    return run.Run();
}
