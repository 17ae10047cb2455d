// SPDX-License-Identifier: Apache-2.0
#include "cli/html_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/check_output.h"
#include "cli/hex_plan.h"
#include "cli/html_text.h"
#include "cli/page_assets.h"

namespace quorvane::cli {

namespace {

// Room for the lines' HTML; with the dump's 64 KiB (about 4 bytes of page
// each) and the script, a page stays well under 2 MB.
constexpr size_t kLinesBudget = 900 * 1024;
// Room for the findings' HTML: a check may say some fifteen thousand; the
// page lists the first and counts the others.
constexpr size_t kFindingsBudget = 192 * 1024;
// Regions named in the page's data for the bytes in view.
constexpr size_t kMaxRegionsInView = 2048;

// The writers below pass paths, labels, values and messages through here before joining them to
// markup. Applying it twice to one text would escape the ampersands again.
std::string Html(std::string_view text) {
    std::string out;
    AppendHtmlText(out, text);
    return out;
}

// Upper case, padded with zeros to at least `digits`; a larger number is printed whole, not cut.
// The buffer holds the 16 digits a 64-bit value can need.
std::string Hex(int64_t n, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(n));
    return buf;
}

// Offsets are printed with as many digits as the last one needs, 8 at least.
int OffsetDigits(int64_t fileSize) {
    // Eight digits reach offset FFFFFFFF, so a file of exactly 4 GiB still gets 8 and one byte
    // more makes it 9. The limit of 16 keeps the shift at 60 bits or less, since shifting by 64
    // would be undefined.
    int digits = 8;
    while (digits < 16 && (fileSize - 1) >> (4 * digits) != 0) ++digits;
    return digits;
}

// The result is already HTML (note the &lt;), so it must not go through Html() again. One byte of
// 2000 is 0.05 and gives "<0.1 %" on the page, not a misleading "0.0 %".
std::string Percent(int64_t part, int64_t whole) {
    if (whole <= 0 || part <= 0) return "0 %";
    const double p = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    if (p < 0.1) return "&lt;0.1 %";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f %%", p);
    return buf;
}

// Starts from the bytes the tail has already counted, then adds the regions kept one by one. A
// region is counted only up to the file's end: one of 20 bytes at offset 90 of a 100-byte file
// adds 10, and one wholly past the end adds 0.
std::array<int64_t, kRegionKinds> TotalsByKind(const PageInput& page) {
    std::array<int64_t, kRegionKinds> totals = page.tail.bytes;
    for (const auto& r : page.regions)
        totals[static_cast<int>(r.kind)] += std::max<int64_t>(0, std::min(r.span.End(), page.fileSize) - r.span.offset);
    return totals;
}

void WriteLegend(std::string& out, const PageInput& page) {
    const auto totals = TotalsByKind(page);
    out += "<div class=\"bar\" aria-hidden=\"true\">";
    // Widths are thousandths of the file: 250 bytes of 1000 give 250. Integer division would turn
    // 5 bytes of a million into 0, so a kind that is present gets at least 1 and keeps its place
    // in the bar.
    for (int k = 0; k < kRegionKinds; ++k)
        if (totals[k] > 0)
            out += "<div class=\"k-" + std::string(1, kRegionLooks[k].code) + "\" style=\"flex-grow:" +
                   std::to_string(std::max<int64_t>(totals[k] * 1000 / std::max<int64_t>(page.fileSize, 1), 1)) +
                   "\"></div>";
    out += "</div>\n<ul class=\"legend\">";
    // Unlike the bar, the list names the kinds without bytes too, with the class "none". The index
    // k serves as RegionKind value, as index into kRegionLooks and as index into the totals, so
    // all three must keep the same order.
    for (int k = 0; k < kRegionKinds; ++k) {
        const auto& kind = kRegionLooks[k];
        out += "<li class=\"k-" + std::string(1, kind.code) + (totals[k] ? "" : " none") + "\"><div class=\"sw\"></div>" +
               std::string(RegionKindName(static_cast<RegionKind>(k))) + " <b>" + GroupDigits(totals[k]) + "</b> <small>" +
               Percent(totals[k], page.fileSize) + "</small></li>";
    }
    out += "</ul>\n<ul class=\"marks\"><li>Underlined, the bytes behind</li><li class=\"m-i\">an info line</li>"
           "<li class=\"m-b\">a structure line</li><li class=\"m-m\">a message</li><li class=\"m-w\">a warning</li></ul>\n";
}

// "broken", or "not checked" when the check could not run.
std::string VerdictWords(const PageCheck& check) {
    return check.verdict ? std::string(check::VerdictName(*check.verdict)) : "not checked";
}

// The verdict beside the file's name, in words as well as colour.
std::string VerdictBadge(const PageInput& page) {
    // Without a check the badge is empty, and the heading holds the name alone.
    if (!page.check) return {};
    const std::string words = VerdictWords(*page.check);
    std::string cls = words;
    // A space would split the class attribute in two, so "not checked" becomes the single class
    // v-not-checked.
    std::replace(cls.begin(), cls.end(), ' ', '-');
    return " <span class=\"verdict v-" + cls + "\">Verdict: " + words + "</span>";
}

void WriteHeader(std::string& out, const PageInput& page) {
    const int warnings = page.warnings;
    // A path that ends in a separator has no filename part; the heading then shows the whole path.
    const std::string name = std::filesystem::path(page.path).filename().string();
    // The number of lines includes the events left out, so it can be larger than the number of
    // rows in the table.
    out += "<header>\n<h1>" + Html(name.empty() ? page.path : name) + VerdictBadge(page) +
           "</h1>\n<p class=\"meta\"><span class=\"path\">" +
           Html(page.path) + "</span> · " +
           (page.reader.empty() ? std::string("no reader serves this name") : "read by " + Html(page.reader)) + " · " +
           GroupDigits(page.fileSize) + (page.fileSize == 1 ? " byte" : " bytes") + " · " +
           GroupDigits(static_cast<int64_t>(page.events.size()) + page.eventsLeftOut) + " lines";
    if (warnings > 0) out += " · <span class=\"warn\">" + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") + "</span>";
    out += "</p>\n";
    WriteLegend(out, page);
    out += "</header>\n";
}

// Offsets and sizes in decimal, separated by spaces: spans of 4 bytes at 16 and 8 bytes at 64 give
// "16+4 64+8". Lines and findings share this form in their data-s attribute.
std::string SpansAttribute(const Spans& spans) {
    std::string s;
    for (const auto& span : spans) s += (s.empty() ? "" : " ") + std::to_string(span.offset) + "+" + std::to_string(span.size);
    return s;
}

// A row fills three columns: the place, then label and value, or one cell across both for bare
// lines and messages.
std::string EventRow(const PageEvent& e, int digits) {
    std::string row = "<tr class=\"ln ";
    row += e.type == PageEvent::Type::Info ? "info" : e.type == PageEvent::Type::Bare ? "bare" : "msg";
    if (e.type == PageEvent::Type::Message) row += e.icon == Icon::Warning ? " warning" : e.icon == Icon::Information ? " information" : "";
    row += "\"";
    if (!e.spans.empty()) row += " data-s=\"" + SpansAttribute(e.spans) + "\"";
    row += "><td class=\"at\">";
    // The cell shows only the first span, as in 00000100+4 for 4 bytes at 256; data-s above
    // carries them all. A line without spans keeps an empty cell, so that the columns still line
    // up.
    if (!e.spans.empty()) row += Hex(e.spans[0].offset, digits) + "<small>+" + std::to_string(e.spans[0].size) + "</small>";
    row += "</td>";
    switch (e.type) {
        case PageEvent::Type::Info:
            row += "<td class=\"lab\">" + Html(e.label) + "</td><td class=\"val\"><span class=\"sep\">\t: </span>" + Html(e.text) + "</td>";
            break;
        case PageEvent::Type::Bare: row += "<td colspan=\"2\" class=\"val\">" + Html(e.text) + "</td>"; break;
        case PageEvent::Type::Message:
            row += "<td colspan=\"2\" class=\"box\"><b>" + Html(e.label) + "</b>: " + Html(e.text) + "</td>";
            break;
    }
    return row + "</tr>\n";
}

// "2 errors, 1 warning": how many findings of each severity, the worst first.
std::string SeverityCounts(const std::vector<check::Finding>& findings) {
    // Indexed by the severity's numeric value, so a fourth severity needs a larger array here.
    std::array<int64_t, 3> counts{};
    for (const auto& f : findings) ++counts[static_cast<size_t>(f.severity)];
    std::string out;
    // Counts down from the highest value to 0. The test comes before the decrement, so the
    // unsigned index never wraps inside the body.
    for (size_t s = counts.size(); s-- > 0;)
        if (counts[s] > 0)
            out += (out.empty() ? "" : ", ") + GroupDigits(counts[s]) + " " +
                   std::string(check::SeverityName(static_cast<check::Severity>(s))) + (counts[s] == 1 ? "" : "s");
    return out;
}

// One finding, its text as the plain output's line ("error: truncated at
// 0x00001f00+4096: MESSAGE"), each part marked for the style sheet.
std::string FindingItem(const check::Finding& f) {
    // The severity's name serves twice, as the item's class for the style sheet and as its visible
    // first word.
    const std::string severity(check::SeverityName(f.severity));
    std::string item = "<li class=\"fd " + severity + "\" tabindex=\"0\"";
    if (!f.spans.empty()) item += " data-s=\"" + SpansAttribute(f.spans) + "\"";
    item += "><span class=\"sev\">" + severity + "</span><span class=\"sep\">: </span><span class=\"id\">" +
            std::string(check::IdName(f.id)) + "</span>";
    if (!f.spans.empty()) item += " <span class=\"at\">at " + FindingPlace(f) + "</span>";
    return item + "<span class=\"sep\">: </span><span class=\"msg\">" + Html(f.message) + "</span></li>\n";
}

// The findings above the lines; returns the spans of those it lists, whose
// bytes the dump then shows.
std::vector<Spans> WriteFindings(std::string& out, const PageInput& page) {
    // Needs page.check to be set; WriteHtmlPage calls this only then.
    const PageCheck& check = *page.check;
    std::vector<Spans> listed;
    out += "<section id=\"findings\" aria-label=\"Findings\" data-size=\"" + std::to_string(page.fileSize) + "\">\n<h2>";
    if (!check.verdict) {
        out += "Not checked: " + Html(check.notChecked) + "</h2>\n</section>\n";
        return listed;
    }
    if (check.findings.empty()) {
        out += "No findings</h2>\n</section>\n";
        return listed;
    }
    out += "Findings: " + SeverityCounts(check.findings) + "</h2>\n<ol>\n";
    // The budget counts the items only, not the markup before them. It is tested before an item is
    // added, so the last one may run past it, and the first finding is listed however long it is.
    const size_t start = out.size();
    for (const auto& f : check.findings) {
        if (out.size() - start > kFindingsBudget) break;
        out += FindingItem(f);
        // Pushed even when the finding has no spans, so that listed.size() stays the number of
        // items written; the count of those left out below depends on it.
        listed.push_back(f.spans);
    }
    out += "</ol>\n";
    if (const size_t left = check.findings.size() - listed.size(); left > 0)
        out += "<p class=\"note\">… " + GroupDigits(static_cast<int64_t>(left)) +
               " more findings not on this page: it lists the first " +
               GroupDigits(static_cast<int64_t>(listed.size())) + ".</p>\n";
    out += "</section>\n";
    return listed;
}

void WriteLines(std::string& out, const PageInput& page) {
    const int digits = OffsetDigits(page.fileSize);
    out += "<section id=\"lines\" aria-label=\"Lines\" tabindex=\"0\">\n<table>\n";
    const size_t start = out.size();
    // Counts the rows really written, which the size budget can stop before the events run out.
    size_t written = 0;
    for (const auto& e : page.events) {
        if (out.size() - start > kLinesBudget) break;
        out += EventRow(e, digits);
        ++written;
    }
    out += "</table>\n";
    // Said only when there were no events at all, not when they were merely left out.
    if (page.events.empty() && page.eventsLeftOut == 0) out += "<p class=\"note\">The reader listed nothing.</p>\n";
    // Adds up two separate cuts. With 3000 events kept, 2500 of them written and 10000 never kept,
    // the note says 10500 more.
    const int64_t left = static_cast<int64_t>(page.events.size() - written) + page.eventsLeftOut;
    if (left > 0)
        out += "<p class=\"note\">… " + GroupDigits(left) + " more lines not on this page: it lists the first " +
               GroupDigits(static_cast<int64_t>(written)) + ".</p>\n";
    out += "</section>\n";
}

std::string HexText(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes are read as unsigned: as a negative char, a byte from 0x80 up would index before
    // the digit table. 0x4A gives "4a".
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

nlohmann::json DumpData(const PageInput& page, std::span<const Spans> findings) {
    // Made arrays explicitly, because a default json value is null and an empty list would be
    // written as null instead of [].
    nlohmann::json blocks = nlohmann::json::array(), regions = nlohmann::json::array();
    std::string bytes;
    int64_t namedUpTo = 0;  // regions are named once, though several blocks show them
    for (const auto& b : PlanHexDump(page.fileSize, page.regions, page.tail, page.events, kMaxHexBytes, findings)) {
        if (b.elided) {
            // Braces of pairs that start with a string make a JSON object in nlohmann's library;
            // the region entries below start with a number and become arrays. An elided block
            // carries its place, size and note, and no bytes are read for it.
            blocks.push_back({{"o", b.offset}, {"n", b.size}, {"t", b.note}});
            continue;
        }
        bytes.clear();
        page.read(b.offset, b.size, bytes);
        // The end follows the bytes actually read, not the size planned, so the kinds, marks and
        // regions below match the hex text even when the read came up short.
        const int64_t end = b.offset + static_cast<int64_t>(bytes.size());
        blocks.push_back({{"o", b.offset},
                          {"h", HexText(bytes)},
                          {"k", KindCodes(page.regions, b.offset, end)},
                          {"m", SpanMarks(page.events, b.offset, end)}});
        // Finds the first region that ends after both the block's start and the last region named;
        // the search needs the regions in order. If a block at 0 has named a region reaching to
        // 50, a block at 30 searches from 50 and does not name it again.
        auto r = std::lower_bound(page.regions.begin(), page.regions.end(), std::max(b.offset, namedUpTo),
                                  [](const Region& region, int64_t at) { return region.span.End() <= at; });
        // The limit holds for the whole page, not for each block, so later blocks may get no names
        // once it is reached.
        for (; r != page.regions.end() && r->span.offset < end && regions.size() < kMaxRegionsInView; ++r) {
            regions.push_back({r->span.offset, r->span.size, std::string(RegionKindName(r->kind)), std::string(r->name)});
            namedUpTo = r->span.End();
        }
    }
    return {{"size", page.fileSize}, {"digits", OffsetDigits(page.fileSize)}, {"blocks", std::move(blocks)},
            {"regions", std::move(regions)}};
}

// JSON inside <script> may hold no "</script" nor "<!--": every '<' of it
// stands in a string, where \u003c says the same.
std::string ScriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    // A JSON parser reads the escape back as '<', so the script sees the same strings.
    for (char c : json) c == '<' ? out += "\\u003c" : out += c;
    return out;
}

}  // namespace

void WriteHtmlPage(std::ostream& out, const PageInput& page) {
    const std::string name = std::filesystem::path(page.path).filename().string();
    // The check's parts come only with it, so a page without stays as it was.
    const bool checked = page.check.has_value();
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"generator\" content=\"quorvane-info\">\n<title>" +
                       Html(name.empty() ? page.path : name) +
                       (checked ? " · " + VerdictWords(*page.check) : std::string()) + " · Quorvane</title>\n<style>\n" +
                       std::string(kPageStyle) + (checked ? std::string(kCheckStyle) : std::string()) +
                       "</style>\n</head>\n<body>\n";
    WriteHeader(html, page);
    // Must run before DumpData, which takes the spans of the findings listed here to choose the
    // bytes to show.
    const std::vector<Spans> findings = checked ? WriteFindings(html, page) : std::vector<Spans>();
    html += "<main>\n";
    WriteLines(html, page);
    html += "<section id=\"bytes\" aria-label=\"Bytes\">\n<div id=\"dump\"></div>\n"
            "<noscript><p class=\"note\">The hex dump is drawn by the page's script.</p></noscript>\n"
            "<div id=\"status\" aria-live=\"polite\"></div>\n</section>\n</main>\n";
    // Compact JSON. The replace handler turns bytes that are not UTF-8 into U+FFFD; the default
    // handler would throw on them.
    html += "<script type=\"application/json\" id=\"page-data\">" +
            ScriptSafe(DumpData(page, findings).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
            "</script>\n<script>\n" + std::string(kPageScript) + "</script>\n";
    if (checked) html += "<script>\n" + std::string(kCheckScript) + "</script>\n";
    html += "</body>\n</html>\n";
    // The page is built whole in memory first, so an exception on the way leaves `out` without
    // half a page.
    out << html;
}

}  // namespace quorvane::cli
