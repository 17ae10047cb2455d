// SPDX-License-Identifier: Apache-2.0
// Searches over a buffer for the scanning readers: memchr for one byte,
// SSE2 where a plain memchr cannot say it (either of two bytes, first byte
// that differs from a fill byte), AVX-512 where the machine has it for a byte
// that another does not follow.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane {

inline const uint8_t* FindByte(const uint8_t* p, const uint8_t* end, uint8_t x) {
    auto* hit = static_cast<const uint8_t*>(std::memchr(p, x, static_cast<size_t>(end - p)));
    return hit ? hit : end;
}

#if defined(__SSE2__)
// Index of the first byte of the 64 at `p` for which `match` holds, or 64.
template <class Match>
inline unsigned FirstIn64(const uint8_t* p, Match match) {
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(match(v)))) << (16 * i);
    }
    return mask ? static_cast<unsigned>(__builtin_ctzll(mask)) : 64u;
}
#endif

inline const uint8_t* FindEither(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    auto match = [&](__m128i v) { return _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)); };
    for (; end - p >= 64; p += 64)
        if (unsigned i = FirstIn64(p, match); i < 64) return p + i;
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b) return p;
    return end;
}

// The first `x` that `after` does not follow: a JPEG marker's 0xFF among
// the stuffed 0xFF 0x00 pairs of scan data, found without stopping at each
// pair. An `x` at the very end counts, as what follows it is not at hand.
const uint8_t* FindUnfollowed(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after);

inline const uint8_t* FindOther(const uint8_t* p, const uint8_t* end, uint8_t x) {
#if defined(__SSE2__)
    const __m128i vx = _mm_set1_epi8(static_cast<char>(x));
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    auto match = [&](__m128i v) { return _mm_xor_si128(_mm_cmpeq_epi8(v, vx), ones); };
    for (; end - p >= 64; p += 64)
        if (unsigned i = FirstIn64(p, match); i < 64) return p + i;
#endif
    for (; p < end; ++p)
        if (*p != x) return p;
    return end;
}

}  // namespace quorvane
