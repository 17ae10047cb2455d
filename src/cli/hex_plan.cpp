// SPDX-License-Identifier: Apache-2.0
#include "cli/hex_plan.h"

#include <algorithm>
#include <array>

namespace quorvane::cli {

namespace {

// Chooses which bytes of a file a hex dump shows and describes the runs left out, then labels
// bytes by region and by event. PlanHexDump gets whole-row ranges from WantedRows, spends a byte
// budget on them in file order and has GapNote describe each gap between. KindCodes and SpanMarks
// each give one character per byte of a requested range. The region lookups use binary search, so
// regions must be in file order.
struct Range {
    int64_t begin;
    int64_t end;
};

// How much of a run is worth seeing: runs up to `whole` bytes in full, longer
// ones by their first `head` bytes and their last row. The bytes a reader
// listed or looked at matter more than those it passed over.
struct Keep {
    int64_t whole;
    int64_t head;
};

// Indexed by the numeric value of RegionKind, so the rows must stay in the enum's order.
constexpr std::array<Keep, kRegionKinds> kKeepByKind = {{
    {4096, 2048},  // shown
    {1024, 256},   // read
    {64, 32},      // skipped
    {256, 128},    // scanned
    {64, 32},      // unread
}};
constexpr Keep kKeepSpan = {4096, 1024};
// Elided runs this short are shown instead: a note would take as much room.
constexpr int64_t kBridge = 2 * kHexRow;

void AddKept(std::vector<Range>& out, int64_t begin, int64_t end, Keep keep) {
    if (end - begin <= keep.whole) {
        out.push_back({begin, end});
    } else {
        out.push_back({begin, begin + keep.head});
        // One byte is enough to keep the last row, since WantedRows widens ranges to whole rows. A
        // skipped run of 1,000 bytes at 0 gives 0 to 32 and 999 to 1,000, the latter widened to
        // begin at 992.
        out.push_back({end - 1, end});
    }
}

// Finds the first region that ends past `at`, which may begin before it; the search holds only if
// region ends never decrease.
std::vector<Region>::const_iterator FirstEndingAfter(const std::vector<Region>& regions, int64_t at) {
    return std::lower_bound(regions.begin(), regions.end(), at,
                            [](const Region& r, int64_t pos) { return r.span.End() <= pos; });
}

int64_t RowFloor(int64_t n) { return n / kHexRow * kHexRow; }
// 17 becomes 32, while 16 stays 16.
int64_t RowCeil(int64_t n) { return RowFloor(n + kHexRow - 1); }

std::vector<Range> WantedRows(int64_t fileSize, const std::vector<Region>& regions,
                              const std::vector<PageEvent>& events, std::span<const Spans> alsoShown) {
    std::vector<Range> wanted;
    for (const auto& r : regions) {
        const int64_t end = std::min(r.span.End(), fileSize);
        if (r.span.offset < end) AddKept(wanted, r.span.offset, end, kKeepByKind[static_cast<int>(r.kind)]);
    }
    const auto keepSpans = [&](const Spans& spans) {
        for (const auto& s : spans) {
            // Event spans may reach outside the file; they are clipped to it, and what is then
            // empty is dropped.
            const int64_t begin = std::max<int64_t>(s.offset, 0), end = std::min(s.End(), fileSize);
            if (begin < end) AddKept(wanted, begin, end, kKeepSpan);
        }
    };
    for (const auto& e : events) keepSpans(e.spans);
    for (const auto& spans : alsoShown) keepSpans(spans);
    // The end is capped again because rounding up can pass the end of the file: 1,000 would become
    // 1,008.
    for (auto& w : wanted) w = {RowFloor(w.begin), std::min(RowCeil(w.end), fileSize)};
    std::sort(wanted.begin(), wanted.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });

    std::vector<Range> merged;
    for (const auto& w : wanted) {
        if (!merged.empty() && w.begin - merged.back().end <= kBridge)
            merged.back().end = std::max(merged.back().end, w.end);
        else
            merged.push_back(w);
    }
    // Short runs at either end of the file are bridged too, as those between ranges are.
    if (!merged.empty() && merged.front().begin <= kBridge) merged.front().begin = 0;
    if (!merged.empty() && fileSize - merged.back().end <= kBridge) merged.back().end = fileSize;
    return merged;
}

std::string Plural(int64_t n, const char* what) { return GroupDigits(n) + " " + what + (n == 1 ? "" : "s"); }

// What an elided run holds: "4,096 bytes not read", "300 bytes skipped (APP1
// segment)", or for a mix "4,396 bytes: 4,096 not read, 300 skipped".
std::string GapNote(const std::vector<Region>& regions, const RegionTail& tail, int64_t begin, int64_t end) {
    std::array<int64_t, kRegionKinds> byKind{};
    const std::string_view* name = nullptr;
    // Only the last run reaches into the tail, and then holds all of it.
    const bool withTail = end > tail.from;
    if (withTail)
        for (int k = 0; k < kRegionKinds; ++k) byKind[k] += tail.bytes[k];
    // The tail brings only byte counts and no names, so a note that includes it names no region.
    bool oneName = !withTail;
    for (auto it = FirstEndingAfter(regions, begin); it != regions.end() && it->span.offset < end; ++it) {
        // Only the part of the region inside the gap counts, as shown rows may cut into it at
        // either side.
        byKind[static_cast<int>(it->kind)] += std::min(it->span.End(), end) - std::max(it->span.offset, begin);
        if (!name) name = &it->name;
        oneName = oneName && *name == it->name;
    }
    std::string parts;
    int kinds = 0;
    for (int k = 0; k < kRegionKinds; ++k) {
        if (byKind[k] == 0) continue;
        parts += (kinds++ ? ", " : "") + GroupDigits(byKind[k]) + " " + std::string(kRegionLooks[k].gap);
    }
    const std::string total = Plural(end - begin, "byte");
    if (kinds == 0) return total;
    if (kinds > 1) return total + ": " + parts;
    // With one kind the total already gives the count, so the part's own number is cut off: "300
    // skipped" becomes "300 bytes skipped".
    std::string note = total + " " + parts.substr(parts.find(' ') + 1);
    if (oneName && !name->empty()) note += " (" + std::string(*name) + ")";
    return note;
}

}  // namespace

std::string GroupDigits(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1048576 gets them before its
        // second and fifth digits.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::vector<HexBlock> PlanHexDump(int64_t fileSize, const std::vector<Region>& regions, const RegionTail& tail,
                                  const std::vector<PageEvent>& events, int64_t maxBytes,
                                  std::span<const Spans> alsoShown) {
    std::vector<HexBlock> plan;
    auto elide = [&](int64_t begin, int64_t end) {
        // Empty gaps add no block, so the plan covers the file from 0 to its end without overlap.
        if (begin < end) plan.push_back({begin, end - begin, true, GapNote(regions, tail, begin, end)});
    };
    // Rounding the budget down to whole rows means a range cut short by it still ends on a row
    // boundary; 100 bytes allow 96.
    int64_t at = 0, budget = RowFloor(maxBytes);
    for (const auto& r : WantedRows(std::min(fileSize, tail.from), regions, events, alsoShown)) {
        if (budget <= 0) break;
        elide(at, r.begin);
        const int64_t size = std::min(r.end - r.begin, budget);
        plan.push_back({r.begin, size, false, {}});
        budget -= size;
        at = r.begin + size;
    }
    elide(at, fileSize);
    // In both cases `at` is short of the file's end, so the last block is the elided run just
    // added and can take the extra words.
    if (tail.from < fileSize)
        plan.back().note += "; the page shows no bytes past its first " + Plural(static_cast<int64_t>(regions.size()), "region");
    else if (budget <= 0 && at < fileSize)
        plan.back().note += "; the page shows at most " + Plural(RowFloor(maxBytes), "byte") + " of a file";
    return plan;
}

std::string KindCodes(const std::vector<Region>& regions, int64_t begin, int64_t end) {
    // Bytes that no region covers keep the code for unread.
    std::string codes(static_cast<size_t>(end - begin), LookOf(RegionKind::Unread).code);
    for (auto it = FirstEndingAfter(regions, begin); it != regions.end() && it->span.offset < end; ++it) {
        const int64_t from = std::max(it->span.offset, begin), to = std::min(it->span.End(), end);
        std::fill(codes.begin() + (from - begin), codes.begin() + (to - begin), LookOf(it->kind).code);
    }
    return codes;
}

namespace {
// Marks from weakest to strongest.
constexpr std::string_view kMarks = "ibmw";

// Gives an index into kMarks, where a higher one is stronger; SpanMarks relies on that order.
size_t MarkOf(const PageEvent& e) {
    switch (e.type) {
        case PageEvent::Type::Info: return 0;
        case PageEvent::Type::Bare: return 1;
        case PageEvent::Type::Message: return e.icon == Icon::Warning ? 3 : 2;
    }
    return 0;
}
}  // namespace

std::string SpanMarks(const std::vector<PageEvent>& events, int64_t begin, int64_t end) {
    const size_t n = static_cast<size_t>(end - begin);
    // How many spans of each mark start minus end at each byte: one pass over
    // the events and one over the bytes, however long the spans.
    std::array<std::vector<int>, kMarks.size()> delta;
    // The extra slot takes the decrement of a span that reaches the end of the range.
    for (auto& d : delta) d.assign(n + 1, 0);
    for (const auto& e : events)
        for (const auto& s : e.spans) {
            const int64_t from = std::max(s.offset, begin), to = std::min(s.End(), end);
            if (from >= to) continue;
            auto& d = delta[MarkOf(e)];
            // A span over bytes 2 to 4 adds one at 2 and takes one away at 5, so the running sum
            // is positive just on its bytes.
            ++d[static_cast<size_t>(from - begin)];
            --d[static_cast<size_t>(to - begin)];
        }
    std::string marks(n, '.');
    std::array<int, kMarks.size()> open{};
    for (size_t i = 0; i < n; ++i)
        for (size_t m = 0; m < kMarks.size(); ++m)
            if ((open[m] += delta[m][i]) > 0) marks[i] = kMarks[m];
    return marks;
}

}  // namespace quorvane::cli
