// SPDX-License-Identifier: Apache-2.0
#include "cli/ordered_writer.h"

#include <string_view>

#include <unistd.h>

#include "cli/write_all.h"

namespace quorvane::cli {

namespace {
// Standard output is written in blocks of whole files about this large.
constexpr size_t kOutBlock = 64 * 1024;
}  // namespace

OrderedWriter::OrderedWriter(Progress& progress) : progress_(progress), outIsTerminal_(isatty(1)) {}

void OrderedWriter::Write(const Chunk& chunk) {
    size_t start = 0;
    bool firstOut = true;
    for (const auto& piece : chunk.pieces) {
        const std::string_view bytes(chunk.bytes.data() + start, piece.end - start);
        start = piece.end;
        if (piece.stream == Stream::Err) {
            WriteErr(bytes);
            continue;
        }
        if (firstOut && chunk.heading) {
            if (anyHeading_) out_ += '\n';
            anyHeading_ = true;
        }
        firstOut = false;
        out_ += bytes;
        // A file with a huge listing streams.
        if (out_.size() >= 4 * kOutBlock) Flush();
    }
}

void OrderedWriter::EndFile() {
    if (out_.size() >= kOutBlock || outIsTerminal_) Flush();
}

void OrderedWriter::Flush() {
    if (out_.empty()) return;
    if (outIsTerminal_) progress_.Erase();
    WriteAll(1, out_);
    out_.clear();
}

void OrderedWriter::WriteErr(std::string_view bytes) {
    Flush();  // what came before it on standard output goes first
    progress_.Erase();
    WriteAll(2, bytes);
}

void OrderedWriter::Tick() { progress_.Tick(); }

}  // namespace quorvane::cli
