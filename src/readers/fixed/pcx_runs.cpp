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
        inLine += count;
        if (inLine >= lineBytes) inLine %= lineBytes;
        ++i;  // its value
    }
}

#if defined(__x86_64__)
// The 64 bytes from `p`, a code first, at once: the pixel bytes they make,
// and whether the last is a run's count byte (its value the next byte).
// Bytes of 0xC0 and above come in rows; each row's first is a count byte,
// and then every second one, the others their values.
struct Block {
    int64_t made;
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
    return {made, (counts >> 63) != 0};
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
        // Blocks that end no line nor the picture are counted at once; the
        // rest a code at a time.
        for (; blocks && i + 64 <= bytes.size() && r.made < total;) {  // ends with the bytes or the picture
            const Block b = BlockOf(bytes.data() + i);
            if (r.made + b.made < total && inLine + b.made < lineBytes) {
                r.made += b.made;
                inLine += b.made;
                i += 64 + (b.spills ? 1 : 0);
                continue;
            }
            Codes(bytes, i, i + 64, at, total, lineBytes, inLine, r);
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
