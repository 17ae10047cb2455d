// Searches over a buffer for the scanning readers: memchr for one byte,
// SSE2 where a plain memchr cannot say it (either of two bytes, first byte
// that differs from a fill byte).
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

inline const uint8_t* FindEither(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    for (; end - p >= 16; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b) return p;
    return end;
}

inline const uint8_t* FindOther(const uint8_t* p, const uint8_t* end, uint8_t x) {
#if defined(__SSE2__)
    const __m128i vx = _mm_set1_epi8(static_cast<char>(x));
    for (; end - p >= 16; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, vx)) ^ 0xFFFF;
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p != x) return p;
    return end;
}

}  // namespace quorvane
