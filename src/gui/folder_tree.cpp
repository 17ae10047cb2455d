// SPDX-License-Identifier: Apache-2.0
#include "gui/folder_tree.h"

#include <QFileIconProvider>
#include <algorithm>
#include <set>
#include <sys/stat.h>

#include "gui/folder_reading.h"

namespace quorvane::gui {

// One folder of the tree. Model indexes carry a Node's address, so a Node must not move while it
// is shown: children are held by pointer, and a growing vector moves only the pointers.
struct FolderTree::Node {
    QByteArray name;
    Node* parent = nullptr;
    // The node's place in its parent's children, kept so that IndexOf needs no search. It must be
    // renumbered after every insertion or removal.
    int row = 0;
    // Whether the children were read from disk; until then an empty list of children says nothing.
    bool listed = false;
    std::vector<std::unique_ptr<Node>> children;

    void Renumber(size_t from) {
        for (size_t i = from; i < children.size(); ++i) children[i]->row = int(i);
    }
    Node* Child(const QByteArray& childName) const {
        for (const auto& child : children)
            if (child->name == childName) return child.get();
        return nullptr;
    }
};

namespace {
bool IsFolder(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

FolderTree::FolderTree(QObject* parent)
    : QAbstractItemModel(parent), top_(std::make_unique<Node>()),
      folderIcon_(QFileIconProvider().icon(QAbstractFileIconProvider::Folder)) {
    // The invisible top stands for the invalid index and has "/" as its child. It is no folder on
    // disk, so it counts as listed and List leaves it alone.
    top_->listed = true;
    auto root = std::make_unique<Node>();
    root->name = "/";
    root->parent = top_.get();
    top_->children.push_back(std::move(root));
}

// Defined here because deleting the nodes needs the complete Node type.
FolderTree::~FolderTree() = default;

QModelIndex FolderTree::IndexOf(const QByteArray& path) {
    Node* node = top_->children.front().get();
    // "/usr/lib" splits into "", "usr" and "lib"; empty parts are skipped, so "/" alone gives the
    // root. Each folder on the way is read if it was not yet, which adds rows to the model.
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty()) continue;
        List(node);
        Node* child = node->Child(part);
        if (!child) {
            // A dot folder, or one made since the folder was read.
            if (!IsFolder(Joined(Path(IndexOf(node)), part))) return {};
            Insert(node, part);
            child = node->Child(part);
        }
        node = child;
    }
    return IndexOf(node);
}

QByteArray FolderTree::Path(const QModelIndex& index) const {
    const Node* node = NodeOf(index);
    if (node == top_.get()) return {};
    // The root's name is already its path; below it the path is built from the parent's, "/" then
    // "/usr" then "/usr/lib".
    if (node->parent == top_.get()) return node->name;
    return Joined(Path(IndexOf(node->parent)), node->name);
}

void FolderTree::Refresh(const QModelIndex& index) {
    Node* node = NodeOf(index);
    // A folder not read yet has no rows to correct; List will read it when it is needed.
    if (!node || !node->listed) return;
    const QByteArray path = Path(index);
    const std::vector<QByteArray> found = ReadFolder(path).folders;
    const std::set<QByteArray> now(found.begin(), found.end());
    // From the last row to the first, so a removal does not shift the rows still to be looked at.
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        const QByteArray& name = node->children[size_t(row)]->name;
        // Dot folders are never listed; one shown here stays while it exists.
        if (now.count(name) || (name.startsWith('.') && IsFolder(Joined(path, name)))) continue;
        beginRemoveRows(index, row, row);
        // Erasing the node also frees everything below it.
        node->children.erase(node->children.begin() + row);
        node->Renumber(size_t(row));
        endRemoveRows();
    }
    for (const QByteArray& name : found)
        if (!node->Child(name)) Insert(node, name);
}

void FolderTree::List(Node* node) {
    if (node->listed) return;
    // Set before the rows are announced, so a view that asks during the insertion is not told to
    // fetch again. It stays set when the reading fails; Refresh reads the folder again.
    node->listed = true;
    const std::vector<QByteArray> found = ReadFolder(Path(IndexOf(node))).folders;
    if (found.empty()) {
        // It was shown as having children until read: the view drops its arrow on a new layout.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return;
    }
    // Three folders make rows 0 to 2. The last row would be -1 for none, which is why that case
    // has returned above.
    beginInsertRows(IndexOf(node), 0, int(found.size()) - 1);
    for (const QByteArray& name : found) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = node;
        node->children.push_back(std::move(child));
    }
    // The rows must be right before endInsertRows, since views ask for indexes as soon as it
    // signals.
    node->Renumber(0);
    endInsertRows();
}

void FolderTree::Insert(Node* parent, const QByteArray& name) {
    // Relies on the children being in the order of NameLess, as ReadFolder returns them and this
    // method keeps them: "img3" goes between "img2" and "img10", at row 1.
    const auto at = std::lower_bound(parent->children.begin(), parent->children.end(), name,
                                     [](const auto& child, const QByteArray& n) { return NameLess(child->name, n); });
    const int row = int(at - parent->children.begin());
    beginInsertRows(IndexOf(parent), row, row);
    auto child = std::make_unique<Node>();
    child->name = name;
    child->parent = parent;
    parent->children.insert(parent->children.begin() + row, std::move(child));
    parent->Renumber(size_t(row));
    endInsertRows();
}

FolderTree::Node* FolderTree::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderTree::IndexOf(const Node* node) const {
    return node == top_.get() ? QModelIndex() : createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex FolderTree::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size()) return {};
    // The index carries the child's own node, not its parent's, so NodeOf gets back to it
    // directly.
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderTree::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    // The parent of "/" is the top node, which IndexOf turns into the invalid index, as Qt expects
    // for a top-level row.
    return node == top_.get() ? QModelIndex() : IndexOf(node->parent);
}

int FolderTree::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : int(NodeOf(parent)->children.size());
}

int FolderTree::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTree::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return ShownName(NodeOf(index)->name);
        case Qt::ToolTipRole: return ShownName(Path(index));  // deep down, the row alone does not say where
        case Qt::DecorationRole: return folderIcon_;
        default: return {};
    }
}

QVariant FolderTree::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return tr("Directories");
}

bool FolderTree::hasChildren(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    // An unread folder claims children so that the view offers to open it without the disk being
    // read for each row.
    return !node->listed || !node->children.empty();
}

// The view asks this when a folder is opened and then calls fetchMore, so each folder is read only
// when needed.
bool FolderTree::canFetchMore(const QModelIndex& parent) const { return !NodeOf(parent)->listed; }

void FolderTree::fetchMore(const QModelIndex& parent) { List(NodeOf(parent)); }

}  // namespace quorvane::gui
