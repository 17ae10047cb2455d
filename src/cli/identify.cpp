#include "cli/identify.h"

#include <iostream>

namespace quorvane::cli {

namespace {

nlohmann::ordered_json Or(std::string_view text, bool present) {
    return present ? nlohmann::ordered_json(std::string(text)) : nlohmann::ordered_json();
}

void PrintJson(const nlohmann::ordered_json& out) {
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

void SayMismatch(const std::string& path, const ReaderChoice& choice) {
    if (!choice.Mismatch()) return;
    std::cout.flush();  // keep the remark before the lines of its file
    std::cerr << "quorvane-info: " << path << ": the bytes are " << choice.content->format->name
              << ", the name says " << FormatOfReader(choice.byName->name)->name << std::endl;
}

nlohmann::ordered_json ContentKeys(const ReaderChoice& choice) {
    const bool known = choice.ByContent() != nullptr;
    nlohmann::ordered_json keys;
    keys["content"] = Or(known ? choice.ByContent()->name : "", known);
    keys["confidence"] = Or(known ? ConfidenceName(choice.content->finding.confidence) : "", known);
    if (choice.Mismatch()) keys["mismatch"] = {{"bytes", choice.ByContent()->name}, {"name", choice.byName->name}};
    return keys;
}

int Identify(const std::string& path, bool json) {
    std::string reason;
    const auto found = RecogniseFile(path, reason);
    if (!found) {
        std::cout.flush();
        std::cerr << "quorvane-info: " << path << ": " << reason << std::endl;
        if (json) PrintJson({{"path", path}, {"error", reason}});
        return 1;
    }
    const bool known = static_cast<bool>(*found);
    if (json) {
        nlohmann::ordered_json out = {{"path", path}};
        const ExtensionRow* reader = known ? found->format->Row() : nullptr;
        out["content"] = Or(reader ? reader->name : "", reader != nullptr);
        out["confidence"] = Or(known ? ConfidenceName(found->finding.confidence) : "", known);
        out["format"] = Or(known ? found->format->name : "", known);
        out["evidence"] = Or(found->finding.evidence, known);
        PrintJson(out);
    } else if (known) {
        std::cout << path << ": " << found->format->name << " (" << found->finding.evidence << ")\n";
    } else {
        std::cout << path << ": not recognised\n";
    }
    return 0;
}

bool Takes(Collect collect, const std::string& path) {
    if (collect == Collect::Everything || FindReader(ExtensionKey(path))) return true;
    if (collect == Collect::ByName) return false;
    std::string reason;
    const auto found = RecogniseFile(path, reason);
    return found && *found && found->format->Row();
}

}  // namespace quorvane::cli
