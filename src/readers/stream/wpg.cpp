// SPDX-License-Identifier: Apache-2.0
// WPG: the 16-byte header, then every record from the first record offset to
// the end of the file. Only record heads are read; data is passed over by
// setting the position.
#include "readers/readers.h"
#include "readers/stream/wpg_layout.h"
#include "shell/format.h"
#include "shell/primitives.h"
#include "shell/record.h"

namespace quorvane {

namespace {

// Distance from the byte after the record type to the next record: the
// length field and the data it counts.
int64_t RecordDistance(ReaderState& s) {
    const wpg::Length n = wpg::ReadLength([&] { return GetByte(s); }, [&] { return GetWord(s); });
    return n.fieldSize + n.value;
}

// `head` is where the record's type and length sit; the sizes start
// `sizesAt` bytes into its data.
void BitmapRecord(ReaderState& s, Span head, int64_t sizesAt) {
    s.File()->Skip(sizesAt, "Bitmap placement");
    AppendInfo(s, "Width", Num(GetWordField(s)));
    AppendInfo(s, "Height", Num(GetWordField(s)));
    AppendInfo(s, "Bits", Num(GetWordField(s)));
    AppendBare(s, "Bitmap found", head);
    s.BitmapFound = true;
}

// What the byte map calls the data a record's length passes over.
constexpr RegionName RecordDataName(int16_t type) {
    if (type == wpg::kBitmapRecord || type == wpg::kSecondFormBitmapRecord) return "Bitmap data";
    if (type == wpg::kColourMapRecord) return "Color map data";
    return "Record data";
}

// Offsets count from 0 here, file positions from 1. Every record moves the
// walk on by at least two bytes; it runs while two bytes remain.
void WalkRecords(ReaderState& s, int64_t p) {
    BinaryFile& f = *s.File();
    f.Seek(p + 1);
    do {
        const int16_t type = GetByte(s);
        const int64_t q = p + 1;
        const int64_t d = RecordDistance(s);
        if (type == wpg::kBitmapRecord)
            BitmapRecord(s, SpanSince(s, q - 1), 0);
        else if (type == wpg::kSecondFormBitmapRecord)
            BitmapRecord(s, SpanSince(s, q - 1), wpg::kSecondFormPlacement);
        else if (type == wpg::kColourMapRecord)
            AppendBare(s, "Color map found", SpanSince(s, q - 1));
        p = q + d;
        f.SkipTo(p + 1, RecordDataName(type));
    } while (p < f.Length() - 1);
}

}  // namespace

void WpgInfo(ReaderState& s) {
    s.IntelOrder = true;
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<wpg::kHeaderSize>(s);  // WpgHeader
    const auto firstRecord = h.i32(wpg::kFirstRecordAt);
    AppendInfo(s, "ID", FileText(h.text(1, 3)));
    AppendInfo(s, "First record offset", Num(firstRecord));
    AppendInfo(s, "Product", Num(h.u8(wpg::kProductAt)));
    AppendInfo(s, "File type", Num(h.u8(wpg::kFileTypeAt)));
    AppendInfo(s, "Major Version", Num(h.u8(wpg::kMajorAt)));
    AppendInfo(s, "Minor Version", Num(h.u8(wpg::kMinorAt)));
    AppendInfo(s, "Encryption", Num(h.i16(wpg::kEncryptionAt)));
    AppendInfo(s, "Reserved", Num(h.i16(wpg::kReservedAt)));

    // An offset below 0 names no record: there is nothing to walk.
    if (firstRecord >= 0) WalkRecords(s, firstRecord);
    s.Files.CloseAll();
    if (!s.BitmapFound) AppendBare(s, "No Bitmap found");
}

}  // namespace quorvane
