// SPDX-License-Identifier: Apache-2.0
// --summary: counts over a run, by reader, by content, by outcome (and by
// verdict and finding where files are checked). It keeps counts only, so its
// memory does not grow with the number of files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

enum class Outcome { Clean, Warnings, NotOpened };

// What one file's inspection adds to the summary.
struct FileRecord {
    std::string_view reader;   // the reader that ran; empty for none
    std::string_view content;  // the reader the bytes point to; empty when not recognised
    bool contentKnown = false; // the bytes were looked at
    Outcome outcome = Outcome::Clean;
    int status = 0;  // the file's exit status: 1 failed, 3 checked with warnings
    std::optional<std::string> verdict;  // when the file was checked
    std::vector<std::string> findings;   // the ids of the check's findings
};

class Summary {
public:
    // With `identify` the bytes alone are counted: no reader runs.
    explicit Summary(bool identify) : identify_(identify) {}
    void Add(const FileRecord& record);
    uint64_t Files() const { return files_; }

    // A table for people, for standard error.
    void WriteTable(std::ostream& out) const;
    // {"summary": {...}} on one line.
    void WriteJson(std::ostream& out) const;

private:
    using Counts = std::map<std::string, uint64_t, std::less<>>;
    uint64_t OutcomeCount(std::string_view name) const;

    bool identify_;
    uint64_t files_ = 0;
    Counts outcomes_;
    Counts readers_;
    Counts content_;  // all files with --identify; else those whose bytes point elsewhere than the reader
    Counts verdicts_;
    Counts findings_;
};

}  // namespace quorvane::cli
