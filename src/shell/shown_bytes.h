// SPDX-License-Identifier: Apache-2.0
// A sink between the readers and another sink, for a byte map: it passes every
// line and box on and marks the bytes behind it as shown.
#pragma once

#include "shell/byte_map.h"
#include "shell/sink.h"

namespace quorvane {

class ShownBytes : public Sink {
public:
    ShownBytes(Sink& out, ByteMap& map) : out_(out), map_(map) {}

    void AppendLine(const Line& line) override {
        for (const Span& span : line.spans) map_.Add(ByteMap::Use::Listed, span);
        out_.AppendLine(line);
    }
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override {
        for (const Span& span : spans) map_.Add(ByteMap::Use::Reported, span);
        out_.ShowMessage(text, icon, title, spans);
    }

private:
    Sink& out_;
    ByteMap& map_;
};

}  // namespace quorvane
