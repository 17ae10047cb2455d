// SPDX-License-Identifier: Apache-2.0
#include "gui/file_entries.h"

#include <algorithm>
#include <cstring>

#include "gui/check_marks.h"
#include "gui/folder_reading.h"

namespace quorvane::gui {

// Both marks are made once here, so data() only hands out a ready icon whenever a row is painted.
FileEntries::FileEntries(QObject* parent)
    : QAbstractListModel(parent),
      warningsMark_(VerdictIcon(check::Verdict::Warnings)),
      brokenMark_(VerdictIcon(check::Verdict::Broken)) {}

void FileEntries::SetFolder(const QByteArray& folder) {
    beginResetModel();
    // Verdicts are keyed by bare name, so those of another folder would land on any file here with
    // the same name. Reading the same folder again keeps them.
    if (folder != folder_) verdicts_.clear();
    folder_ = folder;
    FolderContents contents = ReadFolder(folder);
    names_ = std::move(contents.files);
    error_ = contents.error;
    endResetModel();
}

QString FileEntries::EmptyReason() const {
    if (!names_.empty() || folder_.isEmpty()) return {};
    return error_ ? QString::fromLocal8Bit(std::strerror(error_)) : tr("No files in this folder");
}

QByteArray FileEntries::Name(const QModelIndex& index) const {
    return index.isValid() && size_t(index.row()) < names_.size() ? names_[size_t(index.row())] : QByteArray();
}

QModelIndex FileEntries::Find(const QByteArray& name) const {
    // A linear search: the names are in the collator's order, not in byte order, so a binary
    // search on the bytes would miss entries.
    const auto at = std::find(names_.begin(), names_.end(), name);
    return at != names_.end() ? index(int(at - names_.begin())) : QModelIndex();
}

// A flat list: entries have no children, so only the invalid parent has rows.
int FileEntries::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names_.size()); }

void FileEntries::SetVerdict(const QByteArray& name, const KeptVerdict& kept) {
    const QModelIndex entry = Find(name);
    // A name no longer listed is dropped here and its verdict is not kept.
    if (entry.isValid()) SetVerdict(entry.row(), name, kept);
}

void FileEntries::SetVerdict(int row, const QByteArray& name, const KeptVerdict& kept) {
    const QModelIndex entry = index(row);
    // If a new file moved "b" from row 3 to row 4, row 3 now holds another name; the search finds
    // 4 and comes back here, where the names match. A row past the end reads as an empty name and
    // goes the same way.
    if (Name(entry) != name) return SetVerdict(name, kept);  // listed again since: found by its name
    verdicts_.insert(name, kept);
    emit dataChanged(entry, entry, {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

bool FileEntries::Checked(int row) const { return verdicts_.contains(Name(index(row))); }

int FileEntries::Forget(const QByteArray& name) {
    // The verdict goes even when the file has left the list; -1 then means there is no row to
    // update, just as when nothing was kept.
    if (!verdicts_.remove(name)) return -1;
    const QModelIndex entry = Find(name);
    if (entry.isValid()) emit dataChanged(entry, entry, {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    return entry.isValid() ? entry.row() : -1;
}

std::vector<std::pair<QByteArray, std::optional<FileStamp>>> FileEntries::Stamps() const {
    std::vector<std::pair<QByteArray, std::optional<FileStamp>>> stamps;
    stamps.reserve(size_t(verdicts_.size()));
    // This can include files that are no longer listed, since verdicts outlive a new reading of
    // the same folder.
    for (auto kept = verdicts_.cbegin(); kept != verdicts_.cend(); ++kept) stamps.emplace_back(kept.key(), kept->stamp);
    return stamps;
}

const KeptVerdict* FileEntries::Kept(const QByteArray& name) const {
    const auto kept = verdicts_.constFind(name);
    // The pointer leads into the hash itself: use it before the next call that changes the
    // verdicts.
    return kept != verdicts_.cend() ? &*kept : nullptr;
}

QVariant FileEntries::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // An unchecked file gets a default KeptVerdict here, so it looks the same as one that could
    // not be checked: no mark, and the name alone in the tooltip.
    const std::optional<check::Verdict> verdict = verdicts_.value(Name(index)).verdict;
    switch (role) {
        case Qt::DisplayRole: return ShownName(Name(index));
        // The tooltip says the whole name that the list may show elided, and the verdict.
        case Qt::ToolTipRole:
            return verdict ? ShownName(Name(index)) + QLatin1Char('\n') + VerdictWords(*verdict) : ShownName(Name(index));
        case Qt::AccessibleDescriptionRole: return verdict ? VerdictWords(*verdict) : QString();
        case Qt::DecorationRole:
            if (verdict == check::Verdict::Warnings) return warningsMark_;
            if (verdict == check::Verdict::Broken) return brokenMark_;
            return {};
        default: return {};
    }
}

}  // namespace quorvane::gui
