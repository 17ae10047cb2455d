// Sun raster: the magic number and a whole header.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> SunRaster(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\x59\xA6\x6A\x95"sv) || !h.Has(0, 32)) return {};
    return Sure("magic number 59A66A95, " + Size(h.Be32(4), h.Be32(8)) + ", " + Count(h.Be32(12), "bit"));
}

}  // namespace quorvane::evidence
