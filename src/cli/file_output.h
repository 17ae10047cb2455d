// SPDX-License-Identifier: Apache-2.0
// One file's output, its standard output and standard error parts in the
// order they were written, kept in pieces so that files inspected side by side
// still come out one after another, as one at a time would write them.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace quorvane::cli {

enum class Stream { Out, Err };

// Bytes for the two streams, in order: each piece runs up to its `end`.
struct Chunk {
    struct Piece {
        Stream stream;
        size_t end;
    };
    std::string bytes;
    std::vector<Piece> pieces;
    // Its first standard output piece begins with a heading "==> NAME <==",
    // which takes a blank line before it unless it is the run's first.
    bool heading = false;
    bool empty() const { return bytes.empty(); }
};

class FileOutput {
public:
    // `spill` takes the chunk written so far whenever it grows past `limit`
    // bytes, so a file with a huge listing streams instead of piling up.
    FileOutput(std::function<void(Chunk&&)> spill, size_t limit);
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    std::ostream& Out() { return out_; }
    std::ostream& Err() { return err_; }
    // Called just before the heading is written.
    void BeginHeading() { chunk_.heading = true; }
    // What is left to hand over, once the file is done.
    Chunk Take();

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(FileOutput& owner, Stream stream) : owner_(owner), stream_(stream) {}

    protected:
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int_type overflow(int_type c) override;

    private:
        FileOutput& owner_;
        Stream stream_;
    };
    void Append(Stream stream, const char* s, size_t n);

    std::function<void(Chunk&&)> spill_;
    size_t limit_;
    Chunk chunk_;
    Buffer outBuffer_{*this, Stream::Out};
    Buffer errBuffer_{*this, Stream::Err};
    std::ostream out_{&outBuffer_};
    std::ostream err_{&errBuffer_};
};

}  // namespace quorvane::cli
