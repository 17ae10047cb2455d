// SPDX-License-Identifier: Apache-2.0
// quorvane-info --carve: the files of the seventeen formats inside blobs,
// one line (or JSON object) each, in offset order as the scan finds them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/progress.h"

namespace quorvane::cli {

struct CarveOptions {
    bool json = false;
    bool check = false;     // the findings of each file found
    bool summary = false;   // counts by format and verdict after the blobs
    int64_t sector = 512;
    std::string extract;    // the folder to write the files found to; empty: none
    int jobs = 1;
    ProgressMode progress = ProgressMode::Auto;
    std::vector<std::string> files;
};

// Carves every blob in turn. Exit status: 0 when a file was found, 1 when none
// was, a blob could not be read, or a file could not be extracted.
int Carve(const CarveOptions& opt, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli
