// Where something sits in a file: its first byte, counted from 0, and its
// number of bytes. A span may lie wholly or partly past the end of the file
// when the value was read there (such bytes read as 0).
#pragma once

#include <cstdint>

namespace quorvane {

struct Span {
    int64_t offset = 0;
    int64_t size = 0;

    int64_t End() const { return offset + size; }
    friend bool operator==(const Span&, const Span&) = default;
};

}  // namespace quorvane
