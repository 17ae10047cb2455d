// IFF: a FORM of a picture type.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> IffIlbm(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "FORM")) return {};
    if (h.Holds(8, "ILBM")) return Sure("FORM of type ILBM");
    if (h.Holds(8, "PBM ")) return Sure("FORM of type PBM");
    return {};
}

}  // namespace quorvane::evidence
