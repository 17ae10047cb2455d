// SPDX-License-Identifier: Apache-2.0
// The tooltip of a line of Lst_Info: where its value sits in the file and
// the bytes there, so a person can check the listing against the file.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "shell/binary_file.h"
#include "shell/span.h"

namespace quorvane::gui {

inline constexpr int64_t kTipBytes = 16;  // more are shown as "..."

// What the file held in one span when it was inspected, so the tooltip
// agrees with the line even after the file has changed.
struct SpanBytes {
    int64_t inFile = -1;  // how many of the span's bytes lay in the file; -1: it could not be read
    std::array<uint8_t, kTipBytes> first{};
};

// The bytes of a span as `file` holds them now (its read position moves),
// or unread ones without a file.
SpanBytes ReadSpanBytes(const Span& span, BinaryFile* file);

// Where the 12-byte TIFF directory entry listed by a Tag line and the Type
// line after it starts, or -1 when the two lines are no such pair.
int64_t DirectoryEntryAt(const QString& tagLine, const Spans& tagSpans, const QString& typeLine,
                         const Spans& typeSpans);

// One row a span, the value's first, then the others the line was worked
// out from: "value at 0x00000012+4: 07 00 00 00  ····", the bytes in hex and
// as text (a dot for a byte that is not printable ASCII), then "from the
// bytes at ...". Within a TIFF directory entry starting at `entry` (-1:
// none) each row names its field: "from the type field at ...". The part of
// a span beyond the end of the file, where the value was read as zeros, is
// said to lie past the end.
QString SpanTip(const Spans& spans, const SpanBytes* kept, int64_t entry = -1);

}  // namespace quorvane::gui
