// SPDX-License-Identifier: Apache-2.0
// Targa: the 18-byte header, the image ID, the colour map, the pixels (plain,
// or run-length packets walked for width x height), and in version 2 files
// the footer with its extension and developer areas.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/fixed/tga_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using namespace tga;

constexpr uint8_t kTgaNoImage = 0;
constexpr uint8_t kTgaHuffmanTypes[] = {32, 33};  // Huffman and quadtree coded, rarely met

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
        const int64_t count = PacketPixels(head);
        if (p.made % width + count > width && p.crossing++ == 0) p.firstCrossing = f.Offset() - 1;
        f.Skip(head & kRunPacket ? pixelBytes : count * pixelBytes);
        p.made += count;
    }
    p.end = f.Offset();
    return p;
}

// The footer's place: the last 26 bytes, or, when bytes were added after it,
// the first signature found after the pixel data. -1 without one.
// A footer met before the end of the file is this picture's only when what
// lies between is its own: the footer follows the pixels at once, or the
// areas it points to begin there. Otherwise it is another file's (pictures
// glued one after the other), and this picture has none.
bool FooterOwns(check::CheckState& c, int64_t footer, int64_t from) {
    if (footer == from) return true;
    const auto f = RecordAt<8>(c, footer);
    const uint32_t extension = f.u32(0).value, developer = f.u32(4).value;
    const uint32_t first = extension && developer ? std::min(extension, developer) : extension | developer;
    return first == from;
}

// A footer that added bytes hide is looked for this far past the pixels:
// the extension area and a developer directory fit well within it. Beyond,
// a signature would be another file's, and the search would pass over all
// the bytes after every picture of a disk image carved.
constexpr int64_t kFooterSearch = 64 * 1024;

int64_t FindFooter(check::CheckState& c, int64_t from) {
    const int64_t last = c.Length() - kFooterSize;
    if (last >= from && RecordAt<kSignature.size()>(c, last + kSignatureAt).text(0, kSignature.size()).value == kSignature)
        return last;
    BinaryFile& f = c.File();
    f.Seek(from + kSignatureAt + 1);
    // The position only grows, to the end of the search.
    while (f.SkipUntil('T'), !f.AtEnd() && f.Offset() < from + kSignatureAt + kFooterSearch) {
        const int64_t at = f.Offset();
        if (RecordAt<kSignature.size()>(c, at).text(0, kSignature.size()).value == kSignature)
            return FooterOwns(c, at - kSignatureAt, from) ? at - kSignatureAt : -1;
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
    const auto h = ReadRecord<kHeaderSize>(c.s);
    if (!c.Need("the 18-byte header", 0, kHeaderSize)) return;
    const auto idLength = h.u8(kIdLengthAt), mapType = h.u8(kMapTypeAt), typeCode = h.u8(kImageTypeAt),
               mapBits = h.u8(kMapBitsAt);
    const auto depth = h.u8(kDepthAt), descriptor = h.u8(kDescriptorAt);
    const auto mapLength = h.u16(kMapLengthAt), width = h.u16(kWidthAt), height = h.u16(kHeightAt);

    const ImageType* type = FindImageType(typeCode);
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
    if (mapType == 1 && !IsColourBits(mapBits))
        c.Add(check::Id::BadValue,
              check::Thousands(mapBits) + " bits a colour map entry is none of 15, 16, 24 and 32", mapBits.span);
    if (type && !DepthFits(*type, depth))
        c.Add(check::Id::BadValue, check::Severity::Error,
              check::Thousands(depth) + " bits a pixel do not go with image type " + check::Thousands(typeCode),
              {depth.span, typeCode.span});
    if (type && (width == 0 || height == 0))
        c.Add(check::Id::BadValue, check::Severity::Error, "the picture has no pixels: " +
                                                               check::Thousands(width) + " x " +
                                                               check::Thousands(height),
              {width.span, height.span});
    if (descriptor & kInterleave)
        c.Add(check::Id::BadValue, "the image descriptor sets bits 6 and 7, which version 2 leaves 0",
              descriptor.span);

    c.Claim({kHeaderSize, idLength}, "Image ID");
    if (!c.Need("the image ID", kHeaderSize, idLength)) return;
    const int64_t mapAt = kHeaderSize + idLength;
    const int64_t mapBytes = mapType == 1 ? mapLength * BytesFor(mapBits) : 0;
    c.Claim({mapAt, mapBytes}, "Colour map");
    if (!c.Need("the colour map of " + check::Thousands(mapLength) + " entries", mapAt, mapBytes)) return;

    const int64_t start = mapAt + mapBytes;
    if (!type && typeCode != kTgaNoImage) return;
    const int64_t pixels = type ? int64_t{width} * height : 0;
    const int64_t pixelBytes = BytesFor(depth);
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
    if (!c.Need("the footer", footer, kFooterSize)) return;
    const auto f = RecordAt<8>(c, footer);
    c.Claim({footer, kFooterSize}, "Footer");
    if (f.u32(0) != 0) CheckExtension(c, f.u32(0), end, footer, height, pixelBytes);
    if (f.u32(4) != 0) CheckDeveloperArea(c, f.u32(4), end);
    c.EndsAt(footer + kFooterSize);
}

}  // namespace quorvane
