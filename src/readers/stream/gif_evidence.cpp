// SPDX-License-Identifier: Apache-2.0
// GIF: the signature, and a first block after the colour table that fits.
#include <string>

#include "readers/stream/gif_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// Bytes a GIF colour table of these flags takes, 0 when it has none.
size_t GifColourTable(uint8_t flags) {
    return flags & gif::kColourTable ? static_cast<size_t>(gif::ColourTableSize(flags)) : 0;
}

// The first block after the header must be an extension with a known label,
// an image whose LZW code size is possible, or the trailer at the very end.
bool GifFirstBlockFits(const ByteView& h, size_t pos, int64_t fileSize) {
    switch (h.U8(pos)) {
        case gif::kExtensionIntroducer: {
            const uint8_t label = h.U8(pos + 1);
            return h.Has(pos, 2) &&
                   OneOf(label, gif::kControlLabel, gif::kCommentLabel, gif::kApplicationLabel, gif::kPlainTextLabel);
        }
        case gif::kImageIntroducer: {
            const size_t descriptor = pos + 1, codeSize = descriptor + gif::kDescriptorSize +
                                                          GifColourTable(h.U8(descriptor + gif::kDescriptorFlagsAt));
            return h.Has(codeSize, 1) && h.U8(codeSize) >= 1 && h.U8(codeSize) <= 11;
        }
        case gif::kTrailer: return h.Has(pos, 1) && static_cast<int64_t>(pos) + 1 == fileSize;
    }
    return false;
}

}  // namespace

std::optional<Finding> Gif(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, gif::kSignature)) return {};
    const size_t versionAt = gif::kSignature.size();
    if (!h.Holds(versionAt, gif::kVersion87) && !h.Holds(versionAt, gif::kVersion89)) return {};
    const std::string signature =
        std::string(gif::kSignature) + std::string(h.Holds(versionAt, gif::kVersion87) ? gif::kVersion87 : gif::kVersion89);
    const size_t blocks = gif::kHeaderSize + GifColourTable(h.U8(gif::kScreenFlagsAt));
    if (static_cast<int64_t>(blocks) > s.Size())
        return Damaged(s, signature + ", but the global colour table it flags is not there");
    if (!GifFirstBlockFits(h, blocks, s.Size()))
        return Damaged(s, signature + ", but no block starts where the first one should");
    return Sure("signature " + signature + ", screen " + Size(h.Le16(gif::kWidthAt), h.Le16(gif::kHeightAt)));
}

}  // namespace quorvane::evidence
