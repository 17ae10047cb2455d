// SPDX-License-Identifier: Apache-2.0
#include "carve/foreign.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <unistd.h>

#include "carve/foreign_walks.h"
#include "carve/pair_scan.h"
#include "shell/page_buffer.h"

namespace quorvane::carve {

namespace {

using namespace std::string_view_literals;

struct Kind {
    std::string_view magic;
    int64_t (*walk)(ForeignBytes&);
};

constexpr std::array kKinds = {
    Kind{"\x7F" "ELF"sv, ElfEnd},
    Kind{"\x89PNG\r\n\x1A\n"sv, PngEnd},
    Kind{"PK\x03\x04"sv, ZipEnd},
    Kind{"\x1F\x8B\x08"sv, GzipEnd},
    Kind{"%PDF-"sv, PdfEnd},
    Kind{"RIFF"sv, RiffEnd},
};

constexpr auto kPairs = [] {
    std::array<BytePair, kKinds.size()> pairs{};
    for (size_t i = 0; i < kKinds.size(); ++i)  // ends after the last kind
        pairs[i] = {static_cast<uint8_t>(kKinds[i].magic[0]), static_cast<uint8_t>(kKinds[i].magic[1])};
    return pairs;
}();

// What the walks may read together, for a stretch of `work` bytes: the files
// they find are whole there or nearly, and the walks of magic numbers met by
// chance read little; past it no more are walked.
constexpr int64_t kWorkTimes = 4, kWorkSlack = int64_t{16} << 20;
// How far before its stretch a file running into it is looked for: a file
// that begins further back and runs across the boundary is not known there.
constexpr int64_t kLookBack = int64_t{4} << 20;
constexpr size_t kPiece = 256 * 1024, kMagicReach = 8;  // the longest magic number
static_assert(std::ranges::all_of(kKinds, [](const Kind& k) { return k.magic.size() <= kMagicReach; }));

}  // namespace

Foreign::Foreign(int fd, int64_t blobLength, int64_t maxExtent, int64_t from, int64_t to)
    : fd_(fd), blobLength_(blobLength), maxExtent_(maxExtent),
      budget_(kWorkTimes * (std::min(to, blobLength) - from + kLookBack) + kWorkSlack) {
    FindBefore(from);
}

void Foreign::FindBefore(int64_t from) {
    PageBuffer piece = AllocatePages(kPiece + kMagicReach);
    for (int64_t base = std::max<int64_t>(0, from - kLookBack); base < from; base += kPiece) {  // ends at `from`
        const int64_t end = std::min(base + static_cast<int64_t>(kPiece), from);
        const auto want = static_cast<size_t>(std::min(end + static_cast<int64_t>(kMagicReach), blobLength_) - base);
        ssize_t got;
        do {
            got = ::pread(fd_, piece.get(), want, base);
        } while (got < 0 && errno == EINTR);
        if (got < end - base) return;  // the blob shrank or failed: the stretch's own scan meets that too
        Find(piece.get(), static_cast<size_t>(got), base, end);
    }
}

std::span<const BytePair> Foreign::Pairs() { return kPairs; }

void Foreign::Find(const uint8_t* data, size_t n, int64_t base, int64_t end) {
    Begin(base);
    static const PairScan pairs(kPairs);
    pairs.Find(data, n, [&](size_t i) { At(data, n, i, base, end); });
}

void Foreign::Begin(int64_t base) {
    // Files Covers has passed or will not reach again leave, so the list
    // holds only this block's and those running into it.
    std::erase_if(found_, [base](const Span& s) { return s.End() <= base; });
}

void Foreign::At(const uint8_t* data, size_t n, size_t i, int64_t base, int64_t end) {
    const int64_t at = base + static_cast<int64_t>(i);
    if (at >= end || budget_ <= 0 || (!found_.empty() && at < found_.back().End()) || at < reach_) return;
    const std::string_view here(reinterpret_cast<const char*>(data) + i, n - i);
    for (size_t k = 0; k < kKinds.size(); ++k)  // ends after the last kind
        if (here.starts_with(kKinds[k].magic)) Walk(k, at, {data + i, n - i});
}

void Foreign::Walk(size_t kind, int64_t at, std::span<const uint8_t> held) {
    ForeignBytes bytes(fd_, at, std::min(maxExtent_, blobLength_ - at), held);
    const int64_t size = kKinds[kind].walk(bytes);
    budget_ -= std::max<int64_t>(bytes.Far(), 1);
    if (size > 0) found_.push_back({at, size});
}

bool Foreign::Covers(int64_t offset) {
    size_t passed = 0;
    for (; passed < found_.size() && found_[passed].offset <= offset; ++passed)  // ends at the first file after it
        reach_ = std::max(reach_, found_[passed].End());
    found_.erase(found_.begin(), found_.begin() + static_cast<std::ptrdiff_t>(passed));
    return offset < reach_;
}

}  // namespace quorvane::carve
