// SPDX-License-Identifier: Apache-2.0
// ART: an 8-byte header, then the rows of one bit a pixel, each padded to a
// whole number of 16-bit words.
#include <cstdint>
#include <string>

#include "readers/fixed/art_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

void ArtCheck(check::CheckState& c) {
    const auto h = ReadRecord<art::kHeaderSize>(c.s);
    if (!c.Need("the 8-byte header", 0, art::kHeaderSize)) return;
    const auto width = h.u16(art::kWidthAt), height = h.u16(art::kHeightAt);
    // Every writer known leaves the first and third words 0.
    for (const auto& word : {h.u16(art::kFirstZeroAt), h.u16(art::kSecondZeroAt)})
        if (word != 0)
            c.Add(check::Id::Unusual, "the word at " + check::At(word.span.offset) + " is " +
                                          check::Thousands(word) + "; writers leave it 0", word.span);
    for (const auto& side : {width, height})
        if (side == 0)
            c.Add(check::Id::BadValue, check::Severity::Error,
                  std::string(side.span == width.span ? "the width" : "the height") + " is 0: the picture has no pixels",
                  side.span);

    const int64_t rowBytes = art::RowBytes(width);
    const int64_t size = rowBytes * height;
    if (c.NeedPixelArray(art::kHeaderSize, height, rowBytes, size)) c.EndsAt(art::kHeaderSize + size);
}

}  // namespace quorvane
