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
using InfoHeader = Record<bmp::kWindowsInfoHeaderSize>;  // BmpInfoHeader, whatever its size field says

void AppendFileHeader(ReaderState& s, const FileHeader& file) {
    AppendInfo(s, "ID", FileText(file.text(0, 2)));
    AppendInfo(s, "File Size", Num(file.i32(bmp::kFileSizeAt)));
    AppendInfo(s, "Reserved(0)", Num(file.i16(bmp::kFirstReservedAt)));
    AppendInfo(s, "Reserved(1)", Num(file.i16(bmp::kSecondReservedAt)));
    AppendInfo(s, "Header Size", Num(file.i32(bmp::kPixelOffsetAt)));
}

void AppendInfoHeader(ReaderState& s, const InfoHeader& info) {
    AppendInfo(s, "Info Size", Num(info.i32(0)));
    AppendInfo(s, "Width", Num(info.i32(bmp::kWidthAt)));
    AppendInfo(s, "Depth", Num(info.i32(bmp::kHeightAt)));
    AppendInfo(s, "BiPlanes", Num(info.i16(bmp::PlanesAt(bmp::kWindowsInfoHeaderSize))));
    AppendInfo(s, "Bits", Num(info.i16(bmp::BitsAt(bmp::kWindowsInfoHeaderSize))));
    if (info.u32(0) == bmp::kOs2InfoHeaderSize) {
        AppendBare(s, "Bitmap from OS/2", info.u32(0).span);
        return;
    }
    AppendInfo(s, "BiCompression", Num(info.i32(bmp::kCompressionAt)));
    AppendInfo(s, "BiSizeImage", Num(info.i32(bmp::kSizeImageAt)));
    AppendInfo(s, "BiPiXPelsPerMeter", Num(info.i32(24)));
    AppendInfo(s, "BiPiYPelsPerMeter", Num(info.i32(28)));
    AppendInfo(s, "BiClrUsed", Num(info.i32(bmp::kClrUsedAt)));
    AppendInfo(s, "BiClrImportant", Num(info.i32(36)));
}

}  // namespace

void BmpInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto file = ReadRecord<bmp::kFileHeaderSize>(s);
    const bool headerless = bmp::StartsWithInfoHeader(file);
    if (headerless) s.File()->Seek(1);  // back to the first byte: the information header
    const auto info = ReadRecord<bmp::kWindowsInfoHeaderSize>(s);
    s.Files.CloseAll();

    if (!headerless) AppendFileHeader(s, file);
    AppendInfoHeader(s, info);
}

}  // namespace quorvane
