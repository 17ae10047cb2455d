// SPDX-License-Identifier: Apache-2.0
// The one road from a reader to the outside world: lines for the list and
// modal message boxes. The window and quorvane-info each implement it.
#pragma once

#include <string>
#include <string_view>

#include "shell/span.h"

namespace quorvane {

enum class Icon { None, Information, Warning };

// One entry of the list: an info line ("label<TAB>: value") or a bare text,
// with the bytes of the file it came from (none when no byte produced it).
// It refers to the reader's texts and spans and lives only for the call that
// hands it over: a sink that keeps a line copies what it keeps, so a walk of
// millions of lines builds and copies nothing it does not show.
struct Line {
    std::string_view label;
    std::string_view value;
    bool bare;
    const Spans& spans;

    static Line Info(std::string_view label, std::string_view value, const Spans& spans = kNoSpans) {
        return {label, value, false, spans};
    }
    static Line Bare(std::string_view text, const Spans& spans = kNoSpans) { return {{}, text, true, spans}; }

    // The full text as stored in the list, TAB included.
    std::string Text() const {
        std::string text;
        AppendText(text);
        return text;
    }
    void AppendText(std::string& out) const {
        if (!bare) out.append(label).append("\t: ");
        out.append(value);
    }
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
    // Modal: returns once the user has pressed OK. `spans` are the bytes the
    // box is about, as for a line.
    virtual void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) = 0;
};

}  // namespace quorvane
