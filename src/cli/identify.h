// SPDX-License-Identifier: Apache-2.0
// quorvane-info's use of the recogniser: --identify, --by-content, and the
// "content" and "confidence" of --json.
#pragma once

#include <ostream>
#include <string>

#include "cli/summary.h"
#include "shell/reader_choice.h"
#include "shell/recognise.h"

namespace quorvane::cli {

using quorvane::ChooseReader;
using quorvane::ReaderChoice;

// "quorvane-info: NAME: the bytes are TIFF, the name says IFF ILBM" on
// `err`, when the two differ.
void SayMismatch(const std::string& path, const ReaderChoice& choice, std::ostream& err);

// The keys that follow "reader" in a --json object, in order, each after a
// comma: "content" and "confidence", and "mismatch" when the name and the
// bytes differ.
std::string ContentKeys(const ReaderChoice& choice);

// --identify for one file: "NAME: FORMAT (EVIDENCE)" or "NAME: not
// recognised", or one JSON object, on `out`; a file that cannot be opened is
// named on `err`.
FileRecord Identify(const std::string& path, bool json, std::ostream& out, std::ostream& err);

// What -r takes from a folder: files a reader serves by their ending; with
// --by-content also those whose bytes are recognised; with --identify all.
enum class Collect { ByName, ByNameOrContent, Everything };
bool Takes(Collect collect, const std::string& path);

}  // namespace quorvane::cli
