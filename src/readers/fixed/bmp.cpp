// SPDX-License-Identifier: Apache-2.0
// BMP, DIB, RLE: the 14-byte file header and the 40-byte information header.
// A DIB as the clipboard holds it has no file header: its information header
// is read from the start, and listed as it would be after one.
#include "readers/fixed/bmp_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using FileHeader = Record<bmp::kFileHeaderSize>;  // BmpFileHeader
using InfoHeader = Record<40>;                    // BmpInfoHeader, whatever its size field says

// No "BM", but a known information header size and one plane where the
// planes sit.
bool StartsWithInfoHeader(const FileHeader& first) {
    const uint32_t info = first.u32(0);
    return first.text(0, 2).value != "BM" && bmp::IsInfoHeaderSize(info) && first.u16(bmp::PlanesAt(info)) == 1;
}

void AppendFileHeader(ReaderState& s, const FileHeader& file) {
    AppendInfo(s, "ID", FileText(file.text(0, 2)));
    AppendInfo(s, "File Size", Num(file.i32(2)));
    AppendInfo(s, "Reserved(0)", Num(file.i16(6)));
    AppendInfo(s, "Reserved(1)", Num(file.i16(8)));
    AppendInfo(s, "Header Size", Num(file.i32(10)));
}

void AppendInfoHeader(ReaderState& s, const InfoHeader& info) {
    AppendInfo(s, "Info Size", Num(info.i32(0)));
    AppendInfo(s, "Width", Num(info.i32(4)));
    AppendInfo(s, "Depth", Num(info.i32(8)));
    AppendInfo(s, "BiPlanes", Num(info.i16(12)));
    AppendInfo(s, "Bits", Num(info.i16(14)));
    if (info.i32(0) == 12) {
        AppendBare(s, "Bitmap from OS/2", info.i32(0).span);
        return;
    }
    AppendInfo(s, "BiCompression", Num(info.i32(16)));
    AppendInfo(s, "BiSizeImage", Num(info.i32(20)));
    AppendInfo(s, "BiPiXPelsPerMeter", Num(info.i32(24)));
    AppendInfo(s, "BiPiYPelsPerMeter", Num(info.i32(28)));
    AppendInfo(s, "BiClrUsed", Num(info.i32(32)));
    AppendInfo(s, "BiClrImportant", Num(info.i32(36)));
}

}  // namespace

void BmpInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto file = ReadRecord<bmp::kFileHeaderSize>(s);
    const bool headerless = StartsWithInfoHeader(file);
    if (headerless) s.File()->Seek(1);  // back to the first byte: the information header
    const auto info = ReadRecord<40>(s);
    s.Files.CloseAll();

    if (!headerless) AppendFileHeader(s, file);
    AppendInfoHeader(s, info);
}

}  // namespace quorvane
