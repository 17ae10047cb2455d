// SPDX-License-Identifier: Apache-2.0
// BMP, DIB, RLE: the file header (a bare DIB, as the clipboard keeps it, has
// none), the information header, the bit masks and the colour table, then
// the pixel data at its offset: rows padded to 4 bytes, RLE8 and RLE4 codes
// walked to the end-of-bitmap code, or an embedded JPEG or PNG of the size
// its field gives; and a version 5 header's colour profile.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "readers/fixed/bmp_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using namespace std::string_view_literals;

using namespace bmp;

// OS/2 2.x headers may stop after any field, from 16 bytes to 64.
constexpr uint32_t kOs2Least = 16, kOs2Most = 64;
constexpr std::string_view kOs2Marks[] = {"BA", "CI", "CP", "IC", "PT"};  // arrays, icons, pointers
constexpr int64_t kSizeBound = int64_t{1} << 60;  // beyond any file: sizes saturate here

constexpr int kMaskBits[] = {16, 32};
constexpr int kEightBits[] = {8};
constexpr int kFourBits[] = {4};
constexpr int kOneBit[] = {1};
constexpr int kTrueColourBits[] = {24};
constexpr int kNoBits[] = {0};

enum class Pixels { Rows, Runs, Embedded, NotWalked };

struct BmpCompression {
    uint32_t code;
    std::string_view name;
    std::span<const int> bits;
    Pixels pixels;
    std::string_view signature = {};  // of an embedded picture
};
constexpr BmpCompression kWindowsCompressions[] = {
    {kRgb, "none", kBitCounts, Pixels::Rows},
    {kRle8, "RLE8", kEightBits, Pixels::Runs},
    {kRle4, "RLE4", kFourBits, Pixels::Runs},
    {kBitFields, "bit fields", kMaskBits, Pixels::Rows},
    {kJpeg, "JPEG", kNoBits, Pixels::Embedded, "\xFF\xD8\xFF"sv},
    {kPng, "PNG", kNoBits, Pixels::Embedded, "\x89PNG\r\n\x1A\n"sv},
    {kAlphaBitFields, "alpha bit fields", kMaskBits, Pixels::Rows},
};
// OS/2 2.x gives codes 3 and 4 other meanings.
constexpr BmpCompression kOs2Compressions[] = {
    {kRgb, "none", kBitCounts, Pixels::Rows},
    {kRle8, "RLE8", kEightBits, Pixels::Runs},
    {kRle4, "RLE4", kFourBits, Pixels::Runs},
    {3, "Huffman 1D", kOneBit, Pixels::NotWalked},
    {4, "RLE24", kTrueColourBits, Pixels::NotWalked},
};

constexpr uint32_t kEmbeddedProfile = 0x4D424544;  // "MBED"
constexpr uint32_t kLinkedProfile = 0x4C494E4B;    // "LINK"

bool In(std::span<const int> list, int v) { return std::ranges::find(list, v) != list.end(); }
std::string Number(int64_t n) { return check::Thousands(n); }

// The fields of the information header that the check uses, whichever layout.
struct BmpFields {
    Field<uint32_t> size;
    bool core, os2;
    Field<int32_t> width, height;
    Field<uint16_t> planes, bits;
    Field<uint32_t> compression, sizeImage, clrUsed;
};

BmpFields ReadFields(const Record<kV5InfoHeaderSize>& info) {
    BmpFields f{};
    f.size = info.u32(0);
    f.core = f.size == kOs2InfoHeaderSize;
    f.os2 = f.size >= kOs2Least && f.size <= kOs2Most && f.size != 40 && f.size != 52 && f.size != 56;
    if (f.core) {
        f.width = {info.u16(kOs2WidthAt), info.Where(kOs2WidthAt, 2)};
        f.height = {info.u16(kOs2HeightAt), info.Where(kOs2HeightAt, 2)};
        f.planes = info.u16(PlanesAt(f.size));
        f.bits = info.u16(BitsAt(f.size));
        return f;
    }
    // An OS/2 2.x header that stops early leaves the fields after it 0.
    const auto field = [&](size_t off) {
        return off + 4 <= f.size ? info.u32(off) : Field<uint32_t>{0, info.Where(off, 4)};
    };
    f.width = info.i32(kWidthAt);
    f.height = info.i32(kHeightAt);
    f.planes = info.u16(PlanesAt(f.size));
    f.bits = info.u16(BitsAt(f.size));
    f.compression = field(kCompressionAt);
    f.sizeImage = field(kSizeImageAt);
    f.clrUsed = field(kClrUsedAt);
    return f;
}

// The first `n` bytes (at most N) of a record at `offset`; the rest stay 0,
// so that a short header is not read into what follows it.
template <size_t N>
Record<N> RecordAt(check::CheckState& c, int64_t offset, size_t n = N) {
    Record<N> r;
    r.at = offset;
    c.File().Seek(offset + 1);
    c.File().Read(r.bytes.data(), std::min(n, N));
    return r;
}

// The file header's own fields. Returns the pixel data offset.
Field<uint32_t> CheckFileHeader(check::CheckState& c, const Record<kFileHeaderSize>& h) {
    const auto fileSize = h.u32(kFileSizeAt);
    if (fileSize != c.Length())
        c.Add(check::Id::LengthMismatch,
              "the file size field says " + check::Bytes(fileSize) + ", the file has " + check::Bytes(c.Length()),
              fileSize.span);
    for (const auto& reserved : {h.u16(kFirstReservedAt), h.u16(kSecondReservedAt)})
        if (reserved != 0)
            c.Add(check::Id::Unusual, "the reserved word at " + check::At(reserved.span.offset) + " is " +
                                          Number(reserved) + ", not 0",
                  reserved.span);
    c.Claim({0, kFileHeaderSize}, "File header");
    return h.u32(kPixelOffsetAt);
}

// Where the file's picture begins: after the file header, or at 0 for a bare
// DIB (a known information header size with one plane). -1 when neither.
int64_t FindInfoHeader(check::CheckState& c, const Record<kFileHeaderSize>& h) {
    const std::string mark = h.text(0, kMark.size());
    if (mark == kMark) return c.Need("the 14-byte file header", 0, kFileHeaderSize) ? kFileHeaderSize : -1;
    if (StartsWithInfoHeader(h)) {
        c.Add(check::Id::Unusual, "no file header: a bare DIB, beginning with its information header",
              h.u32(0).span);
        return 0;
    }
    if (std::ranges::find(kOs2Marks, mark) != std::end(kOs2Marks)) {
        c.Add(check::Id::NotWalked, "an OS/2 bitmap array, icon or pointer (mark " + mark + ") is not walked",
              h.text(0, 2).span);
        return -1;
    }
    c.Add(check::Id::MissingStructure,
          "neither the mark BM nor an information header of a known size: not a BMP file", h.text(0, 2).span);
    return -1;
}

const BmpCompression* CheckFields(check::CheckState& c, const BmpFields& f) {
    if (!IsInfoHeaderSize(f.size) && !f.os2)
        c.Add(check::Id::BadValue,
              "an information header of " + check::Bytes(f.size) + " is none of the known sizes (12, 16 to 64, 108, "
              "124); read as the 40-byte one",
              f.size.span);
    if (f.width <= 0)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the width is " + Number(f.width) + ": a picture needs at least one pixel a row", f.width.span);
    if (f.height == 0)
        c.Add(check::Id::BadValue, check::Severity::Error, "the height is 0: the picture has no rows", f.height.span);
    if (f.planes != 1)
        c.Add(check::Id::BadValue, "the number of planes is " + Number(f.planes) + ", not 1", f.planes.span);

    const std::span<const BmpCompression> table =
        f.os2 ? std::span<const BmpCompression>(kOs2Compressions) : kWindowsCompressions;
    const auto it = std::ranges::find(table, f.compression.value, &BmpCompression::code);
    if (it == table.end()) {
        c.Add(check::Id::BadValue, check::Severity::Error,
              "compression " + Number(f.compression) + " is not a BMP compression", f.compression.span);
        return nullptr;
    }
    if (!In(it->bits, f.bits))
        c.Add(check::Id::BadValue, check::Severity::Error,
              Number(f.bits) + " bits a pixel do not go with compression " + Number(f.compression) + " (" +
                  std::string(it->name) + ")",
              {f.bits.span, f.compression.span});
    if (f.height < 0 && it->pixels != Pixels::Rows)
        c.Add(check::Id::BadValue,
              "a top-down picture (negative height) cannot be compressed, but its compression is " +
                  std::string(it->name),
              {f.height.span, f.compression.span});
    if (f.bits >= 1 && f.bits <= 8 && f.clrUsed > (1u << f.bits))
        c.Add(check::Id::BadValue,
              "the colour table has " + Number(f.clrUsed) + " entries, more than " + Number(f.bits) +
                  " bits a pixel can choose from",
              f.clrUsed.span);
    return &*it;
}

// The red, green, blue (and alpha) masks: each a run of bits inside the
// pixel, none sharing a bit with another.
void CheckMasks(check::CheckState& c, int64_t at, int count, int bits) {
    const auto m = RecordAt<16>(c, at, 4 * static_cast<size_t>(count));
    uint32_t seen = 0;
    for (int i = 0; i < count; ++i) {
        const auto mask = m.u32(4 * static_cast<size_t>(i));
        const uint32_t low = mask & (~mask.value + 1);
        const bool contiguous = ((mask + low) & mask) == 0;
        const bool inside = bits >= 32 || (mask >> bits) == 0;
        if (!contiguous || !inside || (mask & seen) != 0)
            c.Add(check::Id::BadValue,
                  "the bit mask " + Hex(uint64_t{mask.value}) +
                      (!contiguous ? " is not one run of bits"
                       : !inside   ? " reaches past the " + Number(bits) + " bits of a pixel"
                                   : " shares bits with the mask before it"),
                  mask.span);
        seen |= mask;
    }
}

struct BmpRuns {
    int64_t end = 0;
    bool ended = false;  // by its end-of-bitmap code
    int64_t outside = 0, firstOutside = -1;
};

// RLE codes: a count and a value; 0 then 0 ends a line, 1 the bitmap, 2 moves
// by the next two bytes, 3 or more gives as many pixels stored as they are,
// padded to a 16-bit word.
BmpRuns WalkRuns(BinaryFile& f, int64_t start, bool rle4, int64_t width, int64_t rows) {
    BmpRuns r;
    int64_t x = 0, y = 0;
    const auto draw = [&](int64_t n, int64_t at) {
        if ((y >= rows || x + n > width) && r.outside++ == 0) r.firstOutside = at;
        x += n;
    };
    f.Seek(start + 1);
    while (!f.AtEnd()) {  // each code takes two bytes or more: ends at end-of-bitmap or the end of the file
        const int64_t at = f.Offset();
        const uint8_t n = f.GetByte(), code = f.GetByte();
        if (n > 0) {
            draw(n, at);
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            r.ended = !f.Eof();
            break;
        } else if (code == 2) {
            x += f.GetByte();
            y += f.GetByte();
        } else {
            draw(code, at);
            const int64_t bytes = rle4 ? (code + 1) / 2 : code;
            f.Skip(bytes + (bytes & 1));
        }
    }
    r.end = f.Offset();
    r.ended = r.ended && r.end <= f.Length();
    return r;
}

// The bytes of the picture's rows, each padded to 4 bytes.
int64_t RowsSize(const BmpFields& f) {
    const int64_t rows = f.height < 0 ? -int64_t{f.height} : f.height;
    const int64_t rowBytes = RowBytes(f.width, f.bits);
    return rows == 0 || rowBytes <= 0 ? 0 : rowBytes > kSizeBound / rows ? kSizeBound : rowBytes * rows;
}

// The bytes the pixel data takes as the headers say: its rows, or the image
// size field where they are run-length or embedded.
int64_t DeclaredPixelBytes(const BmpFields& f, const BmpCompression* how) {
    return how && how->pixels == Pixels::Rows ? RowsSize(f) : int64_t{f.sizeImage};
}

// The pixel data from `start`; returns where it ends, or -1 when it cannot
// be told.
int64_t CheckPixels(check::CheckState& c, const BmpFields& f, const BmpCompression& how, int64_t start) {
    const int64_t rows = f.height < 0 ? -int64_t{f.height} : f.height;
    const std::string picture = Number(f.width) + " x " + Number(rows) + " pixels";
    switch (how.pixels) {
        case Pixels::Rows: {
            const int64_t rowBytes = RowBytes(f.width, f.bits);
            const int64_t size = RowsSize(f);
            if (f.sizeImage != 0 && f.sizeImage != size)
                c.Add(check::Id::LengthMismatch,
                      "the image size field says " + check::Bytes(f.sizeImage) + ", the rows take " +
                          check::Bytes(size) + " (" + Number(rows) + " rows of " + check::Bytes(rowBytes) + ")",
                      f.sizeImage.span);
            return c.NeedPixelArray(start, rows, rowBytes, size) ? start + size : -1;
        }
        case Pixels::Runs: {
            const BmpRuns r = WalkRuns(c.File(), start, how.code == kRle4, f.width, rows);
            c.Claim({start, r.end - start}, "RLE pixel data");
            const std::string what = "the " + std::string(how.name) + " data";
            if (!r.ended) {
                const int64_t expected = std::max({c.Length(), start + int64_t{f.sizeImage}, r.end}) - start;
                c.Add(check::Id::Truncated,
                      what + " runs past the end of the file without its end-of-bitmap code", Span{start, expected});
                return -1;
            }
            if (r.outside > 0)
                c.Add(check::Id::BadData, check::Severity::Warning,
                      Number(r.outside) + (r.outside == 1 ? " run draws" : " runs draw") + " outside the " + picture +
                          ", the first at " + check::At(r.firstOutside),
                      Span{r.firstOutside, 2});
            const int64_t used = r.end - start;
            if (f.sizeImage == 0)
                c.Add(check::Id::BadValue, "the image size field is 0; compressed data needs its size",
                      f.sizeImage.span);
            else if (f.sizeImage != used)
                c.Add(check::Id::LengthMismatch,
                      "the image size field says " + check::Bytes(f.sizeImage) + ", the end-of-bitmap code ends " +
                          what + " after " + check::Bytes(used),
                      {f.sizeImage.span, Span{start, used}});
            // Bytes the size field gives beyond the code are the data's own.
            return std::max(r.end, std::min(start + int64_t{f.sizeImage}, c.Length()));
        }
        case Pixels::Embedded:
        case Pixels::NotWalked: break;
    }
    int64_t size = f.sizeImage;
    if (size == 0) {
        c.Add(check::Id::BadValue,
              "the image size field is 0; the " + std::string(how.name) + " data is taken to run to the end of the file",
              f.sizeImage.span);
        size = std::max<int64_t>(c.Length() - start, 0);
    }
    const std::string what = "the embedded " + std::string(how.name) + " data";
    if (how.pixels == Pixels::NotWalked)
        c.Add(check::Id::NotWalked, std::string(how.name) + " compressed pixels are sized, not walked",
              f.compression.span);
    c.Claim({start, size}, how.pixels == Pixels::Embedded ? "Embedded picture" : "Compressed pixel data");
    if (!c.Need(what, start, size)) return -1;
    const auto head = RecordAt<8>(c, start);
    if (!how.signature.empty() && !head.text(0, how.signature.size()).value.starts_with(how.signature))
        c.Add(check::Id::BadData, what + " does not begin as " + std::string(how.name) + " does",
              Span{start, static_cast<int64_t>(how.signature.size())});
    return start + size;
}

// A version 5 header's colour profile, embedded or linked by name; returns
// where it ends (0 without one).
int64_t CheckProfile(check::CheckState& c, const Record<kV5InfoHeaderSize>& info, int64_t base) {
    const auto type = info.u32(56), offset = info.u32(112), size = info.u32(116);
    if (type != kEmbeddedProfile && type != kLinkedProfile) return 0;
    const int64_t at = base + offset;
    const bool embedded = type == kEmbeddedProfile;
    if (!c.Inside(embedded ? "the embedded colour profile" : "the linked profile's name", at, size,
                  {offset.span, size.span}))
        return 0;
    c.Claim({at, size}, embedded ? "Colour profile" : "Linked profile name");
    return at + size;
}

}  // namespace

void BmpCheck(check::CheckState& c) {
    const auto head = ReadRecord<kFileHeaderSize>(c.s);
    const int64_t base = FindInfoHeader(c, head);
    if (base < 0) return;
    const auto pixelOffset = base > 0 ? CheckFileHeader(c, head) : Field<uint32_t>{};

    const auto info = RecordAt<kV5InfoHeaderSize>(c, base, RecordAt<4>(c, base).u32(0));
    const BmpFields f = ReadFields(info);
    if (f.size < kOs2InfoHeaderSize || (f.size > kOs2InfoHeaderSize && f.size < kOs2Least)) {
        c.Add(check::Id::BadValue, check::Severity::Error,
              "an information header of " + check::Bytes(f.size) + " is shorter than any BMP header", f.size.span);
        return;
    }
    c.Claim({base, f.size}, "Information header");
    if (!c.Need("the information header of " + check::Bytes(f.size), base, f.size)) return;
    const BmpCompression* how = CheckFields(c, f);

    // Bit masks after a 40-byte header; the later headers hold them.
    const bool masked = how && (how->code == kBitFields || how->code == kAlphaBitFields) && !f.os2;
    const int maskCount = masked ? (how->code == kAlphaBitFields ? 4 : 3) : 0;
    const int64_t masksAt = base + f.size;
    const int64_t masksAfter = masked && f.size == kWindowsInfoHeaderSize ? 4 * maskCount : 0;
    if (masksAfter > 0) {
        c.Claim({masksAt, masksAfter}, "Bit masks");
        if (!c.Need("the bit masks", masksAt, masksAfter)) return;
        CheckMasks(c, masksAt, maskCount, f.bits);
    } else if (masked && f.size >= 52) {
        CheckMasks(c, base + 40, f.size >= 56 ? 4 : 3, f.bits);
    }

    // The colour table: as many entries as used, or all that the bits choose from.
    const int64_t tableAt = masksAt + masksAfter;
    const int64_t entries = f.clrUsed != 0 ? int64_t{f.clrUsed} : f.bits >= 1 && f.bits <= 8 ? int64_t{1} << f.bits : 0;
    int64_t tableEnd = tableAt + entries * ColourEntrySize(f.size);
    const int64_t start = base > 0 ? int64_t{pixelOffset} : tableEnd;
    if (base > 0) {
        if (start < tableAt)
            c.Add(check::Id::BadValue, check::Severity::Error,
                  "the pixel data offset " + check::At(start) + " points into the headers, which end at " +
                      check::At(tableAt),
                  pixelOffset.span);
        else if (start < tableEnd)
            c.Add(check::Id::Overlap,
                  "the pixel data at " + check::At(start) + " begins inside the colour table of " + Number(entries) +
                      " entries, which ends at " + check::At(tableEnd),
                  {Span{start, tableEnd - start}, pixelOffset.span});
        tableEnd = std::clamp(start, tableAt, tableEnd);
    }
    c.Claim({tableAt, tableEnd - tableAt}, "Colour table");
    if (!c.Need("the colour table", tableAt, tableEnd - tableAt)) return;
    // Past the end of the file, the pixel data is said with the size it should have.
    const int64_t declared = start > c.Length() ? DeclaredPixelBytes(f, how) : 0;
    if (!c.Inside("the pixel data", start, declared, pixelOffset.span)) return;

    const int64_t profileEnd = f.size >= kV5InfoHeaderSize ? CheckProfile(c, info, base) : 0;
    const bool profileBetween = profileEnd > tableEnd && profileEnd <= start;
    if (start > tableEnd && !profileBetween)
        c.Add(check::Id::Unusual,
              check::Bytes(start - tableEnd) + " between the colour table and the pixel data at " + check::At(start),
              Span{tableEnd, start - tableEnd});

    if (!how || f.width <= 0 || f.height == 0) return;
    const int64_t end = CheckPixels(c, f, *how, start);
    if (end < 0) return;
    if (profileEnd > start && profileEnd - int64_t{info.u32(116)} < end)
        c.Add(check::Id::Overlap, "the colour profile overlaps the pixel data", info.u32(112).span);
    c.EndsAt(std::max(end, profileEnd));
}

}  // namespace quorvane
