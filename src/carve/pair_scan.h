// SPDX-License-Identifier: Apache-2.0
// Where any of a few two-byte pairs begins in a block: how the carver meets
// magic numbers at any offset, sixty-four or sixteen offsets a step, before
// it compares whole magic numbers at the few places found.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "shell/byte_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane::carve {

using BytePair = std::pair<uint8_t, uint8_t>;

// A set of at most kMaxPairs pairs and the tables that find them.
class PairScan {
public:
    static constexpr size_t kMaxPairs = 16;  // what the compare loops hold at once

    explicit PairScan(std::span<const BytePair> pairs) : pairs_(pairs.begin(), pairs.end()) {
        for (const BytePair& p : pairs_) held_.set(Index(p.first, p.second));
        // Eight classes, one bit of a byte each: pairs with the same first
        // byte share one, so that few pairs not asked for pass both lookups.
        std::vector<uint8_t> firsts;
        for (const BytePair& p : pairs_)
            if (std::ranges::find(firsts, p.first) == firsts.end()) firsts.push_back(p.first);
        for (const BytePair& p : pairs_) {
            const auto cls = static_cast<size_t>(std::ranges::find(firsts, p.first) - firsts.begin()) % 8;
            first_[p.first] |= static_cast<uint8_t>(1u << cls);
            second_[p.second] |= static_cast<uint8_t>(1u << cls);
        }
    }

    // Calls `hit` with each offset below `n - 1` where one of the pairs
    // begins, in rising order, by the fastest way `level` allows.
    template <class Hit>
    void Find(const uint8_t* data, size_t n, Hit hit, [[maybe_unused]] ScanLevel level = ChosenScanLevel()) const {
        size_t i = 0;
        [[maybe_unused]] const bool few = pairs_.size() <= kMaxPairs;
#if defined(__x86_64__)
        static const bool vbmi = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
        if (level == ScanLevel::Avx512 && vbmi)
            i = FindByTables(data, n, hit);
        else if (level == ScanLevel::Avx512 && few && MachineHas(ScanLevel::Avx512))
            i = FindByCompares512(data, n, hit);
#endif
#if defined(__SSE2__)
        if (level != ScanLevel::Baseline && few) i = FindByCompares128(data, n, i, hit);
#endif
        for (; i + 1 < n; ++i)  // ends one byte before the end: a pair needs two
            if (Holds(data[i], data[i + 1])) hit(i);
    }

private:
    static size_t Index(uint8_t a, uint8_t b) { return size_t{a} << 8 | b; }
    bool Holds(uint8_t a, uint8_t b) const { return held_[Index(a, b)]; }

#if defined(__x86_64__)
    // A table of 256 class bits in four registers.
    struct Table {
        __m512i part[4];
        __attribute__((target("avx512bw,avx512vbmi"))) static Table Of(const std::array<uint8_t, 256>& t) {
            return {{_mm512_loadu_si512(t.data()), _mm512_loadu_si512(t.data() + 64),
                     _mm512_loadu_si512(t.data() + 128), _mm512_loadu_si512(t.data() + 192)}};
        }
        // The class bits of 64 bytes at once: two lookups of 128 entries,
        // chosen between by each byte's top bit.
        __attribute__((target("avx512bw,avx512vbmi"))) __m512i Classes(__m512i v) const {
            const __m512i low = _mm512_permutex2var_epi8(part[0], v, part[1]);
            const __m512i high = _mm512_permutex2var_epi8(part[2], v, part[3]);
            return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
        }
    };

    // Each byte's class by its first and by its second byte: where both
    // agree a pair may begin, and the pair itself is then compared.
    template <class Hit>
    __attribute__((target("avx512bw,avx512vbmi"))) size_t FindByTables(const uint8_t* data, size_t n, Hit& hit) const {
        // The tables stay in registers: `hit` may write memory.
        const Table firsts = Table::Of(first_), seconds = Table::Of(second_);
        size_t i = 0;
        for (; i + 65 <= n; i += 64) {  // ends where 65 bytes are no longer at hand
            const __m512i v = _mm512_loadu_si512(data + i);
            const __m512i w = _mm512_loadu_si512(data + i + 1);
            const __m512i both = _mm512_and_si512(firsts.Classes(v), seconds.Classes(w));
            for (uint64_t mask = _mm512_test_epi8_mask(both, both); mask != 0; mask &= mask - 1) {
                const size_t at = i + static_cast<size_t>(__builtin_ctzll(mask));
                if (Holds(data[at], data[at + 1])) hit(at);
            }
        }
        return i;
    }

    template <class Hit>
    __attribute__((target("avx512bw"))) size_t FindByCompares512(const uint8_t* data, size_t n, Hit& hit) const {
        __m512i firsts[kMaxPairs], seconds[kMaxPairs];
        for (size_t k = 0; k < pairs_.size(); ++k) {
            firsts[k] = _mm512_set1_epi8(static_cast<char>(pairs_[k].first));
            seconds[k] = _mm512_set1_epi8(static_cast<char>(pairs_[k].second));
        }
        size_t i = 0;
        for (; i + 65 <= n; i += 64) {  // ends where 65 bytes are no longer at hand
            const __m512i v = _mm512_loadu_si512(data + i);
            const __m512i w = _mm512_loadu_si512(data + i + 1);
            __mmask64 any = 0;
            for (size_t k = 0; k < pairs_.size(); ++k)
                any |= _mm512_cmpeq_epi8_mask(v, firsts[k]) & _mm512_cmpeq_epi8_mask(w, seconds[k]);
            for (uint64_t mask = any; mask != 0; mask &= mask - 1) hit(i + static_cast<size_t>(__builtin_ctzll(mask)));
        }
        return i;
    }
#endif

#if defined(__SSE2__)
    template <class Hit>
    size_t FindByCompares128(const uint8_t* data, size_t n, size_t i, Hit& hit) const {
        __m128i firsts[kMaxPairs], seconds[kMaxPairs];
        for (size_t k = 0; k < pairs_.size(); ++k) {
            firsts[k] = _mm_set1_epi8(static_cast<char>(pairs_[k].first));
            seconds[k] = _mm_set1_epi8(static_cast<char>(pairs_[k].second));
        }
        for (; i + 17 <= n; i += 16) {  // ends where 17 bytes are no longer at hand
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            __m128i any = _mm_setzero_si128();
            for (size_t k = 0; k < pairs_.size(); ++k)
                any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(v, firsts[k]), _mm_cmpeq_epi8(w, seconds[k])));
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(any)); mask != 0; mask &= mask - 1)
                hit(i + static_cast<size_t>(__builtin_ctz(mask)));
        }
        return i;
    }
#endif

    std::vector<BytePair> pairs_;
    std::bitset<65536> held_;            // by both bytes: whether a pair is one of them
    std::array<uint8_t, 256> first_{};   // by a pair's first byte: the classes it begins
    std::array<uint8_t, 256> second_{};  // by its second byte: the classes it ends
};

}  // namespace quorvane::carve
