// SPDX-License-Identifier: Apache-2.0
// Files of other kinds than pictures (ELF, PNG, ZIP, gzip, PDF, RIFF) met in
// a blob: known by their magic number at any offset and walked by their own
// structure to where it is seen to end. A format without a magic number is
// not looked for inside one, where its short header test would meet chance
// bytes of code, text or compressed data; formats with a magic number still
// are (a JPEG in a PDF stream or a stored ZIP member is a file of its own).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "carve/pair_scan.h"
#include "shell/span.h"

namespace quorvane::carve {

// The bytes of a foreign file's start on, as far as the blob or the most one
// file may take goes: what a walk reads, and how far it read.
class ForeignBytes;

// Counts as a foreign file only what its structure shows to be there: a file
// cut short hides no more than its bytes up to the cut, and a declared size
// that runs past them hides nothing beyond.
class Foreign {
public:
    // For the stretch [from, to) of the blob: finds at once the files that
    // begin up to a few MiB before it and run into it, as the stretch before
    // finds them. The walks together read at most a few times the stretch,
    // whatever the bytes (the rest go unwalked).
    Foreign(int fd, int64_t blobLength, int64_t maxExtent, int64_t from, int64_t to);
    // The first two bytes of each kind's magic number.
    static std::span<const BytePair> Pairs();
    // Finds the foreign files that begin in [base, end) of the block `data`
    // (`n` bytes read from `base`, a magic number's length past `end`).
    void Find(const uint8_t* data, size_t n, int64_t base, int64_t end);
    // The same, for a scan of the block that looks for other pairs too: the
    // block begins, then each place `i` where one of Pairs() stands, rising.
    void Begin(int64_t base);
    void At(const uint8_t* data, size_t n, size_t i, int64_t base, int64_t end);
    // True when `offset` lies inside a foreign file found so far; asked in
    // rising order of offset, each time after the block holding it was found.
    bool Covers(int64_t offset);

private:
    void FindBefore(int64_t from);
    void Walk(size_t kind, int64_t at, std::span<const uint8_t> held);
    int fd_;
    int64_t blobLength_, maxExtent_, budget_;
    std::vector<Span> found_;  // by start, not overlapping; those Covers passed leave
    int64_t reach_ = 0;        // the end of the files Covers has passed
};

}  // namespace quorvane::carve
