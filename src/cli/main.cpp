// SPDX-License-Identifier: Apache-2.0
// quorvane-info: the Info command for files named on the command line or in a list.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <sched.h>

#include "cli/batch.h"
#include "cli/carve_command.h"
#include "cli/check_output.h"
#include "cli/cli_sink.h"
#include "cli/html_command.h"
#include "cli/identify.h"
#include "cli/map_output.h"
#include "cli/name_source.h"
#include "cli/progress.h"
#include "cli/summary.h"
#include "shell/info_command.h"

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

// Turns the command line into one of three runs: carving, one HTML page, or a batch over many
// names. Options is filled while the arguments are parsed and from then on only read, so the
// helpers take it by const reference. In a batch, the expanded arguments and the optional list
// feed a NameSource; RunBatch is given the inspect and done lambdas, and inspect sends each name
// through InspectOne into a FileOutput of its own. The FileRecord that comes back carries the
// outcome to done, which folds it into the exit status and the summary. The ordered writer must
// outlive the batch, because the summary goes out through it as well.
struct Options {
    bool json = false;
    bool map = false;
    bool offsets = false;
    bool recursive = false;
    bool identify = false;
    bool byContent = false;
    bool html = false;
    bool check = false;
    std::vector<std::string> files;
    std::string filesFrom;  // a list of names; "-" for standard input
    bool null = false;      // its names end with NUL, not newline
    int jobs = 0;           // 0: as many as the cores the process may use
    bool progress = false;
    bool noProgress = false;
    bool summary = false;
    bool carve = false;
    int64_t sector = 512;
    std::string extract;

    // --identify wins over --by-content: with both given, a folder yields Everything.
    cli::Collect Collects() const {
        return identify ? cli::Collect::Everything : byContent ? cli::Collect::ByNameOrContent : cli::Collect::ByName;
    }
};

// Counts the cores in the process's affinity mask, not those of the machine: a process bound to 2
// of 16 cores gets 2. When the mask cannot be read the answer is 1, so the result can serve as a
// thread count without a further test.
int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// Jobs for a run: as asked, or one a core, and never more than the names
// when they are known beforehand, so one file starts no threads.
int JobsFor(const Options& opt, const cli::NameSource& source) {
    const int wanted = opt.jobs > 0 ? opt.jobs : UsableCores();
    const auto total = source.Total();
    // With 8 wanted and 3 names this gives 3; with no names it gives 1. The clamp needs its upper
    // bound to be at least 1, which holds because `wanted` is either a positive --jobs or the
    // result of UsableCores. A null total, as with a list, leaves `wanted` as it is.
    return total ? static_cast<int>(std::clamp<uint64_t>(*total, 1, static_cast<uint64_t>(wanted))) : wanted;
}

// Keeps the order of the command line: a folder's sorted files take the place of the folder's own
// name, and a name given twice stays twice. A name that does not exist is no directory, so it is
// kept and left to the inspection. Folders that could not be read add messages to `errors`, and
// the other arguments still go through.
std::vector<std::string> ExpandArguments(const Options& opt, std::vector<std::string>& errors) {
    std::vector<std::string> paths;
    for (const auto& arg : opt.files) {
        // Taking the error code keeps fs::status from throwing on a path it cannot read.
        std::error_code ec;
        // A folder named on the command line is entered even through a link.
        if (opt.recursive && fs::is_directory(fs::status(arg, ec))) {
            auto found = cli::CollectFolder(arg, opt.Collects(), errors);
            paths.insert(paths.end(), found.begin(), found.end());
        } else {
            paths.push_back(arg);
        }
    }
    return paths;
}

// The check of a file after its listing, when asked for, over the file the
// listing read (`listed`, when it opened one); its reads go into the same
// map, so the structures it walks name the bytes they hold.
std::optional<cli::CheckResult> RunCheck(bool asked, const std::string& path, const ExtensionRow* row, ByteMap* map,
                                         std::unique_ptr<BinaryFile> listed, cli::FileOutput& out) {
    // Null means that no check was asked for, and the callers then write no check part at all.
    if (!asked) return std::nullopt;
    if (!row) {
        out.Err() << "quorvane-info: " << path << ": no reader serves this name, so it is not checked\n";
        // A default result rather than null, so that the callers still write and record a check
        // for a file that no reader serves.
        return cli::CheckResult{};
    }
    return check::CheckPath(path, row->check, map, std::move(listed));
}

// What the listing's boxes and the check, when it ran, say of one file.
struct Inspected {
    int warnings = 0;
    std::optional<cli::CheckResult> checked;
};

// Writes the parts in a fixed order: heading, listing, check, map. The listing has to be finished
// before the check starts, since it yields both the warning count and the open file that the check
// takes over.
Inspected InspectPlain(const Options& opt, const std::string& path, cli::ReaderChoice& choice, bool heading,
                       ByteMap* map, cli::FileOutput& out) {
    if (heading) {
        // The ordered writer puts a blank line before a heading when an earlier chunk had one, so
        // the text written here carries no blank line of its own.
        out.BeginHeading();
        out.Out() << "==> " << path << " <==\n";
    }
    cli::PlainSink sink(path, opt.offsets, out.Out(), out.Err());
    auto listed = InspectInto(sink, path, choice.chosen, map, std::move(choice.file), opt.check);
    Inspected result{sink.warnings, RunCheck(opt.check, path, choice.chosen, map, std::move(listed), out)};
    if (result.checked) cli::WriteCheckPlain(out.Out(), *result.checked);
    // The table comes last because the check, too, adds its reads to the map.
    if (map) cli::WriteMapTable(out.Out(), *map);
    return result;
}

// Builds one object from several writers that share a stream: the sink writes the listing, then
// the check and the map append members of their own, and Finish comes last. The order of these
// calls is therefore the order of the JSON text.
Inspected InspectJson(const Options& opt, const std::string& path, cli::ReaderChoice& choice, ByteMap* map,
                      cli::FileOutput& out) {
    const ExtensionRow* row = choice.chosen;
    cli::JsonSink sink(out.Out(), path, row ? row->name : std::string_view(), cli::ContentKeys(choice));
    auto listed = InspectInto(sink, path, row, map, std::move(choice.file), opt.check);
    Inspected result{sink.warnings, RunCheck(opt.check, path, row, map, std::move(listed), out)};
    // The events have to be ended before another member can follow them; when neither a check nor
    // a map follows, Finish is called alone.
    if (result.checked || map) sink.EndEvents();
    if (result.checked) cli::WriteCheckJson(out.Out(), *result.checked);
    if (map) {
        // The key brings its own leading comma, because WriteMapJson writes the array and nothing
        // around it.
        out.Out() << R"(,"map":)";
        cli::WriteMapJson(out.Out(), *map);
    }
    sink.Finish();
    return result;
}

// Chooses the reader, reports a mismatch between name and bytes, runs the listing in one of its
// two forms and turns the result into a record for the summary and the exit status.
cli::FileRecord Inspect(const Options& opt, const std::string& path, bool heading, cli::FileOutput& out) {
    // The summary counts what the bytes are, and which files could not be opened.
    const bool recognise = opt.json || opt.summary;
    auto choice = cli::ChooseReader(path, opt.byContent, recognise);
    cli::FileRecord record;
    record.reader = choice.chosen ? choice.chosen->name : std::string_view();
    // Read before the inspection, because choice.file is moved from there and says nothing
    // reliable afterwards.
    record.contentKnown = recognise && choice.file;
    if (const ExtensionRow* content = choice.ByContent()) record.content = content->name;
    // Without `recognise` the file counts as opened, whatever happens later. That costs nothing in
    // the summary, since asking for a summary turns `recognise` on.
    const bool opened = !recognise || choice.file;
    cli::SayMismatch(path, choice, out.Err());
    std::optional<ByteMap> map;
    if (opt.map) map.emplace();
    // A null pointer tells the functions below that no map was asked for. The map itself lives in
    // this frame, so the pointer must not be kept beyond the call.
    ByteMap* mapped = map ? &*map : nullptr;
    const Inspected result = opt.json ? InspectJson(opt, path, choice, mapped, out)
                                      : InspectPlain(opt, path, choice, heading, mapped, out);
    // A file that could not be opened is counted as such even when its listing also showed
    // warnings.
    record.outcome =
        !opened ? cli::Outcome::NotOpened : result.warnings > 0 ? cli::Outcome::Warnings : cli::Outcome::Clean;
    record.status = result.warnings > 0 ? 1 : 0;
    // Comes after the outcome and status are set, so that what the check records stands over what
    // the listing alone gave.
    if (result.checked) cli::RecordCheck(*result.checked, record);
    return record;
}

// One file's whole output, its standard output and standard error parts in
// order, into `out`; and what the summary counts of it.
cli::FileRecord InspectOne(const Options& opt, const std::string& path, bool heading, cli::FileOutput& out) {
    std::error_code ec;
    // A directory whose ending a reader serves is let through to the inspection; any other is
    // refused here. With -r the test is skipped, as ExpandArguments and NameSource have already
    // put a folder's files in its place.
    if (!opt.recursive && fs::is_directory(path, ec) && !FindReader(ExtensionKey(path))) {
        out.Err() << "quorvane-info: " << path << ": Is a directory (use -r to inspect its files)\n";
        // A full record rather than none, so the summary counts the directory among the names that
        // were not opened.
        cli::FileRecord record;
        record.outcome = cli::Outcome::NotOpened;
        record.status = 1;
        return record;
    }
    // Identifying ends here, so headings, offsets and the map play no part in it.
    if (opt.identify) return cli::Identify(path, opt.json, out.Out(), out.Err());
    return Inspect(opt, path, heading, out);
}

// With neither flag the choice is Auto, which draws only when standard error is a terminal.
cli::ProgressMode ProgressWanted(const Options& opt) {
    return opt.progress ? cli::ProgressMode::Always : opt.noProgress ? cli::ProgressMode::Never : cli::ProgressMode::Auto;
}

// The summary after the files: a table on standard error, or one JSON object
// on standard output with --json.
void WriteSummary(const cli::Summary& summary, bool json, cli::OrderedWriter& writer) {
    // The callback drops whatever it is handed, so the limit is set as high as it goes: the whole
    // summary has to stay in `out` until Take.
    cli::FileOutput out([](cli::Chunk&&) {}, SIZE_MAX);
    if (json)
        summary.WriteJson(out.Out());
    else
        summary.WriteTable(out.Err());
    // Going through the writer keeps the order: a table for standard error first flushes the
    // standard output still gathered from the files.
    writer.Write(out.Take());
}

}  // namespace

int main(int argc, char** argv) {
    // The lines go out through the ordered writer, the page and the usage
    // through std::cout alone: nothing needs C's stdio kept in step.
    std::ios::sync_with_stdio(false);
    CLI::App app{"Lists what the header of a graphics file says, one fact a line.", "quorvane-info"};
    Options opt;
    app.add_flag("--json", opt.json, "Print one JSON object per file (JSON Lines)");
    app.add_flag("--offsets", opt.offsets,
                 "Begin each line with where its value sits in the file: 0xOFFSET+SIZE, in bytes");
    app.add_flag("--map", opt.map,
                 "Account for every byte of each file: what was shown, read, skipped, scanned or left unread");
    app.add_flag("-r,--recursive", opt.recursive,
                 "Inspect the files of folders and their subfolders whose ending a reader serves");
    app.add_flag("--by-content", opt.byContent,
                 "Choose the reader by the file's bytes when they are recognised, by its ending otherwise");
    app.add_flag("--identify", opt.identify, "Only say which format the bytes of each file are, one line a file");
    app.add_flag("--check", opt.check,
                 "After the lines, walk every structure of the file to its end and list what is wrong, "
                 "then a verdict: sound, warnings or broken")
        ->excludes("--identify");
    app.add_flag("--html", opt.html, "Write one self-contained HTML page for FILE: its lines beside its bytes "
                 "(with --check, its findings and verdict above them)")
        ->excludes("--json")
        ->excludes("--recursive")
        ->excludes("--identify")
        ->excludes("--by-content");
    app.add_option("--files-from", opt.filesFrom,
                   "Inspect the files named in LIST, one a line (- for standard input), after any FILE")
        ->option_text("LIST");
    app.add_flag("-0,--null", opt.null, "The names in the --files-from list end with NUL, as find -print0 writes them")
        ->needs("--files-from");
    // The range starts at 1, so a value of 0 can only mean that the option was not given.
    app.add_option("-j,--jobs", opt.jobs, "Inspect N files at once (default: the number of cores); output as with -j 1")
        ->option_text("N")
        ->check(CLI::Range(1, 1024));
    app.add_flag("--progress", opt.progress, "Draw a progress line on standard error, even when it is no terminal");
    app.add_flag("--no-progress", opt.noProgress, "Draw no progress line, even on a terminal")->excludes("--progress");
    app.add_flag("--summary", opt.summary,
                 "After the files, count them by reader, content and outcome (a table on standard error, "
                 "or a last JSON object with --json)");
    // CLI11 looks up an excluded option by name among those already added, so these two exclusions
    // have to wait until --files-from and --summary exist.
    app.get_option("--html")->excludes("--files-from")->excludes("--summary");
    app.add_flag("--carve", opt.carve,
                 "Find the files of the seventeen formats inside each FILE (a disk image, a dump), with where "
                 "each begins and ends")
        ->excludes("--identify")
        ->excludes("--html")
        ->excludes("--recursive")
        ->excludes("--map")
        ->excludes("--offsets")
        ->excludes("--by-content")
        ->excludes("--files-from");
    app.add_option("--sector", opt.sector,
                   "With --carve: look for the formats without a magic number every N bytes (default 512; "
                   "1: at every offset)")
        ->option_text("N")
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 30))
        ->needs("--carve");
    app.add_option("--extract", opt.extract,
                   "With --carve: write each file found to DIR/NAME-OFFSET.EXT (DIR is made; no file is overwritten)")
        ->option_text("DIR")
        ->needs("--carve");
    app.add_option("FILE", opt.files, "Files (or, with -r, folders) to inspect");
    app.set_version_flag("--version", std::string("quorvane-info ") + QUORVANE_VERSION);
    app.footer("Exit status: 0 when every file was inspected without a warning, 1 when a file could not be\n"
               "opened or showed a warning, 2 for a usage error. With --check: 0 when every file is sound,\n"
               "1 when any file is broken or could not be checked, 3 when the worst is warnings.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version, and exit then prints the text and returns 0.
        // Its other codes all become 2, because 1 and 3 have meanings of their own here.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (opt.carve) {
        if (opt.files.empty()) {
            std::cerr << "quorvane-info: --carve needs a FILE\nRun with --help for more information.\n";
            return 2;
        }
        // The values are matched by position, so their order must follow that of the CarveOptions
        // members.
        cli::CarveOptions carve{opt.json, opt.check, opt.summary, opt.sector, opt.extract,
                                opt.jobs > 0 ? opt.jobs : UsableCores(), ProgressWanted(opt), opt.files};
        return cli::Carve(carve, std::cout, std::cerr);
    }
    if (opt.files.empty() && opt.filesFrom.empty()) {
        std::cerr << "quorvane-info: name a FILE, or a list with --files-from\nRun with --help for more information.\n";
        return 2;
    }
    if (opt.html) {
        if (opt.files.size() != 1) {
            std::cerr << "quorvane-info: --html takes one FILE\n";
            return 2;
        }
        return cli::InspectHtml(opt.files[0], opt.check, std::cout, std::cerr);
    }

    // Opened before any file is inspected, so a list that cannot be read ends the run with 2 and
    // no partial output.
    std::unique_ptr<cli::NameList> list;
    if (!opt.filesFrom.empty()) {
        std::string reason;
        list = cli::NameList::Open(opt.filesFrom, opt.null, reason);
        if (!list) {
            std::cerr << "quorvane-info: " << opt.filesFrom << ": " << reason << '\n';
            return 2;
        }
    }

    std::vector<std::string> errors;
    auto paths = ExpandArguments(opt, errors);
    // A folder that could not be read already makes the run fail, even if each file inspected
    // later is fine.
    int status = errors.empty() ? 0 : 1;
    for (const auto& e : errors) std::cerr << "quorvane-info: " << e << '\n';

    // Must be worked out before `paths` and `list` are moved into the source below. With -r or a
    // list the headings appear even for a single file.
    const bool heading = !opt.json && !opt.identify && (paths.size() > 1 || opt.recursive || list);
    cli::NameSource source(std::move(paths), std::move(list), opt.filesFrom,
                           opt.recursive ? std::optional(opt.Collects()) : std::nullopt);
    // Declared before the writer, which keeps a reference to it: the writer's destructor flushes
    // and may erase the progress line, so it has to be destroyed first.
    cli::Progress progress(ProgressWanted(opt), source.Total());
    cli::OrderedWriter writer(progress);
    cli::Summary summary(opt.identify);
    // The captures are only read and the output goes to the `out` passed in, so calls for
    // different files do not meet through this lambda.
    const auto inspect = [&](const cli::NameSource::Item& item, cli::FileOutput& out) -> std::optional<cli::FileRecord> {
        if (!item.error.empty()) {
            out.Err() << "quorvane-info: " << item.error << '\n';
            // No record, since this item was a message and not a file: `done` raises the status
            // for it but leaves it out of the counts.
            return std::nullopt;
        }
        return InspectOne(opt, item.path, heading, out);
    };
    // Changes the status, the progress and the summary without a lock, so its calls must not
    // overlap.
    const auto done = [&](const std::optional<cli::FileRecord>& record) {
        // With --check, 1 (broken) is worse than 3 (warnings), so the larger number would be the
        // wrong one to keep.
        status = cli::WorseStatus(status, record ? record->status : 1);
        if (!record) return;
        progress.FileDone();
        if (opt.summary) summary.Add(*record);
    };
    writer.Tick();  // a forced progress line shows from the start
    cli::RunBatch(source, JobsFor(opt, source), inspect, writer, done);
    // Clears the progress line and stops further drawing before the summary table goes to the same
    // terminal.
    progress.Finish();
    if (opt.summary) WriteSummary(summary, opt.json, writer);
    writer.Flush();
    return status;
}
