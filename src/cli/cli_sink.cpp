// SPDX-License-Identifier: Apache-2.0
#include "cli/cli_sink.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/path_bytes.h"

namespace quorvane::cli {

namespace {

// A JSON string of the text the user would see; bytes that are not UTF-8
// become U+FFFD.
std::string JsonText(std::string_view text) {
    return nlohmann::json(std::string(ShownText(text))).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void PlainSink::AppendLine(const Line& line) {
    // One buffer for every line, and one write a line: walks list millions.
    text_.clear();
    if (offsets_) text_ = OffsetsColumn(line.spans);
    const size_t start = text_.size();
    line.AppendText(text_);
    text_.resize(start + ShownText(std::string_view(text_).substr(start)).size());
    text_ += '\n';
    out_ << text_;
}

void PlainSink::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans&) {
    Count(icon);
    err_ << "quorvane-info: " << name_ << ": " << title << ": " << ShownText(text) << '\n';
}

void WritePathKeys(std::ostream& out, std::string_view path) {
    out << "\"path\":" << JsonText(path);
    if (!IsUtf8(path)) out << ",\"path_bytes\":\"" << Base64(path) << '"';
}

JsonSink::JsonSink(std::ostream& out, std::string_view path, std::string_view reader,
                   const nlohmann::ordered_json& keys)
    : out_(out) {
    out_ << '{';
    WritePathKeys(out_, path);
    out_ << ",\"reader\":" << (reader.empty() ? "null" : JsonText(reader));
    for (const auto& [key, value] : keys.items())
        out_ << ',' << nlohmann::json(key).dump() << ':'
             << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out_ << ",\"events\":[";
}

void JsonSink::BeginEvent() {
    if (!firstEvent_) out_ << ',';
    firstEvent_ = false;
    out_ << '{';
}

void WriteSpansJson(std::ostream& out, const Spans& spans) {
    if (spans.empty()) return;
    out << ",\"spans\":[";
    for (size_t i = 0; i < spans.size(); ++i) out << (i ? ",[" : "[") << spans[i].offset << ',' << spans[i].size << ']';
    out << ']';
}

void JsonSink::EndEvent(const Spans& spans) {
    WriteSpansJson(out_, spans);
    out_ << '}';
}

void JsonSink::AppendLine(const Line& line) {
    BeginEvent();
    if (line.bare)
        out_ << "\"text\":" << JsonText(line.value);
    else
        out_ << "\"label\":" << JsonText(line.label) << ",\"value\":" << JsonText(line.value);
    EndEvent(line.spans);
}

void JsonSink::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) {
    Count(icon);
    BeginEvent();
    out_ << "\"message\":" << JsonText(text) << ",\"title\":" << JsonText(title) << ",\"icon\":\"" << IconName(icon)
         << '"';
    EndEvent(spans);
}

void JsonSink::EndEvents() {
    if (eventsOpen_) out_ << ']';
    eventsOpen_ = false;
}

void JsonSink::Finish() {
    EndEvents();
    out_ << "}\n";
}

}  // namespace quorvane::cli
