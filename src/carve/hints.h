// SPDX-License-Identifier: Apache-2.0
// Where a carver looks for each format in a blob: the magic numbers that
// mark a file's start at any offset, or, for formats without one, the header
// test tried at every sector. What each format is and where it ends stays with
// its evidence and its check.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "shell/byte_view.h"
#include "shell/recognise.h"

namespace quorvane::carve {

struct Hint {
    std::string_view format;  // a Format's name: "JPEG"
    // Bytes that begin the file `magicAt` bytes in, at any offset; empty for
    // a format looked for at sector boundaries only.
    std::array<std::string_view, 2> magic{};
    int magicAt = 0;
    // At a sector boundary: the header test; with a magic number: null.
    bool (*header)(const ByteView&) = nullptr;
    // The evidence that must hold for the bytes from the candidate on
    // (a magic number's own check); null where the header test is all.
    Check evidence = nullptr;
    // What the file's start holds beyond its magic or header test, which
    // random bytes rarely do: for short magic numbers met by chance, and
    // for headers whose walk over chance bytes runs long.
    bool (*start)(Sample&) = nullptr;
    // Other files may legitimately lie inside it (a JPEG thumbnail in an
    // Exif segment, a JPEG in a TIFF strip).
    bool holdsFiles = false;
    // For a format only named (BigTIFF): the format whose reader's check
    // walks it, and whose ending it takes when extracted.
    std::string_view walkedAs = {};
    // A stream that cannot stand alone, found inside a container: it never
    // marks where a file before it was cut.
    bool (*part)(const ByteView&) = nullptr;
    // Its check's walk tests over the whole file what its evidence tests only
    // over the bytes it looks at (run-length packets that fill the picture
    // exactly): a file too long for the evidence counts when that walk over
    // its own bytes finds no error.
    bool walkConfirms = false;
};

std::span<const Hint> Hints();
// Whether the hint's start alone (its magic number and the evidence it
// gives, or its header test) says enough to claim a file cut short when
// the next file found begins before its walk could end. Not so for formats
// whose header chance bytes often pass, nor where a cut copy is found
// anyway (BMP, PCX and JPEG walk on into the next file).
bool StartTells(const Hint& hint);
// The longest stretch a magic number and its place take: the overlap blocks
// need so that no magic is split between two.
int MagicReach();

}  // namespace quorvane::carve
