// SPDX-License-Identifier: Apache-2.0
// PCX: the 128-byte paint file header, read as one record.
#include <cstdint>
#include <string_view>

#include "readers/fixed/pcx_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/record.h"

namespace quorvane {

namespace {

// The listing's names of the versions, after the paint program's release that wrote the header.
constexpr Named<uint8_t> kPcxVersions[] = {
    {0, "2.5"},
    {2, "2.8 Palette included"},
    {3, "2.8 Use default palette"},
    {5, "3.0 (or later)"},
};

}  // namespace

void PcxInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<pcx::kHeaderSize>(s);  // PcxHeader
    s.Files.CloseAll();

    // The window edges are signed 16-bit, so the extent needs 32 bits: -65534 to 65536.
    const auto xMin = h.i16(pcx::kXMinAt), yMin = h.i16(pcx::kYMinAt), xMax = h.i16(pcx::kXMaxAt), yMax = h.i16(pcx::kYMaxAt);
    const int32_t width = int32_t{xMax} - xMin + 1;
    const int32_t height = int32_t{yMax} - yMin + 1;

    AppendInfo(s, "Manufacturer", Num(h.u8(pcx::kManufacturerAt)));
    AppendInfo(s, "PC Paintbrush Ver.", NameOr(kPcxVersions, h.u8(pcx::kVersionAt), "Unknown"));
    AppendInfo(s, "Encoding", Num(h.u8(pcx::kEncodingAt)));
    AppendInfo(s, "Bits per pixel", Num(h.u8(pcx::kBitsAt)));  // per plane, as stored
    AppendInfo(s, "Width", Num(width), {xMin.span, xMax.span});
    AppendInfo(s, "Height", Num(height), {yMin.span, yMax.span});
    AppendInfo(s, "Horiz. Resolution", Num(h.i16(pcx::kHResolutionAt)));
    AppendInfo(s, "Vert. Resolution", Num(h.i16(pcx::kVResolutionAt)));
    AppendInfo(s, "Color planes", Num(h.u8(pcx::kPlanesAt)));
    AppendInfo(s, "Bytes per line", Num(h.i16(pcx::kLineBytesAt)));
    const auto paletteType = h.i16(pcx::kPaletteTypeAt);
    AppendInfo(s, "Palette type", paletteType == pcx::kColourPalette ? "Color" : "Gray scale", paletteType.span);
}

}  // namespace quorvane
