// TIFF: a byte-order mark, 42, and a first directory inside the file.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> Tiff(Sample& s) {
    const ByteView& h = s.Head();
    const bool intel = h.Holds(0, "II*\0"sv);
    if (!intel && !h.Holds(0, "MM\0*"sv)) return {};
    const uint32_t directory = intel ? h.Le32(4) : h.Be32(4);
    if (directory < 8 || directory > s.Size() - 2) return {};
    return Sure(std::string(intel ? "byte order II" : "byte order MM") + ", version 42, first directory at " +
                Num(directory));
}

}  // namespace quorvane::evidence
