// SPDX-License-Identifier: Apache-2.0
#include "cli/identify.h"

#include "cli/path_bytes.h"

namespace quorvane::cli {

namespace {

nlohmann::ordered_json Or(std::string_view text, bool present) {
    return present ? nlohmann::ordered_json(std::string(text)) : nlohmann::ordered_json();
}

void PrintJson(std::ostream& to, const nlohmann::ordered_json& out) {
    to << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// {"path": PATH}, with "path_bytes" when it is not UTF-8.
nlohmann::ordered_json PathKeys(const std::string& path) {
    nlohmann::ordered_json keys = {{"path", path}};
    if (!IsUtf8(path)) keys["path_bytes"] = Base64(path);
    return keys;
}

}  // namespace

void SayMismatch(const std::string& path, const ReaderChoice& choice, std::ostream& err) {
    if (!choice.Mismatch()) return;
    err << "quorvane-info: " << path << ": " << MismatchText(choice) << '\n';
}

nlohmann::ordered_json ContentKeys(const ReaderChoice& choice) {
    const bool known = choice.ByContent() != nullptr;
    nlohmann::ordered_json keys;
    keys["content"] = Or(known ? choice.ByContent()->name : "", known);
    keys["confidence"] = Or(known ? ConfidenceName(choice.content->finding.confidence) : "", known);
    if (choice.Mismatch()) keys["mismatch"] = {{"bytes", choice.ByContent()->name}, {"name", choice.byName->name}};
    return keys;
}

FileRecord Identify(const std::string& path, bool json, std::ostream& to, std::ostream& err) {
    std::string reason;
    const auto found = RecogniseFile(path, reason);
    FileRecord record;
    if (!found) {
        err << "quorvane-info: " << path << ": " << reason << '\n';
        if (json) {
            auto out = PathKeys(path);
            out["error"] = reason;
            PrintJson(to, out);
        }
        record.outcome = Outcome::NotOpened;
        record.status = 1;
        return record;
    }
    const bool known = static_cast<bool>(*found);
    record.contentKnown = true;
    if (known && found->format->Row()) record.content = found->format->Row()->name;
    if (json) {
        auto out = PathKeys(path);
        const ExtensionRow* reader = known ? found->format->Row() : nullptr;
        out["content"] = Or(reader ? reader->name : "", reader != nullptr);
        out["confidence"] = Or(known ? ConfidenceName(found->finding.confidence) : "", known);
        out["format"] = Or(known ? found->format->name : "", known);
        out["evidence"] = Or(found->finding.evidence, known);
        PrintJson(to, out);
    } else if (known) {
        to << path << ": " << found->format->name << " (" << found->finding.evidence << ")\n";
    } else {
        to << path << ": not recognised\n";
    }
    return record;
}

bool Takes(Collect collect, const std::string& path) {
    if (collect == Collect::Everything || FindReader(ExtensionKey(path))) return true;
    if (collect == Collect::ByName) return false;
    std::string reason;
    const auto found = RecogniseFile(path, reason);
    return found && *found && found->format->Row();
}

}  // namespace quorvane::cli
