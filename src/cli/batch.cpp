// SPDX-License-Identifier: Apache-2.0
#include "cli/batch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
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
// Finished files the writer is woken for at once: a wake a file would cost
// as much as inspecting a small one.
constexpr uint64_t kWriteBatch = 8;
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

class ParallelRun {
public:
    ParallelRun(NameSource& source, int jobs, const InspectItem& inspect)
        : source_(source), inspect_(inspect), window_(kWindowPerJob * static_cast<uint64_t>(jobs)) {}

    void Run(int jobs, OrderedWriter& writer, const ItemDone& done) {
        std::vector<std::jthread> workers;
        for (int i = 0; i < jobs; ++i) workers.emplace_back([this] { Work(); });
        WriteInOrder(writer, done);
    }

private:
    struct Slot {
        std::deque<Chunk> chunks;
        size_t bytes = 0;
        bool done = false;
        std::optional<FileRecord> record;
    };

    // Takes items until the source has no more: each a new index, in order.
    void Work() {
        uint64_t index = 0;
        FileOutput out([&](Chunk&& chunk) { Hand(index, std::move(chunk), nullptr); }, kSpill);
        for (;;) {
            std::optional<NameSource::Item> item;
            {
                std::lock_guard sourceLock(sourceMutex_);
                {
                    std::unique_lock lock(mutex_);
                    workerTurn_.wait(lock, [&] { return exhausted_ || next_ - head_ < window_; });
                    if (exhausted_) return;
                }
                item = source_.Next();  // may wait for a list on a pipe
                std::lock_guard lock(mutex_);
                if (!item) {
                    exhausted_ = true;
                    writerTurn_.notify_one();
                    workerTurn_.notify_all();
                    return;
                }
                index = next_++;
                slots_.emplace_back();
            }
            auto record = inspect_(*item, out);
            Hand(index, out.Take(), &record);
        }
    }

    // Gives the writer a piece of file `index`'s output; the last one, with
    // its `record`, ends the file. A file that is not being written yet waits
    // while it holds too much.
    void Hand(uint64_t index, Chunk&& chunk, std::optional<FileRecord>* record) {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[index - head_];
        slot.bytes += chunk.bytes.size();
        if (!chunk.empty()) slot.chunks.push_back(std::move(chunk));
        if (record) {
            slot.done = true;
            slot.record = std::move(*record);
            while (ready_ < slots_.size() && slots_[ready_].done) ++ready_;
        }
        // The head streams as it comes; finished files go out in batches, or
        // at once when the window is full.
        const bool streaming = !record && index == head_;
        if (streaming || ready_ >= kWriteBatch || (ready_ > 0 && next_ - head_ >= window_))
            writerTurn_.notify_one();
        if (!record) drained_.wait(lock, [&] { return slots_[index - head_].bytes <= kQueueLimit; });
    }

    void WriteInOrder(OrderedWriter& writer, const ItemDone& done) {
        std::vector<Slot> finished;
        for (;;) {
            Slot partial;
            finished.clear();
            {
                std::unique_lock lock(mutex_);
                // Ends when the head has something to write, or when all is written.
                for (;;) {
                    if (head_ == next_ && exhausted_) return;
                    if (head_ < next_ && (!slots_.front().chunks.empty() || slots_.front().done)) break;
                    if (writerTurn_.wait_for(lock, kTick) == std::cv_status::timeout) {
                        lock.unlock();
                        writer.Tick();
                        lock.lock();
                    }
                }
                // Every finished file from the head on, then what the head has
                // so far when it is still being inspected.
                for (; ready_ > 0; --ready_, ++head_) {
                    finished.push_back(std::move(slots_.front()));
                    slots_.pop_front();
                }
                if (!slots_.empty() && head_ < next_) {
                    Slot& head = slots_.front();
                    partial.chunks = std::move(head.chunks);
                    head.chunks.clear();
                    head.bytes = 0;
                }
                if (!finished.empty()) workerTurn_.notify_all();
                drained_.notify_all();
            }
            for (Slot& file : finished) {
                for (const auto& chunk : file.chunks) writer.Write(chunk);
                writer.EndFile();
                done(file.record);
            }
            for (const auto& chunk : partial.chunks) writer.Write(chunk);
            writer.Tick();
        }
    }

    NameSource& source_;
    const InspectItem& inspect_;
    const uint64_t window_;

    std::mutex sourceMutex_;  // held while an item is taken and numbered
    std::mutex mutex_;        // guards all below
    std::condition_variable workerTurn_, writerTurn_, drained_;
    std::deque<Slot> slots_;  // files head_ .. next_ - 1
    uint64_t head_ = 0;       // the first file not fully written
    uint64_t next_ = 0;       // the index the next item takes
    size_t ready_ = 0;        // files from the head on that are finished, none missing between
    bool exhausted_ = false;
};

}  // namespace

void RunBatch(NameSource& source, int jobs, const InspectItem& inspect, OrderedWriter& writer, const ItemDone& done) {
    if (jobs <= 1) {
        RunOneAtATime(source, inspect, writer, done);
        return;
    }
    ParallelRun(source, jobs, inspect).Run(jobs, writer, done);
}

}  // namespace quorvane::cli
