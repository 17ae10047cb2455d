// SPDX-License-Identifier: Apache-2.0
// HRZ: the exact size, filled with six-bit samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "readers/fixed/hrz_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// Eight bytes a step: a byte's top bit is set by its own value or, for one
// below 128, by adding 128 - limit to it, when it is `limit` (1 to 128) or more.
bool AllBelow(const ByteView& v, uint8_t limit) {
    constexpr uint64_t kTops = 0x8080808080808080u, kLows = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t add = (128u - limit) * 0x0101010101010101u;
    const auto bytes = v.Bytes();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {  // ends at the last whole word, or at a byte too large
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (((word & kTops) | (((word & kLows) + add) & kTops)) != 0) return false;
    }
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end(),
                       [limit](uint8_t b) { return b < limit; });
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
