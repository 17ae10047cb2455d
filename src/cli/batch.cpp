// SPDX-License-Identifier: Apache-2.0
#include "cli/batch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane::cli {

namespace {

// A file's output is handed over in pieces of about this size...
constexpr size_t kSpill = 64 * 1024;
// ...and a file waiting for its turn keeps at most this much of it.
constexpr size_t kQueueLimit = 256 * 1024;
// Files in flight a job: enough that one slow file does not stop the others,
// and that finished files can wait to be written in batches.
constexpr uint64_t kWindowPerJob = 16;
// Names a job takes at once, when the source has them ready.
constexpr uint64_t kClaim = 8;
// How often the progress line may redraw while the next file is awaited.
constexpr auto kTick = std::chrono::milliseconds(100);

void RunOneAtATime(NameSource& source, const InspectItem& inspect, OrderedWriter& writer, const ItemDone& done) {
    FileOutput out([&](Chunk&& chunk) { writer.Write(chunk); }, kSpill);
    while (auto item = source.Next()) {
        const auto record = inspect(*item, out);
        writer.Write(out.Take());
        writer.EndFile();
        done(record);
        writer.Tick();
    }
}

// Jobs inspect files side by side; whichever thread finds output ready at
// the head takes the one right to write and writes it, so that no thread of
// its own has to be woken for every few small files.
class ParallelRun {
public:
    ParallelRun(NameSource& source, int jobs, const InspectItem& inspect, OrderedWriter& writer, const ItemDone& done)
        : source_(source), inspect_(inspect), writer_(writer), done_(done),
          window_(kWindowPerJob * static_cast<uint64_t>(jobs)) {}

    void Run(int jobs) {
        {
            std::vector<std::jthread> workers;
            for (int i = 0; i < jobs; ++i) workers.emplace_back([this] { Work(); });
            AwaitTheEnd();
        }
        writer_.Tick();
    }

private:
    struct Slot {
        std::deque<Chunk> chunks;
        size_t bytes = 0;
        bool done = false;
        std::optional<FileRecord> record;
    };

    // A file inspected whole, not yet handed over.
    struct Finished {
        uint64_t index;
        Chunk chunk;
        std::optional<FileRecord> record;
    };

    // Takes names a few at a time until the source has no more, inspects
    // them in order and hands each few over at once: one lock for several
    // small files.
    void Work() {
        std::vector<NameSource::Item> items;
        std::vector<Finished> finished;
        uint64_t index = 0;
        FileOutput out([&](Chunk&& chunk) { Stream(index, std::move(chunk), finished); }, kSpill);
        // Ends when the source is exhausted.
        for (uint64_t first = 0; Claim(items, first);) {
            for (size_t k = 0; k < items.size(); ++k) {
                index = first + k;
                auto record = inspect_(items[k], out);
                finished.push_back({index, out.Take(), std::move(record)});
            }
            HandFinished(finished);
        }
    }

    // Takes up to kClaim names, numbered from `first`, as many as the window
    // has room for and as the source gives without waiting (the first may
    // wait, for a list on a pipe); false when there are no more.
    bool Claim(std::vector<NameSource::Item>& items, uint64_t& first) {
        items.clear();
        std::lock_guard sourceLock(sourceMutex_);
        uint64_t room = 0;
        {
            std::unique_lock lock(mutex_);
            workerTurn_.wait(lock, [&] { return exhausted_ || next_ - head_ < window_; });
            if (exhausted_) return false;
            room = std::min(kClaim, window_ - (next_ - head_));
        }
        bool more = true;
        // Ends at `room` names, at the end of the source, or where the next would wait.
        while (items.size() < room && (items.empty() || source_.ReadyNow())) {
            auto item = source_.Next();
            if (!item) {
                more = false;
                break;
            }
            items.push_back(std::move(*item));
        }
        std::lock_guard lock(mutex_);
        first = next_;
        next_ += items.size();
        slots_.resize(slots_.size() + items.size());
        if (!more) {
            exhausted_ = true;
            workerTurn_.notify_all();
            if (head_ == next_) theEnd_.notify_all();
        }
        return !items.empty();
    }

    // Hands over the files this job has finished, in one go, and writes
    // what is ready when no one else is writing.
    void HandFinished(std::vector<Finished>& finished) {
        if (finished.empty()) return;
        std::unique_lock lock(mutex_);
        for (Finished& file : finished) {
            Slot& slot = slots_[file.index - head_];
            slot.bytes += file.chunk.bytes.size();
            if (!file.chunk.empty()) slot.chunks.push_back(std::move(file.chunk));
            slot.done = true;
            slot.record = std::move(file.record);
        }
        finished.clear();
        while (ready_ < slots_.size() && slots_[ready_].done) ++ready_;
        WriteWhatIsReady(lock);
    }

    // Gives a piece of file `index`'s output while it is still being
    // inspected; the files finished before it go first, since they may have
    // to be written before this one can be. A file that is not at the head
    // waits while it holds too much.
    void Stream(uint64_t index, Chunk&& chunk, std::vector<Finished>& finished) {
        HandFinished(finished);
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[index - head_];
        slot.bytes += chunk.bytes.size();
        if (!chunk.empty()) slot.chunks.push_back(std::move(chunk));
        if (index == head_) WriteWhatIsReady(lock);
        // Ends when the piece is written or small enough to wait in memory.
        while (slots_[index - head_].bytes > kQueueLimit) {
            if (index == head_ && !writing_)
                WriteWhatIsReady(lock);
            else
                drained_.wait(lock);
        }
    }

    // Writes, under the one right to write, every finished file from the head
    // on and what the head has so far, until nothing more is ready; does
    // nothing when another thread holds that right, since it writes all that
    // is ready before giving it up. `lock` holds `mutex_` and is held again
    // on return.
    void WriteWhatIsReady(std::unique_lock<std::mutex>& lock, bool tick = false) {
        if (writing_) return;
        writing_ = true;
        std::vector<Slot> finished;
        std::deque<Chunk> partial;
        // Ends when a turn finds nothing to write; each turn takes what the
        // head has, so the head only moves forward.
        for (;;) {
            for (; ready_ > 0; --ready_, ++head_) {
                finished.push_back(std::move(slots_.front()));
                slots_.pop_front();
            }
            if (!slots_.empty() && !slots_.front().chunks.empty()) {
                partial = std::move(slots_.front().chunks);
                slots_.front().chunks.clear();
                slots_.front().bytes = 0;
            }
            if (finished.empty() && partial.empty() && !tick) break;
            if (!finished.empty()) workerTurn_.notify_all();
            lock.unlock();
            for (Slot& file : finished) {
                for (const auto& chunk : file.chunks) writer_.Write(chunk);
                writer_.EndFile();
                done_(file.record);
            }
            for (const auto& chunk : partial) writer_.Write(chunk);
            writer_.Tick();
            finished.clear();
            partial.clear();
            tick = false;
            lock.lock();
        }
        writing_ = false;
        drained_.notify_all();
        if (exhausted_ && head_ == next_) theEnd_.notify_all();
    }

    // Waits until every file is written, redrawing the progress line while
    // files take long.
    void AwaitTheEnd() {
        std::unique_lock lock(mutex_);
        // Ends when the source is exhausted and every file it gave is written.
        while (!(exhausted_ && head_ == next_)) {
            if (theEnd_.wait_for(lock, kTick) == std::cv_status::timeout) WriteWhatIsReady(lock, true);
        }
    }

    NameSource& source_;
    const InspectItem& inspect_;
    OrderedWriter& writer_;
    const ItemDone& done_;
    const uint64_t window_;

    std::mutex sourceMutex_;  // held while names are taken and numbered
    std::mutex mutex_;        // guards all below
    std::condition_variable workerTurn_, drained_, theEnd_;
    std::deque<Slot> slots_;  // files head_ .. next_ - 1
    uint64_t head_ = 0;       // the first file not fully written
    uint64_t next_ = 0;       // the index the next name takes
    size_t ready_ = 0;        // files from the head on that are finished, none missing between
    bool writing_ = false;    // a thread holds the right to write
    bool exhausted_ = false;
};

}  // namespace

void RunBatch(NameSource& source, int jobs, const InspectItem& inspect, OrderedWriter& writer, const ItemDone& done) {
    if (jobs <= 1) {
        RunOneAtATime(source, inspect, writer, done);
        return;
    }
    ParallelRun(source, jobs, inspect, writer, done).Run(jobs);
}

}  // namespace quorvane::cli
