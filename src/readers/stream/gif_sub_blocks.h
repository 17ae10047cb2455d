// SPDX-License-Identifier: Apache-2.0
// GIF's chains of sub-blocks, walked the same way by the listing and the
// check: a size byte, that many data bytes, and again, to a size byte of 0.
#pragma once

#include <cstdint>

#include "shell/binary_file.h"

namespace quorvane {

struct SubBlockChain {
    int64_t start = 0;   // the first size byte
    int64_t lastAt = 0;  // the last size byte read: the terminator when whole
    int lastSize = 0;    // what it said
    bool whole = false;  // the terminator lies in the file; the position is just after it
};

// Walks the chain from the position, its data bytes passed over by their
// sizes under `name`. When the file ends first (at a size byte, or inside a
// sub-block's data) the chain is not whole, and `lastAt` and `lastSize` say
// which sub-block the end cut. A long chain this open file already walked
// whole is passed over by its end, not read again; a short one is read again,
// which costs less than keeping it.
inline SubBlockChain WalkSubBlocks(BinaryFile& f, RegionName name = {}) {
    constexpr int64_t kWorthNoting = 256 * 1024;
    SubBlockChain chain{f.Offset()};
    if (const WalkNote* note = f.NoteFrom(chain.start)) {
        f.SkipTo(note->end + 1);
        chain.lastAt = note->end - 1;
        chain.whole = true;
        return chain;
    }
    for (;;) {  // each round passes at least the size byte; a size of 0 or the end of the file ends it
        chain.lastAt = f.Offset();
        chain.lastSize = f.GetByte();
        if (f.Eof()) return chain;
        if (chain.lastSize == 0) break;
        f.Skip(chain.lastSize, name);
        if (f.Offset() > f.Length()) return chain;
    }
    chain.whole = true;
    if (f.Offset() - chain.start >= kWorthNoting) f.Note({chain.start, {}, f.Offset()});
    return chain;
}

}  // namespace quorvane
