// SPDX-License-Identifier: Apache-2.0
// How far the carver sees each kind of foreign file go: whole, cut short,
// damaged, and chance bytes that only begin like one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "carve/foreign_walks.h"
#include "support/foreign_files.h"

namespace quorvane::carve {
namespace {

using namespace test::foreign;

// The extent `walk` finds in `bytes`, read from a file as the carver reads
// the blob; with `held`, the first bytes already in memory.
int64_t Extent(int64_t (*walk)(ForeignBytes&), const Bytes& bytes, size_t held = 0) {
    // The path is the same on every call, so a later call overwrites the file of an earlier one;
    // no two calls may overlap.
    const auto path = std::filesystem::path(testing::TempDir()) / "foreign.bin";
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the file before it is opened for reading below.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The held length is clipped to the file's size because `first` must not be asked for more
    // bytes than the span has. The span points into the caller's `bytes`, which outlives the walk.
    ForeignBytes b(fd, 0, static_cast<int64_t>(bytes.size()), std::span(bytes).first(std::min(held, bytes.size())));
    // The walk has to finish before the descriptor is closed, since `b` was built on it.
    const int64_t extent = walk(b);
    ::close(fd);
    return extent;
}

// `drop` must not exceed the size: the subtraction is unsigned and would wrap round to a huge
// length.
Bytes Cut(Bytes bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}
// Taking a string_view lets a caller append zero bytes, as long as it gives the length itself; a
// bare literal would end at its first zero.
Bytes Then(Bytes bytes, std::string_view more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
int64_t Size(const Bytes& b) { return static_cast<int64_t>(b.size()); }

// An `extent` of 0 means the walk accepts nothing; a smaller number than the file's size is the
// end of the last part that still holds.
struct Case {
    const char* what;
    int64_t (*walk)(ForeignBytes&);
    Bytes bytes;
    int64_t extent;
};

// Damaged files are expected to give the end of their last sound part. The PDF update, for
// instance, adds 21 bytes of object, 5 of "xref", 14 of trailer and 6 of end mark, hence 46 more.
TEST(ForeignWalks, WholeCutShortAndChanceBytes) {
    const Bytes payload(3000, 0x5A);
    const Bytes png = PngHolding({payload}), zip = ZipStoring({payload}), gz = GzipStoring({payload});
    const Bytes pdf = PdfHolding({payload}), wav = WavHolding({payload});
    const Bytes elf = ElfHolding({payload}), cutElf = ElfHolding({payload}, true);
    // A PNG chunk has 12 bytes around its data (length, type, CRC), so IEND takes 12 and this IDAT
    // 10 + 12 = 22. The result is where IDAT starts, the extent left when that chunk fails.
    const int64_t pngIdat = Size(png) - 12 - 22;  // IDAT (10 bytes of data) and IEND (none) close it
    Bytes badCrc = png;
    // The chunk's length and type take 8 bytes, so this flips one bit of the first data byte while
    // the stored CRC stays as it was.
    badCrc[static_cast<size_t>(pngIdat) + 8] ^= 1;
    // From the end backwards: 22 bytes of end record, 46 of central header and 9 of member name.
    // Cutting 30 bytes takes the end record and 8 bytes of the entry, so the extent falls back to
    // here.
    const int64_t central = Size(zip) - 22 - 46 - 9;  // the central directory: a header and the name
    Bytes wavCut = Cut(wav, 1000);
    const Case cases[] = {
        {"PNG", PngEnd, png, Size(png)},
        {"PNG cut in its picture data", PngEnd, Cut(png, 20), pngIdat},
        {"PNG whose picture data fails its CRC", PngEnd, badCrc, pngIdat},
        {"PNG signature and text", PngEnd, Then({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "and some text"), 0},
        {"ZIP", ZipEnd, zip, Size(zip)},
        {"ZIP cut in its central directory", ZipEnd, Cut(zip, 30), central},
        {"ZIP cut in its member", ZipEnd, Cut(zip, 1000), 0},
        {"gzip", GzipEnd, gz, Size(gz)},
        {"gzip without its trailer", GzipEnd, Cut(gz, 8), Size(gz) - 8},
        {"gzip cut in its data", GzipEnd, Cut(gz, 100), 0},
        {"gzip head before text", GzipEnd, Then({0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}, "plain words, no deflate"), 0},
        {"PDF", PdfEnd, pdf, Size(pdf)},
        {"PDF and an update", PdfEnd, Then(pdf, "2 0 obj << >> endobj\nxref\ntrailer << >>\n%%EOF\n"),
         Size(pdf) + 46},
        {"PDF before other bytes", PdfEnd, Then(pdf, "1234 bytes of something else"), Size(pdf)},
        {"PDF cut in its stream", PdfEnd, Then(Text("%PDF-1.4\n1 0 obj << >> endobj\n2 0 obj\nstream\n"), "xx"), 29},
        {"%PDF- in text", PdfEnd, Text("%PDF-files are documents, %%EOF says their end"), 0},
        {"WAV", RiffEnd, wav, Size(wav)},
        {"WAV cut in its samples", RiffEnd, wavCut, 36},
        {"RIFF of a size below its form type", RiffEnd, Then(Text("RIFF"), std::string_view("\2\0\0\0WAVE", 8)), 0},
        {"ELF", ElfEnd, elf, Size(elf)},
        {"ELF cut in its code", ElfEnd, cutElf, 0x2000},
        {"ELF cut short, zeros where its section table was", ElfEnd,
         Then(cutElf, std::string(elf.size() - cutElf.size() + 100, '\0')), 0x2000},
        {"ELF whose section table does not hold", ElfEnd, Then(Cut(elf, 3 * 64), std::string(3 * 64, '\xEE')),
         0x2000},
        {"ELF of an unknown class", ElfEnd, [&] {
             // Byte 4 of an ELF file is its class; 1 and 2 are the defined values, so 3 leaves the
             // walk no layout to read the header by.
             Bytes e = elf;
             e[4] = 3;
             return e;
         }(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Extent(c.walk, c.bytes), c.extent) << c.what;
        // The second run must agree with the first although up to 4096 bytes come from memory. The
        // ELF extents of 0x2000 (8192) lie beyond that head, so those files reach past the bytes
        // held.
        EXPECT_EQ(Extent(c.walk, c.bytes, 4096), c.extent) << c.what << ", its head in memory";
    }
}

}  // namespace
}  // namespace quorvane::carve
