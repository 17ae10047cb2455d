// SPDX-License-Identifier: Apache-2.0
// The search for the first two bytes of magic numbers: every way the machine
// has finds exactly the places a byte-by-byte look finds.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "carve/pair_scan.h"

namespace quorvane::carve {
namespace {

std::vector<size_t> Naive(const std::vector<uint8_t>& data, const std::vector<BytePair>& pairs) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (std::ranges::find(pairs, BytePair{data[i], data[i + 1]}) != pairs.end()) at.push_back(i);
    return at;
}

TEST(PairScan, EveryWayFindsWhatAByteByByteLookFinds) {
    // Pairs that share first or second bytes (one class holds several), a
    // pair of two equal bytes, and bytes above 127 for the table's upper half.
    const std::vector<BytePair> pairs = {{0xFF, 0xD8}, {0xFF, 0x57}, {'I', 'I'}, {'M', 'M'}, {'G', 'I'},
                                         {'B', 'M'},   {0xD7, 0xCD}, {0x59, 0xA6}, {'D', 'a'}, {'L', 'i'},
                                         {'P', 'N'},   {0x89, 'P'},  {'P', 'K'},  {0x1F, 0x8B}, {'%', 'P'},
                                         {'R', 'I'},   {0x7F, 'E'},  {0xFF, 0xFF}};  // more than the compare loops hold
    std::mt19937 random(11);
    std::vector<uint8_t> data(100'003);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random() % 24 < 12 ? "\xFF\xD8IMGBPNLKD\x89"[random() % 12] : random());
    // Pairs at the edges of 64- and 16-byte steps, and one ending the data.
    for (size_t at : {size_t{63}, size_t{64}, size_t{127}, size_t{15}, data.size() - 2}) {
        data[at] = 0xD7;
        data[at + 1] = 0xCD;
    }
    for (const size_t few : {size_t{3}, PairScan::kMaxPairs, pairs.size()}) {
        const std::vector<BytePair> some(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(few));
        const PairScan scan(some);
        for (const ScanLevel level : {ScanLevel::Baseline, ScanLevel::Avx2, ScanLevel::Avx512}) {
            if (!MachineHas(level)) continue;
            SCOPED_TRACE(testing::Message() << few << " pairs, level " << static_cast<int>(level));
            for (const size_t n : {data.size(), size_t{64}, size_t{65}, size_t{1}, size_t{0}}) {
                const std::vector<uint8_t> head(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
                std::vector<size_t> found;
                scan.Find(head.data(), head.size(), [&](size_t i) { found.push_back(i); }, level);
                EXPECT_EQ(found, Naive(head, some)) << n << " bytes";
            }
        }
    }
}

}  // namespace
}  // namespace quorvane::carve
