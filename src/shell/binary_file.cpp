// SPDX-License-Identifier: Apache-2.0
#include "shell/binary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/byte_scan.h"

namespace quorvane {

namespace {

constexpr size_t kFirstFill = 4096;        // headers are small: start cheap
constexpr size_t kMaxFill = 256 * 1024;    // walks grow to this

int OpenNoFollowThrough(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from hanging the open; O_NOATIME keeps even the
    // access time as it was, where we are allowed to ask for that.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), flags);
    return fd;
}

}  // namespace

std::unique_ptr<BinaryFile> BinaryFile::Open(const std::string& path, std::string& reason) {
    // Look before opening: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = std::strerror(EISDIR);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "Not a regular file";
        return nullptr;
    }
    int fd = OpenNoFollowThrough(path);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // The name may have been replaced between stat and open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "Not a regular file";
        return nullptr;
    }
    return std::unique_ptr<BinaryFile>(new BinaryFile(fd, static_cast<int64_t>(st.st_size)));
}

std::unique_ptr<BinaryFile> BinaryFile::Window(int fd, int64_t start, int64_t length, HeldBytes held) {
    std::unique_ptr<BinaryFile> file(new BinaryFile(fd, std::max<int64_t>(length, 0)));
    file->ownsFd_ = false;
    file->base_ = start;
    // Only what lies within the window is its.
    const auto within = [&](std::span<const uint8_t> bytes, int64_t at) {
        return bytes.first(static_cast<size_t>(std::clamp<int64_t>(file->length_ - at, 0, std::ssize(bytes))));
    };
    file->held_ = within(held.first, 0);
    if (held.laterAt >= 0) {
        file->later_ = within(held.later, held.laterAt);
        file->laterPos_ = held.laterAt + 1;
    }
    return file;
}

BinaryFile::BinaryFile(int fd, int64_t length)
    : fd_(fd),
      length_(length),
      fillSize_(kFirstFill),
      buf_(nullptr),
      cur_(buf_),
      end_(buf_) {}

BinaryFile::~BinaryFile() {
    if (map_) MapRun();
    if (costOut_) {
        NoteReads();
        *costOut_ = {reach_ - 1, read_};
    }
    if (ownsFd_) ::close(fd_);
}

void BinaryFile::MapInto(ByteMap* map) {
    if (map_) MapRun();
    map_ = map;
    runStart_ = Pos();
    if (map_) map_->SetLength(length_);
}

void BinaryFile::MapRun() {
    const int64_t pos = Pos();
    if (pos > runStart_) map_->Add(ByteMap::Use::Read, {runStart_ - 1, pos - runStart_});
    runStart_ = pos;
}

void BinaryFile::MapSeek(int64_t pos) {
    MapRun();
    Move(pos);
    runStart_ = Pos();
}

void BinaryFile::MapSkip(int64_t pos, RegionName name) {
    MapRun();
    if (pos > runStart_) map_->Add(ByteMap::Use::Skipped, {runStart_ - 1, pos - runStart_}, name);
    Move(pos);
    runStart_ = Pos();
}

void BinaryFile::Jump(int64_t pos) {
    // Below 1 lies nowhere: reads there yield 0, as past the end.
    if (pos < 1) return Move(length_ + 1);
    // A short skip on past the buffer (the literal bytes of a run) goes on
    // reading as before; a jump elsewhere starts a new run of reads: read
    // small again until the reads show they go on (directories that point
    // all over the file).
    const int64_t bufferEnd = bufPos_ + (end_ - buf_);
    const bool onward = pos > bufferEnd && pos - bufferEnd < static_cast<int64_t>(fillSize_);
    bufPos_ = pos;
    cur_ = end_ = buf_;
    if (!onward) fillSize_ = kFirstFill;
}

bool BinaryFile::Fill() {
    const int64_t pos = Pos();
    // Past the end the buffer stays as it is, so a seek back into it (a
    // directory whose values lie before a text that runs off the end) reads
    // nothing again.
    if (pos > length_) return false;
    if (stop_ && stop_->load(std::memory_order_relaxed)) [[unlikely]] {
        length_ = pos - 1;  // as if the file ended here: loops that run to the end end
        return false;
    }
    bufPos_ = pos;
    // Bytes at hand are not read again.
    if (pos <= std::ssize(held_)) return FillFrom(held_, pos - 1);
    if (pos >= laterPos_ && pos < laterPos_ + std::ssize(later_)) return FillFrom(later_, pos - laterPos_);
    // Made at the first read, as a window over bytes at hand may need none; no
    // fill is ever longer than the file, so a small file gets a small buffer.
    if (!storage_) storage_ = AllocatePages(static_cast<size_t>(std::clamp<int64_t>(length_, 1, kMaxFill)));
    buf_ = cur_ = end_ = storage_.get();
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(fillSize_), length_ - pos + 1));
    fillSize_ = std::min(fillSize_ * 2, kMaxFill);
    ssize_t got;
    do {
        got = ::pread(fd_, buf_, want, base_ + pos - 1);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // The file shrank under us or the disk failed: what is not there is 0.
        length_ = pos - 1;
        return false;
    }
    end_ = buf_ + got;
    return true;
}

bool BinaryFile::FillFrom(std::span<const uint8_t> bytes, int64_t at) {
    buf_ = cur_ = const_cast<uint8_t*>(bytes.data()) + at;
    end_ = const_cast<uint8_t*>(bytes.data()) + bytes.size();
    return true;
}

uint8_t BinaryFile::SlowByte() {
    if (Fill()) return *cur_++;
    pastEnd_ = true;
    ++overrun_;  // a read past the end still moves the position
    return 0;
}

void BinaryFile::Read(uint8_t* out, size_t n) {
    while (n > 0) {
        if (cur_ == end_ && !Fill()) {
            std::memset(out, 0, n);
            pastEnd_ = true;
            overrun_ += static_cast<int64_t>(n);
            return;
        }
        size_t take = std::min(n, static_cast<size_t>(end_ - cur_));
        std::memcpy(out, cur_, take);
        cur_ += take;
        out += take;
        n -= take;
    }
}

void BinaryFile::Note(const WalkNote& note) {
    if (!notes_) notes_ = std::make_shared<WalkNotes>();
    // Walks go forward, so the list stays sorted; a walk again over noted
    // bytes adds nothing.
    if (!notes_->empty() && note.start < notes_->back().end) return;
    notes_->push_back(note);
}

const WalkNote* BinaryFile::NoteFrom(int64_t start, std::array<int64_t, 2> asked) const {
    if (!notes_) return nullptr;
    auto it = std::lower_bound(notes_->begin(), notes_->end(), start,
                               [](const WalkNote& n, int64_t at) { return n.start < at; });
    if (it == notes_->end() || it->start != start || it->asked != asked || it->end > length_) return nullptr;
    return &*it;
}

template <class Find>
int64_t BinaryFile::Scan(Find find) {
    if (map_) [[unlikely]] {
        MapRun();
        const int64_t passed = ScanBuffer(find);
        map_->Add(ByteMap::Use::Scanned, {runStart_ - 1, passed});
        runStart_ = Pos();
        return passed;
    }
    return ScanBuffer(find);
}

template <class Find>
int64_t BinaryFile::ScanBuffer(Find find) {
    int64_t passed = 0;
    for (;;) {  // ends at a hit or when Fill finds nothing more
        if (cur_ < end_) {
            const uint8_t* hit = find(cur_, end_);
            passed += hit - cur_;
            cur_ = const_cast<uint8_t*>(hit);
            if (cur_ < end_) return passed;
        }
        if (!Fill()) return passed;
    }
}

int64_t BinaryFile::SkipUntil(uint8_t x) {
    return Scan([x](const uint8_t* p, const uint8_t* e) { return FindByte(p, e, x); });
}

int64_t BinaryFile::SkipUntilEither(uint8_t a, uint8_t b) {
    return Scan([a, b](const uint8_t* p, const uint8_t* e) { return FindEither(p, e, a, b); });
}

int64_t BinaryFile::SkipUntilUnfollowed(uint8_t x, uint8_t after) {
    return Scan([x, after](const uint8_t* p, const uint8_t* e) { return FindUnfollowed(p, e, x, after); });
}

int64_t BinaryFile::SkipWhile(uint8_t x) {
    return Scan([x](const uint8_t* p, const uint8_t* e) { return FindOther(p, e, x); });
}

}  // namespace quorvane
