// SPDX-License-Identifier: Apache-2.0
// The names a run inspects, in order: those of the command line, then those of
// a list (--files-from), read as they are needed so that a list of millions of
// names is never held whole. With -r a folder is entered, its files sorted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/identify.h"

namespace quorvane::cli {

// Regular files under `folder` that `collect` takes, sorted; symlinked
// folders are not entered. What could not be read goes to `errors`.
std::vector<std::string> CollectFolder(const std::string& folder, Collect collect, std::vector<std::string>& errors);

// A list of names, one a line or each ended by a NUL; the names are bytes.
class NameList {
public:
    // Null with `reason` set when the list cannot be opened; "-" is standard input.
    static std::unique_ptr<NameList> Open(const std::string& path, bool nul, std::string& reason);
    ~NameList();
    // The next name that is not empty; null at the end, with `error` set when
    // the list could not be read to its end.
    std::optional<std::string> Next(std::string& error);
    // Whether the next name can be taken without waiting for whoever writes
    // the list: always from a regular file, from a pipe when it holds bytes.
    bool ReadyNow() const;

private:
    NameList(std::FILE* file, bool owned, char delimiter);
    std::FILE* file_;
    bool owned_;
    bool regular_;
    char delimiter_;
    char* line_ = nullptr;
    size_t capacity_ = 0;
};

class NameSource {
public:
    // One name to inspect, or what kept a listed folder from being read
    // (`error`, a message without the program's name).
    struct Item {
        std::string path;
        std::string error;
    };

    // `given` are the names of the command line, already expanded; `listName`
    // names `list` in messages.
    NameSource(std::vector<std::string> given, std::unique_ptr<NameList> list, std::string listName,
               std::optional<Collect> recursive);
    std::optional<Item> Next();
    // Whether Next() can answer without waiting for the list's writer.
    bool ReadyNow() const;
    // The number of names, when it is known beforehand (no list).
    std::optional<uint64_t> Total() const;

private:
    std::vector<std::string> given_;
    size_t nextGiven_ = 0;
    std::unique_ptr<NameList> list_;
    std::string listName_;
    std::optional<Collect> recursive_;
    std::vector<Item> pending_;  // a listed folder's files (and errors), last first
};

}  // namespace quorvane::cli
