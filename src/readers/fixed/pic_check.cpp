// SPDX-License-Identifier: Apache-2.0
// PC Paint PIC: the check of the whole file. The 17-byte header (11 bytes in
// the oldest files, whose second mark is not 0xFF) and the palette it sizes,
// then a count of packed blocks: each block gives its packed size (its
// 5-byte head included), its unpacked size and its run marker; in its data
// the marker starts a run (a count byte, or 0 and a 16-bit count, then the
// value). With no blocks the picture is stored unpacked.
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/fixed/pic_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Bytes;
using check::Id;
using check::Severity;
using check::Thousands;

using namespace pic;

struct Blocks {
    int64_t unpacked = 0;  // bytes the blocks give
    int64_t end = 0;
    bool broken = false;
};

// The runs of one block's data, from `from` to `end`: returns the bytes
// they give, or -1 when a run is cut by the block's end.
int64_t BlockBytes(BinaryFile& f, int64_t from, int64_t end, uint8_t marker) {
    f.Seek(from + 1);
    int64_t given = 0;
    // Every step reads a byte, so the position reaches `end`.
    while (f.Offset() < end) {
        if (f.GetByte() != marker) {
            ++given;
            continue;
        }
        int64_t count = f.GetByte();
        if (count == 0) {  // a word count follows, low byte first
            const int64_t low = f.GetByte();
            count = low | int64_t{f.GetByte()} << 8;
        }
        f.GetByte();  // the value
        if (f.Offset() > end) return -1;
        given += count;
    }
    return given;
}

// Walks `count` blocks from `at` to the end of the file.
Blocks WalkBlocks(check::CheckState& c, int64_t at, int count) {
    Blocks blocks;
    BinaryFile& f = c.File();
    int64_t wrongSizes = 0, firstWrongSize = -1;
    // A block moves on by at least its head, and stops at the end of the file.
    for (int i = 0; i < count; ++i) {
        const std::string name = "block " + Thousands(i + 1) + " of " + Thousands(count);
        if (!c.Need(name + "'s head", at, kBlockHeadSize)) {
            blocks.broken = true;
            break;
        }
        f.Seek(at + 1);
        const auto head = ReadRecord<kBlockHeadSize>(c.s);
        const int64_t packed = head.u16(0);
        if (packed < kBlockHeadSize) {
            c.Add(Id::BadData, name + " at " + At(at) + " gives its size as " + Bytes(packed) +
                                   ", less than its own 5-byte head: the blocks cannot be followed from here",
                  head.u16(0).span);
            blocks.broken = true;
            break;
        }
        if (!c.Need(name, at, packed)) {
            blocks.broken = true;
            break;
        }
        c.Claim(Span{at, packed}, "Packed block");
        const int64_t given = BlockBytes(f, at + kBlockHeadSize, at + packed, head.u8(4));
        if (given < 0)
            c.Add(Id::BadData, Severity::Warning, name + " at " + At(at) + " ends inside a run", Span{at, packed});
        else if (given != head.u16(2) && wrongSizes++ == 0)
            firstWrongSize = at;
        blocks.unpacked += std::max<int64_t>(given, 0);
        at += packed;
    }
    if (wrongSizes > 0)
        c.Add(Id::LengthMismatch,
              Thousands(wrongSizes) + " blocks unpack to another size than their head gives, the first at " +
                  At(firstWrongSize),
              Span{firstWrongSize + 2, 2});
    blocks.end = at;
    return blocks;
}

}  // namespace

void PicCheck(check::CheckState& c) {
    c.File().Seek(1);
    const auto h = ReadRecord<kHeaderSize>(c.s);
    if (!c.Need("the header", 0, kOldHeaderSize)) return;
    if (h.u16(0) != kMark) {
        c.Add(Id::BadValue, Severity::Error,
              "the mark is 0x" + Hex(h.u16(0).value) + ", not 0x1234: no PC Paint picture",
              h.u16(0).span);
        return;
    }
    const auto widthField = h.i16(kWidthAt), heightField = h.i16(kHeightAt);
    const auto planeInfo = h.u8(kPlaneInfoAt);
    const int64_t width = widthField, height = heightField;
    const int planes = Planes(planeInfo), bits = PlaneBits(planeInfo);
    if (width <= 0 || height <= 0)
        c.Add(Id::BadValue, "the picture is " + Thousands(width) + " × " + Thousands(height) + " pixels",
              Spans{widthField.span, heightField.span});
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        c.Add(Id::BadValue, "a plane has " + Thousands(bits) + " bits a pixel, not 1, 2, 4 or 8", planeInfo.span);

    int64_t at = kOldHeaderSize;
    if (h.u8(kNewHeaderMarkAt) == kNewHeaderMark) {
        if (!c.Need("the header", 0, kHeaderSize)) return;
        const auto video = h.u8(kVideoAt);
        const auto paletteType = h.i16(kPaletteTypeAt);
        if (video < kFirstVideo || video > kLastVideo)
            c.Add(Id::BadValue, "the video mode is not one of the letters A to O", video.span);
        if (paletteType < 0 || paletteType > kLastPaletteType)
            c.Add(Id::BadValue, "the palette type is " + Thousands(paletteType) + ", not 0 to 4", paletteType.span);
        const int64_t palette = h.u16(kPaletteSizeAt);
        at = kHeaderSize;
        if (!c.Need("the palette", at, palette)) return;
        c.Claim(Span{at, palette}, "Palette");
        at += palette;
    }
    c.Claim(Span{0, at}, "Header");
    if (!c.Need("the count of blocks", at, 2)) return;
    c.File().Seek(at + 1);
    const auto count = ReadRecord<2>(c.s).u16(0);
    at += 2;

    const int64_t rowBytes = (std::max<int64_t>(width, 0) * bits + 7) / 8;
    const int64_t needed = rowBytes * planes * std::max<int64_t>(height, 0);
    const std::string picture = Thousands(width) + " × " + Thousands(height) + " picture";
    if (count == 0) {
        if (!c.Need("the unpacked " + picture, at, needed)) return;
        c.Claim(Span{at, needed}, "Pixel data");
        c.EndsAt(at + needed);
        return;
    }
    const Blocks blocks = WalkBlocks(c, at, count);
    if (blocks.broken) return;
    if (blocks.unpacked < needed)
        c.Add(Id::LengthMismatch, Severity::Error,
              "the blocks unpack to " + Bytes(blocks.unpacked) + ", the " + picture + " needs " + Bytes(needed),
              Spans{Span{at, blocks.end - at}, count.span});
    else if (blocks.unpacked > needed)
        c.Add(Id::LengthMismatch,
              "the blocks unpack to " + Bytes(blocks.unpacked) + ", " + Bytes(blocks.unpacked - needed) +
                  " more than the " + picture + " needs",
              Spans{Span{at, blocks.end - at}, count.span});
    c.EndsAt(blocks.end);
}

}  // namespace quorvane
