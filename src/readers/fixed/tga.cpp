// SPDX-License-Identifier: Apache-2.0
// Targa: the 18-byte header, read as one record; nothing after it is read.
#include <cstdint>
#include <string_view>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/record.h"

namespace quorvane {

namespace {

constexpr Named<uint8_t> kTgaImageTypes[] = {
    {1, "Uncompressed palette-driven"},
    {2, "Uncompressed RGB"},
    {3, "Uncompressed monochrome"},
    {9, "Run-length encoded palette-driven"},
    {10, "Run-length encoded RGB"},
    {11, "Run-length encoded monochrome"},
};

// Image descriptor bits: line order and pixel order within a line.
constexpr uint8_t kTopFirst = 32;
constexpr uint8_t kRightToLeft = 16;

}  // namespace

void TgaInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<18>(s);  // TgaHeader
    s.Files.CloseAll();

    const auto descriptor = h.u8(17);
    AppendInfo(s, "IdentSize", Num(h.u8(0)));
    AppendInfo(s, "Color Map", h.u8(1) == 0 ? "None" : "Present", h.u8(1).span);
    AppendInfo(s, "Image Type", NameOr(kTgaImageTypes, h.u8(2), "Unknown"));
    AppendInfo(s, "ColorMapStart", Num(h.i16(3)));
    AppendInfo(s, "ColorMapLength", Num(h.i16(5)));
    AppendInfo(s, "ColorMapBits", Num(h.u8(7)));
    AppendInfo(s, "X Start", Num(h.i16(8)));
    AppendInfo(s, "Y Start", Num(h.i16(10)));
    AppendInfo(s, "Width", Num(h.i16(12)));
    AppendInfo(s, "Height", Num(h.i16(14)));
    AppendInfo(s, "Color Bits", Num(h.u8(16)));
    AppendInfo(s, "Storage", descriptor & kTopFirst ? "Last line first" : "Normal storage", descriptor.span);
    AppendInfo(s, "Storage", descriptor & kRightToLeft ? "Reversed" : "Normal storage", descriptor.span);
}

}  // namespace quorvane
