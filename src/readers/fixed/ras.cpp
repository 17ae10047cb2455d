// Sun raster: eight big-endian 32-bit numbers, read one by one with GetLong.
#include <cstdint>
#include <string_view>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

// "Old" keeps its four trailing blanks.
constexpr Named<int32_t> kRasTypes[] = {
    {0, "Old    "},
    {1, "Standard"},
    {2, "Byte-encoded"},
    {3, "RGB format"},
    {4, "TIFF format"},
    {5, "IFF format"},
    {-1, "Experimental"},
};

constexpr Named<int32_t> kRasColorMapTypes[] = {
    {0, "No color map"},
    {1, "RGB color map"},
    {2, "Raw color map"},
};

}  // namespace

void RasInfo(ReaderState& s) {
    s.IntelOrder = false;
    if (!OpenFilePath(s)) return;

    AppendInfo(s, "Magic Number", Hex32(GetLong(s)));
    AppendInfo(s, "Image Width", Num(GetLong(s)));
    AppendInfo(s, "Image Height", Num(GetLong(s)));
    AppendInfo(s, "Bits per Pixel", Num(GetLong(s)));
    AppendInfo(s, "Image Size", Num(GetLong(s)));
    // A value missing from a table shows as an empty text.
    AppendInfo(s, "Type", NameOr(kRasTypes, GetLong(s), ""));
    AppendInfo(s, "Color Map Type", NameOr(kRasColorMapTypes, GetLong(s), ""));
    AppendInfo(s, "Color Map Length", Num(GetLong(s)));
    s.Files.CloseAll();
}

}  // namespace quorvane
