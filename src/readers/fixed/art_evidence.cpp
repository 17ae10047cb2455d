// SPDX-License-Identifier: Apache-2.0
// ART: a header whose size fits a one-bit picture.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Art(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t width = h.Le16(2), height = h.Le16(6);
    if (!h.Has(0, 8) || h.Le16(0) != 0 || h.Le16(4) != 0 || width == 0 || height == 0) return {};
    if (s.Size() != 8 + int64_t{height} * ((width + 15) / 16 * 2)) return {};
    return Fits(Size(width, height) + ", size fits one bit a pixel");
}

}  // namespace quorvane::evidence
