// SPDX-License-Identifier: Apache-2.0
// The HTML page: which bytes its dump shows and how it says what it left out,
// text from files made safe, and a page that stays small whatever it is fed.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/hex_plan.h"
#include "cli/html_page.h"
#include "cli/html_text.h"
#include "cli/page_assets.h"

namespace quorvane::cli {
namespace {

// Checks the HTML page from the bottom up: first the plan that splits a file into runs of bytes to
// show and runs replaced by a note, then the colour codes of single bytes, the escaping of text,
// and at last whole pages written to a string. The plan tests reduce each block to offset, size
// and note, so a whole plan compares as one list. The page tests fill a PageInput by hand, with a
// read callback standing for the file, and search the HTML for exact fragments.
constexpr int64_t kMiB = 1 << 20;

// One block of a plan, cut down to what the tests compare. The defaulted equality below lets
// EXPECT_EQ compare whole vectors of them.
struct Shown {
    int64_t offset;
    int64_t size;
    std::string note;  // empty for bytes shown

    friend bool operator==(const Shown&, const Shown&) = default;
};

// Plans with an empty region tail and no check findings; a test that needs either calls
// PlanHexDump itself. The default limit is the page's own, and a test of the limit passes a
// smaller one.
std::vector<Shown> Plan(int64_t fileSize, const std::vector<Region>& regions, const std::vector<PageEvent>& events = {},
                        int64_t maxBytes = kMaxHexBytes) {
    std::vector<Shown> out;
    for (const auto& b : PlanHexDump(fileSize, regions, {}, events, maxBytes)) out.push_back({b.offset, b.size, b.note});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown.
// It makes a failed comparison print readable blocks.
void PrintTo(const Shown& s, std::ostream* os) { *os << "{" << s.offset << ", " << s.size << ", \"" << s.note << "\"}"; }

// An event whose only part that matters to the plan is its span; label and value are filler.
PageEvent InfoAt(int64_t offset, int64_t size) { return {PageEvent::Type::Info, "Width", "7", Icon::None, {{offset, size}}}; }

// One row of the plan table. The name becomes the suffix of the test's name, so it must be unique
// and hold only characters GoogleTest accepts there, with no spaces.
struct PlanCase {
    const char* name;
    int64_t fileSize;
    std::vector<Region> regions;
    std::vector<PageEvent> events;
    std::vector<Shown> expected;
};

class HexPlanTest : public testing::TestWithParam<PlanCase> {};

// Cuts fall on rows of 16 bytes. In SkippedRunNamed the skipped run covers 20 to 320: two rows
// past its start is 52, rounded up to 64, and the row of its last byte 319 begins at 304. So 64 to
// 304 is left out, and the note counts those 240 bytes, not the region's 300. In
// SpanInsideLongRunShown the span at 0x8004 brings back only its own row, 0x8000 to 0x8010, and
// the span past the end of the file adds nothing.
TEST_P(HexPlanTest, ShowsWhatMattersAndSaysWhatItLeftOut) {
    const auto& c = GetParam();
    EXPECT_EQ(Plan(c.fileSize, c.regions, c.events), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexPlanTest,
    testing::Values(
        PlanCase{"SmallFileWhole", 40, {{{0, 14}, RegionKind::Shown, ""}, {{14, 26}, RegionKind::Unread, ""}}, {}, {{0, 40, ""}}},
        // A long unread run keeps its first two rows and its last one.
        PlanCase{"LongUnreadRunElided",
                 kMiB,
                 {{{0, 54}, RegionKind::Shown, ""}, {{54, kMiB - 54}, RegionKind::Unread, ""}},
                 {},
                 {{0, 96, ""}, {96, kMiB - 16 - 96, "1,048,464 bytes not read"}, {kMiB - 16, 16, ""}}},
        PlanCase{"SkippedRunNamed",
                 1000,
                 {{{0, 20}, RegionKind::Shown, ""}, {{20, 300}, RegionKind::Skipped, "APP1 segment"}, {{320, 680}, RegionKind::Shown, ""}},
                 {},
                 {{0, 64, ""}, {64, 240, "240 bytes skipped (APP1 segment)"}, {304, 696, ""}}},
        PlanCase{"SkippedAndUnreadRuns",
                 4096,
                 {{{0, 16}, RegionKind::Shown, ""},
                  {{16, 1000}, RegionKind::Skipped, "BODY chunk"},
                  {{1016, 3080}, RegionKind::Unread, ""}},
                 {},
                 {{0, 48, ""}, {48, 960, "960 bytes skipped (BODY chunk)"}, {1008, 48, ""},
                  {1056, 3024, "3,024 bytes not read"}, {4080, 16, ""}}},
        // The bytes behind a line are shown even inside a long run.
        PlanCase{"SpanInsideLongRunShown",
                 kMiB,
                 {{{0, kMiB}, RegionKind::Unread, ""}},
                 {InfoAt(0x8004, 2), InfoAt(kMiB + 10, 4)},
                 {{0, 32, ""}, {32, 0x8000 - 32, "32,736 bytes not read"}, {0x8000, 16, ""},
                  {0x8010, kMiB - 16 - 0x8010, "1,015,776 bytes not read"}, {kMiB - 16, 16, ""}}},
        PlanCase{"EmptyFile", 0, {}, {InfoAt(0, 2)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexPlan, ShowsTheBytesOfTheCheckFindingsAsALinesBytes) {
    const std::vector<Region> regions = {{{0, kMiB}, RegionKind::Unread, ""}};
    // The second span starts 100 bytes before the end, which rounds down to the row 112 bytes
    // before it. The last block is therefore 112 bytes long and stops at the end of the file,
    // although the span asks for 300 bytes.
    const std::vector<Spans> findings = {Spans{{0x8004, 2}}, Spans{{kMiB - 100, 300}}};
    std::vector<Shown> plan;
    for (const auto& b : PlanHexDump(kMiB, regions, {}, {}, kMaxHexBytes, findings)) plan.push_back({b.offset, b.size, b.note});
    // A span reaching past the end of the file shows what of it is there.
    EXPECT_EQ(plan, (std::vector<Shown>{{0, 32, ""},
                                        {32, 0x8000 - 32, "32,736 bytes not read"},
                                        {0x8000, 16, ""},
                                        {0x8010, kMiB - 112 - 0x8010, "1,015,680 bytes not read"},
                                        {kMiB - 112, 112, ""}}));
}

TEST(HexPlan, CapsTheBytesShownAndSaysSo) {
    // A file of many small listed records: more than the cap would show.
    std::vector<Region> regions;
    // Regions of 100 bytes alternate between Shown and Read. The size is not a multiple of 100, so
    // the last region is cut to 76 bytes to end with the file.
    for (int64_t at = 0; at < kMiB; at += 100)
        regions.push_back({{at, std::min<int64_t>(100, kMiB - at)}, at / 100 % 2 ? RegionKind::Read : RegionKind::Shown, ""});
    const auto plan = Plan(kMiB, regions, {}, 4096);
    // Only blocks with an empty note hold bytes on show. Their sum must be the limit exactly,
    // while the blocks together still reach the end of the file, so nothing drops out without a
    // note.
    int64_t shown = 0;
    for (const auto& s : plan) shown += s.note.empty() ? s.size : 0;
    EXPECT_EQ(shown, 4096);
    EXPECT_EQ(plan.back().offset + plan.back().size, kMiB);
    // What is left out is a mix, counted kind by kind.
    EXPECT_NE(plan.back().note.find(" behind listed lines, "), std::string::npos) << plan.back().note;
    EXPECT_NE(plan.back().note.find(" read, not listed; the page shows at most 4,096 bytes of a file"), std::string::npos)
        << plan.back().note;
}

TEST(HexPlan, RegionsPastTheKeptOnesAreCountedNotShown) {
    const std::vector<Region> regions = {{{0, 16}, RegionKind::Shown, ""}, {{16, 16}, RegionKind::Read, ""}};
    // The tail starts at offset 32, where the two kept regions end, and holds only totals by kind.
    // 500 and 1500 make up the 2000 bytes left of the 2032.
    RegionTail tail{32, {}};
    tail.bytes[static_cast<int>(RegionKind::Read)] = 500;
    tail.bytes[static_cast<int>(RegionKind::Skipped)] = 1500;
    std::vector<Shown> plan;
    // The event at 1000 lies within the tail. Its bytes stay hidden even so, unlike those of a
    // span inside a kept region.
    for (const auto& b : PlanHexDump(2032, regions, tail, {InfoAt(1000, 4)}))
        plan.push_back({b.offset, b.size, b.note});
    EXPECT_EQ(plan, (std::vector<Shown>{
                        {0, 32, ""},
                        {32, 2000, "2,000 bytes: 500 read, not listed, 1,500 skipped; the page shows no bytes past its "
                                   "first 2 regions"}}));
}

TEST(HexPlan, ColoursEachByteByItsRegionAndTheStrongestSpan) {
    const std::vector<Region> regions = {{{0, 4}, RegionKind::Shown, ""}, {{4, 4}, RegionKind::Skipped, ""},
                                             {{8, 4}, RegionKind::Scanned, ""}};
    // The two numbers are a start and an end, not a length: offsets 2 to 11 give ten codes, two
    // for the first region and four for each of the others.
    EXPECT_EQ(KindCodes(regions, 2, 12), "sskkkkcccc");
    // Byte 2 belongs to both the info line and the warning, and the warning wins. Bytes in no span
    // give a dot, and the span at 100 lies outside the ten bytes asked for, so it leaves no mark.
    const std::vector<PageEvent> events = {
        InfoAt(1, 2),
        {PageEvent::Type::Bare, "", "Image block", Icon::None, {{6, 1}}},
        {PageEvent::Type::Message, "Quorvane", "Garbage", Icon::Warning, {{2, 3}}},
        {PageEvent::Type::Message, "Comment", "hi", Icon::None, {{7, 2}, {100, 5}}},
    };
    EXPECT_EQ(SpanMarks(events, 0, 10), ".iwww.bmm.");
}

// The window paints the bytes in the page's colours: both keep the same.
TEST(PageModel, RegionColoursAreThePageStyles) {
    const std::string_view style = kPageStyle;
    // The style defines each colour twice, first for light and then inside the dark block. This
    // position separates them: a search from the start finds the light value, a search from here
    // the dark one.
    const auto darkFrom = style.find("prefers-color-scheme: dark");
    ASSERT_NE(darkFrom, std::string_view::npos);
    // The order must be that of kRegionLooks, because the same index picks the name and the
    // colours.
    const std::array<const char*, kRegionKinds> names = {"shown", "read", "skipped", "scanned", "unread"};
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string property = "--" + std::string(names[k]) + ": ";
        const auto light = style.find(property), dark = style.find(property, darkFrom);
        // This also catches a property missing from the style, since npos is not less than
        // darkFrom.
        ASSERT_LT(light, darkFrom) << names[k];
        ASSERT_NE(dark, std::string_view::npos) << names[k];
        // Seven characters are a whole colour value, a # and six hex digits.
        EXPECT_EQ(style.substr(light + property.size(), 7), kRegionLooks[k].light) << names[k];
        EXPECT_EQ(style.substr(dark + property.size(), 7), kRegionLooks[k].dark) << names[k];
    }
    EXPECT_EQ(style.substr(style.find("--pick: ") + 8, 7), kPickLight);
    EXPECT_EQ(style.substr(style.find("--pick: ", darkFrom) + 8, 7), kPickDark);
}

// The cases stand on both sides of a group's edge (999 and 1,000), go past 32 bits, and show that
// a minus sign is not counted as a digit.
TEST(GroupDigits, GroupsByThrees) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1048576, "1,048,576"}, {5368709120, "5,368,709,120"}, {-1234, "-1,234"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(GroupDigits(n), text);
}

// Bytes that are no valid UTF-8 become one U+FFFD each, so the three bytes of a surrogate give
// three. The C1 control is well-formed UTF-8 and gives just one for its two bytes. The literals
// with 0xFF are split before the a, which would otherwise be read as another hex digit.
TEST(HtmlText, EscapesAndKeepsTheTextReadable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'"},
        {"Width\t: 7", "Width\t: 7"},
        {std::string("JFIF\0junk", 9), "JFIF"},       // the window shows up to the first code 0
        {"caf\xC3\xA9", "caf\xC3\xA9"},                // UTF-8 stays
        {"\xFF" "a", "\xEF\xBF\xBD" "a"},              // a byte that starts no character
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // cut short
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\x01\x1B\x7F", "\xE2\x90\x81\xE2\x90\x9B\xE2\x90\xA1"},  // controls as their pictures
        {"\xC2\x85", "\xEF\xBF\xBD"},                  // a C1 control, which HTML may not carry
    };
    for (const auto& [in, out] : cases) {
        std::string html;
        AppendHtmlText(html, in);
        EXPECT_EQ(html, out) << testing::PrintToString(in);
    }
}

// Builds a page in which every text from the file is markup and the amounts are far beyond what a
// page can list. At most 200,000 regions of 24 bytes are made, 4,800,000 bytes in all, and one
// unread region covers the rest, so the regions always reach the end of the file.
PageInput HostilePage(int events, int64_t fileSize) {
    PageInput page;
    page.path = "/tmp/</script><b>.jpg";
    page.reader = "JpgInfo";
    page.fileSize = fileSize;
    // Each < takes four characters once escaped, so a text that fits before escaping may be four
    // times as long on the page.
    const std::string wide(1024, '<');
    for (int i = 0; i < events; ++i)
        page.events.push_back({i % 3 ? PageEvent::Type::Info : PageEvent::Type::Message, wide, wide,
                               Icon::Warning, {{int64_t{i} * 40, 8}, {int64_t{i} * 40 + 20, 4}}});
    page.eventsLeftOut = 2'000'000;
    for (int64_t at = 0; at < fileSize && page.regions.size() < 200'000; at += 24)
        page.regions.push_back({{at, 24}, at / 24 % 2 ? RegionKind::Skipped : RegionKind::Shown, "</script><!--"});
    const int64_t covered = page.regions.empty() ? 0 : page.regions.back().span.End();
    page.regions.push_back({{covered, fileSize - covered}, RegionKind::Unread, ""});
    // Makes up the bytes on request and ignores the offset, so a file of 5 GiB needs no storage.
    page.read = [](int64_t, int64_t size, std::string& out) { out.assign(static_cast<size_t>(size), '<'); };
    return page;
}

// Moves on by one character after a hit, so overlapping matches count too.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// With 3000 events of two 1024-character texts, the input holds over 6 million characters before
// escaping, against a limit of 2 million for the page. The limit can hold only if texts are cut
// and lines left out, and the page must say that it did so.
TEST(HtmlPage, StaysSmallAndWholeWhateverItIsFed) {
    for (const bool checked : {false, true}) {
        PageInput input = HostilePage(3000, 5 * 1024 * kMiB);
        // emplace makes the optional hold a value; until then the page counts as written without a
        // check. Each finding also has a span at offset -1, which the page must survive.
        if (checked) {
            // As many findings as a check keeps, each as long as a page lets a text be.
            input.check.emplace().verdict = check::Verdict::Broken;
            for (int i = 0; i < 15'000; ++i)
                input.check->findings.push_back({check::Id::BadData, check::Severity::Error,
                                                 "</script><!--" + std::string(1000, '<'),
                                                 {{int64_t{i} * 4096, 5000}, {-1, 1}}});
        }
        std::ostringstream out;
        WriteHtmlPage(out, input);
        const std::string page = out.str();
        SCOPED_TRACE(checked ? "with the check" : "without");
        EXPECT_LT(page.size(), 2'000'000u);
        // rfind with position 0 tests only the very start, so this asks whether the page begins
        // with the doctype.
        EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
        // File texts cannot end a script early nor open a comment.
        EXPECT_EQ(Count(page, "</script>"), checked ? 3u : 2u);
        EXPECT_EQ(Count(page, "<!--"), 0u);
        EXPECT_EQ(Count(page, "<b>.jpg"), 0u);
        EXPECT_NE(page.find("more lines not on this page"), std::string::npos);
        EXPECT_NE(page.find("5,368,709,120 bytes"), std::string::npos);
        // Compares two booleans: the note about findings left out must be there with the check and
        // must be absent without it.
        EXPECT_EQ(page.find("more findings not on this page") != std::string::npos, checked);
    }
}

// A small page that differs between tests only in its check. An empty optional means the check was
// not run, which is not the same as a check that found nothing.
PageInput CheckedBmp(std::optional<PageCheck> check) {
    PageInput page;
    page.path = "dir/a.bmp";
    page.reader = "BmpInfo";
    page.fileSize = 64;
    page.regions = {{{0, 6}, RegionKind::Shown, ""}, {{6, 58}, RegionKind::Unread, ""}};
    page.events = {{PageEvent::Type::Info, "ID", "BM", Icon::None, {{0, 2}}}};
    page.read = [](int64_t, int64_t size, std::string& out) { out.assign(static_cast<size_t>(size), 'B'); };
    page.check = std::move(check);
    return page;
}

std::string PageOf(const PageInput& page) {
    std::ostringstream out;
    WriteHtmlPage(out, page);
    return out.str();
}

// Each finding reads as the plain output's line, its parts marked; text from
// the file in a message stays text.
TEST(HtmlPage, ListsTheFindingsAboveTheLinesWithTheVerdictInTheHeading) {
    PageCheck check;
    check.verdict = check::Verdict::Broken;
    // Between them the findings have one span, two spans or none, and one span runs past the
    // 64-byte file. The two notes bring the plural into the heading, next to a single error and a
    // single warning.
    check.findings = {
        {check::Id::Truncated, check::Severity::Error, "the pixel array runs past the end of the file", {{60, 100}}},
        {check::Id::TrailingData, check::Severity::Warning, "bytes <script>alert(1)</script> after", {{6, 2}, {9, 1}}},
        {check::Id::NotWalked, check::Severity::Note, "a form not walked", {}},
        {check::Id::Padding, check::Severity::Note, "zeros", {{62, 2}}},
    };
    const std::string html = PageOf(CheckedBmp(check));
    EXPECT_NE(html.find("<title>a.bmp · broken · Quorvane</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>a.bmp <span class=\"verdict v-broken\">Verdict: broken</span></h1>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Findings: 1 error, 1 warning, 2 notes</h2>"), std::string::npos);
    // The span stays as reported, 60+100, though the file ends at 64. The visible text gives its
    // start in hex, 60 being 0x3c.
    EXPECT_NE(html.find("<li class=\"fd error\" tabindex=\"0\" data-s=\"60+100\"><span class=\"sev\">error</span>"
                        "<span class=\"sep\">: </span><span class=\"id\">truncated</span> <span class=\"at\">at "
                        "0x0000003c+100</span><span class=\"sep\">: </span><span class=\"msg\">the pixel array runs "
                        "past the end of the file</span></li>"),
              std::string::npos);
    EXPECT_NE(html.find("data-s=\"6+2 9+1\"><span class=\"sev\">warning</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"msg\">bytes &lt;script&gt;alert(1)&lt;/script&gt; after</span>"), std::string::npos);
    // A finding without a span gets neither the data-s attribute nor the "at" part.
    EXPECT_NE(html.find("<li class=\"fd note\" tabindex=\"0\"><span class=\"sev\">note</span><span class=\"sep\">: "
                        "</span><span class=\"id\">not-walked</span><span class=\"sep\">: </span>"),
              std::string::npos);
    EXPECT_EQ(Count(html, "<script>"), 2u);  // the page's and the findings' scripts
    // The list of findings must come before the list of lines.
    EXPECT_LT(html.find("id=\"findings\""), html.find("id=\"lines\""));
}

TEST(HtmlPage, SaysWhenThereIsNothingToListOrTheFileWasNotChecked) {
    PageCheck sound;
    sound.verdict = check::Verdict::Sound;
    PageCheck notChecked;
    // A reason in this field is what turns the badge and the heading to "not checked"; the verdict
    // is left at its default.
    notChecked.notChecked = "no reader serves this name";
    const struct {
        PageCheck check;
        const char* badge;
        const char* heading;
    } cases[] = {
        {sound, "<span class=\"verdict v-sound\">Verdict: sound</span>", "<h2>No findings</h2>"},
        {notChecked, "<span class=\"verdict v-not-checked\">Verdict: not checked</span>",
         "<h2>Not checked: no reader serves this name</h2>"},
    };
    for (const auto& c : cases) {
        const std::string html = PageOf(CheckedBmp(c.check));
        EXPECT_NE(html.find(c.badge), std::string::npos) << c.badge;
        EXPECT_NE(html.find(c.heading), std::string::npos) << c.heading;
        // With nothing to list, no empty list may be left on the page.
        EXPECT_EQ(html.find("<ol>"), std::string::npos);
    }
}

// Without the check nothing of it is on the page: not its style, its script
// nor its words.
TEST(HtmlPage, WithoutTheCheckCarriesNothingOfIt) {
    const std::string html = PageOf(CheckedBmp(std::nullopt));
    for (const char* part : {"findings", "verdict", "Verdict", "--f-error"}) EXPECT_EQ(html.find(part), std::string::npos) << part;
    EXPECT_NE(html.find("<title>a.bmp · Quorvane</title>"), std::string::npos);
    EXPECT_EQ(Count(html, "<script>"), 1u);
}

// Covers the three kinds of line without a check: an info line keeps the tab and colon of the text
// output between label and value, a bare line without spans has no data-s, and a message lists all
// its spans, even the one at 70 in a file of 64 bytes.
TEST(HtmlPage, ListsEveryLineWithItsSpans) {
    PageInput page;
    page.path = "dir/a.bmp";
    page.reader = "BmpInfo";
    page.fileSize = 64;
    page.regions = {{{0, 6}, RegionKind::Shown, ""}, {{6, 58}, RegionKind::Unread, ""}};
    page.events = {{PageEvent::Type::Info, "ID", "BM", Icon::None, {{0, 2}}},
                   {PageEvent::Type::Bare, "", "Bitmap found", Icon::None, {}},
                   {PageEvent::Type::Message, "Quorvane", "Bad size", Icon::Warning, {{2, 4}, {70, 2}}}};
    page.read = [](int64_t, int64_t size, std::string& out) { out.assign(static_cast<size_t>(size), 'B'); };
    std::ostringstream out;
    WriteHtmlPage(out, page);
    const std::string html = out.str();
    EXPECT_NE(html.find("<tr class=\"ln info\" data-s=\"0+2\">"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"lab\">ID</td><td class=\"val\"><span class=\"sep\">\t: </span>BM</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"ln bare\">"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"ln msg warning\" data-s=\"2+4 70+2\">"), std::string::npos);
    EXPECT_NE(html.find("<title>a.bmp · Quorvane</title>"), std::string::npos);
    // No events were left out here, so the page must not claim that there are more.
    EXPECT_EQ(html.find("more lines"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::cli
