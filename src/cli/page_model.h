// What the HTML page is made of: the events of one inspection and the
// regions that account for every byte of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sink.h"
#include "shell/span.h"

namespace quorvane::cli {

enum class ByteKind { Shown, Read, Skipped, Scanned, Unread };
inline constexpr int kByteKinds = 5;

struct ByteKindInfo {
    std::string_view name;   // as the map names it
    char code;               // one letter a byte in the page's data
    std::string_view gap;    // how an elided run of it reads: "1,024 bytes not read"
};

inline constexpr std::array<ByteKindInfo, kByteKinds> kByteKindInfo = {{
    {"shown", 's', "behind listed lines"},
    {"read", 'r', "read, not listed"},
    {"skipped", 'k', "skipped"},
    {"scanned", 'c', "scanned for a marker"},
    {"unread", 'u', "not read"},
}};

constexpr const ByteKindInfo& InfoOf(ByteKind kind) { return kByteKindInfo[static_cast<int>(kind)]; }

struct PageRegion {
    Span span;
    ByteKind kind = ByteKind::Unread;
    std::string name;  // the structure a skipped run belongs to, or empty
};

// One line of the list or one message box, with the bytes it came from.
struct PageEvent {
    enum class Type { Info, Bare, Message };
    Type type = Type::Info;
    std::string label;  // info: the label; message: the title
    std::string text;   // info: the value; bare: the text; message: the text
    Icon icon = Icon::None;
    std::vector<Span> spans;
};

}  // namespace quorvane::cli
