// SPDX-License-Identifier: Apache-2.0
// WPG: the WordPerfect mark with the graphics file type.
#include <string>

#include "readers/stream/wpg_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Wpg(Sample& s) {
    const ByteView& h = s.Head();
    // WordPerfect documents share the mark; their file type differs.
    if (!h.Holds(0, wpg::kMark) || !h.Has(0, 10) || h.U8(wpg::kFileTypeAt) != wpg::kFileType) return {};
    const std::string seen = "mark FF WPC, file type 22 (graphics)";
    if (!h.Has(0, wpg::kHeaderSize)) return Damaged(s, seen + ", but the 16-byte header is cut short");
    const uint32_t first = h.Le32(wpg::kFirstRecordAt);
    if (first < wpg::kHeaderSize || first > s.Size())
        return Damaged(s, seen + ", but its first record at " + Num(first) + " lies outside the file");
    const uint8_t product = h.U8(wpg::kProductAt);
    if (product != wpg::kProduct) return Damaged(s, seen + ", but of product " + Num(product) + ", not WordPerfect");
    return Sure(seen + ", version " + Num(h.U8(wpg::kMajorAt)) + "." + Num(h.U8(wpg::kMinorAt)));
}

}  // namespace quorvane::evidence
