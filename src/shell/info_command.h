// SPDX-License-Identifier: Apache-2.0
// The Info command: pick the reader by the last three characters of the path,
// run it, close everything.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "shell/check.h"
#include "shell/reader_state.h"

namespace quorvane {

using ReaderProc = void (*)(ReaderState&);

struct ExtensionRow {
    std::string_view key;   // three lower-case characters
    std::string_view name;  // the reader's name, as shown by quorvane-info --json
    ReaderProc reader;
    check::CheckProc check;  // walks the whole file for what is wrong with it
};

std::span<const ExtensionRow> ExtensionTable();

// The folder path, one separator, and the file name, joined as they stand.
std::string FormFilePath(std::string_view folder, std::string_view fileName);
// The last three characters of the path, lower-cased (the whole path when shorter).
std::string ExtensionKey(std::string_view path);
// The row for a key, or null when no reader serves it.
const ExtensionRow* FindReader(std::string_view key);

// Runs one inspection of `path`: clears BitmapFound, sets FilePath, calls the
// reader of its key (or none) and closes every open file. Returns the row
// that ran, or null. With a byte map in `s.Map`, the map covers the file
// whenever it is a regular file, opened or not.
const ExtensionRow* InspectPath(ReaderState& s, std::string_view path);
// The same with the reader chosen by the caller (or none).
void InspectWith(ReaderState& s, std::string_view path, const ExtensionRow* row);

// InspectPath with a state of its own, its lines and boxes going to `out`.
// With a `map`, the inspection accounts there for every byte of the file, the
// bytes behind each line and box counting as shown.
const ExtensionRow* InspectInto(Sink& out, std::string_view path, ByteMap* map);
// The same with the reader chosen by the caller (or none); `opened`, when
// given, is the file at `path` already open, for the reader to take. With
// `keep`, the file the reader opened at `path` is handed back open (null when
// it opened none), for the check to walk next. Once `stop` turns true, the
// files it reads end where they are.
std::unique_ptr<BinaryFile> InspectInto(Sink& out, std::string_view path, const ExtensionRow* row, ByteMap* map,
                                        std::unique_ptr<BinaryFile> opened, bool keep = false,
                                        const std::atomic<bool>* stop = nullptr);

}  // namespace quorvane
