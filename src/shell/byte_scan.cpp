// SPDX-License-Identifier: Apache-2.0
#include "shell/byte_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvane {

namespace {

// One memchr a hit: a stuffed pair, met every few hundred bytes of scan
// data, starts it again.
const uint8_t* FindUnfollowedByHits(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after) {
    for (;;) {  // each round passes at least two bytes, or ends
        p = FindByte(p, end, x);
        if (p == end || p + 1 == end || p[1] != after) return p;
        p += 2;
    }
}

#if defined(__x86_64__)
// 64 bytes a step, each against the byte after it, so pairs cost nothing.
__attribute__((target("avx512bw"))) const uint8_t* FindUnfollowedAvx512(const uint8_t* p, const uint8_t* end,
                                                                        uint8_t x, uint8_t after) {
    const __m512i vx = _mm512_set1_epi8(static_cast<char>(x));
    const __m512i va = _mm512_set1_epi8(static_cast<char>(after));
    for (; end - p > 64; p += 64) {  // the byte after each of the 64 is in the buffer
        const uint64_t hits = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), vx) &
                              ~_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 1), va);
        if (hits) return p + __builtin_ctzll(hits);
    }
    return FindUnfollowedByHits(p, end, x, after);
}
#endif

}  // namespace

const uint8_t* FindUnfollowed(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after) {
#if defined(__x86_64__)
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    if (avx512) return FindUnfollowedAvx512(p, end, x, after);
#endif
    return FindUnfollowedByHits(p, end, x, after);
}

}  // namespace quorvane
