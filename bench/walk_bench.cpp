// SPDX-License-Identifier: Apache-2.0
// The IFF chunk walk over ten million small chunks and the TIFF directory of
// 65535 entries, through the Info command with the lines dropped: the walks
// themselves, without the cost of printing what they list.
#include <vector>

#include "bench_support.h"

namespace quorvane::bench {
namespace {

constexpr int64_t kChunks = 10'000'000;
constexpr int kEntries = 65535;

void Put(std::vector<unsigned char>& out, std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes) out.push_back(static_cast<unsigned char>(b));
}
void PutLe16(std::vector<unsigned char>& out, unsigned v) { Put(out, {v & 0xFF, v >> 8 & 0xFF}); }
void PutLe32(std::vector<unsigned char>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// The form header, chunks "ABCD" of two data bytes (10 bytes each), then the body.
void WriteIff(std::FILE* out) {
    std::fwrite("FORM\x05\xF5\xE1\x0CILBM", 1, 12, out);
    std::vector<unsigned char> chunk;
    for (int i = 0; i < 100'000; ++i) Put(chunk, {'A', 'B', 'C', 'D', 0, 0, 0, 2, 0, 0});
    for (int64_t n = 0; n < kChunks; n += 100'000) std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fwrite("BODY\0\0\0\0", 1, 8, out);
}

// Little-endian; the entries cycle through the tags 254..532 and the types
// 1..5, the ASCII and Rational ones pointing at a text and a fraction after
// the directory.
void WriteTiff(std::FILE* out) {
    std::vector<unsigned char> file = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const uint32_t text = 8 + 2 + 12 * kEntries + 4;
    PutLe16(file, kEntries);
    for (unsigned k = 0; k < kEntries; ++k) {
        const unsigned type = 1 + k % 5;
        PutLe16(file, 254 + k % 279);
        PutLe16(file, type);
        PutLe32(file, 1);
        PutLe32(file, type == 2 ? text : type == 5 ? text + 10 : k % 200);
    }
    PutLe32(file, 0);
    Put(file, {'Q', 'u', 'o', 'r', 'v', 'a', 'n', 'e', 0, 0});
    PutLe32(file, 72);
    PutLe32(file, 1);
    std::fwrite(file.data(), 1, file.size(), out);
}

void BM_IffWalk(benchmark::State& state) {
    static const BigFile file("walk.iff", WriteIff);
    int64_t lines = 0;
    for (auto _ : state) lines = Inspect(file.path());
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["records"] = benchmark::Counter(static_cast<double>(state.iterations() * kChunks),
                                                   benchmark::Counter::kIsRate);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_IffWalk)->Unit(benchmark::kMillisecond);

void BM_TiffDirectory(benchmark::State& state) {
    static const BigFile file("directory.tif", WriteTiff);
    int64_t lines = 0;
    for (auto _ : state) lines = Inspect(file.path());
    state.counters["entries"] = benchmark::Counter(static_cast<double>(state.iterations() * kEntries),
                                                   benchmark::Counter::kIsRate);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_TiffDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench
