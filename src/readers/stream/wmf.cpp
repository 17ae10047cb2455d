// SPDX-License-Identifier: Apache-2.0
// WMF: the optional 22-byte placeable header, known by its key, then the
// 18-byte metafile header. The records after them are not walked.
#include <array>
#include <string>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/record.h"

namespace quorvane {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

constexpr Named<int16_t> kTypes[] = {{1, "Memory metafile"}, {2, "Disk metafile"}};
constexpr Named<int16_t> kVersions[] = {{0x0300, "Supports DIB format"}, {0x0100, "No DIB support"}};

}  // namespace

void WmfInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto placeable = ReadRecord<22>(s);  // WmfPlaceableHeader
    const auto key = placeable.u32(0);
    const bool keyFound = key == kPlaceableKey;
    if (!keyFound) s.File()->Seek(1);
    const auto meta = ReadRecord<18>(s);  // WmfMetaHeader
    CloseFile(s);

    if (keyFound) {
        AppendBare(s, "File header found", key.span);
        AppendInfo(s, "Left", Num(placeable.i16(6)));
        AppendInfo(s, "Top", Num(placeable.i16(8)));
        AppendInfo(s, "Right", Num(placeable.i16(10)));
        AppendInfo(s, "Bottom", Num(placeable.i16(12)));
        AppendInfo(s, "Units per inch", Num(placeable.i16(14)));
    }
    AppendInfo(s, "Type", NameOr(kTypes, meta.i16(0), "Unknown"));
    AppendInfo(s, "Header size", Num(meta.i16(2)));
    AppendInfo(s, "Version", NameOr(kVersions, meta.i16(4), "Unknown"));
    AppendInfo(s, "Size", Num(meta.i32(6)));
    AppendInfo(s, "Number of objects", Num(meta.i16(10)));
    AppendInfo(s, "Max record", Num(meta.i32(12)));
    AppendInfo(s, "Num. of parameters", Num(meta.i16(16)));
}

}  // namespace quorvane
