// SPDX-License-Identifier: Apache-2.0
#include "shell/check.h"

#include <algorithm>
#include <vector>

#include "shell/format.h"
#include "shell/no_output.h"
#include "shell/recognise.h"

namespace quorvane::check {

namespace {

// Bytes of what follows a picture that are looked at to say what they are.
constexpr size_t kDescribedBytes = 4096;

// DescribeBytes tries these in table order and returns the `name` of the first entry whose `bytes`
// stand at offset 0.
struct Magic {
    std::string_view bytes;
    std::string_view name;
};

using namespace std::string_view_literals;

// Files that are often found glued after a picture, by their first bytes.
constexpr std::array kForeignMagic = {
    Magic{"PK\3\4"sv, "ZIP"},
    Magic{"PK\5\6"sv, "ZIP"},
    Magic{"%PDF-"sv, "PDF"},
    Magic{"\x89PNG\r\n\x1A\n"sv, "PNG"},
    Magic{"Rar!\x1A\x07"sv, "RAR"},
    Magic{"7z\xBC\xAF\x27\x1C"sv, "7z"},
    Magic{"\x1F\x8B"sv, "gzip"},
};

// Printable ASCII, white space and well-formed UTF-8, without a zero byte.
bool LooksLikeText(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        if (b >= 0x20 && b < 0x7F) {
            ++i;
            continue;
        }
        if (b == '\t' || b == '\n' || b == '\r' || b == '\f') {
            ++i;
            continue;
        }
        // Counts the continuation bytes a lead byte calls for: 0xC3 gives 1, 0xE2 gives 2, 0xF0
        // gives 3. Other control bytes, 0x7F and 0x80 to 0xC1 give 0 and are refused; 0xF5 and
        // above fall into the second case and give 2, so the next line has to test for them
        // separately.
        const size_t tail = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
        if (tail == 0 || b >= 0xF5) return false;
        // A sequence cut by the end of the sample still counts as text.
        for (size_t k = 1; k <= tail && i + k < bytes.size(); ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
        i += tail + 1;
    }
    // An empty sample passes the loop untouched, yet is not called text.
    return !bytes.empty();
}

}  // namespace

std::string_view SeverityName(Severity s) {
    switch (s) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: break;
    }
    return "note";
}

std::string_view VerdictName(Verdict v) {
    switch (v) {
        case Verdict::Broken: return "broken";
        case Verdict::Warnings: return "warnings";
        case Verdict::Sound: break;
    }
    return "sound";
}

// Past the bound the message is dropped; what stays for Finish is the count, the worst severity
// and the spans of the first finding left out. With 1,002 findings of one id, 1,000 are listed and
// 2 counted.
void Findings::Add(Id id, Severity severity, std::string message, const Spans& spans) {
    const auto i = static_cast<size_t>(id);
    if (kept_[i] < kPerId) {
        ++kept_[i];
        list_.push_back({id, severity, std::move(message), spans});
        return;
    }
    Left& left = left_[i];
    if (left.count++ == 0) left.spans = spans;
    left.worst = std::max(left.worst, severity);
}

void Findings::Finish() {
    for (const IdInfo& info : kIds) {
        Left& left = left_[static_cast<size_t>(info.id)];
        if (left.count == 0) continue;
        // Goes straight into the list: through Add it would only be counted again, as this id has
        // already reached its bound.
        list_.push_back({info.id, left.worst,
                         Thousands(static_cast<int64_t>(left.count)) + " more findings of this kind, not listed",
                         left.spans});
        // Clearing the entry lets a second Finish add nothing twice.
        left = {};
    }
}

// Reads only the listed findings, so call it after Finish: an error left out behind 1,000 warnings
// of its id reaches the verdict only through the summary's severity. An empty list is sound.
Verdict Findings::GetVerdict() const {
    Severity worst = Severity::Note;
    for (const Finding& f : list_) worst = std::max(worst, f.severity);
    return worst == Severity::Error ? Verdict::Broken : worst == Severity::Warning ? Verdict::Warnings : Verdict::Sound;
}

bool CheckState::Need(std::string_view what, int64_t offset, int64_t size) {
    const int64_t length = Length();
    if (offset + size <= length) return true;
    // In a file of 100 bytes, 20 bytes from offset 90 leave 10 present; from offset 150 the
    // difference is -50 and is clamped to 0.
    const int64_t present = std::clamp<int64_t>(length - offset, 0, size);
    Add(Id::Truncated,
        std::string(what) + " runs past the end of the file: " + Bytes(size) + " from " + At(offset) +
            " expected, " + Thousands(present) + " present",
        Span{offset, size});
    return false;
}

bool CheckState::NeedPixelArray(int64_t start, int64_t rows, int64_t rowBytes, int64_t size) {
    // Claimed before the test, so the byte map names the array even when the file cuts it short.
    // Only `size` decides the result; `rows` and `rowBytes` serve the message.
    Claim({start, size}, "Pixel array");
    return Need("the pixel array of " + Thousands(rows) + " rows of " + Bytes(rowBytes), start, size);
}

bool CheckState::Inside(std::string_view what, int64_t offset, int64_t size, const Spans& field) {
    const int64_t length = Length();
    // `size` is compared with what remains after `offset`, so that no sum of two values read from
    // a file can overflow. Negative values fail, while zero bytes exactly at the end of the file
    // pass.
    if (offset >= 0 && size >= 0 && offset <= length && size <= length - offset) return true;
    Spans spans(Span{offset, size});
    spans.Add(field);
    Add(Id::OffsetOutsideFile,
        std::string(what) + " lies outside the file: " + Bytes(size) + " at " + At(offset) + ", the file has " +
            Bytes(length),
        spans);
    return false;
}

void CheckState::EndsAt(int64_t end, int64_t block) {
    // Noted before the early return, so that the end is known even when nothing follows it or only
    // the end is wanted.
    found.NoteWalkEnd(end);
    const int64_t length = Length();
    if (end < 0 || end >= length || found.OnlyToTheEndWanted()) return;
    BinaryFile& f = File();
    // Seek counts positions from 1, so this is the byte at offset `end`.
    f.Seek(end + 1);
    const int64_t zeros = f.SkipWhile(0);
    // Rounds up to a whole block: an end of 1,000 with blocks of 512 gives 1,024. Zeros up to a
    // length of 1,024 are then padding, but up to 1,500 they are trailing data. Without a block
    // size this equals `end`, which is below the length here, so nothing counts as padding.
    const int64_t blockEnd = block > 0 ? (end + block - 1) / block * block : end;
    const Span rest{end, length - end};
    if (end + zeros == length && length <= blockEnd) {
        Add(Id::Padding,
            Bytes(zeros) + " of zeros after the end of the picture pad the file to a multiple of " + Bytes(block),
            rest);
        return;
    }
    std::string message = Bytes(rest.size) + " after the end of the picture at " + At(end);
    if (end + zeros == length) {
        message += ", all zeros";
    } else {
        const int64_t from = end + zeros;
        std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(kDescribedBytes, length - from)));
        // Reads on from where SkipWhile stopped, the first byte that is not zero, so the
        // description is not hidden behind leading zeros.
        f.Read(head.data(), head.size());
        const std::string what = DescribeBytes(head);
        if (zeros > 0)
            message += ", " + Bytes(zeros) + " of zeros first, then " + (what.empty() ? "other bytes" : what);
        else if (!what.empty())
            message += ", beginning as " + what;
    }
    Add(Id::TrailingData, std::move(message), rest);
}

namespace {

// Shared by both entry points. The stop flag, the map and the offered file must be in place before
// OpenFilePath, which can then use them. `found` arrives by value with its options set, and the
// check fills it through the reference in CheckState.
std::optional<Findings> Walk(const std::string& path, CheckProc proc, ByteMap* map, std::unique_ptr<BinaryFile> listed,
                             const std::atomic<bool>* stop, Findings found) {
    NoOutput quiet;
    ReaderState s(quiet);
    s.Files.StopWhen(stop);
    s.FilePath = path;
    s.Map = map;
    if (map) map->BeginCheck();
    if (listed) s.Files.Offer(path, std::move(listed));
    if (!OpenFilePath(s)) return std::nullopt;
    CheckState c{s, found};
    proc(c);
    s.Files.CloseAll();
    found.Finish();
    return found;
}

}  // namespace

std::optional<Findings> CheckPath(const std::string& path, CheckProc proc, ByteMap* map,
                                  std::unique_ptr<BinaryFile> listed, const std::atomic<bool>* stop) {
    return Walk(path, proc, map, std::move(listed), stop, {});
}

std::optional<Findings> WalkToTheEnd(const std::string& path, CheckProc proc, std::unique_ptr<BinaryFile> window) {
    Findings found;
    // Set before the walk, as it makes EndsAt return once the end is noted.
    found.OnlyToTheEnd();
    return Walk(path, proc, nullptr, std::move(window), nullptr, std::move(found));
}

std::string Thousands(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Works from the right, so that each insertion leaves the positions still to come valid:
    // 1234567 becomes 1234,567 and then 1,234,567. The sign is added last, so no comma can follow
    // it.
    for (auto i = static_cast<int64_t>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return n < 0 ? "-" + digits : digits;
}

std::string Bytes(int64_t n) { return Thousands(n) + (n == 1 ? " byte" : " bytes"); }

std::string At(int64_t offset) { return "0x" + Hex(static_cast<uint64_t>(offset)); }

// The order matters: a PDF begins with printable characters and could pass for text if its
// signature were not tried first. A recognition below medium confidence is passed over, and the
// text test decides.
std::string DescribeBytes(std::span<const uint8_t> head) {
    const ByteView view(head);
    for (const Magic& m : kForeignMagic)
        if (view.Holds(0, m.bytes)) return std::string(m.name);
    Sample sample(head);
    if (const Recognition found = Recognise(sample); found && found.finding.confidence >= Confidence::Medium)
        return std::string(found.format->name);
    if (LooksLikeText(head)) return "text";
    return {};
}

}  // namespace quorvane::check
