// SPDX-License-Identifier: Apache-2.0
// The model of File1: the regular files of one folder (and links to them),
// named by their bytes on disk. Names only, as a file list box shows them.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <vector>

namespace quorvane::gui {

class FileEntries : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileEntries(QObject* parent = nullptr);

    // Lists `folder` afresh (an absolute path); an empty list when it cannot be read.
    void SetFolder(const QByteArray& folder);
    QByteArray Folder() const { return folder_; }
    // Why the list is empty ("Permission denied", or that the folder holds no files); "" when it is not.
    QString EmptyReason() const;
    QByteArray Name(const QModelIndex& index) const;
    // The entry of a name, or an invalid index.
    QModelIndex Find(const QByteArray& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QByteArray folder_;
    std::vector<QByteArray> names_;
    int error_ = 0;
};

}  // namespace quorvane::gui
