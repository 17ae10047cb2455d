#include "gui/file_list.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvane::gui {

QModelIndex FileList::SelectedEntry() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    const QPersistentModelIndex before = SelectedEntry();
    QListView::keyPressEvent(event);
    if (SelectedEntry() != before) emit Click();
}

void FileList::mousePressEvent(QMouseEvent* event) {
    selectedAtPress_ = SelectedEntry();
    QListView::mousePressEvent(event);
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex selected = SelectedEntry();
    const bool onSelected = selected.isValid() && indexAt(event->position().toPoint()) == selected;
    if (selected != selectedAtPress_ || onSelected) emit Click();
}

}  // namespace quorvane::gui
