// SPDX-License-Identifier: Apache-2.0
// MacPaint: the check of the whole file. A picture is a 512-byte header and
// 720 rows of 72 bytes, each packed with PackBits; it stands alone, or as the
// data fork of a MacBinary file (a 128-byte header, then the forks, each
// padded to 128 bytes).
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/packbits_walk.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Bytes;
using check::Id;
using check::Thousands;

constexpr int64_t kMacBinaryHeader = 128;
constexpr int64_t kForkBlock = 128;        // MacBinary pads each fork to this
constexpr int64_t kMacPaintHeader = 512;   // version, 38 patterns, reserved
constexpr int64_t kMacPaintBlock = 512;    // MacPaint writes whole blocks
constexpr int64_t kRows = 720;
constexpr int64_t kRowBytes = 72;
constexpr int kLastVersion = 3;            // 0 default patterns, 2 and 3 its own
constexpr int kMacBinaryII = 129;          // "written by" byte from MacBinary II on
constexpr size_t kCrcBytes = 124;          // the header's CRC covers bytes 0..123

int64_t ForkPadded(int64_t size) { return (size + kForkBlock - 1) / kForkBlock * kForkBlock; }

// A MacBinary header: version 0, a name of 1 to 63 characters and the two
// bytes that must be zero. A bare MacPaint file starts with its version
// long, whose second byte is 0.
bool IsMacBinary(const Record<kMacBinaryHeader>& h) {
    return h.bytes[0] == 0 && h.bytes[1] >= 1 && h.bytes[1] <= 63 && h.bytes[74] == 0 && h.bytes[82] == 0;
}

// CRC-16 of polynomial 0x1021 from 0, as MacBinary II computes it.
uint16_t MacBinaryCrc(const Record<kMacBinaryHeader>& h) {
    uint16_t crc = 0;
    for (size_t i = 0; i < kCrcBytes; ++i) {
        crc ^= static_cast<uint16_t>(h.bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? static_cast<uint16_t>(crc << 1 ^ 0x1021) : crc << 1;
    }
    return crc;
}

// Bytes after the last row and before `end`, inside the data fork: zeros
// that fill the fork's last 512-byte block are padding.
void AfterRowsInFork(check::CheckState& c, int64_t from, int64_t rowsEnd, int64_t end) {
    if (rowsEnd >= end) return;
    BinaryFile& f = c.File();
    f.Seek(rowsEnd + 1);
    const int64_t zeros = f.SkipWhile(0);
    const Span rest{rowsEnd, end - rowsEnd};
    if (rowsEnd + zeros >= end && (end - from) % kMacPaintBlock == 0)
        c.Add(Id::Padding, Bytes(rest.size) + " of zeros after the last row pad the picture to a multiple of " +
                               Bytes(kMacPaintBlock), rest);
    else
        c.Add(Id::LengthMismatch, "the data fork holds " + Bytes(rest.size) + " after the picture's last row at " +
                                      At(rowsEnd), rest);
}

// The MacPaint picture from `from` to `limit` (its data fork's end, or the
// end of the file when it stands alone). Returns where its rows end.
int64_t MacPaintPicture(check::CheckState& c, int64_t from, int64_t limit, bool inFork) {
    const int64_t available = std::min(limit, c.Length());
    if (!inFork && !c.Need("the MacPaint header", from, kMacPaintHeader)) return available;
    if (from + kMacPaintHeader > limit) {
        c.Add(Id::LengthMismatch, check::Severity::Error,
              "the data fork of " + Bytes(limit - from) + " is too short for the 512-byte MacPaint header",
              Span{from, limit - from});
        return available;
    }
    if (from + kMacPaintHeader > available) return available;  // the fork's truncation is said

    c.File().Seek(from + 1);
    const auto h = ReadRecord<4>(c.s);
    if (h.u32be(0) > kLastVersion)
        c.Add(Id::BadValue, "the MacPaint version is " + Thousands(h.u32be(0)) + ", not 0, 2 or 3", h.u32be(0).span);
    c.Claim(Span{from, kMacPaintHeader}, "MacPaint header");

    const int64_t rowsFrom = from + kMacPaintHeader;
    const check::PackBitsRows walk = check::WalkPackBits(c.File(), rowsFrom, available, kRows, kRowBytes);
    c.Claim(Span{rowsFrom, walk.end - rowsFrom}, "Packed rows");
    if (walk.crossings > 0)
        c.Add(Id::BadData, check::Severity::Warning,
              Thousands(walk.crossings) + " PackBits runs go on past the end of their 72-byte row, the first at " +
                  At(walk.firstCrossing),
              Span{walk.firstCrossing, 1});
    if (walk.rows < kRows) {
        const std::string rows = "the packed rows end after " + Thousands(walk.rows) + " of 720 rows";
        if (available == c.Length() && available < limit) return available;  // the fork's truncation is said
        if (available == limit && limit < c.Length())
            c.Add(Id::LengthMismatch, check::Severity::Error, rows + ": the data fork ends at " + At(limit),
                  Span{rowsFrom, limit - rowsFrom});
        else
            c.Add(Id::Truncated, rows + ": the file ends at " + At(available),
                  Span{rowsFrom, available + 1 - rowsFrom});
    }
    return walk.end;
}

void MacBinaryFile(check::CheckState& c, const Record<kMacBinaryHeader>& h) {
    if (!c.Need("the MacBinary header", 0, kMacBinaryHeader)) return;
    c.Claim(Span{0, kMacBinaryHeader}, "MacBinary header");
    if (h.bytes[122] >= kMacBinaryII && MacBinaryCrc(h) != h.u16be(124))
        c.Add(Id::BadChecksum,
              "the MacBinary II header's CRC is 0x" + Hex(h.u16be(124).value) + ", its bytes give 0x" +
                  Hex(MacBinaryCrc(h)),
              Spans{h.u16be(124).span, Span{0, static_cast<int64_t>(kCrcBytes)}});
    if (h.text(65, 4).value != "PNTG")
        c.Add(Id::BadValue, "the Macintosh file type is not PNTG: the data fork may hold no MacPaint picture",
              h.text(65, 4).span);

    // MacBinary II may put a secondary header, padded, before the data fork.
    const int64_t dataFrom = kMacBinaryHeader + ForkPadded(h.u16be(120));
    const auto dataSize = h.u32be(83);
    const auto resourceSize = h.u32be(87);
    if (dataSize == 0) {
        c.Add(Id::MissingStructure, "the data fork is empty: the file holds no MacPaint picture", dataSize.span);
    } else {
        const bool whole = c.Need("the data fork", dataFrom, dataSize);
        const int64_t dataEnd = dataFrom + dataSize;
        const int64_t rowsEnd = MacPaintPicture(c, dataFrom, dataEnd, true);
        if (!whole) return;
        AfterRowsInFork(c, dataFrom, rowsEnd, dataEnd);
    }
    int64_t end = dataFrom + ForkPadded(dataSize);
    if (end <= c.Length()) c.Claim(Span{dataFrom + dataSize, end - (dataFrom + dataSize)}, "Fork padding");
    if (resourceSize > 0) {
        if (!c.Need("the resource fork", end, resourceSize)) return;
        c.Claim(Span{end, resourceSize}, "Resource fork");
        end += ForkPadded(resourceSize);
        if (end <= c.Length())
            c.Claim(Span{end - ForkPadded(resourceSize) + resourceSize, ForkPadded(resourceSize) - resourceSize},
                    "Fork padding");
    }
    // A writer may leave the last fork unpadded.
    const int64_t lastEnd = resourceSize > 0 ? end - ForkPadded(resourceSize) + resourceSize
                                             : dataFrom + static_cast<int64_t>(dataSize);
    c.EndsAt(end <= c.Length() ? end : lastEnd);
}

}  // namespace

void MacCheck(check::CheckState& c) {
    c.File().Seek(1);
    const auto h = ReadRecord<kMacBinaryHeader>(c.s);
    if (IsMacBinary(h)) {
        MacBinaryFile(c, h);
        return;
    }
    const int64_t rowsEnd = MacPaintPicture(c, 0, c.Length(), false);
    if (rowsEnd < c.Length()) c.EndsAt(rowsEnd, kMacPaintBlock);
}

}  // namespace quorvane
