// SPDX-License-Identifier: Apache-2.0
// HRZ: the exact size, filled with six-bit samples.
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/fixed/hrz_layout.h"
#include "shell/byte_scan.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// Whether every byte is below `limit` (1 to 255).
bool AllBelow(const ByteView& v, uint8_t limit) {
    const auto bytes = v.Bytes();
    return FindAbove(bytes.data(), bytes.data() + bytes.size(), limit - 1) == bytes.data() + bytes.size();
}

}  // namespace

bool HrzHeader(const ByteView& h) {
    // The first row's samples, and a first pixel that is not black: zeros
    // before a picture would fit as well as a black picture's own first row.
    const ByteView row(h.Bytes().first(std::min<size_t>(h.size(), 768)));
    return row.size() == 768 && AllBelow(row, 65) && (h.U8(0) | h.U8(1) | h.U8(2)) != 0;
}

std::optional<Finding> Hrz(Sample& s) {
    constexpr int64_t kSize = hrz::kFileSize;
    if (s.Size() != kSize) return {};
    // Six-bit samples: every byte at most 64 (ImageMagick rounds 255 / 4 up),
    // and not all of them 0.
    bool lit = false;
    for (int64_t off = 0; off < kSize; off += kLook) {
        const ByteView v = s.Look(off, kLook);
        if (!AllBelow(v, 65)) return {};
        lit = lit || !AllBelow(v, 1);
    }
    if (!lit) return {};
    return Fits("184320 bytes of six-bit samples");
}

}  // namespace quorvane::evidence
