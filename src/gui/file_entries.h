// SPDX-License-Identifier: Apache-2.0
// The model of File1: the regular files of one folder (and links to them),
// named by their bytes on disk. Names, as a file list box shows them, and
// once a file is checked, a mark of its verdict when it is not sound.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <optional>
#include <vector>

#include "shell/check.h"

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

    // What the check of a file said: a verdict, or none when it could not be
    // checked. Kept while the folder is listed, read again or not.
    void SetVerdict(const QByteArray& name, std::optional<check::Verdict> verdict);
    // The same for the file at `row`, when it still has that name (no search).
    void SetVerdict(int row, const QByteArray& name, std::optional<check::Verdict> verdict);
    bool Checked(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QByteArray folder_;
    std::vector<QByteArray> names_;
    QHash<QByteArray, std::optional<check::Verdict>> verdicts_;
    QIcon warningsMark_;
    QIcon brokenMark_;
    int error_ = 0;
};

}  // namespace quorvane::gui
