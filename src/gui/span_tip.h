// SPDX-License-Identifier: Apache-2.0
// The tooltip of a line of Lst_Info: where its value sits in the file and
// the bytes there, so a person can check the listing against the file.
#pragma once

#include <QString>

#include "shell/binary_file.h"
#include "shell/span.h"

namespace quorvane::gui {

inline constexpr int64_t kTipBytes = 16;  // more are shown as "..."

// One row a span, the value's first, then the others the line was worked
// out from: "value at 0x00000012+4: 07 00 00 00  ····", the bytes in hex and
// as text (a dot for a byte that is not printable ASCII). Bytes are read
// from `file` (its read position moves); the part of a span beyond the end
// of the file, where the value was read as zeros, is said to lie past the
// end. Without a file (gone since), the rows give the places alone.
QString SpanTip(const Spans& spans, BinaryFile* file);

}  // namespace quorvane::gui
