// SPDX-License-Identifier: Apache-2.0
#include "cli/html_command.h"

#include "cli/check_output.h"
#include "cli/cli_sink.h"
#include "cli/html_page.h"
#include "shell/binary_file.h"
#include "shell/byte_map.h"
#include "shell/info_command.h"

namespace quorvane::cli {

namespace {

// A page lists this many events at most; a walk may emit millions.
constexpr size_t kMaxEvents = 3000;
// Longer texts are cut on the page, so that a few huge comments cannot crowd it.
constexpr size_t kMaxText = 1024;
constexpr size_t kMaxRegions = 20000;

std::string Cut(std::string_view text) {
    text = ShownText(text);
    return text.size() <= kMaxText ? std::string(text) : std::string(text.substr(0, kMaxText)) + "…";
}

// Keeps the first events, counts the others.
class PageSink : public CountingSink {
public:
    std::vector<PageEvent> events;
    int64_t leftOut = 0;

    void AppendLine(const Line& line) override {
        Keep({line.bare ? PageEvent::Type::Bare : PageEvent::Type::Info, Cut(line.label), Cut(line.value), Icon::None,
              line.spans});
    }
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override {
        Count(icon);
        Keep({PageEvent::Type::Message, Cut(title), Cut(text), icon, spans});
    }

private:
    void Keep(PageEvent e) {
        if (events.size() < kMaxEvents)
            events.push_back(std::move(e));
        else
            ++leftOut;
    }
};

// The first regions of the map, and the others counted by kind: a page shows
// no more than the bytes of a few thousand regions anyway.
void KeepRegions(ByteMap& map, PageInput& page) {
    map.ForEachRegion([&](const Region& r) {
        if (page.regions.size() < kMaxRegions) {
            page.regions.push_back(r);
            return;
        }
        page.tail.from = std::min(page.tail.from, r.span.offset);
        page.tail.bytes[static_cast<int>(r.kind)] += r.span.size;
    });
}

// What the page says of the check: its findings, their texts cut as the
// lines' are, or why the file was not checked.
PageCheck PageCheckOf(const CheckResult& result, bool served) {
    PageCheck page;
    if (!result) {
        page.notChecked = served ? "the file cannot be opened" : "no reader serves this name";
        return page;
    }
    page.verdict = result->GetVerdict();
    for (const check::Finding& f : result->All()) page.findings.push_back({f.id, f.severity, Cut(f.message), f.spans});
    return page;
}

}  // namespace

int InspectHtml(const std::string& path, bool check, std::ostream& out, std::ostream& err) {
    ByteMap map;
    PageSink sink;
    const ExtensionRow* row = InspectInto(sink, path, &map);
    // The check's walk reads into the page's map, so the structures it
    // reaches name their bytes there ("Pixel array", "Strip 3").
    CheckResult checked;
    if (check && row) checked = check::CheckPath(path, row->check, &map);
    if (check && !row) err << "quorvane-info: " << path << ": no reader serves this name, so it is not checked\n";

    PageInput page;
    page.path = path;
    page.reader = row ? std::string(row->name) : std::string();
    page.events = std::move(sink.events);
    page.eventsLeftOut = sink.leftOut;
    page.warnings = sink.warnings;
    // Opened again for the dump: without blocking, regular files only.
    std::string reason;
    std::shared_ptr<BinaryFile> file = BinaryFile::Open(path, reason);
    page.fileSize = file ? file->Length() : 0;
    if (!map.HasLength()) map.SetLength(page.fileSize);
    KeepRegions(map, page);
    page.read = [file](int64_t offset, int64_t size, std::string& bytes) {
        const int64_t n = std::max<int64_t>(0, std::min(size, file->Length() - offset));
        bytes.resize(static_cast<size_t>(n));
        file->Seek(offset + 1);
        file->Read(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    };
    if (check) page.check = PageCheckOf(checked, row != nullptr);
    WriteHtmlPage(out, page);
    if (check) return CheckStatus(checked);
    return sink.warnings > 0 ? 1 : 0;
}

}  // namespace quorvane::cli
