// SPDX-License-Identifier: Apache-2.0
// PCX: manufacturer 10, known version, encoding, depth and a window.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Pcx(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, 128) || h.U8(0) != 10) return {};
    const uint8_t version = h.U8(1), encoding = h.U8(2), bits = h.U8(3), planes = h.U8(65);
    if (!OneOf(version, 0, 2, 3, 4, 5) || encoding > 1) return {};
    if (!OneOf(bits, 1, 2, 4, 8) || planes < 1 || planes > 4) return {};
    // The window's edges are unsigned: a picture may be up to 65535 wide.
    const int width = h.Le16(8) - h.Le16(4) + 1, height = h.Le16(10) - h.Le16(6) + 1;
    if (width < 1 || height < 1 || h.Le16(66) < (width * bits + 7) / 8) return {};
    return Sure("manufacturer 10, version " + Num(version) + ", " + Count(bits, "bit") + " in " +
                Count(planes, "plane") + ", " + Size(width, height));
}

}  // namespace quorvane::evidence
