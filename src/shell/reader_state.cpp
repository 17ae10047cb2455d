// SPDX-License-Identifier: Apache-2.0
#include "shell/reader_state.h"

#include <algorithm>

#include "readers/stream/tif_names.h"
#include "shell/file_system.h"

namespace quorvane {

// Holds an inspection's open files in slots, file n in slot n - 1, so that 0 can mean failure.
// Open fills the lowest free slot, and Close and CloseAll both empty slots through Release, which
// saves the one file marked for keeping. OpenFilePath and CloseFile work on the number in the
// shared state.
int16_t FileTable::Open(const std::string& path, std::string& reason) {
    auto free = std::find(files_.begin(), files_.end(), nullptr);
    if (free == files_.end()) {
        reason = "Too many open files";
        return 0;
    }
    // An offered file may already have been read, hence the rewind to its first byte, position 1.
    // Taking it empties the offer, so a second Open of the path opens it afresh.
    if (offered_ && offeredPath_ == path) {
        *free = std::move(offered_);
        (*free)->Seek(1);
    } else {
        *free = BinaryFile::Open(path, reason);
    }
    if (!*free) return 0;
    if (stop_) (*free)->StopWhen(stop_);
    const auto num = static_cast<int16_t>(free - files_.begin() + 1);
    top_ = std::max(top_, num);
    // Marks one file at most: keepNum_ bars a second while the first is open, kept_ once it is
    // closed.
    if (keepNum_ == 0 && !kept_ && !keepPath_.empty() && path == keepPath_) keepNum_ = num;
    return num;
}

void FileTable::KeepOpen(std::string path) { keepPath_ = std::move(path); }

void FileTable::Release(int16_t num) {
    if (num == keepNum_) {
        // The move leaves the slot null, so the reset below does not destroy the kept file.
        kept_ = std::move(files_[num - 1]);
        keepNum_ = 0;
    }
    files_[num - 1].reset();
}

void FileTable::Close(int16_t num) {
    if (num >= 1 && num <= kMaxFiles) Release(num);
}

void FileTable::Offer(std::string path, std::unique_ptr<BinaryFile> file) {
    offeredPath_ = std::move(path);
    offered_ = std::move(file);
}

void FileTable::CloseAll() {
    for (int16_t num = 1; num <= top_; ++num)
        if (files_[num - 1]) Release(num);
    // An offer that no Open took is closed here.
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
        // A file handed on from an earlier walk may map into another map, or none.
        s.File()->MapInto(s.Map);
        return true;
    }
    Warn(s, "Cannot open " + FileName(s.FilePath) + ": " + reason);
    return false;
}

void CloseFile(ReaderState& s) { s.Files.Close(s.FileNum); }

}  // namespace quorvane
