// SPDX-License-Identifier: Apache-2.0
// Searches over a buffer for the scanning readers: memchr for one byte; for
// what a plain memchr cannot say (either of two bytes, the first byte that
// differs from a fill byte, a byte that another does not follow, bytes out of
// a range) 64 bytes a step by AVX-512 or AVX2, whichever the machine has,
// SSE2 or a byte at a time elsewhere.
#pragma once

#include <cstdint>
#include <cstring>

namespace quorvane {

inline const uint8_t* FindByte(const uint8_t* p, const uint8_t* end, uint8_t x) {
    auto* hit = static_cast<const uint8_t*>(std::memchr(p, x, static_cast<size_t>(end - p)));
    return hit ? hit : end;
}

// Each returns the first place from `p` on where it stops, or `end`.
const uint8_t* FindEither(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b);
const uint8_t* FindOther(const uint8_t* p, const uint8_t* end, uint8_t x);
// The first `x` that `after` does not follow: a JPEG marker's 0xFF among
// the stuffed 0xFF 0x00 pairs of scan data, found without stopping at each
// pair. An `x` at the very end counts, as what follows it is not at hand.
const uint8_t* FindUnfollowed(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after);
// The first byte above `limit`: a sample out of its range.
const uint8_t* FindAbove(const uint8_t* p, const uint8_t* end, uint8_t limit);
// How many bytes are above `limit`, and the largest byte of all.
struct CountedAbove {
    int64_t count = 0;
    uint8_t largest = 0;
};
CountedAbove CountAbove(const uint8_t* p, const uint8_t* end, uint8_t limit);

// The ways the searches can go, slowest first. They take the fastest the
// machine has, or none above the one the environment variable
// QUORVANE_SCAN_LEVEL names ("baseline", "avx2"), so that the paths of older
// machines can be measured and tested on a newer one.
enum class ScanLevel { Baseline, Avx2, Avx512 };
bool MachineHas(ScanLevel level);
ScanLevel ChosenScanLevel();

// The searches of one level, for tests and benchmarks; the level must be one
// the machine has.
struct ByteSearches {
    const uint8_t* (*either)(const uint8_t*, const uint8_t*, uint8_t, uint8_t);
    const uint8_t* (*other)(const uint8_t*, const uint8_t*, uint8_t);
    const uint8_t* (*unfollowed)(const uint8_t*, const uint8_t*, uint8_t, uint8_t);
    const uint8_t* (*above)(const uint8_t*, const uint8_t*, uint8_t);
    CountedAbove (*countAbove)(const uint8_t*, const uint8_t*, uint8_t);
};
const ByteSearches& SearchesOf(ScanLevel level);

}  // namespace quorvane
