// SPDX-License-Identifier: Apache-2.0
// Windows metafiles: the placeable key, or a plain header whose size ends on
// the closing record.
#include <iterator>
#include <string>

#include "readers/stream/wmf_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> PlaceableWmf(Sample& s) {
    const ByteView& h = s.Head();
    // The key's top byte is not 0, so a head cut short cannot match.
    if (h.Le32(0) != wmf::kPlaceableKey) return {};
    const uint16_t type = h.Le16(wmf::kPlaceableSize + wmf::kTypeAt);
    if (!h.Has(0, wmf::kPlaceableSize + wmf::kMetaHeaderSize) || !wmf::IsType(type) ||
        h.Le16(wmf::kPlaceableSize + wmf::kHeaderWordsAt) != wmf::kMetaHeaderWords)
        return Damaged(s, "placeable key 9AC6CDD7, but no metafile header follows it");
    return Sure("placeable key 9AC6CDD7, then a metafile header");
}

bool PlainWmfHeader(const ByteView& h) {
    return h.Has(0, wmf::kMetaHeaderSize) && wmf::IsType(h.Le16(wmf::kTypeAt)) &&
           h.Le16(wmf::kHeaderWordsAt) == wmf::kMetaHeaderWords && wmf::IsVersion(h.Le16(wmf::kVersionAt));
}

std::optional<Finding> PlainWmf(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t type = h.Le16(wmf::kTypeAt), version = h.Le16(wmf::kVersionAt);
    if (!PlainWmfHeader(h)) return {};
    // The size in words must end on the closing record.
    const int64_t closing = std::ssize(wmf::kClosingRecord);
    const int64_t end = 2 * int64_t{h.Le32(wmf::kSizeAt)};
    if (end < wmf::kMetaHeaderSize + closing || end > s.Size() ||
        !s.Look(end - closing, closing).Holds(0, wmf::kClosingRecord))
        return {};
    return Fits("metafile header of type " + Num(type) + ", version " + Hex(version) + ", closing record at " +
                Num(end - 6));
}

}  // namespace quorvane::evidence
