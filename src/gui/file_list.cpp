#include "gui/file_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "gui/file_entries.h"

namespace quorvane::gui {

FileList::FileList(QWidget* parent) : QListView(parent), entries_(new FileEntries(this)) {
    setModel(entries_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void FileList::SetFolder(const QByteArray& folder) { entries_->SetFolder(folder); }

void FileList::Refresh() {
    const QByteArray selected = SelectedName();
    const int scrolled = verticalScrollBar()->value();
    entries_->SetFolder(entries_->Folder());
    const QModelIndex entry = entries_->Find(selected);
    if (entry.isValid()) selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    verticalScrollBar()->setValue(scrolled);
}

bool FileList::Select(const QByteArray& name) {
    const QModelIndex entry = entries_->Find(name);
    if (!entry.isValid()) return false;
    selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    scrollTo(entry);
    return true;
}

QModelIndex FileList::SelectedEntry() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

QByteArray FileList::SelectedName() const { return entries_->Name(SelectedEntry()); }

void FileList::keyPressEvent(QKeyEvent* event) {
    const QPersistentModelIndex before = SelectedEntry();
    // With nothing selected, the cursor the view keeps on the first row is
    // invisible: the first step down lands on that row, not below it.
    if (!before.isValid() && event->key() == Qt::Key_Down) selectionModel()->clearCurrentIndex();
    QListView::keyPressEvent(event);
    if (SelectedEntry() != before) emit Click();
}

void FileList::mousePressEvent(QMouseEvent* event) {
    selectedAtPress_ = SelectedEntry();
    // A click beside the files keeps the selection, as the lines it listed stay.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QListView::mousePressEvent(event);
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex selected = SelectedEntry();
    const bool onSelected = selected.isValid() && indexAt(event->position().toPoint()) == selected;
    if (selected != selectedAtPress_ || onSelected) emit Click();
}

}  // namespace quorvane::gui
