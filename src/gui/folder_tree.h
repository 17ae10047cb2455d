// SPDX-License-Identifier: Apache-2.0
// The model of Dir1: the folder tree from "/" down, read one folder at a time
// as it is opened, by the bytes of its path. Folders starting with a dot are
// left out unless they lie on a path that was asked for.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QIcon>
#include <memory>
#include <vector>

namespace quorvane::gui {

class FolderTree : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderTree(QObject* parent = nullptr);
    ~FolderTree() override;

    // The row of an absolute, tidy folder path, reading every folder on the
    // way; invalid when some part of it is not a folder.
    QModelIndex IndexOf(const QByteArray& path);
    QByteArray Path(const QModelIndex& index) const;
    // Reads a folder that was read before again: new subfolders appear, gone ones go.
    void Refresh(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The one column is the folders: the tree hides its header, but screen
    // readers still name the column by it (Qt's default is the number "1").
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    void List(Node* node);
    void Insert(Node* parent, const QByteArray& name);

    std::unique_ptr<Node> top_;  // holds the one row "/"
    QIcon folderIcon_;
};

}  // namespace quorvane::gui
