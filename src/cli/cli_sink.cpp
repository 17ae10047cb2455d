#include "cli/cli_sink.h"

#include <iostream>

namespace quorvane::cli {

namespace {
std::string JsonText(std::string_view text) { return std::string(ShownText(text)); }
}  // namespace

void PlainSink::AppendLine(const Line& line) { std::cout << ShownText(line.Text()) << '\n'; }

void PlainSink::ShowMessage(std::string_view text, Icon icon, std::string_view title) {
    Count(icon);
    std::cout.flush();  // keep the box at its place among the lines
    std::cerr << "quorvane-info: " << name_ << ": " << title << ": " << ShownText(text) << std::endl;
}

void JsonSink::AppendLine(const Line& line) {
    if (line.bare)
        events.push_back({{"text", JsonText(line.value)}});
    else
        events.push_back({{"label", JsonText(line.label)}, {"value", JsonText(line.value)}});
}

void JsonSink::ShowMessage(std::string_view text, Icon icon, std::string_view title) {
    Count(icon);
    events.push_back({{"message", JsonText(text)}, {"title", std::string(title)}, {"icon", std::string(IconName(icon))}});
}

}  // namespace quorvane::cli
