// SPDX-License-Identifier: Apache-2.0
// The progress line: one line on standard error that redraws itself while a
// run goes on, and is gone when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::cli {

enum class ProgressMode { Auto, Always, Never };
// What the line counts: files inspected, or bytes of a blob scanned.
enum class ProgressUnits { Files, Bytes };

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // Auto draws when standard error is a terminal, once the run has taken
    // about a second; Always draws at once, wherever standard error goes.
    // `total` is the number of files when it is known beforehand.
    Progress(ProgressMode mode, std::optional<uint64_t> total, ProgressUnits units = ProgressUnits::Files);

    bool Enabled() const { return enabled_; }
    void FileDone() { ++done_; }
    void SetDone(uint64_t done) { done_ = done; }
    // Redraws the line when it is due.
    void Tick();
    // Takes the line off the screen before other output goes there; the next
    // Tick draws it again.
    void Erase();
    // Takes the line away for good.
    void Finish();

    // The line's text after `elapsed` with `done` files done (of `total`).
    static std::string Text(uint64_t done, std::optional<uint64_t> total, Clock::duration elapsed,
                            ProgressUnits units = ProgressUnits::Files);

private:
    bool enabled_;
    bool waitASecond_;
    std::optional<uint64_t> total_;
    ProgressUnits units_;
    uint64_t done_ = 0;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
};

}  // namespace quorvane::cli
