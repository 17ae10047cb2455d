// SPDX-License-Identifier: Apache-2.0
#include "shell/byte_map.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>

#include "shell/format.h"
#include "shell/sink.h"

namespace quorvane {

namespace {

// Marks not yet resolved may wait until there are this many, or as many as
// resolved ones: resolving then costs O(n log n) over a whole inspection.
constexpr size_t kUnresolvedFloor = 4096;
// ... and never more than this many, so that resolving holds little at once.
constexpr size_t kUnresolvedCeiling = size_t{1} << 16;
// Past this many sorted marks the oldest fold, so a walk of any number of
// records keeps a map of a few megabytes; the last few stay as they came.
constexpr size_t kMaxMarks = size_t{1} << 18;
constexpr size_t kKeptUnfolded = 4096;

constexpr RegionKind KindOf(ByteMap::Use use) {
    switch (use) {
        case ByteMap::Use::Listed:
        case ByteMap::Use::Reported: return RegionKind::Shown;
        case ByteMap::Use::Scanned: return RegionKind::Scanned;
        case ByteMap::Use::Read: return RegionKind::Read;
        case ByteMap::Use::Skipped:
        case ByteMap::Use::Claimed: break;
    }
    return RegionKind::Skipped;
}

}  // namespace

std::string RegionName::Text() const {
    const std::string code = FileText(ShownText(code_));
    if (code.empty()) return std::string(text_);
    return code + " " + std::string(text_);
}

uint32_t ByteMap::NameId(RegionName name) {
    if (name == RegionName()) return 0;
    // A code lies in the reader's buffer, which the next name may reuse: only
    // fixed texts are remembered.
    if (name.Fixed() && name == lastName_) return lastNameId_;
    auto [it, added] = nameIds_.try_emplace(name.Text(), static_cast<uint32_t>(names_.size()));
    if (added) names_.push_back(it->first);
    if (name.Fixed()) {
        lastName_ = name;
        lastNameId_ = it->second;
    }
    return it->second;
}

// Walks make marks one after another: most either continue the last mark or
// start at or after its end, and so keep the marks sorted without any work.
bool ByteMap::Extends(const Mark& m) {
    if (marks_.empty()) return false;
    Mark& last = marks_.back();
    if (last.use == m.use && last.name == m.name && m.start >= last.start && m.start <= last.end) {
        last.end = std::max(last.end, m.end);
        return true;
    }
    if (resolved_ != marks_.size()) return false;
    if (m.start >= last.end) {
        marks_.push_back(m);
        ++resolved_;
        return true;
    }
    return PaintTail(m);
}

// A mark over the last few sorted marks (a line's bytes inside the record
// just read) is painted in place: each byte keeps the stronger use, the
// earlier mark where they are equal.
bool ByteMap::PaintTail(const Mark& m) {
    if (m.use == Use::Claimed) return false;  // names what lies under it: left to Resolve
    constexpr size_t kTail = 16;
    size_t first = marks_.size();
    while (first > 0 && marks_[first - 1].end > m.start) {
        if (marks_.size() - first == kTail) return false;
        --first;
    }
    std::array<Mark, 4 * kTail + 2> out;  // each mark splits in at most three, with a piece of `m` before it
    size_t n = 0;
    auto emit = [&](int64_t start, int64_t end, const Mark& from) {
        if (end <= start) return;
        if (n > 0 && out[n - 1].end == start && out[n - 1].use == from.use && out[n - 1].name == from.name)
            out[n - 1].end = end;
        else
            out[n++] = {start, end, from.records, from.name, from.use};
    };
    int64_t at = m.start;  // the first byte of `m` not yet placed
    for (size_t i = first; i < marks_.size(); ++i) {
        const Mark t = marks_[i];
        emit(at, std::min(t.start, m.end), m);
        if (m.use < t.use) {
            emit(t.start, std::max(t.start, m.start), t);
            emit(std::max(t.start, m.start), std::min(t.end, m.end), m);
            emit(std::max(t.start, m.end), t.end, t);
        } else {
            emit(t.start, t.end, t);
        }
        at = std::max(at, t.end);
    }
    emit(at, m.end, m);
    marks_.resize(first);
    marks_.insert(marks_.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    resolved_ = marks_.size();
    return true;
}

void ByteMap::Add(Use use, Span span, RegionName name) {
    const int64_t start = std::max<int64_t>(span.offset, 0);
    const int64_t end = HasLength() ? std::min(span.End(), length_) : span.End();
    if (end <= start) return;
    const Mark m{start, end, 0, NameId(name), use};
    if (marks_.empty() && resolved_ == 0) {
        marks_.push_back(m);
        resolved_ = 1;
        return;
    }
    if (!Extends(m)) {
        marks_.push_back(m);
        if (marks_.size() - resolved_ <= std::clamp(resolved_, kUnresolvedFloor, kUnresolvedCeiling)) return;
        Resolve();
    }
    if (resolved_ == marks_.size() && marks_.size() > kMaxMarks) Fold();
}

void ByteMap::EndWalk(int64_t offset, RegionName name) {
    walkEnd_ = offset;
    walkEndName_ = NameId(name);
}

// Makes the marks disjoint and sorted: each byte keeps the strongest use that
// touched it, and of equal ones the first; read and skipped bytes under a
// check's claim take the first claim's name. Only the sorted marks that end
// after the first unsorted one starts take part.
void ByteMap::Resolve() {
    if (resolved_ == marks_.size()) return;
    int64_t from = marks_[resolved_].start;
    for (size_t i = resolved_; i < marks_.size(); ++i) from = std::min(from, marks_[i].start);
    const size_t cut = static_cast<size_t>(
        std::partition_point(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(resolved_),
                             [from](const Mark& m) { return m.end <= from; }) -
        marks_.begin());
    const std::vector<Mark> work(marks_.begin() + static_cast<std::ptrdiff_t>(cut), marks_.end());
    marks_.resize(cut);

    struct Edge {
        int64_t at;
        uint32_t index;
        bool opens;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * work.size());
    for (uint32_t i = 0; i < work.size(); ++i) {
        edges.push_back({work[i].start, i, true});
        edges.push_back({work[i].end, i, false});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });

    // The open marks, strongest first: by use, then by arrival.
    auto key = [&work](uint32_t i) { return uint64_t{static_cast<uint8_t>(work[i].use)} << 48 | i; };
    std::set<uint64_t> open;
    std::set<uint32_t> claims;  // the open claims, by arrival
    int64_t previous = 0;
    for (size_t e = 0; e < edges.size();) {
        const int64_t at = edges[e].at;
        if (!open.empty() && at > previous) {
            const Mark& top = work[*open.begin() & ((uint64_t{1} << 48) - 1)];
            const bool named = !claims.empty() && (top.use == Use::Read || top.use == Use::Skipped);
            const uint32_t name = named ? work[*claims.begin()].name : top.name;
            Mark& last = marks_.back();
            if (marks_.size() > cut && last.end == previous && last.use == top.use && last.name == name) {
                last.end = at;
                last.records = std::max(last.records, top.records);  // pieces of one folded mark join again
            } else {
                marks_.push_back({previous, at, top.records, name, top.use});
            }
        }
        for (; e < edges.size() && edges[e].at == at; ++e) {
            const uint32_t i = edges[e].index;
            if (edges[e].opens)
                open.insert(key(i));
            else
                open.erase(key(i));
            if (work[i].use != Use::Claimed) continue;
            if (edges[e].opens)
                claims.insert(i);
            else
                claims.erase(i);
        }
        previous = at;
    }
    resolved_ = marks_.size();
}

// Folds all but the last marks: each run of contiguous marks of one name and
// use, with the unnamed ones between (the heads of its records), becomes one
// mark that counts its records. Where that is not enough (records of
// ever-changing names), neighbours fold in pairs, gaps and all, until it is.
// The marks still cover exactly the bytes they covered.
void ByteMap::Fold() {
    const size_t end = marks_.size() - kKeptUnfolded;
    auto records = [](const Mark& m) { return std::max<uint64_t>(m.records, 1); };
    size_t out = 0;
    auto put = [&](const Mark& m) {
        if (out > 0) {
            Mark& last = marks_[out - 1];
            if (last.end == m.start && last.name == m.name && last.use == m.use && last.records > 0) {
                last.end = m.end;
                last.records += records(m);
                return;
            }
        }
        marks_[out++] = m;
    };
    for (size_t i = 0; i < end;) {
        Mark run = marks_[i];
        size_t last = i;  // the run's last mark of its name
        uint64_t count = records(run);
        for (size_t j = i + 1; run.name != 0 && j < end && marks_[j].start == marks_[j - 1].end; ++j) {
            if (marks_[j].name == 0) continue;
            if (marks_[j].name != run.name || marks_[j].use != run.use) break;
            count += records(marks_[j]);
            last = j;
        }
        if (last > i) {
            run.end = marks_[last].end;
            run.records = count;
        }
        put(run);
        i = last + 1;
    }
    while (out > kMaxMarks / 4) {
        size_t paired = 0;
        for (size_t i = 0; i < out; i += 2) {
            Mark m = marks_[i];
            if (i + 1 < out) {
                const Mark& next = marks_[i + 1];
                m.records = records(m) + records(next);
                m.end = next.end;
                if (m.name == 0) {
                    m.name = next.name;
                    m.use = next.use;
                }
            }
            marks_[paired++] = m;
        }
        out = paired;
    }
    std::move(marks_.begin() + static_cast<std::ptrdiff_t>(end), marks_.end(),
              marks_.begin() + static_cast<std::ptrdiff_t>(out));
    marks_.resize(out + kKeptUnfolded);
    resolved_ = marks_.size();
}

void ByteMap::ForEachRegion(const std::function<void(const Region&)>& visit) {
    if (!HasLength()) return;
    Resolve();
    Region pending{{0, 0}, RegionKind::Unread, {}};
    uint32_t pendingName = 0;
    auto emit = [&](int64_t start, int64_t end, RegionKind kind, uint32_t name, uint64_t records = 0) {
        if (end <= start) return;
        if (pending.span.size > 0 && pending.kind == kind && pendingName == name) {
            pending.span.size = end - pending.span.offset;
            pending.records = std::max(pending.records, records);
            return;
        }
        if (pending.span.size > 0) visit(pending);
        pending = {{start, end - start}, kind, names_[name], records};
        pendingName = name;
    };
    auto gap = [&](int64_t start, int64_t end) {
        const int64_t split = walkEnd_ < 0 ? end : std::clamp(walkEnd_, start, end);
        emit(start, split, RegionKind::Unread, 0);
        emit(split, end, RegionKind::Unread, walkEndName_);
    };
    int64_t at = 0;
    for (const Mark& m : marks_) {
        if (m.start >= length_) break;
        gap(at, m.start);
        at = std::min(m.end, length_);
        emit(m.start, at, KindOf(m.use), m.name, m.records);
    }
    gap(at, length_);
    if (pending.span.size > 0) visit(pending);
}

std::vector<Region> ByteMap::Regions() {
    std::vector<Region> out;
    ForEachRegion([&out](const Region& r) { out.push_back(r); });
    return out;
}

}  // namespace quorvane
