// SPDX-License-Identifier: Apache-2.0
// Which reader runs on a file: the one its name points to, or, asked to go
// by the content, the one its bytes are recognised as (the name's when they
// are not). quorvane-info and the window both choose this way.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/recognise.h"

namespace quorvane {

// The reader for one file, by its name and by its bytes.
struct ReaderChoice {
    std::optional<Recognition> content;  // null when the file cannot be opened
    const ExtensionRow* byName = nullptr;
    const ExtensionRow* chosen = nullptr;  // the reader that runs
    bool byContent = false;                // the bytes chose, where they could
    std::unique_ptr<BinaryFile> file;      // opened to recognise it; for the reader to take

    // The reader the bytes point to; null when they are not recognised or name
    // a format no reader lists.
    const ExtensionRow* ByContent() const { return content && *content ? content->format->Row() : nullptr; }
    // The bytes chose, against a name that chose another reader.
    bool Mismatch() const { return byContent && byName && ByContent() && byName->reader != ByContent()->reader; }
};

// With `byContent`, the bytes choose when they are recognised, the name
// otherwise; without, the name alone chooses. `recognise` false skips
// reading the bytes (the plain listing by name).
ReaderChoice ChooseReader(const std::string& path, bool byContent, bool recognise);

// "the bytes are GIF, the name says Windows bitmap" when the bytes chose
// against the name; "" otherwise.
std::string MismatchText(const ReaderChoice& choice);

}  // namespace quorvane
