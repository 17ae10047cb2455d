// SPDX-License-Identifier: Apache-2.0
// Recognising which of the seventeen formats a file holds from its bytes,
// whatever its name says. Each format is recognised by its own evidence; a
// file that no evidence fits, or that two formats fit equally well, is not
// recognised.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/info_command.h"
#include "shell/sample.h"

namespace quorvane {

// High: a magic number and fields that agree with it. Medium: a format
// without magic whose header and size, or whose first data, agree with each
// other. Low: a format without magic whose header fields are all in range.
enum class Confidence { Low, Medium, High };
std::string_view ConfidenceName(Confidence c);

struct Finding {
    Confidence confidence = Confidence::Low;
    std::string evidence;  // what was seen: "byte order II, version 42, ..."
};

// A check returns what it saw, or nothing when the bytes do not fit.
using Check = std::optional<Finding> (*)(Sample&);

struct Format {
    std::string_view name;  // as said to people: "IFF ILBM"
    std::string_view key;   // an extension table key whose reader serves it; empty when none does
    Check magic;            // a magic number and the fields around it; null when there is none
    Check fit;              // header ranges, size and first data agreeing; null when magic suffices
    // The reader that lists it; null for a format that is only named.
    const ExtensionRow* Row() const { return key.empty() ? nullptr : FindReader(key); }
};

// The seventeen formats, one for each reader, and those only named (BigTIFF),
// strongest evidence first.
std::span<const Format> Formats();
// The format a reader serves, found by the reader's name ("TifInfo").
const Format* FormatOfReader(std::string_view readerName);

struct Recognition {
    const Format* format = nullptr;  // null: not recognised
    Finding finding;
    explicit operator bool() const { return format != nullptr; }
};

Recognition Recognise(Sample& sample);

// Opens `path` as the readers do (never blocking on FIFOs or devices) and
// recognises it. Null, with `reason` set, when it cannot be opened.
std::optional<Recognition> RecogniseFile(const std::string& path, std::string& reason);
Recognition RecogniseFile(BinaryFile& file);

}  // namespace quorvane
