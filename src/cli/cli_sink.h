// SPDX-License-Identifier: Apache-2.0
// quorvane-info's sinks: plain text to the terminal, or one JSON object a file.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/json_out.h"
#include "shell/offsets_column.h"
#include "shell/sink.h"

namespace quorvane::cli {

// Counts warnings so the exit status can tell a clean inspection.
class CountingSink : public Sink {
public:
    int warnings = 0;

protected:
    void Count(Icon icon) { warnings += icon == Icon::Warning; }
};

using quorvane::OffsetsColumn;

// `,"spans":[[offset,size],...]`, nothing when there are none.
void AppendSpansJson(JsonBuffer& out, const Spans& spans);

// Lines to `out` as the list shows them, each after its primary span when
// `offsets`; boxes to `err` at their place.
class PlainSink : public CountingSink {
public:
    PlainSink(std::string name, bool offsets, std::ostream& out, std::ostream& err)
        : name_(std::move(name)), offsets_(offsets), out_(out), err_(err) {}
    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override;

private:
    std::string name_;
    bool offsets_;
    std::ostream& out_;
    std::ostream& err_;
    std::string text_;
};

// "path":..., and "path_bytes":... when the name is not UTF-8.
void AppendPathKeys(JsonBuffer& out, std::string_view path);

// One JSON object for one file, written as the events come, some kilobytes
// at a time, so memory stays the same however many events a file has: `path`
// and `reader` first, then the `events` array, then any key known only at the
// end, closed by Finish. What the object holds so far is written out by
// EndEvents.
class JsonSink : public CountingSink {
public:
    // `reader` is the name of the reader that will run, or empty for none;
    // `keys`, JSON members each after a comma, follow it, before the events.
    JsonSink(std::ostream& out, std::string_view path, std::string_view reader, std::string_view keys = {});
    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override;
    // Ends the events; keys known only after the walk ("map") may follow.
    void EndEvents();
    // Ends the object and the JSON line, and the events if still open.
    void Finish();

private:
    void BeginEvent();
    void EndEvent(const Spans& spans);

    static constexpr size_t kWriteAt = 16 * 1024;

    std::ostream& out_;
    JsonBuffer json_;  // what is not yet written, whole events, up to kWriteAt bytes
    bool firstEvent_ = true;
    bool eventsOpen_ = true;
};

}  // namespace quorvane::cli
