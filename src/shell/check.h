// SPDX-License-Identifier: Apache-2.0
// Whether a file is sound: each format's check walks every structure to the
// end of the file and says each problem it meets as a finding, with its
// severity and the bytes it concerns. This is the part all checks share:
// findings and their bound, the verdict, the loop guard, and the words for
// missing and trailing bytes.
#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "shell/reader_state.h"

namespace quorvane::check {

enum class Severity : uint8_t { Note, Warning, Error };
std::string_view SeverityName(Severity s);

// The worst finding decides: notes alone leave a file sound.
enum class Verdict : uint8_t { Sound, Warnings, Broken };
std::string_view VerdictName(Verdict v);

// What kind of problem a finding is: one list for every format, each with the
// severity it usually has (a check may say another where the format makes it
// worse or milder) and what it means, as the manual lists them.
enum class Id : uint8_t {
    Truncated,
    TrailingData,
    Padding,
    OffsetOutsideFile,
    LengthMismatch,
    BadValue,
    MissingStructure,
    Loop,
    BadChecksum,
    OutOfOrder,
    Overlap,
    BadData,
    UnknownStructure,
    Unusual,
    NotWalked,
};

struct IdInfo {
    Id id;
    std::string_view name;  // stable, lower-case, hyphenated
    Severity usual;
    std::string_view meaning;
};

inline constexpr std::array kIds = {
    IdInfo{Id::Truncated, "truncated", Severity::Error,
           "the file ends before a structure does: bytes are missing"},
    IdInfo{Id::TrailingData, "trailing-data", Severity::Warning,
           "bytes after the end of the picture's last structure"},
    IdInfo{Id::Padding, "padding", Severity::Note, "zero bytes up to the format's own block size"},
    IdInfo{Id::OffsetOutsideFile, "offset-outside-file", Severity::Error,
           "an offset or a length points outside the file"},
    IdInfo{Id::LengthMismatch, "length-mismatch", Severity::Warning,
           "a declared size disagrees with what is there"},
    IdInfo{Id::BadValue, "bad-value", Severity::Warning, "a field holds a value out of the format's range"},
    IdInfo{Id::MissingStructure, "missing-structure", Severity::Error,
           "a structure the format requires is not there"},
    IdInfo{Id::Loop, "loop", Severity::Error, "a chain of offsets comes back to a structure already walked"},
    IdInfo{Id::BadChecksum, "bad-checksum", Severity::Warning, "a checksum or CRC does not match its bytes"},
    IdInfo{Id::OutOfOrder, "out-of-order", Severity::Warning,
           "structures not in the order the format requires"},
    IdInfo{Id::Overlap, "overlap", Severity::Warning, "two structures claim the same bytes"},
    IdInfo{Id::BadData, "bad-data", Severity::Error,
           "compressed or coded data that contradicts itself, so a reader cannot go on"},
    IdInfo{Id::UnknownStructure, "unknown-structure", Severity::Note,
           "a block, record or marker of a kind the format does not define"},
    IdInfo{Id::Unusual, "unusual", Severity::Note, "an unusual but legal choice"},
    IdInfo{Id::NotWalked, "not-walked", Severity::Note, "a form of the format that is recognised but not walked"},
};

constexpr const IdInfo& Info(Id id) { return kIds[static_cast<size_t>(id)]; }
constexpr std::string_view IdName(Id id) { return Info(id).name; }

struct Finding {
    Id id;
    Severity severity;
    std::string message;
    Spans spans;
};

// The findings of one file, in the order they were found. Past kPerId of one
// id only their number is kept; Finish() says it in one finding more.
class Findings {
public:
    static constexpr size_t kPerId = 1000;

    void Add(Id id, Severity severity, std::string message, const Spans& spans = kNoSpans);
    void Add(Id id, std::string message, const Spans& spans = kNoSpans) {
        Add(id, Info(id).usual, std::move(message), spans);
    }
    // Whether a finding of `id` would be listed, rather than only counted.
    bool Keeps(Id id) const { return kept_[static_cast<size_t>(id)] < kPerId; }
    // Adds, for each id with findings left out, one that says how many.
    void Finish();

    const std::vector<Finding>& All() const { return list_; }
    Verdict GetVerdict() const;

    // Where the walk found the picture's last structure to end (EndsAt),
    // whether or not bytes follow it: a carver's extent. Null when the walk
    // never got that far (it ran off the end, or stopped at a fault).
    std::optional<int64_t> WalkEnd() const { return walkEnd_; }
    void NoteWalkEnd(int64_t end) { walkEnd_ = end; }
    // Only where the walk ends is wanted, not what follows that end: a
    // carver's first walk over a window that runs on past the file.
    void OnlyToTheEnd() { onlyToTheEnd_ = true; }
    bool OnlyToTheEndWanted() const { return onlyToTheEnd_; }

private:
    struct Left {
        uint64_t count = 0;
        Severity worst = Severity::Note;
        Spans spans;
    };
    std::vector<Finding> list_;
    std::optional<int64_t> walkEnd_;
    bool onlyToTheEnd_ = false;
    std::array<size_t, kIds.size()> kept_{};
    std::array<Left, kIds.size()> left_{};
};

// What a check has: the reader state with the file open under `FileNum`
// (so the records and primitives of the readers work, each knowing where it
// read), its length, and the findings it adds to.
struct CheckState {
    ReaderState& s;
    Findings& found;

    BinaryFile& File() const { return *s.File(); }
    int64_t Length() const { return s.File()->Length(); }

    void Add(Id id, Severity severity, std::string message, const Spans& spans = kNoSpans) {
        found.Add(id, severity, std::move(message), spans);
    }
    void Add(Id id, std::string message, const Spans& spans = kNoSpans) { found.Add(id, std::move(message), spans); }
    // `say` makes the message only when it is listed: a walk that meets one
    // fault in millions of records pays a count past the bound, not a string.
    template <std::invocable Say>
    void Add(Id id, Severity severity, Say&& say, const Spans& spans = kNoSpans) {
        found.Add(id, severity, found.Keeps(id) ? std::string(say()) : std::string(), spans);
    }
    template <std::invocable Say>
    void Add(Id id, Say&& say, const Spans& spans = kNoSpans) {
        Add(id, Info(id).usual, std::forward<Say>(say), spans);
    }

    // True when `size` bytes from `offset` lie in the file. Otherwise adds a
    // `truncated` error for `what`, spanning the bytes expected (past the end
    // of the file), and returns false.
    bool Need(std::string_view what, int64_t offset, int64_t size);
    // `rows` rows of `rowBytes` bytes each from `start`, `size` bytes in all
    // (the caller's product, bounded as it sees fit): claimed as the pixel
    // array, and true when all of it lies in the file, as Need says.
    bool NeedPixelArray(int64_t start, int64_t rows, int64_t rowBytes, int64_t size);
    // True when `size` bytes from `offset`, as a field given at `field` says,
    // lie in the file; otherwise an `offset-outside-file` error for `what`.
    bool Inside(std::string_view what, int64_t offset, int64_t size, const Spans& field);
    // The bytes of `span` belong to the structure `name` ("Strip 3", "Scan
    // data"): the byte map, when one is made, calls them so where they were
    // read or skipped, and skipped where nothing touched them; shown and
    // scanned bytes stay as they were. Costs nothing without a map, so a
    // check may name every structure it passes.
    void Claim(Span span, RegionName name) {
        if (s.Map) s.Map->Add(ByteMap::Use::Claimed, span, name);
    }
    // The picture's last structure ends before `end`: bytes from there to the
    // end of the file are trailing data, or padding when they are zeros up
    // to the next multiple of `block` bytes (0: no block size).
    void EndsAt(int64_t end, int64_t block = 0);
};

// Offsets already walked, for chains that may come back on themselves. Holds
// one entry per structure visited, so its memory is bounded by the file's.
class Visited {
public:
    // True the first time `offset` is seen.
    bool First(int64_t offset) { return seen_.insert(offset).second; }

private:
    std::unordered_set<int64_t> seen_;
};

using CheckProc = void (*)(CheckState&);

// Runs `proc` over the file at `path` to its end, the reads going into `map`
// when one is given: the file `listed` when given (the listing's, still open,
// with what its walks noted), else opened again. Null when it cannot be opened.
// Once `stop` turns true the walk ends soon, its findings worth nothing.
std::optional<Findings> CheckPath(const std::string& path, CheckProc proc, ByteMap* map,
                                  std::unique_ptr<BinaryFile> listed = nullptr,
                                  const std::atomic<bool>* stop = nullptr);
// The same walk over `window`, for where it ends and the faults it meets on
// the way: the bytes after that end are not looked at.
std::optional<Findings> WalkToTheEnd(const std::string& path, CheckProc proc, std::unique_ptr<BinaryFile> window);

// Words for messages: "4,096", "4,096 bytes", "1 byte", "0x1F00".
std::string Thousands(int64_t n);
std::string Bytes(int64_t n);
std::string At(int64_t offset);
// What bytes begin as, when it can be said: one of the seventeen formats,
// "ZIP", "PDF", "PNG", "RAR", "7z", "gzip", "text", "zero bytes"; empty
// otherwise.
std::string DescribeBytes(std::span<const uint8_t> head);

}  // namespace quorvane::check
