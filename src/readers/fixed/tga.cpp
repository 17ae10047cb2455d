// SPDX-License-Identifier: Apache-2.0
// Targa: the 18-byte header, read as one record; nothing after it is read.
#include <cstdint>
#include <string>

#include "readers/fixed/tga_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

// A code absent from kImageTypes, such as 0 or 32, gives a null entry and so the text "Unknown";
// the code's span goes along either way, so the row still points at its header byte.
SpannedText TypeText(const Field<uint8_t>& code) {
    const tga::ImageType* type = tga::FindImageType(code);
    return {std::string(type ? type->name : "Unknown"), code.span};
}

}  // namespace

void TgaInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    // Must come before CloseAll: every row below is taken from this record, not from the file.
    const auto h = ReadRecord<tga::kHeaderSize>(s);  // TgaHeader
    s.Files.CloseAll();

    // Kept as fields because their rows show fixed words, which carry no span of their own.
    const auto descriptor = h.u8(tga::kDescriptorAt);
    const auto mapType = h.u8(tga::kMapTypeAt);
    AppendInfo(s, "IdentSize", Num(h.u8(tga::kIdLengthAt)));
    // Any nonzero type counts as present, even 2, which TgaCheck reports as a bad value.
    AppendInfo(s, "Color Map", mapType == 0 ? "None" : "Present", mapType.span);
    AppendInfo(s, "Image Type", TypeText(h.u8(tga::kImageTypeAt)));
    AppendInfo(s, "ColorMapStart", Num(h.i16(tga::kMapFirstAt)));
    AppendInfo(s, "ColorMapLength", Num(h.i16(tga::kMapLengthAt)));
    AppendInfo(s, "ColorMapBits", Num(h.u8(tga::kMapBitsAt)));
    AppendInfo(s, "X Start", Num(h.i16(tga::kXStartAt)));
    AppendInfo(s, "Y Start", Num(h.i16(tga::kYStartAt)));
    AppendInfo(s, "Width", Num(h.i16(tga::kWidthAt)));
    AppendInfo(s, "Height", Num(h.i16(tga::kHeightAt)));
    AppendInfo(s, "Color Bits", Num(h.u8(tga::kDepthAt)));
    // Line order here, pixel order in the next row under the same label: descriptor 0x20 gives
    // "Last line first", then "Normal storage".
    AppendInfo(s, "Storage", descriptor & tga::kTopFirst ? "Last line first" : "Normal storage", descriptor.span);
    AppendInfo(s, "Storage", descriptor & tga::kRightToLeft ? "Reversed" : "Normal storage", descriptor.span);
}

}  // namespace quorvane
