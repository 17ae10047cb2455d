// SPDX-License-Identifier: Apache-2.0
#include "shell/packbits_walk.h"

#include <tuple>

namespace quorvane::check {

PackBitsRows WalkPackBits(BinaryFile& f, int64_t from, int64_t limit, int64_t rows, int64_t rowBytes) {
    PackBitsRows walk;
    walk.end = from;
    if (rows <= 0 || rowBytes <= 0) return walk;
    // Rows this file already walked whole are passed over by their note.
    if (const WalkNote* note = f.NoteFrom(from, {rows, rowBytes}); note && note->end <= limit) {
        f.SkipTo(note->end + 1);
        walk.end = note->end;
        std::tie(walk.rows, walk.crossings, walk.firstCrossing) =
            std::tuple(note->found[0], note->found[1], note->found[2]);
        return walk;
    }
    f.Seek(from + 1);
    int64_t at = from;
    int64_t filled = 0;  // bytes of the current row
    // Each run reads its control byte at least: `at` grows every turn.
    while (walk.rows < rows && at < limit) {
        const auto control = static_cast<int8_t>(f.GetByte());
        int64_t count = 0;  // bytes the run gives
        int64_t data = 0;   // bytes the run reads after its control byte
        if (control >= 0) {
            count = control + 1;
            data = count;
            f.Skip(data);
        } else if (control != -128) {
            count = 1 - control;
            data = 1;
            f.GetByte();
        }
        if (at + 1 + data > limit) {
            walk.cut = true;
            walk.end = limit;
            return walk;
        }
        if (filled + count > rowBytes) {
            if (walk.crossings++ == 0) walk.firstCrossing = at;
        }
        at += 1 + data;
        filled += count;
        if (filled >= rowBytes) {  // a division only where a row ends
            walk.rows += filled / rowBytes;
            filled %= rowBytes;
        }
        walk.end = at;
    }
    if (walk.rows > rows) walk.rows = rows;
    // Ended by its rows, not at `limit`: what it found holds whatever the limit.
    if (walk.rows == rows) f.Note({from, {rows, rowBytes}, walk.end, {walk.rows, walk.crossings, walk.firstCrossing}});
    return walk;
}

}  // namespace quorvane::check
