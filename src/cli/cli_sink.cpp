// SPDX-License-Identifier: Apache-2.0
#include "cli/cli_sink.h"

#include <ostream>

#include "cli/path_bytes.h"

namespace quorvane::cli {

// Sends a reader's lines and messages either to two text streams or into one JSON object.
// PlainSink writes each at once, while JsonSink gathers whole events in a buffer and writes it out
// when large and again in EndEvents. A JsonSink is built first, takes events, may be closed by
// EndEvents so that more keys can follow, and needs Finish last.
void PlainSink::AppendLine(const Line& line) {
    // One buffer for every line, and one write a line: walks list millions.
    text_.clear();
    if (offsets_) text_ = OffsetsColumn(line.spans);
    const size_t start = text_.size();
    line.AppendText(text_);
    // Only the length of ShownText's result is used, which relies on it being a prefix of the
    // line; the offsets column before `start` is not counted.
    text_.resize(start + ShownText(std::string_view(text_).substr(start)).size());
    text_ += '\n';
    out_ << text_;
}

void PlainSink::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans&) {
    Count(icon);
    err_ << "quorvane-info: " << name_ << ": " << title << ": " << ShownText(text) << '\n';
}

void AppendPathKeys(JsonBuffer& out, std::string_view path) {
    AppendRaw(out, "\"path\":");
    AppendJsonString(out, ShownText(path));
    if (!IsUtf8(path)) AppendJson(out, ",\"path_bytes\":\"{}\"", Base64(path));
}

// Leaves both the object and its events array open; `keys` must bring its own leading commas.
JsonSink::JsonSink(std::ostream& out, std::string_view path, std::string_view reader, std::string_view keys)
    : out_(out) {
    json_.push_back('{');
    AppendPathKeys(json_, path);
    AppendRaw(json_, ",\"reader\":");
    if (reader.empty())
        AppendRaw(json_, "null");
    else
        AppendJsonString(json_, reader);
    AppendRaw(json_, keys);
    AppendRaw(json_, ",\"events\":[");
}

void AppendSpansJson(JsonBuffer& out, const Spans& spans) {
    if (spans.empty()) return;
    AppendRaw(out, ",\"spans\":[");
    for (size_t i = 0; i < spans.size(); ++i) {
        // Spans of 4 bytes at 0 and 2 at 16 give [[0,4],[16,2]].
        AppendRaw(out, i ? ",[" : "[");
        AppendNumber(out, spans[i].offset);
        out.push_back(',');
        AppendNumber(out, spans[i].size);
        out.push_back(']');
    }
    out.push_back(']');
}

void JsonSink::BeginEvent() {
    // The comma goes before each event but the first, so the array never ends in one.
    if (!firstEvent_) json_.push_back(',');
    firstEvent_ = false;
    json_.push_back('{');
}

void JsonSink::EndEvent(const Spans& spans) {
    AppendSpansJson(json_, spans);
    json_.push_back('}');
    // A walk of millions of events goes out as it is made.
    if (json_.size() >= kWriteAt) WriteOut(out_, json_);
}

void JsonSink::AppendLine(const Line& line) {
    BeginEvent();
    if (line.bare) {
        AppendRaw(json_, "\"text\":");
        AppendJsonString(json_, ShownText(line.value));
    } else {
        AppendRaw(json_, "\"label\":");
        AppendJsonString(json_, ShownText(line.label));
        AppendRaw(json_, ",\"value\":");
        AppendJsonString(json_, ShownText(line.value));
    }
    EndEvent(line.spans);
}

void JsonSink::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) {
    Count(icon);
    BeginEvent();
    AppendRaw(json_, "\"message\":");
    AppendJsonString(json_, ShownText(text));
    AppendRaw(json_, ",\"title\":");
    AppendJsonString(json_, ShownText(title));
    AppendJson(json_, ",\"icon\":\"{}\"", IconName(icon));
    EndEvent(spans);
}

void JsonSink::EndEvents() {
    // The flag keeps a second call, such as the one from Finish, from closing the array twice.
    if (eventsOpen_) json_.push_back(']');
    eventsOpen_ = false;
    WriteOut(out_, json_);
}

void JsonSink::Finish() {
    EndEvents();
    out_ << "}\n";
}

}  // namespace quorvane::cli
