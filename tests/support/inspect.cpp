// SPDX-License-Identifier: Apache-2.0
#include "support/inspect.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "shell/info_command.h"
#include "shell/shown_bytes.h"

namespace quorvane {

// GoogleTest finds this by the argument's namespace, so it has to stay in quorvane beside Span. A
// failed comparison then shows 18+4 for four bytes at 18.
void PrintTo(const Span& span, std::ostream* out) { *out << span.offset << '+' << span.size; }

void PrintTo(const Spans& spans, std::ostream* out) {
    *out << '[';
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i) *out << ", ";
        PrintTo(spans[i], out);
    }
    *out << ']';
}

}  // namespace quorvane

namespace quorvane::test {

// Label and value are copied into strings, so the recorded event does not depend on what the
// caller's line refers to. Lines and boxes go into one list, which keeps the order in which they
// arrived.
void RecordingSink::AppendLine(const Line& line) {
    events.push_back({false, {std::string(line.label), std::string(line.value), line.bare, line.spans}, {}});
}

void RecordingSink::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) {
    events.push_back({true, {}, {std::string(text), icon, std::string(title), spans}});
}

// Boxes are skipped, and what remains has passed through ShownText; tests that need the raw value
// read `events` instead.
std::vector<std::string> RecordingSink::Lines() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (!e.isMessage) out.emplace_back(ShownText(e.line.Text()));
    return out;
}

std::vector<Message> RecordingSink::Messages() const {
    std::vector<Message> out;
    for (const auto& e : events)
        if (e.isMessage) out.push_back(e.message);
    return out;
}

// Unlike Lines and Messages this keeps boxes and lines in their common order, with a box written
// as "[title/icon] text".
std::vector<std::string> RecordingSink::Transcript() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.isMessage)
            out.push_back("[" + e.message.title + "/" + std::string(IconName(e.message.icon)) + "] " +
                          std::string(ShownText(e.message.text)));
        else
            out.emplace_back(ShownText(e.line.Text()));
    }
    return out;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string it is given, so the buffer must be writable
    // and the path is taken from it only afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do; the error is ignored.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& bytes) const {
    auto p = path_ / name;
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the path is returned to a caller that reads it.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

Result InspectFile(const std::filesystem::path& path, ByteMap* map) {
    RecordingSink sink;
    std::optional<ShownBytes> marking;
    // Only with a map does the marking sink come between the reader and the recording one. It is
    // declared before the reader state, which refers to it, and therefore outlives it.
    if (map) marking.emplace(sink, *map);
    ReaderState state(marking ? *marking : static_cast<Sink&>(sink));
    state.Map = map;
    const ExtensionRow* row = InspectPath(state, path.string());
    Result r;
    r.events = sink.events;
    r.reader = row ? std::string(row->name) : "";
    r.lines = sink.Lines();
    r.messages = sink.Messages();
    r.transcript = sink.Transcript();
    // The move comes after Lines, Messages and Transcript, because each of them walks the sink's
    // events and would find none afterwards.
    r.events = std::move(sink.events);
    // Counted while the reader state still exists, so a file that a reader left open shows up;
    // InspectQuiet expects zero.
    r.openFilesAfter = state.Files.OpenCount();
    return r;
}

// The file lies alone in a new directory, so a reader that looks for a companion finds none, and
// it is deleted when this returns. The result keeps only recorded data.
Result InspectBytes(const std::string& name, const std::string& bytes) {
    TempDir dir;
    return InspectFile(dir.Write(name, bytes));
}

// One string for each region, offset+size and the kind, then the name if the region has one, so a
// whole map can be compared as a list.
std::vector<std::string> Described(ByteMap& map) {
    std::vector<std::string> out;
    map.ForEachRegion([&out](const Region& r) {
        std::string text = std::to_string(r.span.offset) + "+" + std::to_string(r.span.size) + " " +
                           std::string(RegionKindName(r.kind));
        if (!r.name.empty()) text += " " + std::string(r.name);
        out.push_back(text);
    });
    return out;
}

std::vector<std::string> MapOfBytes(const std::string& name, const std::string& bytes) {
    TempDir dir;
    ByteMap map;
    InspectFile(dir.Write(name, bytes), &map);
    return Described(map);
}

// The expectations do not stop the test, so the result is returned even if one fails and the
// caller's own checks still run.
Result InspectQuiet(const std::string& name, const std::string& bytes, const std::string& reader) {
    Result r = InspectBytes(name, bytes);
    EXPECT_EQ(r.reader, reader);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    return r;
}

std::vector<std::string> Checked::Described() const {
    std::vector<std::string> out;
    for (const check::Finding& f : findings) {
        std::string text = std::string(check::IdName(f.id)) + " " + std::string(check::SeverityName(f.severity)) + " ";
        // Only the primary span is shown; a finding without spans gets "-", so the third column is
        // never empty.
        text += f.spans.empty() ? "-"
                                : std::to_string(f.spans.Primary().offset) + "+" + std::to_string(f.spans.Primary().size);
        out.push_back(text);
    }
    return out;
}

Checked CheckFile(const std::filesystem::path& path, ByteMap* map) {
    Checked c;
    const ExtensionRow* row = FindReader(ExtensionKey(path.string()));
    // An ending without a reader leaves the result as it was built, with no verdict or findings
    // set here. The same holds below when the check returns nothing.
    if (!row) return c;
    auto found = check::CheckPath(path.string(), row->check, map);
    if (!found) return c;
    c.verdict = check::VerdictName(found->GetVerdict());
    c.findings = found->All();
    return c;
}

Checked CheckBytes(const std::string& name, const std::string& bytes) {
    TempDir dir;
    return CheckFile(dir.Write(name, bytes));
}

ListedThenChecked ListThenCheck(const std::filesystem::path& path, bool handOn, ByteMap* map) {
    const ExtensionRow* row = FindReader(ExtensionKey(path.string()));
    if (!row) return {};
    RecordingSink lines;
    auto listed = InspectInto(lines, path.string(), row, map, nullptr, handOn);
    // Noted before `listed` is moved from in the return statement: the braces are evaluated from
    // left to right, so a test for null placed there would come after the move.
    const bool handedOn = listed != nullptr;
    return {check::CheckPath(path.string(), row->check, map, std::move(listed)), handedOn};
}

// Takes ints so that tests can write 0xFF without a narrowing error; the cast keeps the low eight
// bits. Zero bytes stay in the string.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

std::string Le16(int v) { return Bytes({v & 0xFF, v >> 8 & 0xFF}); }
// The parameter has 64 bits so that a value such as 0x9AC6CDD7, too large for an int, arrives with
// its bits intact.
std::string Le32(int64_t v) {
    return Bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24 & 0xFF)});
}
std::string Be16(int v) { return Bytes({v >> 8 & 0xFF, v & 0xFF}); }
std::string Be32(int64_t v) {
    return Bytes({int(v >> 24 & 0xFF), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string
// and no error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::filesystem::path> ThirdPartyFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(QUORVANE_FIXTURES)) {
        std::filesystem::path expected = e.path();
        // Appends to the whole name, so a.bmp looks for a.bmp.expected. Only files with such a
        // neighbour are taken, which also leaves out the expectation files themselves.
        expected += ".expected";
        if (e.is_regular_file() && std::filesystem::exists(expected)) files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes the order of the files the same on
    // each run.
    std::sort(files.begin(), files.end());
    return files;
}

bool IsBigTiff(const std::filesystem::path& path) {
    // BigTIFF has version 43, the character '+', where classic TIFF has 42, so the byte order
    // decides which side the zero is on. The lengths keep that zero in the literals, and a file
    // shorter than four bytes matches neither.
    const std::string head = ReadFile(path).substr(0, 4);
    return head == std::string("II+\0", 4) || head == std::string("MM\0+", 4);
}

}  // namespace quorvane::test
