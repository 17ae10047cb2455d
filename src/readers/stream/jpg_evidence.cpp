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

bool JpegSegmentsChain(Sample& s) {
    int64_t at = 2;
    for (int segments = 0; segments < 2; ++segments) {  // ends at the second segment, or a fault
        const ByteView marker = s.Look(at, 4);
        const uint8_t code = marker.U8(1);
        if (!marker.Has(0, 4) || marker.U8(0) != jpg::kMarker) return false;
        if (code == jpg::kSos) return segments > 0;
        const bool known = code == jpg::kDht || code == jpg::kDqt || code == jpg::kDri || code == jpg::kCom ||
                           (code >= 0xE0 && code <= 0xEF) || jpg::IsFrame(code);
        const uint16_t length = marker.Be16(2);
        if (!known || length < 2) return false;
        at += 2 + length;
    }
    return s.Look(at, 1).U8(0) == jpg::kMarker;
}

bool JpegNeedsAContainer(const ByteView& h) {
    if (!h.Holds(0, "\xFF\xD8\xFF"sv)) return false;
    int64_t at = 2;
    while (h.Has(at, 4) && h.U8(at) == jpg::kMarker) {  // ends at a frame, a scan, the end, or past the head
        const uint8_t code = h.U8(at + 1);
        if (jpg::IsFrame(code)) return at == 2;
        if (code == jpg::kEoi) return true;
        if (code == jpg::kSos) return false;
        at += 2 + h.Be16(at + 2);
    }
    return false;
}

}  // namespace quorvane::evidence
