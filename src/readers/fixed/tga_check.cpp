// SPDX-License-Identifier: Apache-2.0
// Targa: the 18-byte header, the image ID, the colour map, the pixels (plain,
// or run-length packets walked for width x height), and in version 2 files
// the footer with its extension and developer areas.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using namespace std::string_view_literals;

struct TgaType {
    uint8_t code;
    bool mapped, grey, runLength;
};
constexpr TgaType kTgaTypes[] = {
    {1, true, false, false}, {2, false, false, false}, {3, false, true, false},
    {9, true, false, true},  {10, false, false, true}, {11, false, true, true},
};
constexpr uint8_t kTgaNoImage = 0;
constexpr uint8_t kTgaHuffmanTypes[] = {32, 33};  // Huffman and quadtree coded, rarely met
constexpr uint8_t kTgaMapBits[] = {15, 16, 24, 32};
constexpr uint8_t kTgaTrueColourBits[] = {15, 16, 24, 32};
constexpr uint8_t kTgaInterleave = 0xC0;  // descriptor bits of version 1 only

constexpr std::string_view kTgaSignature = "TRUEVISION-XFILE.\0"sv;
constexpr int64_t kTgaFooterSize = 26;
constexpr int64_t kTgaExtensionSize = 495;
constexpr int64_t kTgaColourCorrectionSize = 256 * 4 * 2;

bool In(const auto& list, uint8_t v) { return std::ranges::find(list, v) != std::end(list); }

// Reads N bytes at `offset` as a record.
template <size_t N>
Record<N> RecordAt(check::CheckState& c, int64_t offset) {
    c.File().Seek(offset + 1);
    return ReadRecord<N>(c.s);
}

struct TgaPackets {
    int64_t end = 0;
    int64_t made = 0;
    int64_t crossing = 0;
    int64_t firstCrossing = -1;
};

// Each packet: a head byte, then one pixel repeated or `count` pixels as they are.
TgaPackets WalkPackets(BinaryFile& f, int64_t start, int64_t pixels, int64_t width, int64_t pixelBytes) {
    TgaPackets p;
    f.Seek(start + 1);
    while (p.made < pixels && !f.AtEnd()) {  // ends with the picture or the file
        const uint8_t head = f.GetByte();
        const int64_t count = (head & 0x7F) + 1;
        if (p.made % width + count > width && p.crossing++ == 0) p.firstCrossing = f.Offset() - 1;
        f.Skip(head & 0x80 ? pixelBytes : count * pixelBytes);
        p.made += count;
    }
    p.end = f.Offset();
    return p;
}

// The footer's place: the last 26 bytes, or, when bytes were added after it,
// the first signature found after the pixel data. -1 without one.
int64_t FindFooter(check::CheckState& c, int64_t from) {
    const int64_t last = c.Length() - kTgaFooterSize;
    if (last >= from && RecordAt<18>(c, last + 8).text(0, 18).value == kTgaSignature) return last;
    BinaryFile& f = c.File();
    f.Seek(from + 8 + 1);
    while (f.SkipUntil('T'), !f.AtEnd()) {  // the position only grows, to the end of the file
        const int64_t at = f.Offset();
        if (RecordAt<18>(c, at).text(0, 18).value == kTgaSignature) return at - 8;
        f.Seek(at + 2);
    }
    return -1;
}

// A structure the extension area points to, of `size` bytes.
void CheckPointed(check::CheckState& c, Field<uint32_t> offset, int64_t size, std::string_view what,
                  RegionName name) {
    if (offset == 0) return;
    if (c.Inside(what, offset, size, offset.span)) c.Claim({offset, size}, name);
}

void CheckExtension(check::CheckState& c, Field<uint32_t> at, int64_t pixelsEnd, int64_t footer,
                    int64_t height, int64_t pixelBytes) {
    if (!c.Inside("the extension area", at, kTgaExtensionSize, at.span)) return;
    if (at < pixelsEnd || at + kTgaExtensionSize > footer)
        c.Add(check::Id::Overlap,
              "the extension area at " + check::At(at) + " overlaps the pixel data or the footer",
              {Span{at, kTgaExtensionSize}, at.span});
    c.Claim({at, kTgaExtensionSize}, "Extension area");
    const auto e = RecordAt<kTgaExtensionSize>(c, at);
    if (e.u16(0) != kTgaExtensionSize)
        c.Add(check::Id::BadValue, "the extension area's size field says " + check::Bytes(e.u16(0)) + ", not 495",
              e.u16(0).span);
    CheckPointed(c, e.u32(482), kTgaColourCorrectionSize, "the colour correction table", "Colour correction table");
    CheckPointed(c, e.u32(490), height * 4, "the scan line table", "Scan line table");
    const auto stamp = e.u32(486);
    if (stamp == 0 || !c.Inside("the postage stamp", stamp, 2, stamp.span)) return;
    const auto size = RecordAt<2>(c, stamp);
    CheckPointed(c, stamp, 2 + int64_t{size.u8(0)} * size.u8(1) * pixelBytes, "the postage stamp", "Postage stamp");
}

void CheckDeveloperArea(check::CheckState& c, Field<uint32_t> at, int64_t pixelsEnd) {
    if (!c.Inside("the developer directory", at, 2, at.span)) return;
    if (at < pixelsEnd)
        c.Add(check::Id::Overlap, "the developer directory at " + check::At(at) + " overlaps the pixel data",
              {Span{at, 2}, at.span});
    const int64_t count = RecordAt<2>(c, at).u16(0);
    if (!c.Inside("the developer directory", at, 2 + 10 * count, at.span)) return;
    c.Claim({at, 2 + 10 * count}, "Developer directory");
    for (int64_t i = 0; i < count; ++i) {  // bounded by the directory, inside the file
        const auto entry = RecordAt<10>(c, at + 2 + 10 * i);
        CheckPointed(c, entry.u32(2), entry.u32(6), "developer field " + check::Thousands(entry.u16(0)),
                     "Developer field");
    }
}

}  // namespace

void TgaCheck(check::CheckState& c) {
    const auto h = ReadRecord<18>(c.s);
    if (!c.Need("the 18-byte header", 0, 18)) return;
    const auto idLength = h.u8(0), mapType = h.u8(1), typeCode = h.u8(2), mapBits = h.u8(7);
    const auto depth = h.u8(16), descriptor = h.u8(17);
    const auto mapLength = h.u16(5), width = h.u16(12), height = h.u16(14);

    const TgaType* type = nullptr;
    for (const TgaType& t : kTgaTypes)
        if (t.code == typeCode) type = &t;
    if (!type && typeCode != kTgaNoImage) {
        if (In(kTgaHuffmanTypes, typeCode))
            c.Add(check::Id::NotWalked, "image type " + check::Thousands(typeCode) + " (Huffman coded) is not walked",
                  typeCode.span);
        else
            c.Add(check::Id::BadValue, check::Severity::Error,
                  "image type " + check::Thousands(typeCode) + " is not a Targa image type", typeCode.span);
    }
    if (typeCode == kTgaNoImage) c.Add(check::Id::Unusual, "image type 0: the file holds no picture", typeCode.span);

    if (mapType > 1)
        c.Add(check::Id::BadValue, "colour map type " + check::Thousands(mapType) + " is neither 0 nor 1",
              mapType.span);
    if (type && type->mapped && mapType != 1)
        c.Add(check::Id::MissingStructure, "a colour-mapped picture without a colour map", mapType.span);
    if (mapType == 0 && mapLength != 0)
        c.Add(check::Id::BadValue,
              "the colour map type says there is none, but its length is " + check::Thousands(mapLength),
              {mapLength.span, mapType.span});
    if (mapType == 1 && !In(kTgaMapBits, mapBits))
        c.Add(check::Id::BadValue,
              check::Thousands(mapBits) + " bits a colour map entry is none of 15, 16, 24 and 32", mapBits.span);
    if (type && !(type->mapped || type->grey ? depth == 8 || depth == 16 : In(kTgaTrueColourBits, depth)))
        c.Add(check::Id::BadValue, check::Severity::Error,
              check::Thousands(depth) + " bits a pixel do not go with image type " + check::Thousands(typeCode),
              {depth.span, typeCode.span});
    if (type && (width == 0 || height == 0))
        c.Add(check::Id::BadValue, check::Severity::Error, "the picture has no pixels: " +
                                                               check::Thousands(width) + " x " +
                                                               check::Thousands(height),
              {width.span, height.span});
    if (descriptor & kTgaInterleave)
        c.Add(check::Id::BadValue, "the image descriptor sets bits 6 and 7, which version 2 leaves 0",
              descriptor.span);

    c.Claim({18, idLength}, "Image ID");
    if (!c.Need("the image ID", 18, idLength)) return;
    const int64_t mapBytes = mapType == 1 ? int64_t{mapLength} * ((mapBits + 7) / 8) : 0;
    c.Claim({18 + idLength, mapBytes}, "Colour map");
    if (!c.Need("the colour map of " + check::Thousands(mapLength) + " entries", 18 + idLength, mapBytes)) return;

    const int64_t start = 18 + idLength + mapBytes;
    if (!type && typeCode != kTgaNoImage) return;
    const int64_t pixels = type ? int64_t{width} * height : 0;
    const int64_t pixelBytes = (depth + 7) / 8;
    const std::string picture = check::Thousands(width) + " x " + check::Thousands(height) + " pixels";
    int64_t end = start + pixels * pixelBytes;
    if (type && type->runLength && pixels > 0) {
        const TgaPackets p = WalkPackets(c.File(), start, pixels, width, pixelBytes);
        end = p.end;
        c.Claim({start, end - start}, "Run-length pixel data");
        if (p.made < pixels || end > c.Length()) {
            c.Add(check::Id::Truncated,
                  "the run-length pixel data runs past the end of the file: its packets give " +
                      check::Thousands(std::min(p.made, pixels)) + " of the " + picture,
                  Span{start, std::max(end, c.Length()) - start});
            return;
        }
        if (p.made > pixels)
            c.Add(check::Id::BadData, check::Severity::Warning,
                  "the last packet gives " + check::Thousands(p.made - pixels) + " pixels more than the picture has",
                  Span{start, end - start});
        if (p.crossing > 0)
            c.Add(check::Id::Unusual,
                  check::Thousands(p.crossing) + (p.crossing == 1 ? " packet passes" : " packets pass") +
                      " the end of a line, the first at " + check::At(p.firstCrossing) +
                      "; version 2 asks each line to be packed apart",
                  Span{p.firstCrossing, 1});
    } else {
        c.Claim({start, end - start}, "Pixel data");
        if (!c.Need("the pixel data of " + picture, start, end - start)) return;
    }

    const int64_t footer = FindFooter(c, end);
    if (footer < 0) {
        c.EndsAt(end);
        return;
    }
    // Its signature's last byte is a zero, which a read past the end also gives.
    if (!c.Need("the footer", footer, kTgaFooterSize)) return;
    const auto f = RecordAt<8>(c, footer);
    c.Claim({footer, kTgaFooterSize}, "Footer");
    if (f.u32(0) != 0) CheckExtension(c, f.u32(0), end, footer, height, pixelBytes);
    if (f.u32(4) != 0) CheckDeveloperArea(c, f.u32(4), end);
    c.EndsAt(footer + kTgaFooterSize);
}

}  // namespace quorvane
