// SPDX-License-Identifier: Apache-2.0
#include "carve/carver.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "carve/foreign.h"
#include "carve/pair_scan.h"
#include "shell/evidence.h"
#include "shell/sample.h"

namespace quorvane::carve {

namespace {

// Blocks are read whole, with the head of a header past their end, so that a
// candidate near the end of one is tested on the same bytes as any other.
constexpr int64_t kBlock = int64_t{256} << 10;  // stays in the cache between the read and the scan
constexpr int64_t kTail = Sample::kHeadBytes;

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeBuffer>;

Buffer PageAligned(size_t size) {
    void* p = nullptr;
    if (posix_memalign(&p, 4096, size) != 0) throw std::bad_alloc();
    return Buffer(static_cast<uint8_t*>(p));
}

// Reads `n` bytes from `offset`; fewer where the blob ends or fails.
size_t ReadAt(int fd, uint8_t* out, int64_t offset, size_t n) {
    size_t got = 0;
    while (got < n) {  // ends at the end of the blob, an error or all bytes
        const ssize_t r = ::pread(fd, out + got, n - got, offset + static_cast<int64_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

const Format* FormatNamed(std::string_view name) {
    for (const Format& f : Formats())
        if (f.name == name) return &f;
    return nullptr;
}

bool Has(const check::Findings& found, auto&& test) { return std::ranges::any_of(found.All(), test); }
bool IsError(const check::Finding& f) { return f.severity == check::Severity::Error; }

// An error that only says the walk wanted bytes past the end it was given.
bool WantsMore(const check::Finding& f) {
    return f.severity == check::Severity::Error && (f.id == check::Id::Truncated || f.id == check::Id::OffsetOutsideFile);
}

// Where the first structure begins that the walk wanted bytes past its end
// for; none when it wanted none.
std::optional<int64_t> FirstWanting(const check::Findings& found) {
    std::optional<int64_t> first;
    for (const check::Finding& f : found.All())
        if (WantsMore(f) && !f.spans.empty()) first = std::min(first.value_or(INT64_MAX), f.spans.Primary().offset);
    return first;
}

// What the walks of one stretch may cost. A walk is charged the bytes it
// reads or scans (a skip by a length reads none) that lie within the reach of
// earlier walks of its hint: bytes no earlier walk of the hint reached are
// free, and such fresh bytes of one hint are the stretch and one maximal file
// past its end, at most. A candidate inside an earlier walk of its hint (a
// thumbnail, the file after a cut, a chance header in the data of a file, or
// the next offset of a run that passes a header test everywhere: six-bit
// bytes for HRZ, chained JPEG segments) reads those bytes again, and each
// hint's re-reads draw on a budget of a few times the stretch; once it is
// spent, a candidate whose walk might exceed what is left is refused. So the
// carve of any bytes ends in time proportional to them. Real blobs stay well
// within it: their re-reads are thumbnails, cut files and the chance headers
// of the formats without a magic number, which random bytes give about one
// per 25 KiB (a raw MacPaint header reads some 40 KiB of them to be refused),
// and each hint's budget is its own, so one such format spends no other's.
class Ledger {
public:
    static constexpr int64_t kRewalkShare = 4;
    Ledger(int64_t stretch, size_t hints) : rewalkLeft_(hints, kRewalkShare * stretch), walkedTo_(hints, 0) {}

    // The most a walk of hint `h` from `at` may take of `room`: all of it,
    // unless bytes walked before would be walked again beyond the budget.
    int64_t Room(size_t h, int64_t at, int64_t room) const {
        return walkedTo_[h] - at > rewalkLeft_[h] ? std::min(room, rewalkLeft_[h]) : room;
    }
    // A walk of hint `h` from `at` cost `cost`.
    void Walked(size_t h, int64_t at, BinaryFile::Cost cost) {
        total_ += cost.read;
        rewalkLeft_[h] -= std::clamp<int64_t>(walkedTo_[h] - at, 0, cost.read);
        walkedTo_[h] = std::max(walkedTo_[h], at + cost.reach);
    }
    // A further walk over bytes the candidate's first walk reached.
    void Again(BinaryFile::Cost cost) { total_ += cost.read; }
    int64_t Total() const { return total_; }

private:
    std::vector<int64_t> rewalkLeft_;  // by hint
    std::vector<int64_t> walkedTo_;    // by hint: the end of the furthest walk
    int64_t total_ = 0;
};

// Confirms the candidate at `at` and finds its end: the check walks the blob
// from there as a file of its own, and the bytes up to where it ended must be
// recognised as the format, as --identify would recognise them extracted.
// `held` is the blob's bytes from `at` on already in memory.
std::optional<Claim> Evaluate(const Blob& blob, int64_t at, HeldBytes held, size_t h, const Options& opt,
                              Ledger& ledger) {
    const Hint& hint = Hints()[h];
    const Format* format = FormatNamed(hint.format);
    const Format* walkedAs = hint.walkedAs.empty() ? format : FormatNamed(hint.walkedAs);
    const ExtensionRow* row = walkedAs ? walkedAs->Row() : nullptr;
    if (!format || !row || !row->check) return std::nullopt;
    const int64_t rest = blob.Length() - at;
    const int64_t whole = std::min(opt.maxExtent, rest);
    const int64_t room = ledger.Room(h, at, whole);
    if (room <= 0) return std::nullopt;
    auto window = BinaryFile::Window(blob.Fd(), at, room, held);
    if (hint.evidence || hint.start) {
        Sample sample(*window, held);
        // A magic number whose fields are out of range is what random bytes give.
        const auto seen = hint.evidence ? hint.evidence(sample) : std::nullopt;
        if (hint.evidence && (!seen || seen->confidence < Confidence::High)) return std::nullopt;
        if (hint.start && !hint.start(sample)) return std::nullopt;
    }
    BinaryFile::Cost cost;
    window->ReportCostTo(&cost);
    // The walk of the file's own bytes passes over what this one found whole.
    auto notes = std::make_shared<WalkNotes>();
    window->ShareNotes(notes);
    const auto walked = check::WalkToTheEnd(blob.Path(), row->check, std::move(window));
    ledger.Walked(h, at, cost);
    if (!walked) return std::nullopt;
    const bool ranOff = Has(*walked, [](const check::Finding& f) { return f.id == check::Id::Truncated; });
    int64_t size = 0;
    if (const auto end = walked->WalkEnd())
        size = std::clamp<int64_t>(*end, 0, room);
    else if (ranOff || room == rest)
        size = room;  // the walk went to the end of what it was given
    // A structure it points at past what it was given (the next directory
    // of a file cut short) is its too: the next file found cuts it there.
    for (const check::Finding& f : walked->All())
        if (WantsMore(f) && !f.spans.empty()) size = std::max(size, std::min(f.spans.Primary().End(), room));
    // A walk cut short by the budget says nothing of where the file ends.
    if (size <= 0 || (room < whole && (ranOff || size == room))) return std::nullopt;

    auto exact = BinaryFile::Window(blob.Fd(), at, size, held);
    exact->ShareNotes(std::move(notes));
    Sample sample(*exact, held);
    Recognition known = Recognise(sample);
    // Without a magic number only agreement of header and size or data counts:
    // the evidence's, or the walk's where it confirms what the evidence could
    // not look at.
    const bool weak = !hint.evidence && known.finding.confidence < Confidence::Medium;
    if (known.format != format || (weak && !hint.walkConfirms)) return std::nullopt;
    Claim claim;
    claim.offset = at;
    claim.size = size;
    claim.format = format;
    claim.walkedAs = walkedAs;
    claim.hint = &hint;
    claim.evidence = std::move(known.finding);
    claim.walkBroken = Has(*walked, IsError);
    claim.part = hint.part && hint.part(sample.Head());
    // What it is said to hold unless it is cut: its walk over its own bytes,
    // while they are still in memory. The first walk was that one when it
    // had these bytes and no more, and did not end before them.
    if (size == room && walked->WalkEnd().value_or(size) >= size) {
        claim.findings = std::make_unique<check::Findings>(std::move(*walked));
    } else {
        BinaryFile::Cost again;
        exact->ReportCostTo(&again);
        auto own = check::CheckPath(blob.Path(), row->check, nullptr, std::move(exact));
        ledger.Again(again);
        if (own) claim.findings = std::make_unique<check::Findings>(std::move(*own));
    }
    if (weak && (!claim.findings || Has(*claim.findings, IsError))) return std::nullopt;
    return claim;
}

// A telling start whose own walk failed, taken up to where the next file
// found begins (`start.size`), with `walked` its walk over those bytes: the
// evidence they give, when its start still says what it is, nothing in its
// bytes is said to be another format, and its walk fails only for want of
// the bytes after them.
std::optional<quorvane::Finding> CutShortEvidence(const Blob& blob, const Claim& start,
                                                  const check::Findings& walked) {
    const Hint& hint = *start.hint;
    auto window = BinaryFile::Window(blob.Fd(), start.offset, start.size);
    Sample sample(*window);
    const bool told = hint.evidence ? hint.evidence(sample).has_value() : hint.header(sample.Head());
    Recognition known = Recognise(sample);
    if (!told || (known.format && known.format != start.format)) return std::nullopt;
    const auto cutFrom = FirstWanting(walked);
    // An error before the first structure the cut took is a fault of the
    // bytes kept; at it or after it, it is what the lost bytes would have
    // held (a directory cut in two has no width).
    if (!cutFrom || Has(walked, [&](const check::Finding& f) {
            return f.severity == check::Severity::Error && !WantsMore(f) &&
                   (f.spans.empty() || f.spans.Primary().offset < *cutFrom);
        }))
        return std::nullopt;
    if (known.format) return std::move(known.finding);
    return quorvane::Finding{Confidence::Low, "its header, then bytes up to the next file"};
}

// True when the walk passed over every byte of `span` by a length (a
// segment, a strip), its first byte among bytes skipped: it did not scan
// them for markers, nor end before them, nor read the file's first bytes as
// a length of its own (a segment cut short whose length is the next file's).
bool PassedOver(const std::vector<Region>& regions, Span span) {
    bool any = false;
    for (const Region& r : regions) {
        if (r.span.End() <= span.offset || r.span.offset >= span.End()) continue;
        if (r.kind == RegionKind::Scanned || r.kind == RegionKind::Unread) return false;
        if (r.span.offset <= span.offset && r.kind != RegionKind::Skipped) return false;
        any = true;
    }
    return any;
}

// The one kind of file that lies inside others of its own (a thumbnail in
// an Exif segment, a strip of a TIFF).
bool MayLieInside(const Claim& c) { return c.format->name == "JPEG"; }

// At most this many telling starts wait between two files found.
constexpr int kStartsKept = 4;

Claim StartOnly(const Blob& blob, int64_t at, const Hint& hint, const Options& opt) {
    Claim start;
    start.offset = at;
    start.size = std::min(opt.maxExtent, blob.Length() - at);
    start.format = FormatNamed(hint.format);
    start.walkedAs = hint.walkedAs.empty() ? start.format : FormatNamed(hint.walkedAs);
    start.hint = &hint;
    start.startOnly = true;
    return start;
}

struct Candidate {
    int64_t offset;
    size_t hint;  // index in Hints(): the stronger evidence first at one offset
    auto operator<=>(const Candidate&) const = default;
};

// A magic number of a hint, by its first two bytes.
struct Magic {
    BytePair pair;
    std::string_view bytes;
    size_t hint;
};

std::vector<Magic> Magics() {
    std::vector<Magic> magics;
    const auto hints = Hints();
    for (size_t i = 0; i < hints.size(); ++i)
        for (std::string_view magic : hints[i].magic)
            if (magic.size() >= 2)
                magics.push_back({{static_cast<uint8_t>(magic[0]), static_cast<uint8_t>(magic[1])}, magic, i});
    return magics;
}

// The first two bytes of every magic number, the pictures' and the foreign
// files': one pass over a block finds where any of them stands.
PairScan MagicPairs() {
    std::vector<BytePair> list(Foreign::Pairs().begin(), Foreign::Pairs().end());
    for (const Magic& magic : Magics())
        if (std::ranges::find(list, magic.pair) == list.end()) list.push_back(magic.pair);
    return PairScan(list);
}

// Magic numbers in the block's bytes `data` (read from `base`): the files
// they begin that start in [base, end), and the foreign files there.
void MagicCandidates(const uint8_t* data, size_t n, int64_t base, int64_t end, Foreign& foreign,
                     std::vector<Candidate>& out) {
    static const PairScan pairs = MagicPairs();
    static const std::vector<Magic> magics = Magics();
    const auto hints = Hints();
    foreign.Begin(base);
    pairs.Find(data, n, [&](size_t at) {
        const std::string_view here(reinterpret_cast<const char*>(data) + at, n - at);
        const BytePair pair{data[at], data[at + 1]};
        for (const Magic& m : magics) {
            const int64_t start = base + static_cast<int64_t>(at) - hints[m.hint].magicAt;
            if (m.pair == pair && here.starts_with(m.bytes) && start >= base && start < end)
                out.push_back({start, m.hint});
        }
        foreign.At(data, n, at, base, end);
    });
}

// The formats without a magic number whose header test passes at a sector
// boundary in [base, end).
void SectorCandidates(const uint8_t* data, size_t n, int64_t base, int64_t end, int64_t sector,
                      std::vector<Candidate>& out) {
    const auto hints = Hints();
    for (int64_t at = (base + sector - 1) / sector * sector; at < end; at += sector) {  // ends at the block's end
        const size_t off = static_cast<size_t>(at - base);
        const ByteView head(std::span<const uint8_t>(data + off, std::min<size_t>(n - off, kTail)));
        bool foreignKnown = false, foreign = false;
        for (size_t i = 0; i < hints.size(); ++i) {
            if (!hints[i].header || !hints[i].header(head)) continue;
            if (!foreignKnown) {
                foreign = evidence::LooksForeign(head);
                foreignKnown = true;
            }
            if (foreign) break;
            out.push_back({at, i});
        }
    }
}

}  // namespace

std::unique_ptr<Blob> Blob::Open(const std::string& path, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file or block device";
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))) {
        ::close(fd);
        reason = "Not a regular file or block device";
        return nullptr;
    }
    const int64_t length = S_ISBLK(st.st_mode) ? ::lseek(fd, 0, SEEK_END) : static_cast<int64_t>(st.st_size);
    if (length < 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<Blob>(new Blob(fd, length, path));
}

Blob::~Blob() { ::close(fd_); }

Stretch FindClaims(const Blob& blob, int64_t from, int64_t to, const Options& opt) {
    to = std::min(to, blob.Length());
    Stretch found;
    std::vector<Claim>& claims = found.claims;
    if (from >= to) return found;
    // A block is read before the candidates of the one before it are
    // walked: a file that runs on past its block reads the next in place.
    const auto readBlock = [&](Buffer& into, int64_t at) {
        if (at >= blob.Length()) return size_t{0};
        const int64_t until = std::min(at + kBlock + kTail, blob.Length());
        return ReadAt(blob.Fd(), into.get(), at, static_cast<size_t>(until - at));
    };
    Buffer buffer = PageAligned(static_cast<size_t>(kBlock + kTail));
    Buffer ahead = PageAligned(static_cast<size_t>(kBlock + kTail));
    size_t n = readBlock(buffer, from);
    std::vector<Candidate> candidates;
    const auto hints = Hints();
    Ledger ledger(to - from, hints.size());
    int64_t cleanTo = 0;  // the end of the last file found whose walk went well
    bool cleanHolds = false;  // and whether that file may hold others
    // Telling starts kept since the last file found: a cut file's start is
    // the last before the file after it; older ones are chance bytes.
    int startsSinceClaim = 0;
    Foreign foreign(blob.Fd(), blob.Length(), opt.maxExtent, from, to);
    for (int64_t base = from; base < to; base += kBlock) {  // ends at `to`
        const int64_t end = std::min(base + kBlock, to);
        if (n < static_cast<size_t>(end - base)) break;  // the blob shrank or failed under us
        const size_t nextN = readBlock(ahead, base + kBlock);
        const auto next = std::span<const uint8_t>(ahead.get(), nextN);
        candidates.clear();
        MagicCandidates(buffer.get(), n, base, end, foreign, candidates);
        SectorCandidates(buffer.get(), n, base, end, opt.sector, candidates);
        std::sort(candidates.begin(), candidates.end());
        for (const Candidate& c : candidates) {
            if (c.offset < base || (!claims.empty() && !claims.back().startOnly && claims.back().offset == c.offset))
                continue;
            // Inside a file whose walk went well, only a magic number could
            // matter (a file inside it, or the next one after a cut): the
            // resolver lets any other match there go. Inside a foreign file
            // nothing looked for at sectors is.
            if (!hints[c.hint].evidence && c.offset < cleanTo) continue;
            if (hints[c.hint].magic[0].empty() && foreign.Covers(c.offset)) continue;
            const HeldBytes held({buffer.get() + (c.offset - base), n - static_cast<size_t>(c.offset - base)}, next,
                                 base + kBlock - c.offset);
            if (auto claim = Evaluate(blob, c.offset, held, c.hint, opt, ledger)) {
                // A file with a magic number inside one that holds no files
                // means that one was cut short here (as the resolver will say).
                if (claim->offset < cleanTo && claim->hint->evidence &&
                    claim->evidence.confidence == Confidence::High && !(cleanHolds && MayLieInside(*claim)))
                    cleanTo = claim->offset;
                if (!claim->walkBroken && claim->offset + claim->size > cleanTo) {
                    cleanTo = claim->offset + claim->size;
                    cleanHolds = claim->hint->holdsFiles;
                }
                if (!claims.empty() && claims.back().startOnly && claims.back().offset == c.offset) claims.pop_back();
                claims.push_back(std::move(*claim));
                startsSinceClaim = 0;
            } else if (StartTells(hints[c.hint]) && c.offset >= cleanTo && !foreign.Covers(c.offset) &&
                       (claims.empty() || claims.back().offset != c.offset)) {
                // The starts since the last file found are the last claims;
                // the oldest gives way.
                if (startsSinceClaim == kStartsKept)
                    claims.erase(claims.end() - kStartsKept);
                else
                    ++startsSinceClaim;
                claims.push_back(StartOnly(blob, c.offset, hints[c.hint], opt));
            }
        }
        std::swap(buffer, ahead);
        n = nextN;
    }
    found.walked = ledger.Total();
    return found;
}

void Resolver::Add(std::vector<Claim> claims, int64_t scannedTo) {
    for (Claim& c : claims) {
        pending_.push_back(std::move(c));
        dropped_.push_back(false);
    }
    Settle(scannedTo);
}

void Resolver::Settle(int64_t scannedTo) {
    size_t i = 0;
    // Ends at the first claim whose bytes the scan has not yet passed: a
    // file that begins inside it may still be found.
    for (; i < pending_.size(); ++i) {
        if (dropped_[i]) continue;
        if (!Ready(i, scannedTo)) break;
        if (pending_[i].startOnly && !ClaimCut(i)) continue;
        Resolve(i);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
    dropped_.erase(dropped_.begin(), dropped_.begin() + static_cast<std::ptrdiff_t>(i));
}

// The first file found after the claim `i` that is not only a start.
std::optional<size_t> Resolver::NextFile(size_t i) const {
    for (size_t j = i + 1; j < pending_.size(); ++j)  // ends at the last claim pending
        if (!dropped_[j] && !pending_[j].startOnly && !pending_[j].part && pending_[j].offset > pending_[i].offset)
            return j;
    return std::nullopt;
}

// A claim is settled once the scan has passed its end; a start only waits
// for the next file.
bool Resolver::Ready(size_t i, int64_t scannedTo) const {
    return pending_[i].offset + pending_[i].size <= scannedTo || (pending_[i].startOnly && NextFile(i));
}

// Turns the start `i` into a file cut short where the next one begins, when
// that is a file with a magic number and the start's bytes up to it allow;
// otherwise lets it go.
bool Resolver::ClaimCut(size_t i) {
    Claim& start = pending_[i];
    const auto next = NextFile(i);
    const Claim* d = next ? &pending_[*next] : nullptr;
    std::optional<quorvane::Finding> evidence;
    if (d && d->hint->evidence && d->evidence.confidence == Confidence::High &&
        d->offset - start.offset <= start.size) {
        start.size = d->offset - start.offset;
        if (const auto walked = Walk(start, nullptr)) evidence = CutShortEvidence(blob_, start, *walked);
    }
    if (!evidence) {
        dropped_[i] = true;
        return false;
    }
    start.startOnly = false;
    start.evidence = std::move(*evidence);
    start.walkBroken = true;
    start.cutAt = d->offset;
    return true;
}

// The check's walk over the claim's own bytes, its reads going into `map`.
std::optional<check::Findings> Resolver::Walk(const Claim& c, ByteMap* map) {
    auto window = BinaryFile::Window(blob_.Fd(), c.offset, c.size);
    BinaryFile::Cost cost;
    window->ReportCostTo(&cost);
    auto found = check::CheckPath(blob_.Path(), c.walkedAs->Row()->check, map, std::move(window));
    walked_ += cost.read;
    return found;
}

// The regions of the claim's bytes as its check's walk left them.
std::vector<Region> Resolver::Regions(const Claim& c) {
    ByteMap map;
    if (!Walk(c, &map)) return {};
    return map.Regions();
}

void Resolver::Resolve(size_t i) {
    Claim& c = pending_[i];
    const int64_t end = c.offset + c.size;
    std::optional<std::vector<Region>> regions;  // made when first needed: files inside are rare
    for (size_t j = i + 1; j < pending_.size() && pending_[j].offset < end; ++j) {  // ends past c's bytes
        if (dropped_[j]) continue;
        Claim& d = pending_[j];
        if (d.startOnly) {  // a start inside a file found is a part of it
            dropped_[j] = true;
            continue;
        }
        if (d.inside) continue;  // already placed in a container that holds them both
        if (d.part && c.hint->holdsFiles) {  // a strip of a TIFF cut short, say
            d.inside = c.offset;
            continue;
        }
        if (c.hint->holdsFiles && !c.walkBroken && d.offset + d.size <= end) {
            if (!regions) regions = Regions(c);
            if (PassedOver(*regions, {d.offset - c.offset, d.size})) {
                // A thumbnail in an Exif segment, a JPEG in a strip: a file of
                // its own; anything else there (the Exif segment's own TIFF
                // directory) is a part of its container.
                if (MayLieInside(d))
                    d.inside = c.offset;
                else
                    dropped_[j] = true;
                continue;
            }
        }
        // Inside the data of a file whose walk went well, a match without a
        // magic number (or with one whose fields are out of range) is bytes
        // of that file; a magic number with its fields in range means this
        // one was cut short, even when that next file is cut short too.
        if (!c.walkBroken && (!d.hint->evidence || d.evidence.confidence < Confidence::High)) {
            dropped_[j] = true;
            continue;
        }
        c.cutAt = d.offset;
        c.size = d.offset - c.offset;
        break;
    }

    const auto own = std::move(c.findings);
    Found found{std::move(c), {}, check::Verdict::Sound};
    const Claim& claim = found.claim;
    if (own && !claim.cutAt)
        found.findings = std::move(*own);
    else if (auto walked = Walk(claim, nullptr))
        found.findings = std::move(*walked);
    if (claim.cutAt)
        found.findings.Add(check::Id::Truncated, check::Severity::Error,
                           "the file is cut short after " + check::Bytes(claim.size) + ": the next file begins at " +
                               check::At(*claim.cutAt),
                           Span{claim.size, 0});
    found.verdict = found.findings.GetVerdict();
    emit_(std::move(found));
}

Statistics Scan(const Blob& blob, const Options& opt, int jobs, const Resolver::Emit& emit,
                const std::function<void(int64_t)>& progress) {
    Resolver resolver(blob, emit);
    Statistics stats;
    const auto take = [&](Stretch&& found, int64_t scanned) {
        stats.walked += found.walked;
        resolver.Add(std::move(found.claims), scanned);
        progress(scanned);
    };
    const auto finish = [&] {
        resolver.Finish();
        stats.walked += resolver.Walked();
        return stats;
    };
    const int64_t length = blob.Length();
    const int64_t stretch = std::max<int64_t>(opt.stretch, 1);
    const int64_t stretches = (length + stretch - 1) / stretch;
    const auto scannedTo = [&](int64_t k) { return std::min((k + 1) * stretch, length); };
    if (jobs <= 1 || stretches <= 1) {
        for (int64_t k = 0; k < stretches; ++k)  // ends at the last stretch
            take(FindClaims(blob, k * stretch, (k + 1) * stretch, opt), scannedTo(k));
        return finish();
    }
    // Jobs take stretches in order, at most two a job ahead of the one the
    // resolver waits for; it takes them in order, so the output is the same.
    std::mutex m;
    std::condition_variable changed;
    int64_t next = 0, taken = 0;
    std::map<int64_t, Stretch> done;
    const auto work = [&] {
        for (;;) {  // ends when every stretch is taken
            std::unique_lock lock(m);
            changed.wait(lock, [&] { return next >= stretches || next < taken + 2 * jobs; });
            if (next >= stretches) return;
            const int64_t k = next++;
            lock.unlock();
            auto found = FindClaims(blob, k * stretch, (k + 1) * stretch, opt);
            lock.lock();
            done.emplace(k, std::move(found));
            changed.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    for (int i = 0; i < jobs; ++i) workers.emplace_back(work);
    for (int64_t k = 0; k < stretches; ++k) {  // ends at the last stretch
        Stretch found;
        {
            std::unique_lock lock(m);
            changed.wait(lock, [&] { return done.contains(k); });
            found = std::move(done[k]);
            done.erase(k);
            taken = k + 1;
            changed.notify_all();
        }
        take(std::move(found), scannedTo(k));
    }
    return finish();
}

}  // namespace quorvane::carve
