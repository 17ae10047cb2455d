// BMP, DIB, RLE: the 14-byte file header and the 40-byte information header.
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

void BmpInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto file = ReadRecord<14>(s);   // BmpFileHeader
    const auto info = ReadRecord<40>(s);   // BmpInfoHeader, whatever its size field says
    s.Files.CloseAll();

    AppendInfo(s, "ID", FileText(file.text(0, 2)));
    AppendInfo(s, "File Size", Num(file.i32(2)));
    AppendInfo(s, "Reserved(0)", Num(file.i16(6)));
    AppendInfo(s, "Reserved(1)", Num(file.i16(8)));
    AppendInfo(s, "Header Size", Num(file.i32(10)));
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

}  // namespace quorvane
