// SPDX-License-Identifier: Apache-2.0
// JPEG: a start of image, then a marker code.
#include <string>

#include "readers/stream/jpg_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> Jpeg(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\xFF\xD8\xFF"sv)) return {};
    // A marker code: not a fill byte, not a restart, not a second start or an end.
    const uint8_t code = h.U8(3);
    if (code < 0xC0 || code == jpg::kMarker || jpg::IsRestart(code) || code == jpg::kSoi || code == jpg::kEoi) return {};
    return Sure("start of image, then marker FF" + Hex(code));
}

}  // namespace quorvane::evidence
