// SPDX-License-Identifier: Apache-2.0
// What the HTML page is made of: the events of one inspection and the
// regions that account for every byte of the file.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "shell/byte_map.h"
#include "shell/sink.h"
#include "shell/span.h"

namespace quorvane::cli {

inline constexpr int kRegionKinds = 5;

// How the page shows each kind of region, in the order of RegionKind. The
// colours are the page style's (a test holds them to it); the window's
// Bytes window paints with them too.
struct RegionLook {
    char code;             // one letter a byte in the page's data
    std::string_view gap;  // how an elided run of it reads: "1,024 bytes not read"
    std::string_view light;  // background of its bytes, "#rrggbb", on a light page
    std::string_view dark;   // and on a dark one
};

inline constexpr std::array<RegionLook, kRegionKinds> kRegionLooks = {{
    {'s', "behind listed lines", "#cfe3ff", "#1f3a5f"},
    {'r', "read, not listed", "#d5f0dd", "#1f4430"},
    {'k', "skipped", "#ffe9b8", "#4d3d14"},
    {'c', "scanned for a marker", "#f3d6f2", "#4a2a4a"},
    {'u', "not read", "#f1f2f4", "#22262b"},
}};

// The bytes of the line picked, light and dark.
inline constexpr std::string_view kPickLight = "#ffd23f";
inline constexpr std::string_view kPickDark = "#b38f00";

constexpr const RegionLook& LookOf(RegionKind kind) { return kRegionLooks[static_cast<int>(kind)]; }

// The regions past the first many of a file, counted by kind but not kept:
// a walk may cut a file into millions of them. `from` is where they start.
struct RegionTail {
    int64_t from = std::numeric_limits<int64_t>::max();  // none
    std::array<int64_t, kRegionKinds> bytes{};
};

// One line of the list or one message box, with the bytes it came from.
struct PageEvent {
    enum class Type { Info, Bare, Message };
    Type type = Type::Info;
    std::string label;  // info: the label; message: the title
    std::string text;   // info: the value; bare: the text; message: the text
    Icon icon = Icon::None;
    Spans spans;
};

}  // namespace quorvane::cli
