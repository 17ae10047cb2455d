// quorvane-info: the Info command for files named on the command line.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/check_output.h"
#include "cli/cli_sink.h"
#include "cli/html_command.h"
#include "cli/identify.h"
#include "cli/map_output.h"
#include "shell/info_command.h"

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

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
};

// Regular files under `folder` that `collect` takes, sorted; symlinked
// folders are not entered.
std::vector<std::string> CollectFolder(const std::string& folder, cli::Collect collect, std::vector<std::string>& errors) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) errors.push_back(folder + ": " + ec.message());
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && cli::Takes(collect, it->path().string()))
            found.push_back(it->path().string());
    }
    if (ec) errors.push_back(folder + ": " + ec.message());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> ExpandArguments(const Options& opt, std::vector<std::string>& errors) {
    std::vector<std::string> paths;
    for (const auto& arg : opt.files) {
        std::error_code ec;
        // A folder named on the command line is entered even through a link.
        if (opt.recursive && fs::is_directory(fs::status(arg, ec))) {
            const auto collect = opt.identify    ? cli::Collect::Everything
                                 : opt.byContent ? cli::Collect::ByNameOrContent
                                                 : cli::Collect::ByName;
            auto found = CollectFolder(arg, collect, errors);
            paths.insert(paths.end(), found.begin(), found.end());
        } else {
            paths.push_back(arg);
        }
    }
    return paths;
}

// The check of a file after its listing, when asked for; its reads go into
// the same map, so the structures it walks name the bytes they hold.
std::optional<cli::CheckResult> RunCheck(bool asked, const std::string& path, const ExtensionRow* row, ByteMap* map) {
    if (!asked) return std::nullopt;
    if (!row) {
        std::cerr << "quorvane-info: " << path << ": no reader serves this name, so it is not checked\n";
        return cli::CheckResult{};
    }
    return check::CheckPath(path, row->check, map);
}

// The exit status of one file: by the check when it ran, else 1 when the
// inspection showed a warning.
int FileStatus(const std::optional<cli::CheckResult>& checked, int warnings) {
    return checked ? cli::CheckStatus(*checked) : warnings > 0 ? 1 : 0;
}

int InspectPlain(const Options& opt, const std::string& path, cli::ReaderChoice& choice, bool heading, bool first,
                 ByteMap* map) {
    if (heading) std::cout << (first ? "" : "\n") << "==> " << path << " <==\n";
    cli::PlainSink sink(path, opt.offsets);
    InspectInto(sink, path, choice.chosen, map, std::move(choice.file));
    std::cout.flush();  // the check's words on standard error come after the lines
    const auto checked = RunCheck(opt.check, path, choice.chosen, map);
    if (checked) cli::WriteCheckPlain(std::cout, *checked);
    if (map) cli::WriteMapTable(std::cout, *map);
    return FileStatus(checked, sink.warnings);
}

int InspectJson(const Options& opt, const std::string& path, cli::ReaderChoice& choice, ByteMap* map) {
    const ExtensionRow* row = choice.chosen;
    cli::JsonSink sink(std::cout, path, row ? row->name : std::string_view(), cli::ContentKeys(choice));
    InspectInto(sink, path, row, map, std::move(choice.file));
    const auto checked = RunCheck(opt.check, path, row, map);
    if (checked || map) sink.EndEvents();
    if (checked) cli::WriteCheckJson(std::cout, *checked);
    if (map) {
        std::cout << R"(,"map":)";
        cli::WriteMapJson(std::cout, *map);
    }
    sink.Finish();
    return FileStatus(checked, sink.warnings);
}

// Returns the file's exit status.
int Inspect(const Options& opt, const std::string& path, bool heading, bool first) {
    auto choice = cli::ChooseReader(path, opt.byContent, opt.json);
    cli::SayMismatch(path, choice);
    std::optional<ByteMap> map;
    if (opt.map) map.emplace();
    ByteMap* mapped = map ? &*map : nullptr;
    return opt.json ? InspectJson(opt, path, choice, mapped) : InspectPlain(opt, path, choice, heading, first, mapped);
}

}  // namespace

int main(int argc, char** argv) {
    // Lines go out through std::cout alone; unsynchronised streams print a walk's
    // millions of lines several times faster.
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
    app.add_flag("--html", opt.html, "Write one self-contained HTML page for FILE: its lines beside its bytes")
        ->excludes("--json")
        ->excludes("--recursive")
        ->excludes("--identify")
        ->excludes("--by-content");
    app.add_option("FILE", opt.files, "Files (or, with -r, folders) to inspect")->required();
    app.set_version_flag("--version", std::string("quorvane-info ") + QUORVANE_VERSION);
    app.footer("Exit status: 0 when every file was inspected without a warning, 1 when a file could not be\n"
               "opened or showed a warning, 2 for a usage error. With --check: 0 when every file is sound,\n"
               "1 when any file is broken or could not be checked, 3 when the worst is warnings.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (opt.html) {
        if (opt.files.size() != 1) {
            std::cerr << "quorvane-info: --html takes one FILE\n";
            return 2;
        }
        return cli::InspectHtml(opt.files[0], std::cout) > 0 ? 1 : 0;
    }

    std::vector<std::string> errors;
    const auto paths = ExpandArguments(opt, errors);
    int status = errors.empty() ? 0 : 1;
    for (const auto& e : errors) std::cerr << "quorvane-info: " << e << '\n';

    const bool heading = !opt.json && !opt.identify && (paths.size() > 1 || opt.recursive);
    bool first = true;
    for (const auto& path : paths) {
        std::error_code ec;
        if (!opt.recursive && fs::is_directory(path, ec) && !FindReader(ExtensionKey(path))) {
            std::cerr << "quorvane-info: " << path << ": Is a directory (use -r to inspect its files)\n";
            status = 1;
            continue;
        }
        if (opt.identify) {
            status = cli::WorseStatus(status, cli::Identify(path, opt.json) > 0 ? 1 : 0);
            continue;
        }
        status = cli::WorseStatus(status, Inspect(opt, path, heading, first));
        first = false;
    }
    std::cout.flush();
    return status;
}
