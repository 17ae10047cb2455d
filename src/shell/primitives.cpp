#include "shell/primitives.h"

#include <cerrno>
#include <cstring>

namespace quorvane {

int32_t GetLong(ReaderState& s) {
    uint32_t bytes[4] = {};
    uint32_t previous = 0;
    for (uint32_t& b : bytes) {
        if (s.File()) {
            b = static_cast<uint32_t>(GetByte(s));
        } else {
            s.Out.ShowMessage(std::strerror(EBADF), Icon::None, kAppTitle);
            b = previous;
        }
        previous = b;
    }
    const uint32_t v = s.IntelOrder ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24
                                    : bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return static_cast<int32_t>(v);
}

int16_t CnvtInt(std::string_view two) {
    if (two.empty()) return 0;
    const auto h = static_cast<uint8_t>(two.front());
    const auto l = static_cast<uint8_t>(two.back());
    return static_cast<int16_t>(static_cast<uint16_t>(h << 8 | l));
}

uint32_t CnvtLong(std::string_view four) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | (i < four.size() ? static_cast<uint8_t>(four[i]) : 0u);
    return v;
}

}  // namespace quorvane
