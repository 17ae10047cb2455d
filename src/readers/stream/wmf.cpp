// SPDX-License-Identifier: Apache-2.0
// WMF: the optional 22-byte placeable header, known by its key, then the
// 18-byte metafile header. The records after them are not walked.
#include <array>
#include <string>

#include "readers/readers.h"
#include "readers/stream/wmf_layout.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/record.h"

namespace quorvane {

namespace {

constexpr Named<int16_t> kTypes[] = {{wmf::kMemoryMetafile, "Memory metafile"}, {wmf::kDiskMetafile, "Disk metafile"}};
constexpr Named<int16_t> kVersions[] = {{wmf::kDibVersion, "Supports DIB format"},
                                        {wmf::kNoDibVersion, "No DIB support"}};

}  // namespace

// Both headers are read before the file is closed, and the listing is then built from those
// records alone.
void WmfInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto placeable = ReadRecord<wmf::kPlaceableSize>(s);  // WmfPlaceableHeader
    const auto key = placeable.u32(0);
    const bool keyFound = key == wmf::kPlaceableKey;
    // Positions count from 1. Without the key, the bytes just read already hold the metafile
    // header, so reading restarts at the first byte; with it, the cursor is left on byte 23, where
    // that header begins.
    if (!keyFound) s.File()->Seek(1);
    const auto meta = ReadRecord<wmf::kMetaHeaderSize>(s);  // WmfMetaHeader
    CloseFile(s);

    if (keyFound) {
        AppendBare(s, "File header found", key.span);
        // Coordinates are signed, so 0xFFFF is listed as -1.
        AppendInfo(s, "Left", Num(placeable.i16(wmf::kLeftAt)));
        AppendInfo(s, "Top", Num(placeable.i16(wmf::kTopAt)));
        AppendInfo(s, "Right", Num(placeable.i16(wmf::kRightAt)));
        AppendInfo(s, "Bottom", Num(placeable.i16(wmf::kBottomAt)));
        AppendInfo(s, "Units per inch", Num(placeable.i16(wmf::kUnitsPerInchAt)));
    }
    // A type or version outside the tables is listed as Unknown, and the remaining fields still
    // follow.
    AppendInfo(s, "Type", NameOr(kTypes, meta.i16(wmf::kTypeAt), "Unknown"));
    AppendInfo(s, "Header size", Num(meta.i16(wmf::kHeaderWordsAt)));
    AppendInfo(s, "Version", NameOr(kVersions, meta.i16(wmf::kVersionAt), "Unknown"));
    // Counted in 16-bit words, as are the header size and the largest record: 100 here means 200
    // bytes.
    AppendInfo(s, "Size", Num(meta.i32(wmf::kSizeAt)));
    AppendInfo(s, "Number of objects", Num(meta.i16(wmf::kObjectsAt)));
    AppendInfo(s, "Max record", Num(meta.i32(wmf::kMaxRecordAt)));
    AppendInfo(s, "Num. of parameters", Num(meta.i16(wmf::kParametersAt)));
}

}  // namespace quorvane
