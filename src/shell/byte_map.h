// SPDX-License-Identifier: Apache-2.0
// The byte map of one inspection: what became of every byte of the file.
// BinaryFile tells it, at the boundaries of its runs of reads, what was read,
// passed over by a length or scanned; the lines and boxes tell it what was
// shown. Regions() then gives the file cut into contiguous regions, one kind
// each, that add up to its length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/span.h"

namespace quorvane {

enum class RegionKind : uint8_t {
    Shown,    // behind a listed line (or a box)
    Read,     // read but not listed
    Skipped,  // passed over by a length
    Scanned,  // looked at byte by byte for a marker
    Unread,   // never touched
};

constexpr std::string_view RegionKindName(RegionKind kind) {
    switch (kind) {
        case RegionKind::Shown: return "shown";
        case RegionKind::Read: return "read";
        case RegionKind::Skipped: return "skipped";
        case RegionKind::Scanned: return "scanned";
        case RegionKind::Unread: break;
    }
    return "unread";
}

// `name` is empty or says what the bytes are ("APP1 segment", "Trailing
// data"); it stays valid as long as the ByteMap that gave it.
// `records` is 0 for a region as the walk made it; a map too long to keep
// whole folds runs of one kind of record into one region, which then counts
// how many records of its name it holds.
struct Region {
    Span span;
    RegionKind kind;
    std::string_view name;
    uint64_t records = 0;
};

// What a reader calls the bytes it passes over: a fixed text, or a code read
// from the file before it ("BODY" and "chunk" make "BODY chunk"). Put into
// words only when a map is being made, so naming costs nothing otherwise.
class RegionName {
public:
    constexpr RegionName() = default;
    constexpr RegionName(const char* text) : text_(text) {}
    constexpr RegionName(std::string_view code, std::string_view text) : code_(code), text_(text) {}

    std::string Text() const;
    bool Fixed() const { return code_.empty(); }  // no code from the file
    bool operator==(const RegionName&) const = default;
    // The very same fixed text: a cheap test that may miss equal copies.
    bool SameText(const RegionName& other) const {
        return text_.data() == other.text_.data() && text_.size() == other.text_.size();
    }

private:
    std::string_view code_;
    std::string_view text_;
};

class ByteMap {
public:
    // How a span of the file was used, the strongest first: where uses
    // overlap, a byte takes the strongest. A byte behind a listed line is
    // shown even when it was found by a scan (a marker's 0xFF), while a box
    // pointing into scanned bytes (a run of garbage) leaves them scanned.
    // `Claimed` is a check's name for a structure it reached: it names the
    // read and skipped bytes under it, and makes untouched ones skipped.
    enum class Use : uint8_t { Listed, Scanned, Reported, Read, Skipped, Claimed };

    // The number of bytes the file has; the map covers exactly these.
    void SetLength(int64_t length) { length_ = length; }
    bool HasLength() const { return length_ >= 0; }

    void Add(Use use, Span span) { Put(use, span, 0); }
    void Add(Use use, Span span, RegionName name) { Put(use, span, NameId(name)); }
    // Bytes from `offset` on that nothing touched lie after the end of the
    // structure and are named `name` ("Trailing data").
    void EndWalk(int64_t offset, RegionName name);
    // The listing is over and a check walks the file again from its start:
    // its marks are kept apart and laid over the listing's only at the end,
    // so a second walk never re-sorts the first.
    void BeginCheck() { checking_ = true; }

    // The whole file, in order; empty when the length is not known.
    std::vector<Region> Regions();
    // The same, one region at a time, for maps too long to hold twice.
    void ForEachRegion(const std::function<void(const Region&)>& visit);

private:
    struct Mark {
        Mark() = default;
        // Lets emplace_back build a mark in place, as clang's C++20 cannot an aggregate.
        Mark(int64_t start, int64_t end, uint64_t records, uint32_t name, Use use)
            : start(start), end(end), records(records), name(name), use(use) {}

        int64_t start;
        int64_t end;
        uint64_t records;  // 0 unless folded
        uint32_t name;
        Use use;
    };

    // The marks of one walk, or of a check's claims: made disjoint and sorted
    // as they come, and folded when there are too many to keep.
    class Layer {
    public:
        // Past this many sorted marks the oldest fold, so a walk of any number
        // of records keeps a map of a few megabytes.
        static constexpr size_t kMaxMarks = size_t{1} << 18;

        void Add(int64_t start, int64_t end, uint32_t name, Use use) {
            if (marks_.empty() || !Extends(start, end, name, use)) Insert({start, end, 0, name, use});
        }
        const std::vector<Mark>& Sorted();

    private:
        // Walks make marks one after another: most continue the last mark or
        // start after its end, and so keep the marks sorted at no cost. This
        // path is inline, and takes the mark as fields that stay in registers.
        bool Extends(int64_t start, int64_t end, uint32_t name, Use use) {
            Mark& last = marks_.back();
            if (last.use == use && last.name == name && start >= last.start && start <= last.end) {
                last.end = std::max(last.end, end);
                return true;
            }
            // A later mark no stronger than the last, inside it (a run of
            // reads under the line that showed them), changes no byte.
            if (use >= last.use && start >= last.start && end <= last.end) return true;
            if (resolved_ != marks_.size() || start < last.end) return false;
            if (marks_.size() >= foldAt_ || marks_.size() == marks_.capacity()) return false;
            marks_.emplace_back(start, end, uint64_t{0}, name, use);  // built in place, not copied
            ++resolved_;
            return true;
        }
        void Insert(const Mark& m);
        bool PaintTail(const Mark& m);
        void Resolve();
        void Fold();
        void FoldedUpTo(size_t marks);

        std::vector<Mark> marks_;  // in the order they came; disjoint and sorted up to `resolved_`
        size_t resolved_ = 0;
        size_t folded_ = 0;  // marks before this one are folded
        size_t foldAt_ = kMaxMarks;  // fold when there are more sorted marks than this
    };

    uint32_t NameId(RegionName name);
    void Put(Use use, Span span, uint32_t name) {
        const int64_t start = std::max<int64_t>(span.offset, 0);
        const int64_t end = HasLength() ? std::min(span.End(), length_) : span.End();
        if (end <= start) return;
        Layer& layer = use == Use::Claimed ? claims_ : checking_ ? check_ : listing_;
        layer.Add(start, end, name, use);
    }

    int64_t length_ = -1;
    Layer listing_;
    Layer check_;
    Layer claims_;
    bool checking_ = false;
    std::unordered_map<std::string, uint32_t> nameIds_;
    std::vector<std::string_view> names_ = {""};  // by id, into the keys of nameIds_
    RegionName lastName_;
    uint32_t lastNameId_ = 0;
    int64_t walkEnd_ = -1;
    uint32_t walkEndName_ = 0;
};

}  // namespace quorvane
