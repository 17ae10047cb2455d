// SPDX-License-Identifier: Apache-2.0
// Files of other kinds than pictures, laid out as their writers lay them out,
// each holding the files `inside` among its own bytes on sectors of its own
// (512 bytes from its start): put on a sector, they are where a carver looks
// for the formats without a magic number.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane::test::foreign {

using Bytes = std::vector<uint8_t>;

void PutLe(Bytes& out, uint64_t v, int bytes);
void PutBe32(Bytes& out, uint32_t v);
void PutText(Bytes& out, std::string_view text);
void SetLe(Bytes& out, size_t at, uint64_t v, int bytes);
// Zeros up to a sector (`shift` bytes before one, for what a writer puts
// before them), then each file on a sector of its own.
void PutOnSectors(Bytes& out, const std::vector<Bytes>& files, size_t shift = 0);

Bytes PngHolding(const std::vector<Bytes>& inside);
Bytes ZipStoring(const std::vector<Bytes>& inside);
// Stored deflate blocks, as gzip -0 writes them.
Bytes GzipStoring(const std::vector<Bytes>& inside);
Bytes PdfHolding(const std::vector<Bytes>& inside);
Bytes WavHolding(const std::vector<Bytes>& inside);
// A 64-bit ELF: its headers and what it holds in a first loaded segment,
// zeros to the second at 8 KiB, 2 KiB of code, the section names and the
// section headers. Cut short, it ends in its code, at 9 KiB.
Bytes ElfHolding(const std::vector<Bytes>& inside, bool cut = false);

}  // namespace quorvane::test::foreign
