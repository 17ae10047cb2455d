// SPDX-License-Identifier: Apache-2.0
// TIFF: a byte-order mark, 42, and a first directory inside the file.
// BigTIFF (43, eight-byte offsets) is named though no reader lists it.
#include <algorithm>
#include <string>

#include "readers/stream/tif_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

namespace {

std::string ByteOrder(bool intel) { return intel ? "byte order II" : "byte order MM"; }

}  // namespace

// Gives no finding unless mark and version match; once they do, a bad directory offset makes the
// file a damaged TIFF rather than something else.
std::optional<Finding> Tiff(Sample& s) {
    const ByteView& h = s.Head();
    // The sv suffix keeps the NUL inside the literal, so all four bytes are compared.
    const bool intel = h.Holds(0, "II*\0"sv);
    if (!intel && !h.Holds(0, "MM\0*"sv)) return {};
    const uint32_t directory = intel ? h.Le32(4) : h.Be32(4);
    const std::string seen = ByteOrder(intel) + ", version 42";
    // The directory may not overlap the 8-byte header and needs room for its 2-byte entry count:
    // in a 100-byte file, 98 passes and 99 does not.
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
    // Byte order also decides which half comes first. The high half is widened before the shift,
    // since shifting a 32-bit value by 32 is undefined.
    const uint64_t directory =
        intel ? h.Le32(8) | uint64_t{h.Le32(12)} << 32 : uint64_t{h.Be32(8)} << 32 | h.Be32(12);
    const std::string seen = ByteOrder(intel) + ", version 43";
    if (!h.Has(0, tif::kBig.headerSize) || offsetSize != tif::kBig.numberSize || reserved != 0)
        return Damaged(s, seen + ", but offsets of " + Count(offsetSize, "byte"));
    // Has already showed 16 bytes, so the unsigned subtraction cannot wrap, and an offset of 2^63
    // or more stays large instead of turning negative.
    if (directory < static_cast<uint64_t>(tif::kBig.headerSize) || directory > static_cast<uint64_t>(s.Size()) - 2)
        return Damaged(s, seen + ", but its first directory at " + Num(directory) + " lies outside the file");
    return Sure(seen + ", first directory at " + Num(directory));
}

// Reads as big-endian whatever lacks the II mark, so a classic header must have been matched
// beforehand.
bool TiffDirectoryFits(Sample& s) {
    const bool intel = s.Head().Holds(0, "II*\0"sv);
    const auto u16 = [intel](const ByteView& v, size_t at) { return intel ? v.Le16(at) : v.Be16(at); };
    const uint32_t directory = intel ? s.Head().Le32(4) : s.Head().Be32(4);
    constexpr size_t kEntry = 12, kLooked = 4;
    const ByteView d = s.Look(directory, 2 + kLooked * kEntry);
    const uint16_t entries = u16(d, 0);
    if (entries == 0 || entries > 1000) return false;
    // Tags in ascending order, each with a type TIFF 6 or its extensions define.
    uint16_t last = 0;
    // A directory of two entries is judged on those two, not on the bytes after them.
    for (size_t i = 0; i < std::min<size_t>(entries, kLooked); ++i) {
        const size_t at = 2 + i * kEntry;
        if (!d.Has(at, kEntry)) return false;
        const uint16_t tag = u16(d, at), type = u16(d, at + 2);
        // A repeated tag fails too; the first entry has no predecessor, so tag 0 can pass there.
        if ((i > 0 && tag <= last) || type < 1 || type > 18) return false;
        last = tag;
    }
    return true;
}

}  // namespace quorvane::evidence
