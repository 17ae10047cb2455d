// SPDX-License-Identifier: Apache-2.0
// PCX's run-length stream walked without decoding it: a byte below 0xC0 is
// one pixel byte; one above is a run of its low six bits' count of the byte
// after it.
#pragma once

#include <cstdint>

#include "shell/binary_file.h"

namespace quorvane::pcx {

// What the stream gave: where it ended, the bytes it made, and the runs that
// pass the end of a line (the format encodes each line apart).
struct Runs {
    int64_t end = 0;
    int64_t made = 0;
    int64_t crossing = 0;
    int64_t firstCrossing = -1;
    bool cut = false;
};

// Walks the stream from `from` until `total` bytes are made in lines of
// `lineBytes`, or the file ends. Streams this file already walked whole are
// passed over by their note.
Runs WalkRuns(BinaryFile& f, int64_t from, int64_t total, int64_t lineBytes);

}  // namespace quorvane::pcx
