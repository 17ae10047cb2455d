// SPDX-License-Identifier: Apache-2.0
// The byte map of one inspection: what became of every byte of the file.
// BinaryFile tells it, at the boundaries of its runs of reads, what was read,
// passed over by a length or scanned; the lines and boxes tell it what was
// shown. Regions() then gives the file cut into contiguous regions, one kind
// each, that add up to its length.
#pragma once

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

    void Add(Use use, Span span, RegionName name = {});
    // Bytes from `offset` on that nothing touched lie after the end of the
    // structure and are named `name` ("Trailing data").
    void EndWalk(int64_t offset, RegionName name);

    // The whole file, in order; empty when the length is not known.
    std::vector<Region> Regions();
    // The same, one region at a time, for maps too long to hold twice.
    void ForEachRegion(const std::function<void(const Region&)>& visit);

private:
    struct Mark {
        int64_t start;
        int64_t end;
        uint64_t records;  // 0 unless folded
        uint32_t name;
        Use use;
    };

    uint32_t NameId(RegionName name);
    bool Extends(const Mark& m);
    bool PaintTail(const Mark& m);
    void Resolve();
    void Fold();

    int64_t length_ = -1;
    std::vector<Mark> marks_;  // in the order they came; disjoint and sorted up to `resolved_`
    size_t resolved_ = 0;
    std::unordered_map<std::string, uint32_t> nameIds_;
    std::vector<std::string_view> names_ = {""};  // by id, into the keys of nameIds_
    RegionName lastName_;
    uint32_t lastNameId_ = 0;
    int64_t walkEnd_ = -1;
    uint32_t walkEndName_ = 0;
};

}  // namespace quorvane
