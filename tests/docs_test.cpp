// SPDX-License-Identifier: Apache-2.0
// The man pages and the shell completions name the endings that choose a
// reader: they must keep up with the table the readers are found in.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

#include "shell/check.h"
#include "shell/info_command.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using Endings = std::set<std::string>;

Endings TableEndings() {
    Endings endings;
    for (const auto& row : ExtensionTable()) endings.emplace(row.key);
    return endings;
}

// The one run of three-letter endings joined by '|' in a completion script.
Endings CompletionEndings(const std::string& script) {
    static const std::regex run("[a-z]{3}(\\|[a-z]{3}){5,}");
    std::smatch match;
    if (!std::regex_search(script, match, run)) return {};
    Endings endings;
    std::istringstream words(match.str());
    for (std::string word; std::getline(words, word, '|');) endings.insert(word);
    return endings;
}

// The endings that head the items (".TP" then ".B jpg" or ".BR iff \", \" lbm") of the man page fragment.
Endings ManPageEndings(const std::string& roff) {
    static const std::regex ending("\\b[a-z]{3}\\b");
    Endings endings;
    std::istringstream lines(roff);
    bool itemHead = false;
    for (std::string line; std::getline(lines, line);) {
        if (itemHead)
            for (std::sregex_iterator it(line.begin(), line.end(), ending), end; it != end; ++it)
                endings.insert(it->str());
        itemHead = line.rfind(".TP", 0) == 0;
    }
    return endings;
}

struct Listing {
    const char* file;
    Endings (*endings)(const std::string&);
};

void PrintTo(const Listing& listing, std::ostream* out) { *out << listing.file; }

class DocumentedEndings : public testing::TestWithParam<Listing> {};

TEST_P(DocumentedEndings, AreExactlyTheReadersEndings) {
    const std::string text = test::ReadFile(std::string(QUORVANE_DATA) + "/" + GetParam().file);
    EXPECT_EQ(GetParam().endings(text), TableEndings());
}

INSTANTIATE_TEST_SUITE_P(InstalledFiles, DocumentedEndings,
                         testing::Values(Listing{"completion/quorvane-info.bash", CompletionEndings},
                                         Listing{"completion/quorvane-info.zsh", CompletionEndings},
                                         Listing{"completion/quorvane-info.fish", CompletionEndings},
                                         Listing{"man/formats.roff", ManPageEndings}),
                         [](const testing::TestParamInfo<Listing>& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Every finding id, with its usual severity and meaning, is in the README's
// table and the man page's FINDINGS, and each lists no other.
TEST(DocumentedFindings, AreExactlyTheCheckIds) {
    const std::string readme = test::ReadFile(std::string(QUORVANE_DATA) + "/../README.md");
    const std::string man = test::ReadFile(std::string(QUORVANE_DATA) + "/man/quorvane-info.1.in");
    auto roff = [](std::string_view text) {
        std::string out;
        for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    for (const check::IdInfo& info : check::kIds) {
        const std::string severity(check::SeverityName(info.usual));
        std::string meaning(info.meaning);
        EXPECT_NE(readme.find("| `" + std::string(info.name) + "` | " + severity + " | " + meaning + " |\n"),
                  std::string::npos)
            << "README: " << info.name;
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        EXPECT_NE(man.find(".TP\n.BR " + roff(info.name) + " \" (\" " + severity + " )\n" + meaning + ".\n"),
                  std::string::npos)
            << "man page: " << info.name;
    }
    static const std::regex readmeRow("\n\\| `[a-z-]+` \\| (error|warning|note) \\|");
    static const std::regex manItem("\n\\.BR [a-z\\\\-]+ \" \\(\" (error|warning|note) \\)");
    auto count = [](const std::string& text, const std::regex& item) {
        return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), item), std::sregex_iterator()));
    };
    EXPECT_EQ(count(readme, readmeRow), check::kIds.size());
    EXPECT_EQ(count(man, manItem), check::kIds.size());
}

}  // namespace
}  // namespace quorvane
