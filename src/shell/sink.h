// The one road from a reader to the outside world: lines for the list and
// modal message boxes. The window and quorvane-info each implement it.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

enum class Icon { None, Information, Warning };

// One entry of the list: an info line ("label<TAB>: value") or a bare text.
struct Line {
    std::string label;
    std::string value;
    bool bare = false;

    static Line Info(std::string label, std::string value) { return {std::move(label), std::move(value), false}; }
    static Line Bare(std::string text) { return {{}, std::move(text), true}; }

    // The full text as stored in the list, TAB included.
    std::string Text() const { return bare ? value : label + "\t: " + value; }
};

// What the user sees of a text: everything before its first code 0.
inline std::string_view ShownText(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The icon's name as quorvane-info prints it.
constexpr std::string_view IconName(Icon icon) {
    switch (icon) {
        case Icon::Warning: return "warning";
        case Icon::Information: return "information";
        case Icon::None: break;
    }
    return "none";
}

class Sink {
public:
    virtual ~Sink() = default;
    virtual void AppendLine(const Line& line) = 0;
    // Modal: returns once the user has pressed OK.
    virtual void ShowMessage(std::string_view text, Icon icon, std::string_view title) = 0;
};

}  // namespace quorvane
