// SPDX-License-Identifier: Apache-2.0
// ART: a header whose size fits a one-bit picture.
#include <string>

#include "readers/fixed/art_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

bool ArtHeader(const ByteView& h) {
    return h.Has(0, art::kHeaderSize) && h.Le16(art::kFirstZeroAt) == 0 && h.Le16(art::kSecondZeroAt) == 0 &&
           h.Le16(art::kWidthAt) != 0 && h.Le16(art::kHeightAt) != 0;
}

std::optional<Finding> Art(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t width = h.Le16(art::kWidthAt), height = h.Le16(art::kHeightAt);
    if (!ArtHeader(h)) return {};
    if (s.Size() != art::kHeaderSize + height * art::RowBytes(width)) return {};
    return Fits(Size(width, height) + ", size fits one bit a pixel");
}

}  // namespace quorvane::evidence
