// SPDX-License-Identifier: Apache-2.0
// The place of a line as `quorvane-info --offsets` prints it before the line,
// and the window copies it with Ctrl+Shift+C.
#pragma once

#include <string>

#include "shell/span.h"

namespace quorvane {

// The primary span ("0x00000012+4"), padded to one width so the lines still
// read as a table, and a space; blanks when the line has no span.
std::string OffsetsColumn(const Spans& spans);

}  // namespace quorvane
