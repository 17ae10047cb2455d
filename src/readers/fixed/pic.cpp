// SPDX-License-Identifier: Apache-2.0
// PIC: the 17-byte paint file header, read as one record.
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "readers/fixed/pic_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

// Display adapter modes by letter, 'A' first; D and J share a text.
constexpr std::array<std::string_view, pic::kLastVideo - pic::kFirstVideo + 1> kPicVideoModes = {
    "CGA 4 color",           // A
    "PCjr/Tandy 1000",       // B
    "CGA 2 color",           // C
    "EGA low resolution",    // D
    "EGA 2 color",           // E
    "EGA 4 color",           // F
    "EGA 16 color",          // G
    "Hercules monochrome",   // H
    "Plantronic",            // I
    "EGA low resolution",    // J
    "AT&T or Toshiba 3100",  // K
    "VGA 256 color",         // L
    "VGA 16 color",          // M
    "Hercules InColor",      // N
    "VGA monochrome",        // O
};

// The array's size comes from kLastPaletteType, so the stored type number is the index. Raising
// that constant without adding a text here still compiles and leaves the new entry empty.
constexpr std::array<std::string_view, pic::kLastPaletteType + 1> kPicPaletteTypes = {
    "No palette", "One byte of color for a CGA border", "PCjr palette", "EGA palette", "VGA palette",
};

// The subtraction is done in int, so a byte below 'A' gives a negative index instead of wrapping
// round. 'C' gives 2, "CGA 2 color"; 'a' gives 32, past the 15 entries, and so "Unknown".
SpannedText VideoText(const Field<uint8_t>& letter) {
    const int index = letter - pic::kFirstVideo;  // upper case only
    return {std::string(index >= 0 && index < std::ssize(kPicVideoModes) ? kPicVideoModes[index] : "Unknown"),
            letter.span};
}

// The type is signed: a stored 0xFFFF arrives as -1, which is why the lower bound is tested too.
SpannedText PaletteText(const Field<int16_t>& type) {
    return {std::string(type >= 0 && type < std::ssize(kPicPaletteTypes) ? kPicPaletteTypes[type] : "Unknown"),
            type.span};
}

}  // namespace

void PicInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<pic::kHeaderSize>(s);  // PicHeader
    // Every row below is made from the record already read, so the file is not needed any more.
    s.Files.CloseAll();

    // One byte holds both numbers: 0x31 is 4 planes of 1 bit, so 4 bits a pixel. The computed
    // numbers carry no span of their own, so both rows are given this byte's.
    const auto planeInfo = h.u8(pic::kPlaneInfoAt);
    const int planes = pic::Planes(planeInfo);
    const int bitsPerPixel = planes * pic::PlaneBits(planeInfo);

    AppendInfo(s, "Mark", Hex(h.u16(0)));
    AppendInfo(s, "Width", Num(h.i16(pic::kWidthAt)));
    AppendInfo(s, "Height", Num(h.i16(pic::kHeightAt)));
    // Top is stored after Left; reading by offset from the record lets the rows come in another
    // order.
    AppendInfo(s, "Top", Num(h.i16(pic::kTopAt)));
    AppendInfo(s, "Left", Num(h.i16(pic::kLeftAt)));
    AppendInfo(s, "Bits per pixel", Num(bitsPerPixel), planeInfo.span);
    AppendInfo(s, "Color planes", Num(planes), planeInfo.span);
    AppendInfo(s, "EMark", Num(h.u8(pic::kNewHeaderMarkAt)));
    AppendInfo(s, "Video", VideoText(h.u8(pic::kVideoAt)));
    AppendInfo(s, "Palette", PaletteText(h.i16(pic::kPaletteTypeAt)));
    AppendInfo(s, "Palette size", Num(h.i16(pic::kPaletteSizeAt)));
}

}  // namespace quorvane
