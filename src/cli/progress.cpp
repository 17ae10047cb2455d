// SPDX-License-Identifier: Apache-2.0
#include "cli/progress.h"

#include <array>
#include <cinttypes>
#include <cstdio>

#include <unistd.h>

#include "cli/write_all.h"

namespace quorvane::cli {

namespace {

using namespace std::chrono_literals;

// Often enough to look alive, rarely enough to cost nothing.
constexpr auto kRedrawEvery = 100ms;
// In Auto mode nothing is drawn before this has passed, so a short run shows no progress line.
constexpr auto kQuietStart = 1s;
// Back to the start of the line, and clear to its end.
constexpr std::string_view kClearLine = "\r\033[K";

// Hours appear only when needed: 65 seconds give "1:05", 3725 give "1:02:05".
std::string Hms(Progress::Clock::duration d) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

// "1.5 GiB": bytes in the largest binary unit that keeps a digit before the point.
std::string Amount(double bytes) {
    constexpr std::array kUnits = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    size_t unit = 0;
    // 1536 bytes become "1.5 KiB". Beyond the last unit the number just grows, as in "2048.0 TiB".
    for (; bytes >= 1024 && unit + 1 < kUnits.size(); ++unit) bytes /= 1024;  // ends at the largest unit
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

}  // namespace

// Auto needs a terminal on standard error and keeps the quiet start; Always draws from the first
// Tick, terminal or not.
Progress::Progress(ProgressMode mode, std::optional<uint64_t> total, ProgressUnits units)
    : enabled_(mode == ProgressMode::Always || (mode == ProgressMode::Auto && isatty(2))),
      waitASecond_(mode == ProgressMode::Auto),
      total_(total),
      units_(units) {}

// Works from its arguments alone. 50 of 200 files after 10 seconds give a rate of 5, and the 150
// that remain give "0:30 left".
std::string Progress::Text(uint64_t done, std::optional<uint64_t> total, Clock::duration elapsed, ProgressUnits units) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // No time passed yet gives a rate of 0, not a division by zero.
    const double rate = seconds > 0 ? done / seconds : 0;
    const bool bytes = units == ProgressUnits::Bytes;
    const auto count = [bytes](double n) { return bytes ? Amount(n) : std::to_string(static_cast<uint64_t>(n)); };
    std::string text = "quorvane-info: " + count(static_cast<double>(done));
    if (total) text += " of " + count(static_cast<double>(*total));
    text += bytes ? ", " + Amount(rate) + "/s, " : " files, " + count(rate) + " files/s, ";
    text += Hms(elapsed) + " elapsed";
    // The counts are unsigned, so a total below `done` would wrap round to a huge time left; a
    // rate of 0 would divide by zero.
    if (total && rate > 0 && *total >= done)
        text += ", " + Hms(std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>((*total - done) / rate))) + " left";
    return text;
}

void Progress::Tick() {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (waitASecond_ && now - start_ < kQuietStart) return;
    // After Erase the line is not shown, so the next Tick redraws it without waiting out the
    // interval.
    if (shown_ && now - lastDraw_ < kRedrawEvery) return;
    lastDraw_ = now;
    shown_ = true;
    // Clearing and text go out in one call, so the line is not left blank between them.
    WriteAll(2, std::string(kClearLine) + Text(done_, total_, now - start_, units_));
}

void Progress::Erase() {
    // Without a line on the screen nothing is written, so callers may erase before any output.
    if (!shown_) return;
    WriteAll(2, kClearLine);
    shown_ = false;
}

void Progress::Finish() {
    Erase();
    // A Tick that comes later draws nothing, so the line cannot return below the final output.
    enabled_ = false;
}

}  // namespace quorvane::cli
