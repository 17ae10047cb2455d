// SPDX-License-Identifier: Apache-2.0
// Which bytes of a file the page's hex dump shows: every short region whole,
// the first rows and the last row of a long one, the bytes behind each line;
// what lies between is elided with a note saying what it is. The total is
// capped, so a page stays small whatever the size of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/page_model.h"

namespace quorvane::cli {

inline constexpr int64_t kHexRow = 16;
inline constexpr int64_t kMaxHexBytes = 64 * 1024;

// Bytes shown from `offset`, or (elided) a run left out with its note.
struct HexBlock {
    int64_t offset = 0;
    int64_t size = 0;
    bool elided = false;
    std::string note;  // "1,048,576 bytes not read"

    int64_t End() const { return offset + size; }
};

// `regions` cover the file up to `tail.from`; nothing past it is shown. The
// bytes of `alsoShown` (the check's findings) are shown as a line's are.
std::vector<HexBlock> PlanHexDump(int64_t fileSize, const std::vector<Region>& regions, const RegionTail& tail,
                                  const std::vector<PageEvent>& events, int64_t maxBytes = kMaxHexBytes,
                                  std::span<const Spans> alsoShown = {});

// One region-kind code per byte of [begin, end) (see ByteKindInfo::code).
std::string KindCodes(const std::vector<Region>& regions, int64_t begin, int64_t end);

// One mark per byte of [begin, end): '.' for none, else the strongest kind of
// event whose span holds it: 'w' warning, 'm' other message, 'b' bare line, 'i' info line.
std::string SpanMarks(const std::vector<PageEvent>& events, int64_t begin, int64_t end);

// "1,048,576": digits grouped by threes.
std::string GroupDigits(int64_t n);

}  // namespace quorvane::cli
