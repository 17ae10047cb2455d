// SPDX-License-Identifier: Apache-2.0
// WPG: the WordPerfect mark with the graphics file type.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> Wpg(Sample& s) {
    const ByteView& h = s.Head();
    // WordPerfect documents share the mark; their file type differs.
    if (!h.Holds(0, "\xFFWPC"sv) || !h.Has(0, 10) || h.U8(9) != 0x16) return {};
    const std::string seen = "mark FF WPC, file type 22 (graphics)";
    if (!h.Has(0, 16)) return Damaged(s, seen + ", but the 16-byte header is cut short");
    const uint32_t first = h.Le32(4);
    if (first < 16 || first > s.Size())
        return Damaged(s, seen + ", but its first record at " + Num(first) + " lies outside the file");
    if (h.U8(8) != 1) return Damaged(s, seen + ", but of product " + Num(h.U8(8)) + ", not WordPerfect");
    return Sure(seen + ", version " + Num(h.U8(10)) + "." + Num(h.U8(11)));
}

}  // namespace quorvane::evidence
