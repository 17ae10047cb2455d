// SPDX-License-Identifier: Apache-2.0
// PCX: the 128-byte header, the run-length lines (height x planes x bytes
// per line), and for version 5 pictures of 256 colours the VGA palette after
// them: 0x0C and 768 bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/fixed/pcx_layout.h"
#include "readers/fixed/pcx_runs.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using namespace pcx;

// The byte that has to stand before the 768 colour bytes; PcxCheck takes no place in the file for
// a palette without it.
constexpr uint8_t kPcxPaletteMark = 0x0C;
// The mark and 256 colours of 3 bytes, 769 in all, so offsets worked out with it point at the mark
// and not at the first colour.
constexpr int64_t kPcxPaletteSize = 1 + 768;

// One pair of depth and plane count. Both must match the same table entry: 4 bits in 1 plane is
// listed, 4 bits in 4 planes is not.
struct PcxLayout {
    uint8_t bits, planes;
};
// "0, 2, 3, 4 and 5": the versions there are.
std::string VersionList() {
    std::string list;
    for (size_t i = 0; i < kVersions.size(); ++i)
        list += (i == 0 ? "" : i + 1 == kVersions.size() ? " and " : ", ") + std::to_string(kVersions[i]);
    return list;
}

// The bits per pixel and planes that readers know: monochrome, CGA, EGA,
// VGA and true colour.
constexpr PcxLayout kPcxLayouts[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {4, 1}, {8, 1}, {8, 3}, {8, 4}};

// The byte at `offset`, or -1 past the end.
int ByteAt(check::CheckState& c, int64_t offset) {
    // The -1 lies outside the range of a byte, so a caller comparing with the palette mark gets a
    // plain mismatch at the end of the file and needs no length test first.
    if (offset < 0 || offset >= c.Length()) return -1;
    c.File().Seek(offset + 1);
    return c.File().GetByte();
}

}  // namespace

// Header findings are gathered without stopping, so one pass reports them all; only a header whose
// sizes give no pixel data ends the check early. After that `end` carries the place where the
// pixel data stops, and the palette search and the final EndsAt both start from it.
void PcxCheck(check::CheckState& c) {
    const auto h = ReadRecord<kHeaderSize>(c.s);
    if (!c.Need("the 128-byte header", 0, kHeaderSize)) return;
    const auto manufacturer = h.u8(kManufacturerAt), version = h.u8(kVersionAt), encoding = h.u8(kEncodingAt),
               bits = h.u8(kBitsAt), planes = h.u8(kPlanesAt);
    // The window's edges and the line length are unsigned words: pictures up
    // to 65,535 pixels wide are real.
    const auto xMin = h.u16(kXMinAt), yMin = h.u16(kYMinAt), xMax = h.u16(kXMaxAt), yMax = h.u16(kYMaxAt);
    const auto lineBytes = h.u16(kLineBytesAt);
    const auto paletteType = h.i16(kPaletteTypeAt);
    // Both edges belong to the picture, hence the 1: edges 0 and 639 give 640. A right edge of 5
    // with a left edge of 10 gives -4, which the tests below rely on to see reversed edges.
    const int64_t width = int64_t{xMax} - xMin + 1, height = int64_t{yMax} - yMin + 1;

    if (manufacturer != kManufacturer)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the manufacturer byte is " + check::Thousands(manufacturer) + ", not 10: not a PCX file",
              manufacturer.span);
    if (!IsVersion(version))
        c.Add(check::Id::BadValue, "version " + check::Thousands(version) + " is none of " + VersionList(),
              version.span);
    if (encoding == kPlain)
        c.Add(check::Id::BadValue, "encoding 0: the format knows only 1, run-length; taken as not compressed",
              encoding.span);
    else if (encoding != kRunLength)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "encoding " + check::Thousands(encoding) + " is not 1, run-length", encoding.span);
    // The layout table is asked only when the depth itself is valid, so a bad depth is reported
    // once and not again as an unknown layout.
    if (!IsBitsPerPlane(bits))
        c.Add(check::Id::BadValue, check::Severity::Error,
              check::Thousands(bits) + " bits a pixel is none of 1, 2, 4 and 8", bits.span);
    else if (std::ranges::none_of(kPcxLayouts, [&](PcxLayout l) { return l.bits == bits && l.planes == planes; }))
        c.Add(check::Id::BadValue,
              check::Thousands(bits) + " bits a pixel in " + check::Thousands(planes) +
                  " planes is not a layout readers know",
              {bits.span, planes.span});
    if (planes == 0)
        c.Add(check::Id::BadValue, check::Severity::Error, "the picture has 0 colour planes", planes.span);
    if (width < 1)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the window's right edge " + check::Thousands(xMax) + " lies left of its left edge " +
                  check::Thousands(xMin),
              {xMin.span, xMax.span});
    if (height < 1)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the window's bottom edge " + check::Thousands(yMax) + " lies above its top edge " +
                  check::Thousands(yMin),
              {yMin.span, yMax.span});
    // Reversed edges are reported already; the clamp keeps their negative width out of the
    // calculation.
    const int64_t needed = LineBytesNeeded(std::max<int64_t>(width, 0), bits);
    if (lineBytes < needed)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "bytes per line " + check::Thousands(lineBytes) + " are too few for " + check::Thousands(width) +
                  " pixels of " + check::Thousands(bits) + " bits: " + check::Bytes(needed) + " needed",
              lineBytes.span);
    else if (lineBytes % 2 != 0)
        c.Add(check::Id::Unusual,
              "bytes per line " + check::Thousands(lineBytes) + " is odd; the format asks for an even number",
              lineBytes.span);
    // The sizes below need positive factors. Bad version, encoding or depth values do not stop
    // here, since the data can still be measured without them.
    if (width < 1 || height < 1 || planes == 0 || lineBytes <= 0) return;

    // The unpacked size, where each plane of a row is a line of its own: 200 rows in 4 planes of
    // 80 bytes are 800 lines and 64,000 bytes. The 64-bit height keeps the product from
    // overflowing.
    const int64_t total = height * planes * lineBytes;
    const std::string lines = check::Thousands(height * planes) + " lines of " + check::Bytes(lineBytes);
    // This holds for plain data only; run-length data replaces it with the offset where its runs
    // stop.
    int64_t end = kHeaderSize + total;
    // Any encoding other than 0 is walked as run-length, even one reported above as wrong.
    if (encoding == kPlain) {
        c.Claim({kHeaderSize, total}, "Pixel data");
        if (!c.Need("the pixel data of " + lines, kHeaderSize, total)) return;
    } else {
        const Runs runs = WalkRuns(c.File(), kHeaderSize, total, lineBytes);
        c.Claim({kHeaderSize, runs.end - kHeaderSize}, "Run-length pixel data");
        if (runs.cut) {
            c.Add(check::Id::Truncated,
                  "the run-length pixel data runs past the end of the file: it gives " + check::Bytes(runs.made) +
                      " of the " + check::Bytes(total) + " of " + lines,
                  Span{kHeaderSize, c.Length() - kHeaderSize});
            // Without a known end of the data there is no place to look for a palette.
            return;
        }
        if (runs.crossing > 0)
            c.Add(check::Id::BadData, check::Severity::Warning,
                  check::Thousands(runs.crossing) + (runs.crossing == 1 ? " run passes" : " runs pass") +
                      " the end of a line, the first at " + check::At(runs.firstCrossing) +
                      "; the format encodes each line apart",
                  Span{runs.firstCrossing, 2});
        end = runs.end;
    }

    // The VGA palette follows the data; readers find it 769 bytes from the end.
    const bool vga = version == kVgaVersion && bits == 8 && planes == 1;
    const int64_t fromEnd = c.Length() - kPcxPaletteSize;
    int64_t palette = -1;
    // Version 5 writers add the palette whatever the depth; in older files one
    // the picture does not call for counts only when it ends the file.
    const bool paletteVersion = version == kVgaVersion;
    const int64_t after = end + kPcxPaletteSize;
    // The place right after the data comes first. With `end` at 5,000, version 5 accepts a file of
    // 5,769 bytes or more, an older version one of exactly 5,769. Only a 256-colour picture falls
    // back to the last 769 bytes.
    if (ByteAt(c, end) == kPcxPaletteMark && (paletteVersion ? after <= c.Length() : after == c.Length()))
        palette = end;
    else if (vga && fromEnd > end && ByteAt(c, fromEnd) == kPcxPaletteMark)
        palette = fromEnd;
    if (palette < 0) {
        // The mark is there but fewer than 768 bytes follow it, so this is a palette cut short and
        // not a missing one.
        if (paletteVersion && ByteAt(c, end) == kPcxPaletteMark) {
            c.Need("the VGA palette", end, kPcxPaletteSize);
            return;
        }
        if (vga)
            c.Add(check::Id::MissingStructure, paletteType == kGreyPalette ? check::Severity::Warning
                                                                               : check::Severity::Error,
                  "the VGA palette (0x0C and 768 bytes) that 256 colours call for is not after the pixel data",
                  Span{end, kPcxPaletteSize});
        c.EndsAt(end);
        return;
    }
    // Only the search from the end of the file gets here: data ending at 5,000 in a file of 5,800
    // bytes puts the palette at 5,031, with 31 bytes between.
    if (palette > end)
        c.Add(check::Id::Unusual,
              check::Bytes(palette - end) + " between the pixel data and the VGA palette at " + check::At(palette) +
                  "; readers find the palette from the end of the file",
              Span{end, palette - end});
    if (!vga)
        c.Add(check::Id::Unusual, "a VGA palette that a picture of " + check::Thousands(bits) + " bits in " +
                                      check::Thousands(planes) + " planes does not use",
              Span{palette, kPcxPaletteSize});
    c.Claim({palette, kPcxPaletteSize}, "VGA palette");
    c.EndsAt(palette + kPcxPaletteSize);
}

}  // namespace quorvane
