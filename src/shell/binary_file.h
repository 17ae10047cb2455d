// SPDX-License-Identifier: Apache-2.0
// Read-only, buffered access to one regular file with 1-based positions.
// Bytes at or past the end read as 0 and turn Eof() true; the length is
// taken once at open, so a file that grows meanwhile does not extend a walk.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/byte_map.h"
#include "shell/page_buffer.h"

namespace quorvane {

// What a walk over a run of the file's bytes found (a chain of GIF
// sub-blocks, run-length rows), kept so that a later walk from the same start
// asked the same passes over those bytes by their end instead of reading
// every one again: the check after the listing, or a carver's walk of a
// file's own bytes after its walk over the blob found where it ends.
struct WalkNote {
    int64_t start = 0;               // where the walk began
    std::array<int64_t, 2> asked{};  // what it was asked for (rows, a row's bytes)
    int64_t end = 0;                 // just past the last byte it read
    std::array<int64_t, 3> found{};  // what it found on the way
};
using WalkNotes = std::vector<WalkNote>;

// A window's bytes already in memory, read in place of the fd: a run from
// its first byte on, and another that begins `laterAt` bytes in (the blob's
// next block, read ahead). Either may be empty.
struct HeldBytes {
    HeldBytes(std::span<const uint8_t> first = {}, std::span<const uint8_t> later = {}, int64_t laterAt = 0)
        : first(first), later(later), laterAt(laterAt) {}
    std::span<const uint8_t> first;
    std::span<const uint8_t> later;
    int64_t laterAt;
};

class BinaryFile {
public:
    // Opens without blocking and without following into anything that is not
    // a regular file. On failure returns null and sets `reason` to the text
    // shown to the user ("Permission denied", "Not a regular file", ...).
    static std::unique_ptr<BinaryFile> Open(const std::string& path, std::string& reason);
    // The `length` bytes from the 0-based `start` of the open `fd`, seen as a
    // file of their own: a carver's candidate. The window borrows `fd`, which
    // must stay open while it lives; `held`, the blob's bytes in memory (and
    // alive as long), is read in place of the fd.
    static std::unique_ptr<BinaryFile> Window(int fd, int64_t start, int64_t length, HeldBytes held = {});

    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    int64_t Length() const { return length_; }
    // Position of the next byte to be read; 1 is the first byte.
    int64_t Pos() const { return bufPos_ + (cur_ - buf_) + overrun_; }
    // The same place as an offset counted from 0, as spans count.
    int64_t Offset() const { return Pos() - 1; }
    // Any position is allowed; one below 1 lies nowhere, so reads there yield 0.
    void Seek(int64_t pos) {
        if (map_) [[unlikely]]
            MapSeek(pos);
        else
            Move(pos);
    }
    // Passes over bytes by a length the file gave: to `pos`, or `count` bytes
    // on. `name` says what they are, for the byte map. To a position before
    // the current one it is a plain Seek.
    void SkipTo(int64_t pos, RegionName name = {}) {
        if (map_) [[unlikely]]
            MapSkip(pos, name);
        else
            Move(pos);
    }
    void Skip(int64_t count, RegionName name = {}) { SkipTo(Pos() + count, name); }
    // True once a read has reached beyond the last byte (reset by Seek).
    bool Eof() const { return pastEnd_; }
    bool AtEnd() const { return Pos() > length_; }

    uint8_t GetByte() { return cur_ < end_ ? *cur_++ : SlowByte(); }
    // The bytes from the position on that the buffer holds, refilled first
    // when it holds none; empty at the end of the file. A loop over many
    // small codes reads them in place, then moves on by Take: no call a byte.
    std::span<const uint8_t> Ahead() {
        if (cur_ == end_ && !Fill()) return {};
        return {cur_, end_};
    }
    // Moves on by `n` of the bytes Ahead gave, as reading them would.
    void Take(size_t n) { cur_ += n; }
    // Fills `out` with the next `n` bytes, 0 for those past the end.
    void Read(uint8_t* out, size_t n);

    // Scans forward without reading byte by byte; each returns the number of
    // bytes passed over and leaves the position on the byte found, or past
    // the last byte when there is none.
    int64_t SkipUntil(uint8_t x);
    int64_t SkipUntilEither(uint8_t a, uint8_t b);
    // Up to the first `x` that `after` does not follow; an `x` that ends the
    // buffered bytes counts, and the caller reads what follows it.
    int64_t SkipUntilUnfollowed(uint8_t x, uint8_t after);
    int64_t SkipWhile(uint8_t x);

    // From now on tells `map` what the reads, skips and scans touch, at the
    // boundaries of each run of reads: a file not mapped pays one test a seek.
    void MapInto(ByteMap* map);
    // The structure the reader walks ended just before the current position:
    // what follows and is never touched is named `name` ("Trailing data").
    void EndWalk(RegionName name) {
        if (map_) map_->EndWalk(Pos() - 1, name);
    }

    // Keeps a walk's note. Only a walk that ended by what it was asked, not
    // at the end of the file, is noted: its findings then hold for any file
    // that has its bytes. Notes come in the order of their starts.
    void Note(const WalkNote& note);
    // The note of a walk from `start` asked `asked`, when this file holds
    // all of its bytes.
    const WalkNote* NoteFrom(int64_t start, std::array<int64_t, 2> asked = {}) const;
    // Keeps its notes in `notes`, shared with other windows over the same bytes.
    void ShareNotes(std::shared_ptr<WalkNotes> notes) { notes_ = std::move(notes); }

    // Once `stop` turns true, the file ends where the next refill of the
    // buffer would begin, so every walk ends soon: a check nobody waits for
    // any more. Looked at once a refill, never a byte.
    void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }

    // Where reads land: a page boundary, for the kernel's copy to run at speed.
    const uint8_t* BufferStart() const { return buf_; }

    // What a walk cost a carver: how far from the start its reads reached,
    // and how many bytes they read or scanned (a skip reads none).
    struct Cost {
        int64_t reach = 0;
        int64_t read = 0;
    };
    // When it is closed, sets `*out` to what its reads cost.
    void ReportCostTo(Cost* out) { costOut_ = out; }

private:
    BinaryFile(int fd, int64_t length);
    uint8_t SlowByte();
    bool Fill();  // loads the buffer at Pos(); false when nothing is left there
    bool FillFrom(std::span<const uint8_t> bytes, int64_t at);  // the buffer is `bytes`, Pos() at `at`
    template <class Find> int64_t Scan(Find find);
    template <class Find> int64_t ScanBuffer(Find find);
    // Seek without the map: inline while the place is in the buffer, since
    // walks seek once a record.
    void Move(int64_t pos) {
        NoteReads();
        pastEnd_ = false;
        overrun_ = 0;
        if (pos >= bufPos_ && pos <= bufPos_ + (end_ - buf_))
            cur_ = buf_ + (pos - bufPos_);
        else
            Jump(pos);
        movedTo_ = Pos();
    }
    void Jump(int64_t pos);
    // The reads since the last move ended at Pos(); a move alone reads nothing.
    void NoteReads() {
        const int64_t pos = std::min(Pos(), length_ + 1);
        if (pos <= movedTo_) return;
        read_ += pos - movedTo_;
        reach_ = std::max(reach_, pos);
    }
    void MapRun();  // the reads since the last boundary
    void MapSeek(int64_t pos);
    void MapSkip(int64_t pos, RegionName name);

    int fd_;
    int64_t length_;
    bool ownsFd_ = true;
    PageBuffer storage_;                  // made at the first read from the fd
    std::span<const uint8_t> held_;       // a window's bytes already in memory, from its start
    std::span<const uint8_t> later_;      // and further on,
    int64_t laterPos_ = 0;                // from this position
    size_t fillSize_;
    uint8_t* buf_;
    uint8_t* cur_;
    uint8_t* end_;
    int64_t base_ = 0;      // where the file's first byte lies in fd_: a window's start
    int64_t bufPos_ = 1;    // position of buf_[0]
    int64_t overrun_ = 0;   // bytes read past the end since the buffer's last byte
    bool pastEnd_ = false;
    const std::atomic<bool>* stop_ = nullptr;
    ByteMap* map_ = nullptr;
    int64_t runStart_ = 1;  // where the reads since the last boundary began
    std::shared_ptr<WalkNotes> notes_;  // by their starts; made at the first note
    int64_t movedTo_ = 1;       // the position the last move left
    int64_t reach_ = 1;         // the furthest position reads reached
    int64_t read_ = 0;          // the bytes read and scanned
    Cost* costOut_ = nullptr;
};

}  // namespace quorvane
