// SPDX-License-Identifier: Apache-2.0
// ART (PFS: 1st Publisher clip art): width and height in the second and
// fourth little-endian words; always one bit per pixel.
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/primitives.h"

namespace quorvane {

void ArtInfo(ReaderState& s) {
    s.IntelOrder = true;
    if (!OpenFilePath(s)) return;
    GetWord(s);
    AppendInfo(s, "Image Width", Num(GetWordField(s)));
    GetWord(s);
    AppendInfo(s, "Image Height", Num(GetWordField(s)));
    AppendInfo(s, "Bits per Pixel", "1 ");
    s.Files.CloseAll();
}

}  // namespace quorvane
