// SPDX-License-Identifier: Apache-2.0
// Where something sits in a file: its first byte, counted from 0, and its
// number of bytes. A span may lie wholly or partly past the end of the file
// when the value was read there (such bytes read as 0).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace quorvane {

struct Span {
    int64_t offset = 0;
    int64_t size = 0;

    int64_t End() const { return offset + size; }
    friend bool operator==(const Span&, const Span&) = default;
};

// The spans of one event, the primary one first. Held inline: a walk that
// lists millions of lines allocates nothing for them. An event rarely needs
// more than two; beyond the capacity the last span grows to cover the rest.
class Spans {
public:
    static constexpr size_t kCapacity = 4;

    Spans() = default;
    Spans(Span span) { Add(span); }
    Spans(std::initializer_list<Span> spans) {
        for (const Span& s : spans) Add(s);
    }

    void Add(Span span) {
        if (count_ < kCapacity) {
            spans_[count_++] = span;
            return;
        }
        Span& last = spans_[kCapacity - 1];
        const int64_t end = std::max(last.End(), span.End());
        last.offset = std::min(last.offset, span.offset);
        last.size = end - last.offset;
    }
    void Add(const Spans& more) {
        for (const Span& s : more) Add(s);
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    const Span* begin() const { return spans_.data(); }
    const Span* end() const { return spans_.data() + count_; }
    const Span& operator[](size_t i) const { return spans_[i]; }
    // The span the event stands for; only valid when not empty.
    const Span& Primary() const { return spans_[0]; }

    friend bool operator==(const Spans& a, const Spans& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

private:
    std::array<Span, kCapacity> spans_{};
    uint8_t count_ = 0;
};

// The spans of an event that no byte of the file produced.
inline const Spans kNoSpans;

// A value as read from a file, with the bytes it was read from. It converts to
// the plain value, so it reads and compares like one.
template <class T>
struct Field {
    T value{};
    Span span;

    operator const T&() const { return value; }
};

}  // namespace quorvane
