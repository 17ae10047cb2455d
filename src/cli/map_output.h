// SPDX-License-Identifier: Apache-2.0
// quorvane-info's forms of the byte map: a JSON array, or a table after the lines.
#pragma once

#include <ostream>

#include "shell/byte_map.h"

namespace quorvane::cli {

// [{"offset": N, "size": N, "kind": K, "name": S}, ...], `name` only where known.
void WriteMapJson(std::ostream& out, ByteMap& map);
// A heading, then one region a line: offset and size right-aligned, kind, name.
void WriteMapTable(std::ostream& out, ByteMap& map);

}  // namespace quorvane::cli
