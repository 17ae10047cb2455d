// SPDX-License-Identifier: Apache-2.0
#include "shell/reader_choice.h"

namespace quorvane {

// Takes the name's row as the default, so a failed open or unrecognised bytes leave it standing,
// and keeps the file opened for recognition in the result.
ReaderChoice ChooseReader(const std::string& path, bool byContent, bool recognise) {
    ReaderChoice choice;
    choice.byName = FindReader(ExtensionKey(path));
    choice.chosen = choice.byName;
    choice.byContent = byContent;
    if (!recognise && !byContent) return choice;
    std::string reason;
    choice.file = BinaryFile::Open(path, reason);
    if (choice.file) choice.content = RecogniseFile(*choice.file);
    if (byContent && choice.ByContent()) choice.chosen = choice.ByContent();
    return choice;
}

std::string MismatchText(const ReaderChoice& choice) {
    if (!choice.Mismatch()) return {};
    // Mismatch() guarantees both rows; the dereference relies on every reader in the extension
    // table having a format.
    return "the bytes are " + std::string(choice.content->format->name) + ", the name says " +
           std::string(FormatOfReader(choice.byName->name)->name);
}

}  // namespace quorvane
