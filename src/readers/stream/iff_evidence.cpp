// SPDX-License-Identifier: Apache-2.0
// IFF: a FORM of a picture type.
#include <string>

#include "readers/stream/iff_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> IffIlbm(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, iff::kForm)) return {};
    const bool ilbm = h.Holds(iff::kFormTypeAt, iff::kIlbm);
    if (!ilbm && !h.Holds(iff::kFormTypeAt, iff::kPbm)) return {};
    const std::string seen = ilbm ? "FORM of type ILBM" : "FORM of type PBM";
    const uint32_t size = h.Be32(iff::kFormSizeAt);
    // The size counts the type and the chunks, not "FORM" and itself.
    if (size < 4 || size > s.Size() - iff::kFormTypeAt)
        return Damaged(s, seen + ", but its size of " + Num(size) + " bytes does not fit the file");
    return Sure(seen);
}

}  // namespace quorvane::evidence
