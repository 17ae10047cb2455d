// PC Paint PIC: both marks, fields in range, and a first block inside the file.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> PcPaintPic(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, 17) || h.Le16(0) != 0x1234 || h.U8(11) != 0xFF) return {};
    const uint16_t width = h.Le16(2), height = h.Le16(4), paletteType = h.Le16(13), paletteSize = h.Le16(15);
    const uint8_t planeInfo = h.U8(10), bits = planeInfo & 15, planes = (planeInfo >> 4) + 1, video = h.U8(12);
    if (width == 0 || height == 0 || !OneOf(bits, 1, 2, 4, 8) || bits * planes > 8) return {};
    if ((video != 0 && (video < 'A' || video > 'O')) || paletteType > 4 || paletteSize > 768) return {};
    if ((paletteType == 0) != (paletteSize == 0)) return {};

    // The palette is followed by the number of blocks and the first block's header.
    const int64_t blocks = 17 + int64_t{paletteSize};
    const ByteView b = s.Look(blocks, 7);
    if (!b.Has(0, 7) || b.Le16(0) == 0 || b.Le16(2) < 5 || b.Le16(2) > s.Size() - blocks - 2 || b.Le16(4) == 0)
        return {};
    return Fits("mark 1234, second mark FF, " + Size(width, height) + ", " + Count(b.Le16(0), "block"));
}

}  // namespace quorvane::evidence
