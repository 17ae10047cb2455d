// SPDX-License-Identifier: Apache-2.0
#include "shell/reader_state.h"

#include <algorithm>

#include "readers/stream/tif_names.h"
#include "shell/file_system.h"

namespace quorvane {

int16_t FileTable::Open(const std::string& path, std::string& reason) {
    auto free = std::find(files_.begin(), files_.end(), nullptr);
    if (free == files_.end()) {
        reason = "Too many open files";
        return 0;
    }
    if (offered_ && offeredPath_ == path) {
        *free = std::move(offered_);
        (*free)->Seek(1);
    } else {
        *free = BinaryFile::Open(path, reason);
    }
    if (!*free) return 0;
    return static_cast<int16_t>(free - files_.begin() + 1);
}

void FileTable::Close(int16_t num) {
    if (num >= 1 && num <= kMaxFiles) files_[num - 1].reset();
}

void FileTable::Offer(std::string path, std::unique_ptr<BinaryFile> file) {
    offeredPath_ = std::move(path);
    offered_ = std::move(file);
}

void FileTable::CloseAll() {
    for (auto& f : files_) f.reset();
    offered_.reset();
}

int FileTable::OpenCount() const {
    return static_cast<int>(std::count_if(files_.begin(), files_.end(), [](const auto& f) { return f != nullptr; }));
}

ReaderState::ReaderState(Sink& sink) : Out(sink), TagName(kTagNames), FieldTypeName(kFieldTypeNames) {}

bool OpenFilePath(ReaderState& s) {
    std::string reason;
    s.FileNum = s.Files.Open(s.FilePath, reason);
    if (s.FileNum != 0) {
        if (s.Map) s.File()->MapInto(s.Map);
        return true;
    }
    Warn(s, "Cannot open " + FileName(s.FilePath) + ": " + reason);
    return false;
}

void CloseFile(ReaderState& s) { s.Files.Close(s.FileNum); }

}  // namespace quorvane
