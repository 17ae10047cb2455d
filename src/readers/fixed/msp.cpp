// SPDX-License-Identifier: Apache-2.0
// MSP (Microsoft Paint): a 28-byte header of signed 16-bit numbers whose two
// key words tell the version.
#include <array>
#include <cstdint>
#include <string_view>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

struct MspVersion {
    int16_t key1;
    int16_t key2;
    std::string_view text;
};

// The keys spell "DanM" and "LinS" in the file.
constexpr std::array kMspVersions = {
    MspVersion{0x6144, 0x4D6E, "1.0"},
    MspVersion{0x694C, 0x536E, "2.0"},
};

std::string_view MspVersionText(int16_t key1, int16_t key2) {
    for (const auto& v : kMspVersions)
        if (v.key1 == key1 && v.key2 == key2) return v.text;
    return "Unknown";
}

}  // namespace

void MspInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<28>(s);  // MspHeader
    s.Files.CloseAll();

    const auto key1 = h.i16(0);
    const auto key2 = h.i16(2);
    AppendInfo(s, "Windows Version", MspVersionText(key1, key2), {key1.span, key2.span});
    AppendInfo(s, "Width", Num(h.i16(4)));
    AppendInfo(s, "Height", Num(h.i16(6)));
    AppendInfo(s, "Screen Aspect X", Num(h.i16(8)));
    AppendInfo(s, "Screen Aspect Y", Num(h.i16(10)));
    AppendInfo(s, "Printer Aspect X", Num(h.i16(12)));
    AppendInfo(s, "Printer Aspect Y", Num(h.i16(14)));
}

}  // namespace quorvane
