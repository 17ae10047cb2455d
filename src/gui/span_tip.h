// The tooltip of a line of Lst_Info: where its value sits in the file and
// the bytes there, so a person can check the listing against the file.
#pragma once

#include <QString>

#include "shell/binary_file.h"
#include "shell/span.h"

namespace quorvane::gui {

inline constexpr int64_t kTipBytes = 16;  // more are shown as "..."

// One row a span: "0x00000012+4: 07 00 00 00". Bytes are read from `file`
// (its read position moves); the part of a span beyond the end of the file,
// where the value was read as zeros, is said to lie past the end.
QString SpanTip(const Spans& spans, BinaryFile& file);

}  // namespace quorvane::gui
