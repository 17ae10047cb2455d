// SPDX-License-Identifier: Apache-2.0
// The state one inspection shares between the Info command and the readers,
// handed to every reader by reference.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "shell/binary_file.h"
#include "shell/format.h"
#include "shell/sink.h"

namespace quorvane {

inline constexpr std::string_view kAppTitle = "Quorvane";

// Open files under small numbers, handed out lowest-free from 1.
class FileTable {
public:
    static constexpr int kMaxFiles = 255;

    // Returns the new number, or 0 with `reason` set.
    int16_t Open(const std::string& path, std::string& reason);
    // A file already open under `path` (the recogniser's), taken by the next
    // Open of that path instead of opening it again; CloseAll drops it.
    void Offer(std::string path, std::unique_ptr<BinaryFile> file);
    // The first file opened under `path` is kept when it is closed, for
    // TakeKept: the check after a listing walks the very file the listing
    // read, and what the listing's walks noted in it.
    void KeepOpen(std::string path);
    std::unique_ptr<BinaryFile> TakeKept() { return std::move(kept_); }
    // Every file opened from now on ends early once `stop` turns true.
    void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
    BinaryFile* Get(int16_t num) const {
        return num >= 1 && num <= kMaxFiles ? files_[num - 1].get() : nullptr;
    }
    void Close(int16_t num);  // a number that is not open is left alone
    void CloseAll();
    int OpenCount() const;

private:
    void Release(int16_t num);

    std::array<std::unique_ptr<BinaryFile>, kMaxFiles> files_;
    std::string offeredPath_;
    std::unique_ptr<BinaryFile> offered_;
    std::string keepPath_;
    int16_t keepNum_ = 0;  // the number of the file to keep, while it is open
    int16_t top_ = 0;      // the highest number handed out: CloseAll looks no further
    std::unique_ptr<BinaryFile> kept_;
    const std::atomic<bool>* stop_ = nullptr;
};

struct ReaderState {
    explicit ReaderState(Sink& sink);

    Sink& Out;
    FileTable Files;

    std::string FilePath;
    int16_t FileNum = 0;
    bool IntelOrder = false;
    char8_t OneChar = 0;  // char8_t: a store to it cannot alias the file table
    bool BitmapFound = false;
    bool SofAbort = false;
    std::span<const std::string_view> TagName;        // TIFF tags 254..532
    std::span<const std::string_view> FieldTypeName;  // TIFF field types 1..5
    ByteMap* Map = nullptr;  // told what becomes of the file's bytes, when one is asked for

    // The open file of `FileNum`, or null once it has been closed.
    BinaryFile* File() const { return Files.Get(FileNum); }
};

// Opens `FilePath` under a fresh number in `FileNum`. When it cannot be
// opened, shows one warning naming the file and the reason and returns false.
bool OpenFilePath(ReaderState& s);
void CloseFile(ReaderState& s);

// Where the next read of `FileNum` starts, counted from 0 (0 once it is closed).
inline int64_t NextOffset(const ReaderState& s) {
    const BinaryFile* f = s.File();
    return f ? f->Offset() : 0;
}
// The bytes read since the offset `start`.
inline Span SpanSince(const ReaderState& s, int64_t start) { return {start, NextOffset(s) - start}; }

// Output helpers for the readers. A line that no byte of the file produced
// (a fixed size, a file found beside it) has no spans.
inline void AppendInfo(ReaderState& s, std::string_view label, std::string_view value, const Spans& spans = kNoSpans) {
    s.Out.AppendLine(Line::Info(label, value, spans));
}
inline void AppendInfo(ReaderState& s, std::string_view label, const SpannedText& value) {
    s.Out.AppendLine(Line::Info(label, value.text, value.spans));
}
inline void AppendBare(ReaderState& s, std::string_view text, const Spans& spans = kNoSpans) {
    s.Out.AppendLine(Line::Bare(text, spans));
}
inline void Warn(ReaderState& s, std::string_view text, const Spans& spans = kNoSpans,
                 std::string_view title = kAppTitle) {
    s.Out.ShowMessage(text, Icon::Warning, title, spans);
}

}  // namespace quorvane
