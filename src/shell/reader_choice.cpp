// SPDX-License-Identifier: Apache-2.0
#include "shell/reader_choice.h"

namespace quorvane {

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

}  // namespace quorvane
