// SPDX-License-Identifier: Apache-2.0
// Reads of little- and big-endian numbers from bytes held in memory. A read
// that does not fit yields 0, as past the end of a file; checks that need the
// bytes ask Has() first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvane {

class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t size() const { return bytes_.size(); }
    bool Has(size_t off, size_t n) const { return off <= bytes_.size() && n <= bytes_.size() - off; }
    std::span<const uint8_t> Bytes() const { return bytes_; }
    ByteView From(size_t off) const { return ByteView(off < size() ? bytes_.subspan(off) : bytes_.last(0)); }

    uint8_t U8(size_t off) const { return off < bytes_.size() ? bytes_[off] : 0; }
    uint16_t Le16(size_t off) const { return static_cast<uint16_t>(U8(off) | U8(off + 1) << 8); }
    uint16_t Be16(size_t off) const { return static_cast<uint16_t>(U8(off) << 8 | U8(off + 1)); }
    uint32_t Le32(size_t off) const { return Le16(off) | static_cast<uint32_t>(Le16(off + 2)) << 16; }
    uint32_t Be32(size_t off) const { return static_cast<uint32_t>(Be16(off)) << 16 | Be16(off + 2); }
    int16_t SignedLe16(size_t off) const { return static_cast<int16_t>(Le16(off)); }

    // True when the bytes at `off` are exactly `text`.
    bool Holds(size_t off, std::string_view text) const {
        if (!Has(off, text.size())) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (bytes_[off + i] != static_cast<uint8_t>(text[i])) return false;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace quorvane
