// SPDX-License-Identifier: Apache-2.0
// HRZ: no header, 256 x 240 pixels of three six-bit samples each. The size is
// the whole layout, so the check is the size and the range of the samples.
#include <algorithm>
#include <cstdint>
#include <span>
#include <tuple>

#include "readers/fixed/hrz_layout.h"
#include "readers/readers.h"
#include "shell/byte_scan.h"

namespace quorvane {

void HrzCheck(check::CheckState& c) {
    const int64_t present = std::min(c.Length(), hrz::kFileSize);
    BinaryFile& f = c.File();
    f.Seek(1);
    int64_t above = 0, first = -1;
    uint8_t largest = 0;
    // Samples this file already looked at whole are passed over by their note.
    const WalkNote* note = f.NoteFrom(0);
    const bool noted = note && note->end == present;
    if (noted) {
        std::tie(above, first) = std::tuple(note->found[0], note->found[1]);
        largest = static_cast<uint8_t>(note->found[2]);
        f.SkipTo(present + 1);
    }
    // The bytes at hand a turn, looked at in place; ends at the picture's end
    // (which lies in the file) or, should the file stop short, there.
    for (int64_t off = noted ? present : 0; off < present;) {
        const std::span<const uint8_t> at = f.Ahead();
        if (at.empty()) break;
        const auto n = static_cast<size_t>(std::min<int64_t>(std::ssize(at), present - off));
        const uint8_t* bytes = at.data();
        f.Take(n);
        off += static_cast<int64_t>(n);
        // Six-bit samples throughout are the common case; past a sample out
        // of range any bytes may stand here (a chance start in a blob), and
        // they are counted as fast as they are read.
        const uint8_t* out = FindAbove(bytes, bytes + n, hrz::kLargestSample);
        if (out == bytes + n) continue;
        if (above == 0) first = off - static_cast<int64_t>(n) + (out - bytes);
        const CountedAbove counted = CountAbove(out, bytes + n, hrz::kLargestSample);
        above += counted.count;
        largest = std::max(largest, counted.largest);  // the bytes before `out` are smaller
    }
    if (!noted && present == hrz::kFileSize) f.Note({0, {}, present, {above, first, largest}});
    if (above > 0)
        c.Add(check::Id::BadValue,
              check::Thousands(above) + " samples are above 63, the largest six bits hold (the largest is " +
                  check::Thousands(largest) + "), the first at " + check::At(first),
              Span{first, 1});
    c.Claim({0, present}, "Pixel array");
    if (c.Need("the picture of 256 x 240 pixels", 0, hrz::kFileSize)) c.EndsAt(hrz::kFileSize);
}

}  // namespace quorvane
