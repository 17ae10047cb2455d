// SPDX-License-Identifier: Apache-2.0
#include "cli/name_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <poll.h>
#include <sys/stat.h>

namespace quorvane::cli {

namespace fs = std::filesystem;

// Hands out the names to inspect one at a time, reading a list only as far as needed.
// NameSource::Next gives the command line's names first, then takes a name from NameList; when
// that is a folder to be entered, CollectFolder's results go into pending_, which is emptied
// before the list is read again. ReadyNow looks at the same sources in the same order, so both
// must change together.
std::vector<std::string> CollectFolder(const std::string& folder, Collect collect, std::vector<std::string>& errors) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) errors.push_back(folder + ": " + ec.message());
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that an entry whose type cannot be read is passed over without
        // ending the walk.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && Takes(collect, it->path().string())) found.push_back(it->path().string());
    }
    if (ec) errors.push_back(folder + ": " + ec.message());
    // Directories are read in no fixed order; sorting makes the output the same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

std::unique_ptr<NameList> NameList::Open(const std::string& path, bool nul, std::string& reason) {
    const char delimiter = nul ? '\0' : '\n';
    // Standard input is not owned, so the destructor leaves it open.
    if (path == "-") return std::unique_ptr<NameList>(new NameList(stdin, false, delimiter));
    std::error_code ec;
    // On Linux fopen can open a directory for reading and only the first read fails, so it is
    // refused here with a clear reason.
    if (fs::is_directory(path, ec)) {
        reason = std::strerror(EISDIR);
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) {
        reason = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<NameList>(new NameList(file, true, delimiter));
}

NameList::NameList(std::FILE* file, bool owned, char delimiter)
    : file_(file), owned_(owned), regular_(false), delimiter_(delimiter) {
    struct stat st {};
    // If fstat fails the list counts as not regular, and ReadyNow polls it.
    regular_ = fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
}

bool NameList::ReadyNow() const {
    if (regular_) return true;
    pollfd ready{fileno(file_), POLLIN, 0};
    // The zero timeout makes poll return at once.
    return poll(&ready, 1, 0) > 0;
}

NameList::~NameList() {
    // getdelim allocates this buffer with malloc and reuses it between calls, hence free.
    std::free(line_);
    if (owned_) std::fclose(file_);
}

std::optional<std::string> NameList::Next(std::string& error) {
    for (;;) {
        const ssize_t n = getdelim(&line_, &capacity_, delimiter_, file_);
        if (n < 0) {
            if (std::ferror(file_)) error = std::strerror(errno);
            return std::nullopt;
        }
        size_t size = static_cast<size_t>(n);
        // The last name may lack its delimiter, so it is stripped only where present.
        if (size > 0 && line_[size - 1] == delimiter_) --size;
        if (size > 0) return std::string(line_, size);  // an empty line names nothing
    }
}

NameSource::NameSource(std::vector<std::string> given, std::unique_ptr<NameList> list, std::string listName,
                       std::optional<Collect> recursive)
    : given_(std::move(given)), list_(std::move(list)), listName_(std::move(listName)), recursive_(recursive) {}

std::optional<uint64_t> NameSource::Total() const {
    if (list_) return std::nullopt;
    return given_.size();
}

bool NameSource::ReadyNow() const {
    return nextGiven_ < given_.size() || !pending_.empty() || !list_ || list_->ReadyNow();
}

std::optional<NameSource::Item> NameSource::Next() {
    // The string is moved out but its slot stays, so Total() keeps giving the full count.
    if (nextGiven_ < given_.size()) return Item{std::move(given_[nextGiven_++]), {}};
    // Ends with the list; each turn takes one name of it, or one item of a listed folder.
    for (;;) {
        if (!pending_.empty()) {
            Item item = std::move(pending_.back());
            pending_.pop_back();
            return item;
        }
        if (!list_) return std::nullopt;
        std::string error;
        auto name = list_->Next(error);
        if (!name) {
            // Dropping the list makes the next call return null, so a read error is reported once.
            list_.reset();
            if (error.empty()) return std::nullopt;
            return Item{{}, listName_ + ": " + error};
        }
        std::error_code ec;
        // A listed folder is entered, as one named on the command line.
        if (!recursive_ || !fs::is_directory(fs::status(*name, ec))) return Item{std::move(*name), {}};
        std::vector<std::string> errors;
        // A folder with nothing to take adds nothing, and the loop goes on to the next name.
        auto found = CollectFolder(*name, *recursive_, errors);
        // Taken from the back: the folder's errors first, then its files in order.
        for (auto it = found.rbegin(); it != found.rend(); ++it) pending_.push_back({std::move(*it), {}});
        for (auto it = errors.rbegin(); it != errors.rend(); ++it) pending_.push_back({{}, std::move(*it)});
    }
}

}  // namespace quorvane::cli
