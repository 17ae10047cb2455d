// SPDX-License-Identifier: Apache-2.0
// CUT (Dr. Halo): a 6-byte header; the colours live in a sibling .pal file,
// which is looked for but never opened.
#include <string>

#include "readers/fixed/cut_layout.h"
#include "readers/readers.h"
#include "shell/file_system.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {
// The path less its last three characters plus "pal", without looking for a dot.
std::string CutPaletteName(const std::string& path) {
    return path.substr(0, path.size() < 3 ? 0 : path.size() - 3) + "pal";
}
}  // namespace

void CutInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<cut::kHeaderSize>(s);  // CutHeader
    s.Files.CloseAll();

    AppendInfo(s, "Width", Num(h.i16(cut::kWidthAt)));
    AppendInfo(s, "Height", Num(h.i16(cut::kHeightAt)));
    const std::string palette = CutPaletteName(s.FilePath);
    AppendInfo(s, "Palette file", OrdinaryFileExistsAnyCase(palette) ? palette : "No Palette");
}

}  // namespace quorvane
