// SPDX-License-Identifier: Apache-2.0
#include "readers/fixed/pcx_runs.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "shell/byte_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvane::pcx {

namespace {

constexpr uint8_t kRunMark = 0xC0;

// Where `inLine` bytes into a line lie, a line being `lineBytes`: a division
// only where more than one line ends.
int64_t Wrap(int64_t inLine, int64_t lineBytes) {
    if (inLine < lineBytes) return inLine;
    return inLine < 2 * lineBytes ? inLine - lineBytes : inLine % lineBytes;
}

// Codes one at a time from `i` (a code) up to `until`, as long as the
// picture wants bytes. A run at `until - 1` leaves `i` one past it.
void Codes(std::span<const uint8_t> bytes, size_t& i, size_t until, int64_t at, int64_t total, int64_t lineBytes,
           int64_t& inLine, Runs& r) {
    for (; i < until && r.made < total; ++i) {  // a byte, or a run's two, a step
        const uint8_t b = bytes[i];
        if (b < kRunMark) {
            ++r.made;
            if (++inLine == lineBytes) inLine = 0;
            continue;
        }
        const int64_t count = b & 0x3F;
        if (count > 0 && inLine + count > lineBytes && r.crossing++ == 0) r.firstCrossing = at + static_cast<int64_t>(i);
        r.made += count;
        inLine = Wrap(inLine + count, lineBytes);
        ++i;  // its value
    }
}

#if defined(__x86_64__)
// The 64 bytes from `p`, a code first, at once: the pixel bytes they make,
// which are count bytes and which are pixel bytes of their own, and whether
// the last is a run's count byte (its value the next byte).
// Bytes of 0xC0 and above come in rows; each row's first is a count byte,
// and then every second one, the others their values.
struct Block {
    int64_t made;
    uint64_t counts;
    uint64_t literals;
    bool spills;
};
__attribute__((target("avx512bw"))) Block BlockOf(const uint8_t* p) {
    const __m512i v = _mm512_loadu_si512(p);
    const uint64_t high = _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(kRunMark)));
    constexpr uint64_t kEven = 0x5555555555555555u;
    const uint64_t starts = high & ~(high << 1);
    // Adding a row's first bit carries through the row and clears it: the
    // rows that begin on even places, and those on odd ones.
    const uint64_t evenRows = high & ~(high + (starts & kEven));
    const uint64_t oddRows = high & ~(high + (starts & ~kEven));
    const uint64_t counts = (evenRows & kEven) | (oddRows & ~kEven);
    const uint64_t literals = ~high & ~(counts << 1);
    const __m512i runs = _mm512_and_si512(_mm512_maskz_mov_epi8(counts, v), _mm512_set1_epi8(0x3F));
    alignas(64) uint64_t sums[8];  // of each eight bytes' counts
    _mm512_store_si512(sums, _mm512_sad_epu8(runs, _mm512_setzero_si512()));
    int64_t made = __builtin_popcountll(literals);
    for (const uint64_t sum : sums) made += static_cast<int64_t>(sum);
    return {made, counts, literals, (counts >> 63) != 0};
}

// A block `b` at `p` (offset `at`) that ends a line: its runs one by one for
// those that pass a line's end, the pixel bytes between them at once.
__attribute__((target("popcnt,bmi"))) void LinesOf(const uint8_t* p, const Block& b, int64_t at, int64_t lineBytes,
                                                    int64_t& inLine, Runs& r) {
    int64_t literals = 0;  // of the block's, those before the run at hand
    for (uint64_t runs = b.counts; runs != 0; runs &= runs - 1) {  // ends after the block's last run
        const int k = __builtin_ctzll(runs);
        const int64_t before = __builtin_popcountll(b.literals & ((uint64_t{1} << k) - 1));
        inLine = Wrap(inLine + before - literals, lineBytes);
        literals = before;
        const int64_t count = p[k] & 0x3F;
        if (count > 0 && inLine + count > lineBytes && r.crossing++ == 0) r.firstCrossing = at + k;
        inLine = Wrap(inLine + count, lineBytes);
    }
    inLine = Wrap(inLine + __builtin_popcountll(b.literals) - literals, lineBytes);
}
#endif

}  // namespace

Runs WalkRuns(BinaryFile& f, int64_t from, int64_t total, int64_t lineBytes) {
    Runs r;
    if (const WalkNote* note = f.NoteFrom(from, {total, lineBytes})) {
        f.SkipTo(note->end + 1);
        r.end = note->end;
        std::tie(r.made, r.crossing, r.firstCrossing) = std::tuple(note->found[0], note->found[1], note->found[2]);
        return r;
    }
#if defined(__x86_64__)
    static const bool blocks = ChosenScanLevel() == ScanLevel::Avx512;
#endif
    f.Seek(from + 1);
    int64_t inLine = 0;     // r.made % lineBytes, kept without a division a run
    bool valueDue = false;  // a run's count byte ended the bytes at hand: its value comes first in the next
    // Ends with the picture (and the last run's value) or the file: the bytes
    // at hand a turn, read in place.
    while (r.made < total || valueDue) {
        const std::span<const uint8_t> bytes = f.Ahead();
        if (bytes.empty()) break;
        const int64_t at = f.Offset();
        size_t i = valueDue ? 1 : 0;
#if defined(__x86_64__)
        // Blocks that do not end the picture are counted at once, with
        // their runs one by one where a line ends in them; the last a code
        // at a time.
        for (; blocks && i + 64 <= bytes.size() && r.made < total;) {  // ends with the bytes or the picture
            const Block b = BlockOf(bytes.data() + i);
            if (r.made + b.made >= total) {
                Codes(bytes, i, i + 64, at, total, lineBytes, inLine, r);
                continue;
            }
            if (inLine + b.made < lineBytes)
                inLine += b.made;
            else
                LinesOf(bytes.data() + i, b, at + static_cast<int64_t>(i), lineBytes, inLine, r);
            r.made += b.made;
            i += 64 + (b.spills ? 1 : 0);
        }
#endif
        Codes(bytes, i, bytes.size(), at, total, lineBytes, inLine, r);
        valueDue = i > bytes.size();
        f.Take(std::min(i, bytes.size()));
    }
    r.cut = r.made < total || valueDue;
    r.end = f.Offset();
    if (!r.cut) f.Note({from, {total, lineBytes}, r.end, {r.made, r.crossing, r.firstCrossing}});
    return r;
}

}  // namespace quorvane::pcx
