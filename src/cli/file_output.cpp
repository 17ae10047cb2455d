// SPDX-License-Identifier: Apache-2.0
#include "cli/file_output.h"

namespace quorvane::cli {

// Gathers what is written to two streams in one byte string, with pieces marking which stream owns
// which part. Both buffers feed Append, which hands the chunk to `spill_` at the limit; Take
// yields the rest.
FileOutput::FileOutput(std::function<void(Chunk&&)> spill, size_t limit) : spill_(std::move(spill)), limit_(limit) {}

std::streamsize FileOutput::Buffer::xsputn(const char* s, std::streamsize n) {
    owner_.Append(stream_, s, static_cast<size_t>(n));
    return n;
}

FileOutput::Buffer::int_type FileOutput::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    owner_.Append(stream_, &ch, 1);
    return c;
}

void FileOutput::Append(Stream stream, const char* s, size_t n) {
    if (n == 0) return;
    // Consecutive writes to one stream extend its last piece.
    if (chunk_.pieces.empty() || chunk_.pieces.back().stream != stream) chunk_.pieces.push_back({stream, 0});
    chunk_.bytes.append(s, n);
    chunk_.pieces.back().end = chunk_.bytes.size();
    if (chunk_.bytes.size() >= limit_) spill_(Take());
}

Chunk FileOutput::Take() {
    Chunk taken = std::move(chunk_);
    chunk_ = Chunk();
    return taken;
}

}  // namespace quorvane::cli
