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
#include <utility>
#include <vector>

#include "gui/file_stamp.h"
#include "shell/check.h"

namespace quorvane::gui {

// What the check of a file said, and of which file.
struct KeptVerdict {
    std::optional<check::Verdict> verdict;  // none: it could not be checked
    std::optional<FileStamp> stamp;          // the file as it was checked; none: it could not be looked at
};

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

    // What the check of a file said. Kept while the folder is listed, read
    // again or not, until Forget.
    void SetVerdict(const QByteArray& name, const KeptVerdict& kept);
    // The same for the file at `row`, when it still has that name (no search).
    void SetVerdict(int row, const QByteArray& name, const KeptVerdict& kept);
    bool Checked(int row) const;
    // The file changed since its check: its mark goes. The row it had, or -1.
    int Forget(const QByteArray& name);
    // Every file with a verdict, and what it was when checked.
    std::vector<std::pair<QByteArray, std::optional<FileStamp>>> Stamps() const;
    // The verdict kept for a file, or null.
    const KeptVerdict* Kept(const QByteArray& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QByteArray folder_;
    std::vector<QByteArray> names_;
    QHash<QByteArray, KeptVerdict> verdicts_;
    QIcon warningsMark_;
    QIcon brokenMark_;
    int error_ = 0;
};

}  // namespace quorvane::gui
