// SPDX-License-Identifier: Apache-2.0
#include "shell/offsets_column.h"

#include <cinttypes>
#include <cstdio>

namespace quorvane {

namespace {
// Wide enough for an offset below 4 GiB and a size of up to five digits.
constexpr size_t kOffsetsWidth = 18;
}  // namespace

std::string OffsetsColumn(const Spans& spans) {
    std::string column;
    if (!spans.empty()) {
        char text[48];
        std::snprintf(text, sizeof text, "0x%08" PRIx64 "+%" PRId64, static_cast<uint64_t>(spans.Primary().offset),
                      spans.Primary().size);
        column = text;
    }
    if (column.size() < kOffsetsWidth) column.resize(kOffsetsWidth, ' ');
    return column + ' ';
}

}  // namespace quorvane
