// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the input becomes a file with a reader's ending and goes
// through every surface that reads a file's bytes: the listing and the check
// of that ending, into one byte map that must then cover the file exactly
// once; what the reader and the check say is checked and thrown away.
//
// Built once per reader with QUORVANE_FUZZ_READER naming it, and once without
// it (fuzz_any), where the first input byte picks the row of the extension
// table, and which also builds the HTML page's model and recognises the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#ifndef QUORVANE_FUZZ_READER
#include "cli/html_command.h"
#endif
#include "shell/byte_map.h"
#include "shell/check.h"
#include "shell/info_command.h"
#include "shell/recognise.h"
#include "shell/sample.h"

namespace quorvane {
namespace {

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 9 || i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Every text the user would see must be UTF-8: bytes of the file reach it only
// through FileText. A text that is not aborts, so the fuzzer keeps the input.
class CheckingSink : public Sink {
public:
    void AppendLine(const Line& line) override { Check("line", ShownText(line.Text())); }
    void ShowMessage(std::string_view text, Icon, std::string_view title, const Spans&) override {
        Check("message", ShownText(text));
        Check("title", title);
    }

    static void Check(const char* what, std::string_view text) {
        if (IsUtf8(text)) return;
        std::fprintf(stderr, "quorvane fuzz: %s is not UTF-8: \"%.*s\"\n", what, static_cast<int>(text.size()),
                     text.data());
        std::abort();
    }
};

// The input lives in a memfd and is reached by name through a link whose name
// ends in the reader's key, so the reader meets an ordinary regular file
// without a disk write per input.
class InputFile {
public:
    InputFile() : fd_(memfd_create("quorvane-fuzz-input", MFD_CLOEXEC)) {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-fuzz-XXXXXX";
        if (fd_ < 0 || !mkdtemp(folder.data())) {
            std::perror("quorvane fuzz: input file");
            std::abort();
        }
        folder_ = folder;
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        ::close(fd_);
    }

    // Replaces the content and returns a path to it whose last characters are `key`.
    std::string Write(const uint8_t* data, size_t size, std::string_view key) {
        if (::ftruncate(fd_, 0) != 0 || (size > 0 && ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))) {
            std::perror("quorvane fuzz: write input");
            std::abort();
        }
        std::string path = folder_ + "/input." + std::string(key);
        if (linked_.insert(path).second)
            if (::symlink(("/proc/self/fd/" + std::to_string(fd_)).c_str(), path.c_str()) != 0) {
                std::perror("quorvane fuzz: link input");
                std::abort();
            }
        return path;
    }

private:
    int fd_;
    std::string folder_;
    std::set<std::string> linked_;
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "quorvane fuzz: %s\n", what);
    std::abort();
}

// The listing and the check of `row`, one map for both, which must then cut
// the file into regions that follow one another from 0 to its length. The
// check walks the listing's open file, as quorvane-info --check has it do.
void ListAndCheck(const std::string& path, const ExtensionRow& row, size_t size) {
    CheckingSink sink;
    ByteMap map;
    auto listed = InspectInto(sink, path, &row, &map, nullptr, true);
    const auto found = check::CheckPath(path, row.check, &map, std::move(listed));
    if (!found) Fail("the check could not open the input");
    for (const check::Finding& f : found->All()) CheckingSink::Check("finding", f.message);
    int64_t at = 0;
    map.ForEachRegion([&at](const Region& r) {
        if (r.span.offset != at || r.span.size <= 0) Fail("the byte map has a gap, an overlap or an empty region");
        at = r.span.End();
    });
    if (at != static_cast<int64_t>(size)) Fail("the byte map does not add up to the file");
}

#ifndef QUORVANE_FUZZ_READER
// What the page is built from, with the check's findings, which hold the
// page's parts without them too (its output thrown away), and what the bytes
// are recognised as, with the bounded looks into the file that takes.
void PageAndRecognition(const std::string& path) {
    std::ostream nowhere(nullptr);
    cli::InspectHtml(path, true, nowhere, nowhere);
    std::string reason;
    if (auto file = BinaryFile::Open(path, reason)) {
        Sample sample(*file);
        Recognise(sample);
    }
}
#endif

std::string Inspect(const ExtensionRow& row, const uint8_t* data, size_t size) {
    static InputFile input;
    std::string path = input.Write(data, size, row.key);
    ListAndCheck(path, row, size);
    Sample sample(std::span<const uint8_t>(data, size));
    Recognise(sample);
    return path;
}

#ifdef QUORVANE_FUZZ_READER
const ExtensionRow& ReaderRow() {
    static const ExtensionRow* row = [] {
        for (const auto& r : ExtensionTable())
            if (r.name == QUORVANE_FUZZ_READER) return &r;
        std::fprintf(stderr, "quorvane fuzz: %s is not in the extension table\n", QUORVANE_FUZZ_READER);
        std::abort();
    }();
    return *row;
}
#endif

}  // namespace
}  // namespace quorvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorvane;
#ifdef QUORVANE_FUZZ_READER
    Inspect(ReaderRow(), data, size);
#else
    if (size == 0) return 0;
    const auto table = ExtensionTable();
    PageAndRecognition(Inspect(table[data[0] % table.size()], data + 1, size - 1));
#endif
    return 0;
}
