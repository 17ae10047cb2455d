// SPDX-License-Identifier: Apache-2.0
#include "shell/byte_map.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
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
// A layer of up to this many marks grows by doubling.
constexpr size_t kSmallLayer = 16384;
// The last few marks of a layer stay as they came when the rest fold.
constexpr size_t kKeptUnfolded = 4096;
// Once folding has begun it goes on every this many marks, so the marks a
// long walk is making stay few enough to sit in the cache.
constexpr size_t kFoldBatch = 16384;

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
    if (name.Fixed() && name.SameText(lastName_)) return lastNameId_;
    auto [it, added] = nameIds_.try_emplace(name.Text(), static_cast<uint32_t>(names_.size()));
    if (added) names_.push_back(it->first);
    if (name.Fixed()) {
        lastName_ = name;
        lastNameId_ = it->second;
    }
    return it->second;
}

// A mark over the last few sorted marks (a line's bytes inside the record
// just read) is painted in place: each byte keeps the stronger use, the
// earlier mark where they are equal.
bool ByteMap::Layer::PaintTail(const Mark& m) {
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
    FoldedUpTo(std::min(folded_, first));
    return true;
}

// A mark that neither continues the last nor follows it in order: painted
// over the last few, or left for Resolve; and the fold when it is time.
void ByteMap::Layer::Insert(const Mark& m) {
    // Past a few thousand marks the room grows once, to what a walk may need
    // before it folds, rather than by doubling: a long walk's marks are never
    // copied whole into twice the room.
    if (marks_.size() == marks_.capacity())
        marks_.reserve(marks_.size() < kSmallLayer ? std::max<size_t>(16, 2 * marks_.size()) : kMaxMarks + kSmallLayer);
    if (resolved_ != marks_.size() || !PaintTail(m)) {
        marks_.push_back(m);
        if (marks_.size() - resolved_ <= std::clamp(resolved_, kUnresolvedFloor, kUnresolvedCeiling)) return;
        Resolve();
    }
    if (resolved_ == marks_.size() && marks_.size() > foldAt_) Fold();
}

// Marks before `marks` are folded; once folding has begun it goes on every
// kFoldBatch marks.
void ByteMap::Layer::FoldedUpTo(size_t marks) {
    folded_ = marks;
    foldAt_ = folded_ > 0 ? folded_ + kKeptUnfolded + kFoldBatch : kMaxMarks;
}

const std::vector<ByteMap::Mark>& ByteMap::Layer::Sorted() {
    Resolve();
    return marks_;
}

void ByteMap::EndWalk(int64_t offset, RegionName name) {
    walkEnd_ = offset;
    walkEndName_ = NameId(name);
}

// Makes the marks disjoint and sorted: each byte keeps the strongest use that
// touched it, and of equal ones the first. Only the sorted marks that end
// after the first unsorted one starts take part.
void ByteMap::Layer::Resolve() {
    if (resolved_ == marks_.size()) return;
    int64_t from = marks_[resolved_].start;
    for (size_t i = resolved_; i < marks_.size(); ++i) from = std::min(from, marks_[i].start);
    const size_t cut = static_cast<size_t>(
        std::partition_point(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(resolved_),
                             [from](const Mark& m) { return m.end <= from; }) -
        marks_.begin());
    const std::vector<Mark> work(marks_.begin() + static_cast<std::ptrdiff_t>(cut), marks_.end());
    marks_.resize(cut);
    FoldedUpTo(std::min(folded_, cut));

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
    int64_t previous = 0;
    for (size_t e = 0; e < edges.size();) {
        const int64_t at = edges[e].at;
        if (!open.empty() && at > previous) {
            const Mark& top = work[*open.begin() & ((uint64_t{1} << 48) - 1)];
            Mark& last = marks_.back();
            if (marks_.size() > cut && last.end == previous && last.use == top.use && last.name == top.name) {
                last.end = at;
                last.records = std::max(last.records, top.records);  // pieces of one folded mark join again
            } else {
                marks_.push_back({previous, at, top.records, top.name, top.use});
            }
        }
        for (; e < edges.size() && edges[e].at == at; ++e) {
            if (edges[e].opens)
                open.insert(key(edges[e].index));
            else
                open.erase(key(edges[e].index));
        }
        previous = at;
    }
    resolved_ = marks_.size();
}

// Folds all but the last marks: each run of contiguous marks of one name and
// use, with the unnamed ones between (the heads of its records), becomes one
// mark that counts its records; so does each run of unnamed marks of one use
// (a check's reads of record heads), gaps and all. Where that is not enough
// (records of ever-changing names), neighbours fold in pairs, gaps and all,
// until it is. Marks folded before stay as they are, but for the last, which
// a run may go on.
void ByteMap::Layer::Fold() {
    const size_t from = folded_ > 0 ? folded_ - 1 : 0;
    size_t end = marks_.size() - kKeptUnfolded;
    // Ending on a record's head would cut its run in two.
    for (size_t k = 0; k < 16 && end > from + 1 && marks_[end - 1].name == 0; ++k) --end;
    auto records = [](const Mark& m) { return std::max<uint64_t>(m.records, 1); };
    size_t out = from;
    // Whether `m` goes on a run that ends with `last`.
    auto goesOn = [](const Mark& last, const Mark& m) {
        return m.name == last.name && m.use == last.use && (m.start == last.end || m.name == 0);
    };
    auto put = [&](const Mark& m) {
        if (out > 0) {
            Mark& last = marks_[out - 1];
            if (last.records > 0 && goesOn(last, m)) {
                last.end = m.end;
                last.records += records(m);
                return;
            }
        }
        marks_[out++] = m;
    };
    for (size_t i = from; i < end;) {
        Mark run = marks_[i];
        size_t last = i;  // the run's last mark of its name
        uint64_t count = records(run);
        for (size_t j = i + 1; j < end; ++j) {
            const Mark& m = marks_[j];
            if (run.name != 0) {
                if (m.start != marks_[j - 1].end) break;
                if (m.name == 0) continue;  // the head of its next record
            }
            if (m.name != run.name || m.use != run.use) break;
            count += records(m);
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
    const size_t kept = marks_.size() - end;
    std::move(marks_.begin() + static_cast<std::ptrdiff_t>(end), marks_.end(),
              marks_.begin() + static_cast<std::ptrdiff_t>(out));
    marks_.resize(out + kept);
    resolved_ = marks_.size();
    FoldedUpTo(out);
}

// The three layers are laid over one another piece by piece: a byte takes
// the strongest use of the listing and the check, the listing's where they
// are equal; where that use is a read or a skip, or there is none, the first
// claim over the byte names it and says how many records it holds.
void ByteMap::ForEachRegion(const std::function<void(const Region&)>& visit) {
    if (!HasLength()) return;
    // One layer followed from the start of the file; `at` never goes back.
    struct Cursor {
        const std::vector<Mark>& marks;
        size_t next = 0;
        const Mark* Under(int64_t at) {
            while (next < marks.size() && marks[next].end <= at) ++next;
            return next < marks.size() && marks[next].start <= at ? &marks[next] : nullptr;
        }
        int64_t Edge(int64_t at) const {
            if (next == marks.size()) return std::numeric_limits<int64_t>::max();
            return marks[next].start <= at ? marks[next].end : marks[next].start;
        }
    };
    Cursor listing{listing_.Sorted()}, check{check_.Sorted()}, claims{claims_.Sorted()};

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
    // Each piece ends where any layer's mark starts or ends.
    for (int64_t at = 0; at < length_;) {
        const Mark* top = listing.Under(at);
        if (const Mark* c = check.Under(at); c && (!top || c->use < top->use)) top = c;
        const Mark* claim = claims.Under(at);
        const int64_t end = std::min({length_, listing.Edge(at), check.Edge(at), claims.Edge(at)});
        if (!top) top = claim;
        if (!top) {
            gap(at, end);
        } else {
            const Mark& namer = claim && top->use >= Use::Read ? *claim : *top;
            emit(at, end, KindOf(top->use), namer.name, namer.records);
        }
        at = end;
    }
    if (pending.span.size > 0) visit(pending);
}

std::vector<Region> ByteMap::Regions() {
    std::vector<Region> out;
    ForEachRegion([&out](const Region& r) { out.push_back(r); });
    return out;
}

}  // namespace quorvane
