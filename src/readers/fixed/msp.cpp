// SPDX-License-Identifier: Apache-2.0
// MSP (Microsoft Paint): a 28-byte header of signed 16-bit numbers whose two
// key words tell the version.
#include <array>
#include <cstdint>
#include <string_view>

#include "readers/fixed/msp_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

// The versions' names, after the Windows release that wrote them.
constexpr std::array<std::string_view, 3> kMspVersionTexts = {"Unknown", "1.0", "2.0"};

}  // namespace

void MspInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<28>(s);  // MspHeader
    s.Files.CloseAll();

    const auto key1 = h.i16(0);
    const auto key2 = h.i16(2);
    const int version = msp::VersionOf(h.text(0, 4).value);
    AppendInfo(s, "Windows Version", kMspVersionTexts[version], {key1.span, key2.span});
    AppendInfo(s, "Width", Num(h.i16(msp::kWidthAt)));
    AppendInfo(s, "Height", Num(h.i16(msp::kHeightAt)));
    AppendInfo(s, "Screen Aspect X", Num(h.i16(8)));
    AppendInfo(s, "Screen Aspect Y", Num(h.i16(10)));
    AppendInfo(s, "Printer Aspect X", Num(h.i16(12)));
    AppendInfo(s, "Printer Aspect Y", Num(h.i16(14)));
}

}  // namespace quorvane
