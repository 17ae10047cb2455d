// SPDX-License-Identifier: Apache-2.0
#include "gui/file_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "gui/empty_note.h"
#include "gui/file_entries.h"

namespace quorvane::gui {

namespace {

// No entry asks for more width than the list has: the list gives each the
// whole width it shows, and a longer name is elided to fit, never scrolled to.
class ElidedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }

protected:
    // A file's verdict mark sits at the end of its row: the names stay in one column.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
    }
};

// A key that types a name into the list's search rather than moves in it.
bool TypesName(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// Shift, Ctrl, Alt and the like only change what the next key types.
bool OnlyModifies(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch: return true;
        default: return false;
    }
}

}  // namespace

FileList::FileList(QWidget* parent) : QListView(parent), entries_(new FileEntries(this)) {
    setModel(entries_);
    setItemDelegate(new ElidedDelegate(this));
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    rest_.setSingleShot(true);
    connect(&rest_, &QTimer::timeout, this, &FileList::Rested);
}

void FileList::SetFolder(const QByteArray& folder) {
    entries_->SetFolder(folder);
    scrollToTop();  // another folder: the place in the one before means nothing here
    setAccessibleDescription(EmptyNote());  // what the grey text says, for screen readers
}

void FileList::Refresh() {
    const QByteArray selected = SelectedName();
    const int scrolled = verticalScrollBar()->value();
    entries_->SetFolder(entries_->Folder());
    const QModelIndex entry = entries_->Find(selected);
    if (entry.isValid()) selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    verticalScrollBar()->setValue(scrolled);
    setAccessibleDescription(EmptyNote());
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

QString FileList::EmptyNote() const { return entries_->EmptyReason(); }

void FileList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    PaintEmptyNote(*this, EmptyNote());
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // The Shift of a capital letter comes between the letters of a name: it
    // neither ends the name typed so far nor starts one.
    if (OnlyModifies(event)) {
        QListView::keyPressEvent(event);
        return;
    }
    const QPersistentModelIndex before = SelectedEntry();
    // With nothing selected, the cursor the view keeps on the first row is
    // invisible: the first step down, or the first letter typed, may land on
    // that row, not below it.
    if (!before.isValid() && (event->key() == Qt::Key_Down || TypesName(event))) selectionModel()->clearCurrentIndex();
    QListView::keyPressEvent(event);
    // Each letter of a name, or each repeat of a held key, passes files the
    // user does not want: only the one the selection rests on is inspected.
    if (TypesName(event) || event->isAutoRepeat()) {
        if (!rest_.isActive()) selectedBeforeRest_ = before;
        rest_.start(QApplication::keyboardInputInterval());
        return;
    }
    const QPersistentModelIndex from = rest_.isActive() ? selectedBeforeRest_ : before;
    rest_.stop();
    if (SelectedEntry() != from) emit Click();
}

void FileList::Rested() {
    if (SelectedEntry() != selectedBeforeRest_) emit Click();
}

void FileList::mousePressEvent(QMouseEvent* event) {
    rest_.stop();  // the click decides now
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
