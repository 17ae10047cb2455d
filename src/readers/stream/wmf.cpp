// WMF: the optional 22-byte placeable header, known by its key, then the
// 18-byte metafile header. The records after them are not walked.
#include <algorithm>
#include <array>
#include <string>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

struct Named {
    int16_t value;
    std::string_view text;
};

constexpr std::array<Named, 2> kTypes = {{{1, "Memory metafile"}, {2, "Disk metafile"}}};
constexpr std::array<Named, 2> kVersions = {{{0x0300, "Supports DIB format"}, {0x0100, "No DIB support"}}};

template <size_t N>
std::string NameOf(const std::array<Named, N>& table, int16_t value) {
    auto row = std::find_if(table.begin(), table.end(), [value](const Named& n) { return n.value == value; });
    return std::string(row == table.end() ? "Unknown" : row->text);
}

}  // namespace

void WmfInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto placeable = ReadRecord<22>(s);  // WmfPlaceableHeader
    const bool keyFound = placeable.u32(0) == kPlaceableKey;
    if (!keyFound) s.File()->Seek(1);
    const auto meta = ReadRecord<18>(s);  // WmfMetaHeader
    CloseFile(s);

    if (keyFound) {
        AppendBare(s, "File header found");
        AppendInfo(s, "Left", Num(placeable.i16(6)));
        AppendInfo(s, "Top", Num(placeable.i16(8)));
        AppendInfo(s, "Right", Num(placeable.i16(10)));
        AppendInfo(s, "Bottom", Num(placeable.i16(12)));
        AppendInfo(s, "Units per inch", Num(placeable.i16(14)));
    }
    AppendInfo(s, "Type", NameOf(kTypes, meta.i16(0)));
    AppendInfo(s, "Header size", Num(meta.i16(2)));
    AppendInfo(s, "Version", NameOf(kVersions, meta.i16(4)));
    AppendInfo(s, "Size", Num(meta.i32(6)));
    AppendInfo(s, "Number of objects", Num(meta.i16(10)));
    AppendInfo(s, "Max record", Num(meta.i32(12)));
    AppendInfo(s, "Num. of parameters", Num(meta.i16(16)));
}

}  // namespace quorvane
