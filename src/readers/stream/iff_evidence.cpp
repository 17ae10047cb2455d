// SPDX-License-Identifier: Apache-2.0
// IFF: a FORM of a picture type.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> IffIlbm(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "FORM")) return {};
    const bool ilbm = h.Holds(8, "ILBM");
    if (!ilbm && !h.Holds(8, "PBM ")) return {};
    const std::string seen = ilbm ? "FORM of type ILBM" : "FORM of type PBM";
    const uint32_t size = h.Be32(4);
    if (size < 4 || size > s.Size() - 8)
        return Damaged(s, seen + ", but its size of " + Num(size) + " bytes does not fit the file");
    return Sure(seen);
}

}  // namespace quorvane::evidence
