// quorvane-info's sinks: plain text to the terminal, or one JSON object a file.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/sink.h"

namespace quorvane::cli {

// Counts warnings so the exit status can tell a clean inspection.
class CountingSink : public Sink {
public:
    int warnings = 0;

protected:
    void Count(Icon icon) { warnings += icon == Icon::Warning; }
};

// Lines to stdout as the list shows them; boxes to stderr at their place.
class PlainSink : public CountingSink {
public:
    explicit PlainSink(std::string name) : name_(std::move(name)) {}
    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title) override;

private:
    std::string name_;
};

class JsonSink : public CountingSink {
public:
    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title) override;
    nlohmann::json events = nlohmann::json::array();
};

}  // namespace quorvane::cli
