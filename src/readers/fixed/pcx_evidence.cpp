// SPDX-License-Identifier: Apache-2.0
// PCX: manufacturer 10, known version, encoding, depth and a window.
#include <string>

#include "readers/fixed/pcx_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Pcx(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, pcx::kHeaderSize) || h.U8(pcx::kManufacturerAt) != pcx::kManufacturer) return {};
    const uint8_t version = h.U8(pcx::kVersionAt), encoding = h.U8(pcx::kEncodingAt), bits = h.U8(pcx::kBitsAt),
                  planes = h.U8(pcx::kPlanesAt);
    if (!pcx::IsVersion(version) || encoding > pcx::kRunLength) return {};
    if (!pcx::IsBitsPerPlane(bits) || planes < 1 || planes > 4) return {};
    // The window's edges are unsigned: a picture may be up to 65535 wide.
    const int width = h.Le16(pcx::kXMaxAt) - h.Le16(pcx::kXMinAt) + 1;
    const int height = h.Le16(pcx::kYMaxAt) - h.Le16(pcx::kYMinAt) + 1;
    if (width < 1 || height < 1 || h.Le16(pcx::kLineBytesAt) < pcx::LineBytesNeeded(width, bits)) return {};
    return Sure("manufacturer 10, version " + Num(version) + ", " + Count(bits, "bit") + " in " +
                Count(planes, "plane") + ", " + Size(width, height));
}

}  // namespace quorvane::evidence
