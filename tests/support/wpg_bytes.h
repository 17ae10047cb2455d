// SPDX-License-Identifier: Apache-2.0
// Tiny WPG files for tests: the 16-byte header and records of both versions.
#pragma once

#include <cstdint>
#include <string>

#include "support/inspect.h"

namespace quorvane::test {

// A header with keyword-like defaults; change what a case needs.
struct WpgHeader {
    std::string mark = "\xFFWPC";
    int64_t firstRecord = 16;
    int product = 1, fileType = 0x16, major = 1, minor = 0, encryption = 0, reserved = 0;

    std::string Bytes() const {
        return mark + Le32(firstRecord) + test::Bytes({product, fileType, major, minor}) + Le16(encryption) +
               Le16(reserved);
    }
};

// A number in the records' length form, the shortest that holds it.
inline std::string WpgLength(size_t n) {
    if (n < 255) return test::Bytes({static_cast<int>(n)});
    if (n < 32768) return test::Bytes({255}) + Le16(static_cast<int>(n));
    return test::Bytes({255}) + Le16(static_cast<int>(n >> 16 | 0x8000)) + Le16(static_cast<int>(n & 0xFFFF));
}

// A version 1 record: its type, the length, the data.
inline std::string WpgRecord(int type, const std::string& data) {
    return test::Bytes({type}) + WpgLength(data.size()) + data;
}

// A version 2 record: class, type, an extension of 0, the length, the data.
inline std::string WpgSecondRecord(int recordClass, int type, const std::string& data) {
    return test::Bytes({recordClass, type}) + WpgLength(0) + WpgLength(data.size()) + data;
}

}  // namespace quorvane::test
