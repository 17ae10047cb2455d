// BMP: the mark BM, a known information header and one plane.
#include <string>

#include "readers/fixed/bmp_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Bmp(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "BM") || !h.Has(0, 30)) return {};
    const uint32_t info = h.Le32(bmp::kFileHeaderSize), pixels = h.Le32(10);
    if (!bmp::IsInfoHeaderSize(info)) return {};
    const uint16_t planes = h.Le16(bmp::kFileHeaderSize + bmp::PlanesAt(info));
    const uint16_t bits = h.Le16(bmp::kFileHeaderSize + bmp::BitsAt(info));
    if (planes != 1 || !OneOf(bits, 1, 2, 4, 8, 16, 24, 32, 64)) return {};
    if (pixels < bmp::kFileHeaderSize + info || pixels > s.Size()) return {};
    return Sure("mark BM, information header of " + Num(info) + " bytes, " + Count(bits, "bit"));
}

}  // namespace quorvane::evidence
