// SPDX-License-Identifier: Apache-2.0
// Where any of a few two-byte pairs begins in a block: how the carver meets
// magic numbers at any offset, sixty-four or sixteen offsets a step, before
// it compares whole magic numbers at the few places found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane::carve {

using BytePair = std::pair<uint8_t, uint8_t>;
inline constexpr size_t kMaxPairs = 16;  // what the vector scans hold at once

#if defined(__x86_64__)
// As FindPairs, sixty-four offsets a step; returns where it stopped.
template <class Hit>
__attribute__((target("avx512bw"))) size_t FindPairsAvx512(const uint8_t* data, size_t n,
                                                           std::span<const BytePair> pairs, Hit& hit) {
    size_t i = 0;
    __m512i firsts[kMaxPairs], seconds[kMaxPairs];
    if (pairs.size() > kMaxPairs) return i;
    for (size_t k = 0; k < pairs.size(); ++k) {
        firsts[k] = _mm512_set1_epi8(static_cast<char>(pairs[k].first));
        seconds[k] = _mm512_set1_epi8(static_cast<char>(pairs[k].second));
    }
    for (; i + 65 <= n; i += 64) {  // ends where 65 bytes are no longer at hand
        const __m512i v = _mm512_loadu_si512(data + i);
        const __m512i w = _mm512_loadu_si512(data + i + 1);
        __mmask64 any = 0;
        for (size_t k = 0; k < pairs.size(); ++k)
            any |= _mm512_cmpeq_epi8_mask(v, firsts[k]) & _mm512_cmpeq_epi8_mask(w, seconds[k]);
        for (uint64_t mask = any; mask != 0; mask &= mask - 1) hit(i + static_cast<size_t>(__builtin_ctzll(mask)));
    }
    return i;
}
#endif

// Calls `hit` with each offset below `n - 1` where one of `pairs` begins, in
// rising order.
template <class Hit>
void FindPairs(const uint8_t* data, size_t n, std::span<const BytePair> pairs, Hit hit) {
    size_t i = 0;
#if defined(__x86_64__)
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    if (avx512) i = FindPairsAvx512(data, n, pairs, hit);
#endif
#if defined(__SSE2__)
    __m128i firsts[kMaxPairs], seconds[kMaxPairs];
    if (pairs.size() <= kMaxPairs) {
        for (size_t k = 0; k < pairs.size(); ++k) {
            firsts[k] = _mm_set1_epi8(static_cast<char>(pairs[k].first));
            seconds[k] = _mm_set1_epi8(static_cast<char>(pairs[k].second));
        }
        for (; i + 17 <= n; i += 16) {  // ends where 17 bytes are no longer at hand
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            __m128i any = _mm_setzero_si128();
            for (size_t k = 0; k < pairs.size(); ++k)
                any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(v, firsts[k]), _mm_cmpeq_epi8(w, seconds[k])));
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(any)); mask != 0; mask &= mask - 1)
                hit(i + static_cast<size_t>(__builtin_ctz(mask)));
        }
    }
#endif
    for (; i + 1 < n; ++i)  // ends one byte before the end: a pair needs two
        for (const auto& [a, b] : pairs)
            if (data[i] == a && data[i + 1] == b) {
                hit(i);
                break;
            }
}

}  // namespace quorvane::carve
