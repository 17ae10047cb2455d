// SPDX-License-Identifier: Apache-2.0
// PackBits (ByteRun1) data walked without decoding it: how many rows of a
// known width it fills before its bytes run out, for the checks of the
// formats that pack rows this way (MacPaint, IFF ILBM).
#pragma once

#include <cstdint>

#include "shell/binary_file.h"

namespace quorvane::check {

struct PackBitsRows {
    int64_t rows = 0;           // rows filled
    int64_t end = 0;            // offset just past the last run read
    int64_t crossings = 0;      // runs that went on past the end of their row
    int64_t firstCrossing = -1; // offset of the first such run's control byte
    bool cut = false;           // a run's bytes went on past `limit`
};

// Walks runs from offset `from` until `rows` rows of `rowBytes` bytes are
// filled or `limit` (an offset, exclusive) is reached. Each run moves on by
// at least one byte, so the walk ends within `limit - from` steps.
PackBitsRows WalkPackBits(BinaryFile& f, int64_t from, int64_t limit, int64_t rows, int64_t rowBytes);

}  // namespace quorvane::check
