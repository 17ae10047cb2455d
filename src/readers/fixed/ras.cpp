// SPDX-License-Identifier: Apache-2.0
// Sun raster: eight big-endian 32-bit numbers, read one by one with GetLong.
#include <cstdint>
#include <string_view>

#include "readers/fixed/ras_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

// "Old" keeps its four trailing blanks.
constexpr Named<int32_t> kRasTypes[] = {
    {ras::kOld, "Old    "},
    {ras::kStandard, "Standard"},
    {ras::kByteEncoded, "Byte-encoded"},
    {ras::kRgb, "RGB format"},
    {ras::kTiff, "TIFF format"},
    {ras::kIff, "IFF format"},
    {-1, "Experimental"},
};

constexpr Named<int32_t> kRasColorMapTypes[] = {
    {ras::kMapNone, "No color map"},
    {ras::kMapRgb, "RGB color map"},
    {ras::kMapRaw, "Raw color map"},
};

}  // namespace

void RasInfo(ReaderState& s) {
    s.IntelOrder = false;
    if (!OpenFilePath(s)) return;

    AppendInfo(s, "Magic Number", Hex32(GetLongField(s)));
    AppendInfo(s, "Image Width", Num(GetLongField(s)));
    AppendInfo(s, "Image Height", Num(GetLongField(s)));
    AppendInfo(s, "Bits per Pixel", Num(GetLongField(s)));
    AppendInfo(s, "Image Size", Num(GetLongField(s)));
    // A value missing from a table shows as an empty text.
    AppendInfo(s, "Type", NameOr(kRasTypes, GetLongField(s), ""));
    AppendInfo(s, "Color Map Type", NameOr(kRasColorMapTypes, GetLongField(s), ""));
    AppendInfo(s, "Color Map Length", Num(GetLongField(s)));
    s.Files.CloseAll();
}

}  // namespace quorvane
