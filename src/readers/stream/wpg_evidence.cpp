// WPG: the WordPerfect mark with the graphics file type.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> Wpg(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\xFFWPC"sv) || !h.Has(0, 16)) return {};
    // WordPerfect documents share the mark; their file type differs.
    const uint32_t first = h.Le32(4);
    if (h.U8(8) != 1 || h.U8(9) != 0x16 || first < 16 || first > s.Size()) return {};
    return Sure("mark FF WPC, file type 22 (graphics), version " + Num(h.U8(10)) + "." + Num(h.U8(11)));
}

}  // namespace quorvane::evidence
