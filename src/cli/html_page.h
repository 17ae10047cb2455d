// SPDX-License-Identifier: Apache-2.0
// One self-contained HTML page for one inspected file: the lines as the
// window lists them beside a coloured hex dump of the bytes behind them, and
// the check's findings above them when it ran.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/page_model.h"
#include "shell/check.h"

namespace quorvane::cli {

// Fills `out` with `size` bytes from `offset` (fewer when the file is shorter).
using ByteReader = std::function<void(int64_t offset, int64_t size, std::string& out)>;

// What the check found, on a page asked to show it.
struct PageCheck {
    std::optional<check::Verdict> verdict;  // none: not checked
    std::string notChecked;                 // why, when not checked
    std::vector<check::Finding> findings;   // their messages cut as the lines' texts are
};

struct PageInput {
    std::string path;
    std::string reader;  // empty when no reader serves the name
    int64_t fileSize = 0;
    std::vector<PageEvent> events;  // the first events only, see `eventsLeftOut`
    int64_t eventsLeftOut = 0;
    int warnings = 0;  // of all the events, those left out too
    std::vector<Region> regions;  // ordered, contiguous, covering the file up to tail.from
    RegionTail tail;
    ByteReader read;
    std::optional<PageCheck> check;  // with --check only; without, the page is as it always was
};

void WriteHtmlPage(std::ostream& out, const PageInput& page);

}  // namespace quorvane::cli
