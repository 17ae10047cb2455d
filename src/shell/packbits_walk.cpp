// SPDX-License-Identifier: Apache-2.0
#include "shell/packbits_walk.h"

#include <algorithm>
#include <tuple>

namespace quorvane::check {

namespace {

// A run: the bytes it gives and those it reads after its control byte.
struct Run {
    int64_t count;
    int64_t data;
};
Run RunOf(uint8_t controlByte) {
    const auto control = static_cast<int8_t>(controlByte);
    if (control >= 0) return {control + 1, control + 1};
    if (control == -128) return {0, 0};
    return {1 - control, 1};
}

// Where the walk stands: the offset of the next run and the bytes of the
// current row.
struct Rows {
    PackBitsRows& walk;
    int64_t rowBytes;
    int64_t at;
    int64_t filled = 0;

    // Counts the run that begins at `at`.
    void Add(Run run) {
        if (filled + run.count > rowBytes && walk.crossings++ == 0) walk.firstCrossing = at;
        at += 1 + run.data;
        filled += run.count;
        if (filled < rowBytes) return;
        // Mostly one row ends: a division only where a run ends more.
        if (filled < 2 * rowBytes) {
            ++walk.rows;
            filled -= rowBytes;
        } else {
            walk.rows += filled / rowBytes;
            filled %= rowBytes;
        }
    }
};

}  // namespace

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
    Rows state{walk, rowBytes, from};
    // Each run reads its control byte at least: `at` grows every turn.
    while (walk.rows < rows && state.at < limit) {
        // The runs that lie whole in the bytes at hand, in place.
        const std::span<const uint8_t> bytes = f.Ahead();
        const auto before = static_cast<size_t>(std::min<int64_t>(std::ssize(bytes), limit - state.at));
        size_t i = 0;
        for (; walk.rows < rows && i < before;) {  // ends with the rows or at a run the bytes at hand cut
            const Run run = RunOf(bytes[i]);
            if (i + 1 + static_cast<size_t>(run.data) > before) break;
            state.Add(run);
            i += 1 + static_cast<size_t>(run.data);
        }
        f.Take(i);
        if (walk.rows >= rows || state.at >= limit) break;
        // One that goes on past them, or past the limit or the file.
        const Run run = RunOf(f.GetByte());
        if (state.at + 1 + run.data > limit) {
            walk.cut = true;
            walk.end = limit;
            return walk;
        }
        f.Skip(run.data);
        state.Add(run);
    }
    walk.end = state.at;
    if (walk.rows > rows) walk.rows = rows;
    // Ended by its rows, not at `limit`: what it found holds whatever the limit.
    if (walk.rows == rows) f.Note({from, {rows, rowBytes}, walk.end, {walk.rows, walk.crossings, walk.firstCrossing}});
    return walk;
}

}  // namespace quorvane::check
