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

// The last line's kind. Reads the ninth word only for a nine-word header of
// two planes or more.
std::string_view ImageKind(ReaderState& s, int32_t headerLength, int32_t planes) {
    std::string_view kind = "True Color";
    if (headerLength == 9 && planes >= 2) {
        const int32_t model = GetWord(s);
        if (model < std::ssize(kGemColorModels)) kind = kGemColorModels[model];
    }
    if (headerLength == 8) kind = "16 color Gray-Scale";
    return kind;
}

}  // namespace

void ImgInfo(ReaderState& s) {
    s.IntelOrder = false;
    if (!OpenFilePath(s)) return;

    AppendInfo(s, "Version", Hex(GetWord(s)));
    const int32_t headerLength = GetWord(s);
    AppendInfo(s, "Header Length", Num(headerLength));
    const int32_t planes = GetWord(s);
    AppendInfo(s, "Number of Planes", Num(planes));
    AppendInfo(s, "Pattern Length", Num(GetWord(s)));
    AppendInfo(s, "Pixel Width", Num(GetWord(s)));
    AppendInfo(s, "Pixel Height", Num(GetWord(s)));
    AppendInfo(s, "Image Width", Num(GetWord(s)));
    AppendInfo(s, "Image Height", Num(GetWord(s)));
    AppendInfo(s, "Image", std::string(ImageKind(s, headerLength, planes)));
    s.Files.CloseAll();
}

}  // namespace quorvane
