// SPDX-License-Identifier: Apache-2.0
// GIF: the signature, and a first block after the colour table that fits.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// Bytes a GIF colour table of these flags takes, 0 when it has none.
size_t GifColourTable(uint8_t flags) { return flags & 0x80 ? size_t{3} << ((flags & 7) + 1) : 0; }

// The first block after the header must be an extension with a known label,
// an image whose LZW code size is possible, or the trailer at the very end.
bool GifFirstBlockFits(const ByteView& h, size_t pos, int64_t fileSize) {
    switch (h.U8(pos)) {
        case 0x21: {
            const uint8_t label = h.U8(pos + 1);
            return h.Has(pos, 2) && OneOf(label, 0xF9, 0xFE, 0xFF, 0x01);
        }
        case 0x2C: {
            const size_t codeSize = pos + 10 + GifColourTable(h.U8(pos + 9));
            return h.Has(codeSize, 1) && h.U8(codeSize) >= 1 && h.U8(codeSize) <= 11;
        }
        case 0x3B: return h.Has(pos, 1) && static_cast<int64_t>(pos) + 1 == fileSize;
    }
    return false;
}

}  // namespace

std::optional<Finding> Gif(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "GIF87a") && !h.Holds(0, "GIF89a")) return {};
    const std::string signature = h.Holds(3, "87a") ? "GIF87a" : "GIF89a";
    const size_t blocks = 13 + GifColourTable(h.U8(10));
    if (static_cast<int64_t>(blocks) > s.Size())
        return Damaged(s, signature + ", but the global colour table it flags is not there");
    if (!GifFirstBlockFits(h, blocks, s.Size()))
        return Damaged(s, signature + ", but no block starts where the first one should");
    return Sure("signature " + signature + ", screen " + Size(h.Le16(6), h.Le16(8)));
}

}  // namespace quorvane::evidence
