// SPDX-License-Identifier: Apache-2.0
// MacPaint: the check of the whole file. A picture is a 512-byte header and
// 720 rows of 72 bytes, each packed with PackBits; it stands alone, or as the
// data fork of a MacBinary file (a 128-byte header, then the forks, each
// padded to 128 bytes).
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/fixed/mac_layout.h"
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
using mac::kMacBinaryHeader;
using mac::kPaintBlock;
using mac::kPaintHeader;
using mac::kRowBytes;
using mac::kRows;
using mac::Padded;

// CRC-16 of polynomial 0x1021 from 0, as MacBinary II computes it.
uint16_t MacBinaryCrc(const Record<kMacBinaryHeader>& h) {
    uint16_t crc = 0;
    for (int i = 0; i < mac::kCrcCovers; ++i) {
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
    if (rowsEnd + zeros >= end && (end - from) % kPaintBlock == 0)
        c.Add(Id::Padding, Bytes(rest.size) + " of zeros after the last row pad the picture to a multiple of " +
                               Bytes(kPaintBlock), rest);
    else
        c.Add(Id::LengthMismatch, "the data fork holds " + Bytes(rest.size) + " after the picture's last row at " +
                                      At(rowsEnd), rest);
}

// The MacPaint picture from `from` to `limit` (its data fork's end, or the
// end of the file when it stands alone). Returns where its rows end.
int64_t MacPaintPicture(check::CheckState& c, int64_t from, int64_t limit, bool inFork) {
    const int64_t available = std::min(limit, c.Length());
    if (!inFork && !c.Need("the MacPaint header", from, kPaintHeader)) return available;
    if (from + kPaintHeader > limit) {
        c.Add(Id::LengthMismatch, check::Severity::Error,
              "the data fork of " + Bytes(limit - from) + " is too short for the 512-byte MacPaint header",
              Span{from, limit - from});
        return available;
    }
    if (from + kPaintHeader > available) return available;  // the fork's truncation is said

    c.File().Seek(from + 1);
    const auto h = ReadRecord<4>(c.s);
    if (!mac::IsPaintVersion(h.u32be(0)))
        c.Add(Id::BadValue, "the MacPaint version is " + Thousands(h.u32be(0)) + ", not 0, 2 or 3", h.u32be(0).span);
    c.Claim(Span{from, kPaintHeader}, "MacPaint header");

    const int64_t rowsFrom = from + kPaintHeader;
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

// The zeros from `from` to the next multiple of 128 bytes, as far as the file has them.
void ClaimPadding(check::CheckState& c, int64_t from) {
    const int64_t to = std::min(Padded(from), c.Length());
    if (to > from) c.Claim(Span{from, to - from}, "Fork padding");
}

// A part of the MacBinary file other than the data fork, padded to 128 bytes:
// claimed with what is there of its padding. False, after a finding, when
// it runs past the end of the file.
bool Part(check::CheckState& c, std::string_view what, RegionName name, int64_t at, int64_t size) {
    if (!c.Need(what, at, size)) return false;
    c.Claim(Span{at, size}, name);
    ClaimPadding(c, at + size);
    return true;
}

// After the last part, `lastEnd` (its own bytes) and `end` (its padding).
// A file that ends inside the padding, its zeros cut short, is readable but
// not as MacBinary says: a warning. A last part left wholly unpadded is a
// writer's habit and passes.
void AfterLastPart(check::CheckState& c, int64_t lastEnd, int64_t end) {
    if (end <= c.Length()) {
        c.EndsAt(end, mac::kBlock);
        return;
    }
    c.File().Seek(lastEnd + 1);
    const int64_t zeros = c.File().SkipWhile(0);
    if (zeros == 0 || lastEnd + zeros != c.Length()) {
        c.EndsAt(lastEnd, mac::kBlock);
        return;
    }
    c.Add(Id::Padding, check::Severity::Warning,
          "the padding after the last part is short: " + Bytes(zeros) + " of zeros where " + Thousands(end - lastEnd) +
              " make up its 128-byte block",
          Span{lastEnd, zeros});
}

void MacBinaryFile(check::CheckState& c, const Record<kMacBinaryHeader>& h) {
    if (!c.Need("the MacBinary header", 0, kMacBinaryHeader)) return;
    c.Claim(Span{0, kMacBinaryHeader}, "MacBinary header");
    const auto crc = h.u16be(mac::kCrcAt);
    if (h.bytes[mac::kWrittenByAt] >= mac::kMacBinaryII && MacBinaryCrc(h) != crc)
        c.Add(Id::BadChecksum,
              "the MacBinary II header's CRC is 0x" + Hex(crc.value) + ", its bytes give 0x" + Hex(MacBinaryCrc(h)),
              Spans{crc.span, Span{0, mac::kCrcCovers}});
    const auto type = h.text(mac::kTypeAt, 4);
    if (type.value != mac::kPaintType)
        c.Add(Id::BadValue, "the Macintosh file type is not PNTG: the data fork may hold no MacPaint picture",
              type.span);

    // From the header on, each part padded: the secondary header, the data
    // fork, the resource fork, the comment. `end` follows them; `lastEnd`
    // is where the last part's own bytes end, for a writer that left it unpadded.
    int64_t end = kMacBinaryHeader, lastEnd = end;
    const auto secondary = h.u16be(mac::kSecondaryHeaderAt);
    if (secondary > 0) {
        if (!Part(c, "the secondary header", "Secondary header", end, secondary)) return;
        lastEnd = end + secondary;
        end += Padded(secondary);
    }
    const int64_t dataFrom = end;
    const auto dataSize = h.u32be(mac::kDataForkAt);
    if (dataSize == 0) {
        c.Add(Id::MissingStructure, "the data fork is empty: the file holds no MacPaint picture", dataSize.span);
    } else {
        const bool whole = c.Need("the data fork", dataFrom, dataSize);
        const int64_t dataEnd = dataFrom + dataSize;
        const int64_t rowsEnd = MacPaintPicture(c, dataFrom, dataEnd, true);
        if (!whole) return;
        AfterRowsInFork(c, dataFrom, rowsEnd, dataEnd);
        ClaimPadding(c, dataEnd);
        lastEnd = dataEnd;
    }
    end = dataFrom + Padded(dataSize);
    const auto resourceSize = h.u32be(mac::kResourceForkAt);
    if (resourceSize > 0) {
        if (!Part(c, "the resource fork", "Resource fork", end, resourceSize)) return;
        lastEnd = end + resourceSize;
        end += Padded(resourceSize);
    }
    const auto comment = h.u16be(mac::kCommentAt);
    if (comment > 0) {
        if (!Part(c, "the Finder comment", "Finder comment", end, comment)) return;
        lastEnd = end + comment;
        end += Padded(comment);
    }
    AfterLastPart(c, lastEnd, end);
}

}  // namespace

void MacCheck(check::CheckState& c) {
    c.File().Seek(1);
    const auto h = ReadRecord<kMacBinaryHeader>(c.s);
    if (mac::IsMacBinaryHeader([&h](int i) { return h.bytes[i]; })) {
        MacBinaryFile(c, h);
        return;
    }
    const int64_t rowsEnd = MacPaintPicture(c, 0, c.Length(), false);
    if (rowsEnd < c.Length()) c.EndsAt(rowsEnd, kPaintBlock);
}

}  // namespace quorvane
