// SPDX-License-Identifier: Apache-2.0
// TIFF: a byte-order mark, 42, and a first directory inside the file.
// BigTIFF (43, eight-byte offsets) is named though no reader lists it.
#include <string>

#include "readers/stream/tif_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

namespace {

std::string ByteOrder(bool intel) { return intel ? "byte order II" : "byte order MM"; }

}  // namespace

std::optional<Finding> Tiff(Sample& s) {
    const ByteView& h = s.Head();
    const bool intel = h.Holds(0, "II*\0"sv);
    if (!intel && !h.Holds(0, "MM\0*"sv)) return {};
    const uint32_t directory = intel ? h.Le32(4) : h.Be32(4);
    const std::string seen = ByteOrder(intel) + ", version 42";
    if (directory < tif::kHeaderSize || directory > s.Size() - 2)
        return Damaged(s, seen + ", but its first directory at " + Num(directory) + " lies outside the file");
    return Sure(seen + ", first directory at " + Num(directory));
}

std::optional<Finding> BigTiff(Sample& s) {
    const ByteView& h = s.Head();
    const bool intel = h.Holds(0, "II+\0"sv);
    if (!intel && !h.Holds(0, "MM\0+"sv)) return {};
    // The size of an offset (8) and a reserved 0, then the first directory's offset.
    const uint16_t offsetSize = intel ? h.Le16(tif::kOffsetSizeAt) : h.Be16(tif::kOffsetSizeAt),
                   reserved = intel ? h.Le16(tif::kReservedAt) : h.Be16(tif::kReservedAt);
    const uint64_t directory =
        intel ? h.Le32(8) | uint64_t{h.Le32(12)} << 32 : uint64_t{h.Be32(8)} << 32 | h.Be32(12);
    const std::string seen = ByteOrder(intel) + ", version 43";
    if (!h.Has(0, tif::kBig.headerSize) || offsetSize != tif::kBig.numberSize || reserved != 0)
        return Damaged(s, seen + ", but offsets of " + Count(offsetSize, "byte"));
    if (directory < static_cast<uint64_t>(tif::kBig.headerSize) || directory > static_cast<uint64_t>(s.Size()) - 2)
        return Damaged(s, seen + ", but its first directory at " + Num(directory) + " lies outside the file");
    return Sure(seen + ", first directory at " + Num(directory));
}

}  // namespace quorvane::evidence
