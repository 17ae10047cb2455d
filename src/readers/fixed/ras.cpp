// Sun raster: eight big-endian 32-bit numbers, read one by one with GetLong.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

struct RasName {
    int32_t value;
    std::string_view text;
};

// "Old" keeps its four trailing blanks.
constexpr RasName kRasTypes[] = {
    {0, "Old    "},
    {1, "Standard"},
    {2, "Byte-encoded"},
    {3, "RGB format"},
    {4, "TIFF format"},
    {5, "IFF format"},
    {-1, "Experimental"},
};

constexpr RasName kRasColorMapTypes[] = {
    {0, "No color map"},
    {1, "RGB color map"},
    {2, "Raw color map"},
};

// A value missing from the table shows as an empty text.
template <size_t N>
std::string NameOf(const RasName (&table)[N], int32_t value) {
    const auto* row = std::ranges::find(table, value, &RasName::value);
    return row == std::end(table) ? std::string() : std::string(row->text);
}

}  // namespace

void RasInfo(ReaderState& s) {
    s.IntelOrder = false;
    if (!OpenFilePath(s)) return;

    AppendInfo(s, "Magic Number", Hex32(GetLong(s)));
    AppendInfo(s, "Image Width", Num(GetLong(s)));
    AppendInfo(s, "Image Height", Num(GetLong(s)));
    AppendInfo(s, "Bits per Pixel", Num(GetLong(s)));
    AppendInfo(s, "Image Size", Num(GetLong(s)));
    AppendInfo(s, "Type", NameOf(kRasTypes, GetLong(s)));
    AppendInfo(s, "Color Map Type", NameOf(kRasColorMapTypes, GetLong(s)));
    AppendInfo(s, "Color Map Length", Num(GetLong(s)));
    s.Files.CloseAll();
}

}  // namespace quorvane
