// SPDX-License-Identifier: Apache-2.0
#include "shell/byte_scan.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvane {

namespace {

// The byte-at-a-time ends of the vector searches, and all of a search where
// no vector serves.
const uint8_t* EitherByBytes(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
    for (; p < end; ++p)
        if (*p == a || *p == b) return p;
    return end;
}

const uint8_t* OtherByBytes(const uint8_t* p, const uint8_t* end, uint8_t x) {
    for (; p < end; ++p)
        if (*p != x) return p;
    return end;
}

const uint8_t* AboveByBytes(const uint8_t* p, const uint8_t* end, uint8_t limit) {
    for (; p < end; ++p)
        if (*p > limit) return p;
    return end;
}

CountedAbove CountAboveByBytes(const uint8_t* p, const uint8_t* end, uint8_t limit) {
    CountedAbove counted;
    for (; p < end; ++p) {  // no branch a byte: any bytes may stand here
        counted.count += *p > limit;
        counted.largest = std::max(counted.largest, *p);
    }
    return counted;
}

// Adds the counts of the vector steps to those of the bytes after them.
CountedAbove Joined(CountedAbove steps, CountedAbove rest) {
    return {steps.count + rest.count, std::max(steps.largest, rest.largest)};
}

// One memchr a hit: a stuffed pair, met every few hundred bytes of scan
// data, starts it again.
const uint8_t* UnfollowedByHits(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after) {
    for (;;) {  // each round passes at least two bytes, or ends
        p = FindByte(p, end, x);
        if (p == end || p + 1 == end || p[1] != after) return p;
        p += 2;
    }
}

// Every vector search below takes 64 bytes a step and makes a mask of those
// that stop it; the first set bit is the hit.
#if defined(__SSE2__)
// SSE2, which every x86-64 has: four compares of 16 bytes.
template <class Match>
uint64_t MaskOf64(const uint8_t* p, Match match) {
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(match(v)))) << (16 * i);
    }
    return mask;
}

const uint8_t* EitherSse2(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
    const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b));
    auto match = [&](__m128i v) { return _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)); };
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = MaskOf64(p, match)) return p + __builtin_ctzll(hits);
    return EitherByBytes(p, end, a, b);
}

const uint8_t* OtherSse2(const uint8_t* p, const uint8_t* end, uint8_t x) {
    const __m128i vx = _mm_set1_epi8(static_cast<char>(x));
    auto same = [&](__m128i v) { return _mm_cmpeq_epi8(v, vx); };
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = ~MaskOf64(p, same)) return p + __builtin_ctzll(hits);
    return OtherByBytes(p, end, x);
}

// A byte is at most the limit where the larger of the two is the limit.
const uint8_t* AboveSse2(const uint8_t* p, const uint8_t* end, uint8_t limit) {
    const __m128i vl = _mm_set1_epi8(static_cast<char>(limit));
    auto within = [&](__m128i v) { return _mm_cmpeq_epi8(_mm_max_epu8(v, vl), vl); };
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = ~MaskOf64(p, within)) return p + __builtin_ctzll(hits);
    return AboveByBytes(p, end, limit);
}

CountedAbove CountAboveSse2(const uint8_t* p, const uint8_t* end, uint8_t limit) {
    const __m128i vl = _mm_set1_epi8(static_cast<char>(limit));
    __m128i largest = _mm_setzero_si128();
    auto within = [&](__m128i v) {
        largest = _mm_max_epu8(largest, v);
        return _mm_cmpeq_epi8(_mm_max_epu8(v, vl), vl);
    };
    int64_t count = 0;
    for (; end - p >= 64; p += 64) count += __builtin_popcountll(~MaskOf64(p, within));
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), largest);
    return Joined({count, *std::max_element(lanes, lanes + 16)}, CountAboveByBytes(p, end, limit));
}
#endif

#if defined(__x86_64__)
#define QV_AVX2 __attribute__((target("avx2")))
#define QV_AVX512 __attribute__((target("avx512bw")))

QV_AVX2 __m256i Load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QV_AVX2 uint32_t Bits(__m256i m) { return static_cast<uint32_t>(_mm256_movemask_epi8(m)); }
QV_AVX2 uint64_t Join(uint32_t low, uint32_t high) { return low | static_cast<uint64_t>(high) << 32; }

QV_AVX2 uint32_t EitherIn32(const uint8_t* p, __m256i va, __m256i vb) {
    const __m256i v = Load32(p);
    return Bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb)));
}

QV_AVX2 const uint8_t* EitherAvx2(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
    const __m256i va = _mm256_set1_epi8(static_cast<char>(a)), vb = _mm256_set1_epi8(static_cast<char>(b));
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = Join(EitherIn32(p, va, vb), EitherIn32(p + 32, va, vb)))
            return p + __builtin_ctzll(hits);
    return EitherByBytes(p, end, a, b);
}

QV_AVX2 const uint8_t* OtherAvx2(const uint8_t* p, const uint8_t* end, uint8_t x) {
    const __m256i vx = _mm256_set1_epi8(static_cast<char>(x));
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = ~Join(Bits(_mm256_cmpeq_epi8(Load32(p), vx)), Bits(_mm256_cmpeq_epi8(Load32(p + 32), vx))))
            return p + __builtin_ctzll(hits);
    return OtherByBytes(p, end, x);
}

// Each byte against the byte after it, so stuffed pairs cost nothing.
QV_AVX2 uint32_t UnfollowedIn32(const uint8_t* p, __m256i vx, __m256i va) {
    return Bits(_mm256_andnot_si256(_mm256_cmpeq_epi8(Load32(p + 1), va), _mm256_cmpeq_epi8(Load32(p), vx)));
}

QV_AVX2 const uint8_t* UnfollowedAvx2(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after) {
    const __m256i vx = _mm256_set1_epi8(static_cast<char>(x)), va = _mm256_set1_epi8(static_cast<char>(after));
    for (; end - p > 64; p += 64)  // the byte after each of the 64 is in the buffer
        if (const uint64_t hits = Join(UnfollowedIn32(p, vx, va), UnfollowedIn32(p + 32, vx, va)))
            return p + __builtin_ctzll(hits);
    return UnfollowedByHits(p, end, x, after);
}

QV_AVX512 const uint8_t* EitherAvx512(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
    const __m512i va = _mm512_set1_epi8(static_cast<char>(a)), vb = _mm512_set1_epi8(static_cast<char>(b));
    for (; end - p >= 64; p += 64) {
        const __m512i v = _mm512_loadu_si512(p);
        if (const uint64_t hits = _mm512_cmpeq_epi8_mask(v, va) | _mm512_cmpeq_epi8_mask(v, vb))
            return p + __builtin_ctzll(hits);
    }
    return EitherByBytes(p, end, a, b);
}

QV_AVX512 const uint8_t* OtherAvx512(const uint8_t* p, const uint8_t* end, uint8_t x) {
    const __m512i vx = _mm512_set1_epi8(static_cast<char>(x));
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(p), vx)) return p + __builtin_ctzll(hits);
    return OtherByBytes(p, end, x);
}

QV_AVX512 const uint8_t* AboveAvx512(const uint8_t* p, const uint8_t* end, uint8_t limit) {
    const __m512i vl = _mm512_set1_epi8(static_cast<char>(limit));
    for (; end - p >= 64; p += 64)
        if (const uint64_t hits = _mm512_cmpgt_epu8_mask(_mm512_loadu_si512(p), vl)) return p + __builtin_ctzll(hits);
    return AboveByBytes(p, end, limit);
}

__attribute__((target("avx512bw,popcnt"))) CountedAbove CountAboveAvx512(const uint8_t* p, const uint8_t* end,
                                                                         uint8_t limit) {
    const __m512i vl = _mm512_set1_epi8(static_cast<char>(limit));
    __m512i largest = _mm512_setzero_si512();
    int64_t count = 0;
    for (; end - p >= 64; p += 64) {
        const __m512i v = _mm512_loadu_si512(p);
        largest = _mm512_max_epu8(largest, v);
        count += __builtin_popcountll(_mm512_cmpgt_epu8_mask(v, vl));
    }
    alignas(64) uint8_t lanes[64];
    _mm512_store_si512(lanes, largest);
    return Joined({count, *std::max_element(lanes, lanes + 64)}, CountAboveByBytes(p, end, limit));
}

QV_AVX512 const uint8_t* UnfollowedAvx512(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after) {
    const __m512i vx = _mm512_set1_epi8(static_cast<char>(x)), va = _mm512_set1_epi8(static_cast<char>(after));
    for (; end - p > 64; p += 64)  // the byte after each of the 64 is in the buffer
        if (const uint64_t hits = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), vx) &
                                  ~_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 1), va))
            return p + __builtin_ctzll(hits);
    return UnfollowedByHits(p, end, x, after);
}
#endif

constexpr ByteSearches kBaseline = {
#if defined(__SSE2__)
    EitherSse2, OtherSse2, UnfollowedByHits, AboveSse2, CountAboveSse2};
#else
    EitherByBytes, OtherByBytes, UnfollowedByHits, AboveByBytes, CountAboveByBytes};
#endif
#if defined(__x86_64__)
// The range searches gain little from AVX2 over SSE2's four compares a step.
constexpr ByteSearches kAvx2 = {EitherAvx2, OtherAvx2, UnfollowedAvx2, AboveSse2, CountAboveSse2};
constexpr ByteSearches kAvx512 = {EitherAvx512, OtherAvx512, UnfollowedAvx512, AboveAvx512, CountAboveAvx512};
#endif

ScanLevel HighestAllowed() {
    const char* cap = std::getenv("QUORVANE_SCAN_LEVEL");
    const std::string_view name = cap ? cap : "";
    return name == "baseline" ? ScanLevel::Baseline : name == "avx2" ? ScanLevel::Avx2 : ScanLevel::Avx512;
}

const ByteSearches& Chosen() {
    static const ByteSearches& chosen = SearchesOf(ChosenScanLevel());
    return chosen;
}

}  // namespace

bool MachineHas(ScanLevel level) {
#if defined(__x86_64__)
    switch (level) {
        case ScanLevel::Avx512: return __builtin_cpu_supports("avx512bw");
        case ScanLevel::Avx2: return __builtin_cpu_supports("avx2");
        case ScanLevel::Baseline: break;
    }
#endif
    return level == ScanLevel::Baseline;
}

ScanLevel ChosenScanLevel() {
    ScanLevel level = HighestAllowed();
    // Ends at the baseline, which every machine has.
    while (!MachineHas(level)) level = static_cast<ScanLevel>(static_cast<int>(level) - 1);
    return level;
}

const ByteSearches& SearchesOf(ScanLevel level) {
#if defined(__x86_64__)
    if (level == ScanLevel::Avx512) return kAvx512;
    if (level == ScanLevel::Avx2) return kAvx2;
#endif
    return kBaseline;
}

const uint8_t* FindEither(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
    return Chosen().either(p, end, a, b);
}

const uint8_t* FindOther(const uint8_t* p, const uint8_t* end, uint8_t x) { return Chosen().other(p, end, x); }

const uint8_t* FindUnfollowed(const uint8_t* p, const uint8_t* end, uint8_t x, uint8_t after) {
    return Chosen().unfollowed(p, end, x, after);
}

const uint8_t* FindAbove(const uint8_t* p, const uint8_t* end, uint8_t limit) { return Chosen().above(p, end, limit); }

CountedAbove CountAbove(const uint8_t* p, const uint8_t* end, uint8_t limit) {
    return Chosen().countAbove(p, end, limit);
}

}  // namespace quorvane
