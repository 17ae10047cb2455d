// SPDX-License-Identifier: Apache-2.0
#include "shell/primitives.h"

#include <cerrno>
#include <cstring>

namespace quorvane {

// Builds a signed 32-bit number from four single-byte reads, checking before each that the file is
// open; one closed from the start shows four boxes and gives 0.
int32_t GetLong(ReaderState& s) {
    uint32_t bytes[4] = {};
    uint32_t previous = 0;
    for (uint32_t& b : bytes) {
        if (s.File()) {
            b = static_cast<uint32_t>(GetByte(s));
        } else {
            s.Out.ShowMessage(std::strerror(EBADF), Icon::None, kAppTitle, {});
            b = previous;
        }
        previous = b;
    }
    // Bytes 01 02 00 00 give 513 in Intel order, 0x01020000 otherwise.
    const uint32_t v = s.IntelOrder ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24
                                    : bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return static_cast<int32_t>(v);
}

}  // namespace quorvane
