// SPDX-License-Identifier: Apache-2.0
// PC Paint PIC: both marks, fields in range, and a first block inside the file.
#include <cstdint>
#include <string>

#include "readers/fixed/pic_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// Walks the heads of `count` blocks from `at` (each: its size with the
// 5-byte head, the size unpacked, the run marker), as far as one look
// reaches; true when each is whole and the file holds them.
bool BlocksFit(Sample& s, int64_t at, uint16_t count) {
    const ByteView d = s.Look(at, kLook);
    size_t pos = 0;
    for (uint16_t block = 0; block < count && d.Has(pos, pic::kBlockHeadSize); ++block) {
        const uint16_t size = d.Le16(pos), unpacked = d.Le16(pos + 2);
        if (size < pic::kBlockHeadSize || unpacked == 0 || at + static_cast<int64_t>(pos) + size > s.Size()) return false;
        pos += size;
    }
    return pos > 0;
}

}  // namespace

bool PcPaintPicHeader(const ByteView& h) {
    if (!h.Has(0, pic::kHeaderSize) || h.Le16(0) != pic::kMark || h.U8(pic::kNewHeaderMarkAt) != pic::kNewHeaderMark)
        return false;
    const uint16_t paletteType = h.Le16(pic::kPaletteTypeAt), paletteSize = h.Le16(pic::kPaletteSizeAt);
    const uint8_t planeInfo = h.U8(pic::kPlaneInfoAt), video = h.U8(pic::kVideoAt);
    const int bits = pic::PlaneBits(planeInfo), planes = pic::Planes(planeInfo);
    if (h.Le16(pic::kWidthAt) == 0 || h.Le16(pic::kHeightAt) == 0 || !OneOf(bits, 1, 2, 4, 8) || bits * planes > 8)
        return false;
    if ((video != 0 && (video < pic::kFirstVideo || video > pic::kLastVideo)) || paletteType > pic::kLastPaletteType ||
        paletteSize > 768)
        return false;
    return (paletteType == 0) == (paletteSize == 0);
}

std::optional<Finding> PcPaintPic(Sample& s) {
    const ByteView& h = s.Head();
    if (!PcPaintPicHeader(h)) return {};
    const uint16_t width = h.Le16(pic::kWidthAt), height = h.Le16(pic::kHeightAt);
    const uint16_t paletteSize = h.Le16(pic::kPaletteSizeAt);
    const uint8_t planeInfo = h.U8(pic::kPlaneInfoAt);
    const int bits = pic::PlaneBits(planeInfo), planes = pic::Planes(planeInfo);

    // The palette is followed by the number of blocks; with none the picture
    // is stored unpacked and fills the rest of the file.
    const int64_t blocks = pic::kHeaderSize + paletteSize;
    const std::string seen = "mark 1234, second mark FF, " + Size(width, height);
    const uint16_t count = s.Look(blocks, 2).Le16(0);
    if (s.Size() < blocks + 2) return {};
    if (count == 0) {
        const int64_t unpacked = int64_t{planes} * ((int64_t{width} * bits + 7) / 8) * height;
        if (s.Size() != blocks + 2 + unpacked) return {};
        return Fits(seen + ", unpacked, size fits");
    }
    if (!BlocksFit(s, blocks + 2, count)) return {};
    return Fits(seen + ", " + Count(count, "block"));
}

}  // namespace quorvane::evidence
