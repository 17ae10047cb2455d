// SPDX-License-Identifier: Apache-2.0
// GEM IMG: a run of big-endian 16-bit words, read one by one with GetWord.
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "readers/readers.h"
#include "shell/format.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

// The colour model word of a nine-word header; other values leave "True Color".
constexpr std::array<std::string_view, 2> kGemColorModels = {"Color Image Data", "Gray-scale Image Data"};

// The last line's kind, standing where the colour model word or else the
// header length sits. Reads the ninth word only for a nine-word header of
// two planes or more.
SpannedText ImageKind(ReaderState& s, const Field<int32_t>& headerLength, int32_t planes) {
    SpannedText kind{"True Color", headerLength.span};
    if (headerLength == 9 && planes >= 2) {
        const auto model = GetWordField(s);
        kind.spans = model.span;
        if (model < std::ssize(kGemColorModels)) kind.text = kGemColorModels[model];
    }
    if (headerLength == 8) kind.text = "16 color Gray-Scale";
    return kind;
}

}  // namespace

void ImgInfo(ReaderState& s) {
    s.IntelOrder = false;
    if (!OpenFilePath(s)) return;

    AppendInfo(s, "Version", Hex(GetWordField(s)));
    const auto headerLength = GetWordField(s);
    AppendInfo(s, "Header Length", Num(headerLength));
    const auto planes = GetWordField(s);
    AppendInfo(s, "Number of Planes", Num(planes));
    AppendInfo(s, "Pattern Length", Num(GetWordField(s)));
    AppendInfo(s, "Pixel Width", Num(GetWordField(s)));
    AppendInfo(s, "Pixel Height", Num(GetWordField(s)));
    AppendInfo(s, "Image Width", Num(GetWordField(s)));
    AppendInfo(s, "Image Height", Num(GetWordField(s)));
    AppendInfo(s, "Image", ImageKind(s, headerLength, planes));
    s.Files.CloseAll();
}

}  // namespace quorvane
