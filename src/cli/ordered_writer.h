// SPDX-License-Identifier: Apache-2.0
// Writes the files' output to standard output and standard error, file after
// file: standard output gathered into whole files and written a block at a
// time, standard error at once, each piece at its place between the other's.
#pragma once

#include <string>

#include "cli/file_output.h"
#include "cli/progress.h"

namespace quorvane::cli {

class OrderedWriter {
public:
    explicit OrderedWriter(Progress& progress);
    ~OrderedWriter() { Flush(); }

    void Write(const Chunk& chunk);
    // A file has ended: its standard output is written out once enough is
    // gathered, so what a run leaves behind ends with whole files.
    void EndFile();
    void Flush();
    // Draws or redraws the progress line, when due.
    void Tick();

private:
    void WriteErr(std::string_view bytes);

    Progress& progress_;
    const bool outIsTerminal_;
    std::string out_;
    bool anyHeading_ = false;
};

}  // namespace quorvane::cli
