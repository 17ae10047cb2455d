// SPDX-License-Identifier: Apache-2.0
// Test helpers: run the Info command over bytes or a file and record what
// the reader showed.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/byte_map.h"
#include "shell/check.h"
#include "shell/reader_state.h"
#include "shell/sink.h"

namespace quorvane {
// Spans as failures show them: [offset+size, ...].
void PrintTo(const Span& span, std::ostream* out);
void PrintTo(const Spans& spans, std::ostream* out);
}  // namespace quorvane

namespace quorvane::test {

struct Message {
    std::string text;
    Icon icon;
    std::string title;
    Spans spans;
};

// A line as the sink was given it, kept beyond the call.
struct KeptLine {
    std::string label;
    std::string value;
    bool bare = false;
    Spans spans;

    std::string Text() const { return Line{label, value, bare, spans}.Text(); }
};

// One line of the list, or one message box, in the order they came.
struct Event {
    bool isMessage = false;
    KeptLine line;
    Message message;

    const Spans& Where() const { return isMessage ? message.spans : line.spans; }
};

class RecordingSink : public Sink {
public:
    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override;

    std::vector<Event> events;
    // Lines as shown (TAB kept, cut at the first code 0), without messages.
    std::vector<std::string> Lines() const;
    std::vector<Message> Messages() const;
    // Lines and messages in order; a message renders as "[TITLE/icon] TEXT".
    std::vector<std::string> Transcript() const;
};

// A private folder that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

struct Result {
    std::string reader;  // empty when no reader ran
    std::vector<std::string> lines;
    std::vector<Message> messages;
    std::vector<std::string> transcript;
    std::vector<Event> events;  // with where each came from
    int openFilesAfter = 0;
};

// Writes `bytes` to a file named `name` in a fresh folder and inspects it.
Result InspectBytes(const std::string& name, const std::string& bytes);
// With `map`, the inspection also accounts for the file's bytes there.
Result InspectFile(const std::filesystem::path& path, ByteMap* map = nullptr);
// One region a string, "offset+size kind" and the name where there is one.
std::vector<std::string> Described(ByteMap& map);
// The byte map of an inspection of `bytes` in a file named `name`, described.
std::vector<std::string> MapOfBytes(const std::string& name, const std::string& bytes);
// InspectBytes that also expects `reader` to run, no box, and every file closed.
Result InspectQuiet(const std::string& name, const std::string& bytes, const std::string& reader);

// The check of a file by the reader its name picks.
struct Checked {
    std::string verdict;                    // "sound", "warnings", "broken"; empty when not checked
    std::vector<check::Finding> findings;
    // Each finding as "id severity offset+size" (its primary span; no span: "-").
    std::vector<std::string> Described() const;
};
Checked CheckFile(const std::filesystem::path& path, ByteMap* map = nullptr);
// Writes `bytes` to a file named `name` in a fresh folder and checks it.
Checked CheckBytes(const std::string& name, const std::string& bytes);
// The listing, then the check, as quorvane-info --check runs them: the check
// walks the listing's own open file when `handOn` (and the reader opened one),
// else opens it again; both account for the file's bytes in `map` when one is
// given.
struct ListedThenChecked {
    std::optional<check::Findings> found;
    bool handedOn = false;  // the check walked the file the listing opened
};
ListedThenChecked ListThenCheck(const std::filesystem::path& path, bool handOn, ByteMap* map = nullptr);

// Bytes from a list of values 0..255, for tiny fixtures: Bytes({0x42, 0x4D}).
std::string Bytes(std::initializer_list<int> values);
// A fixture's description with its defaults, as `change` leaves it:
// With<Header>([](Header& h) { h.width = 0; }).
template <class T, class Change>
T With(Change change) {
    T t;
    change(t);
    return t;
}
// Little-endian pieces for building headers.
std::string Le16(int v);
std::string Le32(int64_t v);
std::string Be16(int v);
std::string Be32(int64_t v);

std::string ReadFile(const std::filesystem::path& path);
// The files under tests/fixtures/ made by third-party writers, each with its
// NAME.expected beside it, sorted.
std::vector<std::filesystem::path> ThirdPartyFiles();
// True for the BigTIFF files among them: named .tif, but no reader lists
// them (the TIFF reader reads their header as a classic one); the check walks them.
bool IsBigTiff(const std::filesystem::path& path);

}  // namespace quorvane::test
