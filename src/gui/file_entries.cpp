// SPDX-License-Identifier: Apache-2.0
#include "gui/file_entries.h"

#include <algorithm>
#include <cstring>

#include "gui/folder_reading.h"

namespace quorvane::gui {

FileEntries::FileEntries(QObject* parent) : QAbstractListModel(parent) {}

void FileEntries::SetFolder(const QByteArray& folder) {
    beginResetModel();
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
    const auto at = std::find(names_.begin(), names_.end(), name);
    return at != names_.end() ? index(int(at - names_.begin())) : QModelIndex();
}

int FileEntries::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names_.size()); }

QVariant FileEntries::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The tooltip says the whole name that the list may show elided.
    return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(ShownName(Name(index))) : QVariant();
}

}  // namespace quorvane::gui
