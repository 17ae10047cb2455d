// quorvane-info's use of the recogniser: --identify, --by-content, and the
// "content" and "confidence" of --json.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/summary.h"
#include "shell/recognise.h"

namespace quorvane::cli {

// The reader for one file, by its name and by its bytes.
struct ReaderChoice {
    std::optional<Recognition> content;  // null when the file cannot be opened
    const ExtensionRow* byName = nullptr;
    const ExtensionRow* chosen = nullptr;  // the reader that runs
    bool byContent = false;                // the bytes chose, where they could
    std::unique_ptr<BinaryFile> file;      // opened to recognise it; for the reader to take

    const ExtensionRow* ByContent() const { return content && *content ? &content->format->Row() : nullptr; }
    // The bytes chose, against a name that chose another reader.
    bool Mismatch() const { return byContent && byName && ByContent() && byName->reader != ByContent()->reader; }
};

// With `byContent`, the bytes choose when they are recognised, the name
// otherwise; without, the name alone chooses. `recognise` false skips
// reading the bytes (the plain listing by name).
ReaderChoice ChooseReader(const std::string& path, bool byContent, bool recognise);

// "quorvane-info: NAME: the bytes are TIFF, the name says IFF ILBM" on
// `err`, when the two differ.
void SayMismatch(const std::string& path, const ReaderChoice& choice, std::ostream& err);

// The keys that follow "reader" in a --json object, in order: "content" and
// "confidence", and "mismatch" when the name and the bytes differ.
nlohmann::ordered_json ContentKeys(const ReaderChoice& choice);

// --identify for one file: "NAME: FORMAT (EVIDENCE)" or "NAME: not
// recognised", or one JSON object, on `out`; a file that cannot be opened is
// named on `err`.
FileRecord Identify(const std::string& path, bool json, std::ostream& out, std::ostream& err);

// What -r takes from a folder: files a reader serves by their ending; with
// --by-content also those whose bytes are recognised; with --identify all.
enum class Collect { ByName, ByNameOrContent, Everything };
bool Takes(Collect collect, const std::string& path);

}  // namespace quorvane::cli
