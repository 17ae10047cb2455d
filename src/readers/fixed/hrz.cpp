// SPDX-License-Identifier: Apache-2.0
// HRZ (slow-scan television): no header, a raw 256 x 240 picture at three
// bytes a pixel, so its size is its only mark. The file is never opened.
#include <cstdint>
#include <string>

#include "readers/fixed/hrz_layout.h"
#include "readers/readers.h"
#include "shell/file_system.h"

namespace quorvane {

void HrzInfo(ReaderState& s) {
    std::string reason;
    const auto size = NamedFileSize(s.FilePath, reason);
    if (!size) {
        // What the other readers show when their file cannot be opened.
        Warn(s, "Cannot open " + FileName(s.FilePath) + ": " + reason);
        return;
    }
    // The size is the file's only mark: a wrong one is the whole file's fault.
    if (*size != hrz::kFileSize) Warn(s, "Not a HRZ file", Span{0, *size});
    AppendInfo(s, "Image Width", "256");
    AppendInfo(s, "Image Height", "240");
    AppendInfo(s, "Bits per Pixel", "24");
}

}  // namespace quorvane
