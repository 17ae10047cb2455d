// SPDX-License-Identifier: Apache-2.0
// The GIF block scan over a 1 GiB file with few introducers, beside a plain
// read of the same file: the scan should cost about what reading costs.
#include <array>

#include "bench_support.h"

namespace quorvane::bench {
namespace {

constexpr int64_t kGifBytes = int64_t{1} << 30;
constexpr int64_t kBlockEvery = int64_t{64} << 20;  // one image block every 64 MiB

// Header without a colour table, then filler that holds no "," or "!", with
// a small image block now and then, then the trailer.
void WriteGif(std::FILE* out) {
    std::fwrite("GIF89a\x10\x00\x10\x00\x00\x00\x00", 1, 13, out);
    std::array<unsigned char, 1 << 16> filler;
    uint32_t seed = 1;
    for (auto& b : filler) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<unsigned char>(seed >> 24);
        if (b == ',' || b == '!') b = 'x';
    }
    const unsigned char block[] = {',', 0, 0, 0, 0, 16, 0, 16, 0, 0, 2, 2, 0x4C, 0x01, 0};
    for (int64_t written = 0; written < kGifBytes; written += sizeof filler) {
        if (written % kBlockEvery == 0) std::fwrite(block, 1, sizeof block, out);
        std::fwrite(filler.data(), 1, filler.size(), out);
    }
    std::fputc(';', out);
}

const BigFile& GifFile() {
    static const BigFile file("scan.gif", WriteGif);
    return file;
}

void BM_GifScan(benchmark::State& state) {
    const BigFile& file = GifFile();
    int64_t lines = 0;
    for (auto _ : state) lines = Inspect(file.path());
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_GifPlainRead(benchmark::State& state) {
    const BigFile& file = GifFile();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(file.path()));
    state.SetBytesProcessed(state.iterations() * file.size());
}

BENCHMARK(BM_GifPlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GifScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace quorvane::bench
