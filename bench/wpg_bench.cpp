// SPDX-License-Identifier: Apache-2.0
// The WPG record walk over ten million small records, beside a plain read of
// the same file: records are passed over by setting the position.
#include <vector>

#include "readers/readers.h"
#include "shell/check.h"

#include "bench_support.h"

namespace quorvane::bench {
namespace {

constexpr int64_t kRecords = 10'000'000;

// The standard header, then records of type 1 with 4 data bytes, 6 bytes each.
void WriteWpg(std::FILE* out) {
    std::fwrite("\xFFWPC\x10\x00\x00\x00\x01\x16\x01\x00\x00\x00\x00\x00", 1, 16, out);
    std::vector<unsigned char> chunk;
    for (int i = 0; i < 100'000; ++i) chunk.insert(chunk.end(), {1, 4, 'd', 'a', 't', 'a'});
    for (int64_t n = 0; n < kRecords; n += 100'000) std::fwrite(chunk.data(), 1, chunk.size(), out);
}

const BigFile& WpgFile() {
    static const BigFile file("walk.wpg", WriteWpg);
    return file;
}

void BM_WpgWalk(benchmark::State& state) {
    const BigFile& file = WpgFile();
    for (auto _ : state) benchmark::DoNotOptimize(Inspect(file.path()));
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["records"] = benchmark::Counter(static_cast<double>(state.iterations() * kRecords),
                                                   benchmark::Counter::kIsRate);
}

void BM_WpgPlainRead(benchmark::State& state) {
    const BigFile& file = WpgFile();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(file.path()));
    state.SetBytesProcessed(state.iterations() * file.size());
}

// 1.4 million colour maps of one entry, 9 bytes each, between a start and an
// end record: the listing says every one, the check looks into every one.
constexpr int64_t kColourMaps = 1'400'000;

void WriteColourMaps(std::FILE* out) {
    std::fwrite("\xFFWPC\x10\x00\x00\x00\x01\x16\x01\x00\x00\x00\x00\x00", 1, 16, out);
    std::fwrite("\x0F\x06\x01\x00\xB0\x04\xB0\x04", 1, 8, out);
    std::vector<unsigned char> chunk;
    for (int i = 0; i < 100'000; ++i) chunk.insert(chunk.end(), {14, 7, 0, 0, 1, 0, 0x20, 0x40, 0x60});
    for (int64_t n = 0; n < kColourMaps; n += 100'000) std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fwrite("\x10\x00", 1, 2, out);
}

const BigFile& ColourMapFile() {
    static const BigFile file("colour-maps.wpg", WriteColourMaps);
    return file;
}

void BM_WpgColourMapsList(benchmark::State& state) {
    const BigFile& file = ColourMapFile();
    for (auto _ : state) benchmark::DoNotOptimize(Inspect(file.path()));
    state.SetBytesProcessed(state.iterations() * file.size());
}

// state.range(0): 1 with the byte map, which names each run of like records once.
void BM_WpgColourMapsCheck(benchmark::State& state) {
    const BigFile& file = ColourMapFile();
    for (auto _ : state) {
        ByteMap map;
        const auto found = check::CheckPath(file.path(), WpgCheck, state.range(0) ? &map : nullptr);
        if (!found || !found->All().empty()) state.SkipWithError("the file is not sound");
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

BENCHMARK(BM_WpgPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpgWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpgColourMapsList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpgColourMapsCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench
