// SPDX-License-Identifier: Apache-2.0
#include "cli/identify.h"

#include "cli/cli_sink.h"
#include "cli/json_out.h"
#include "cli/path_bytes.h"

namespace quorvane::cli {

namespace {

// `,"key":"text"`, or `,"key":null` when it is not `present`.
void AppendOr(JsonBuffer& out, std::string_view key, std::string_view text, bool present) {
    // The comma comes first, so the object must already hold a key where the result goes. The key
    // is written without escaping.
    AppendJson(out, R"(,"{}":)", key);
    if (present)
        AppendJsonString(out, text);
    else
        AppendRaw(out, "null");
}

}  // namespace

void SayMismatch(const std::string& path, const ReaderChoice& choice, std::ostream& err) {
    if (!choice.Mismatch()) return;
    err << "quorvane-info: " << path << ": " << MismatchText(choice) << '\n';
}

std::string ContentKeys(const ReaderChoice& choice) {
    // The reader the bytes point to, or null; then both keys are written as null instead of being
    // dropped.
    const ExtensionRow* content = choice.ByContent();
    JsonBuffer keys;
    AppendOr(keys, "content", content ? content->name : "", content != nullptr);
    AppendOr(keys, "confidence", content ? ConfidenceName(choice.content->finding.confidence) : "", content != nullptr);
    // The lines below use both readers without a test, so they rely on Mismatch() holding only
    // when both exist.
    if (choice.Mismatch()) {
        AppendRaw(keys, R"(,"mismatch":{"bytes":)");
        AppendJsonString(keys, content->name);
        AppendRaw(keys, R"(,"name":)");
        AppendJsonString(keys, choice.byName->name);
        keys.push_back('}');
    }
    return fmt::to_string(keys);
}

FileRecord Identify(const std::string& path, bool json, std::ostream& to, std::ostream& err) {
    std::string reason;
    const auto found = RecogniseFile(path, reason);
    FileRecord record;
    // An empty result means that the file could not be opened, while a result that tests false
    // means that it was read but not recognised. The first goes to `err` even with `json`, which
    // adds an object with the error on `to`.
    if (!found) {
        err << "quorvane-info: " << path << ": " << reason << '\n';
        if (json) {
            JsonBuffer out;
            out.push_back('{');
            AppendPathKeys(out, path);
            AppendOr(out, "error", reason, true);
            AppendRaw(out, "}\n");
            WriteOut(to, out);
        }
        record.outcome = Outcome::NotOpened;
        record.status = 1;
        return record;
    }
    const bool known = static_cast<bool>(*found);
    // Set for an unrecognised file too: its bytes were looked at, and record.content just stays
    // unset.
    record.contentKnown = true;
    if (known && found->format->Row()) record.content = found->format->Row()->name;
    if (json) {
        JsonBuffer out;
        out.push_back('{');
        AppendPathKeys(out, path);
        // A format may be recognised without a reader for it. "content" is then null, while
        // "format", "confidence" and "evidence" are filled.
        const ExtensionRow* reader = known ? found->format->Row() : nullptr;
        AppendOr(out, "content", reader ? reader->name : "", reader != nullptr);
        AppendOr(out, "confidence", known ? ConfidenceName(found->finding.confidence) : "", known);
        AppendOr(out, "format", known ? found->format->name : "", known);
        AppendOr(out, "evidence", found->finding.evidence, known);
        AppendRaw(out, "}\n");
        WriteOut(to, out);
    } else if (known) {
        to << path << ": " << found->format->name << " (" << found->finding.evidence << ")\n";
    } else {
        to << path << ": not recognised\n";
    }
    return record;
}

bool Takes(Collect collect, const std::string& path) {
    // The tests by mode and name come first, so that a file is opened only for ByNameOrContent,
    // and only when its ending finds no reader.
    if (collect == Collect::Everything || FindReader(ExtensionKey(path))) return true;
    if (collect == Collect::ByName) return false;
    std::string reason;
    const auto found = RecogniseFile(path, reason);
    // A recognised format without a reader is not taken. Neither is a file that cannot be opened,
    // and its reason is dropped here.
    return found && *found && found->format->Row();
}

}  // namespace quorvane::cli
