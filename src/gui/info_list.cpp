#include "gui/info_list.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>

#include "gui/info_line_delegate.h"
#include "gui/span_tip.h"
#include "shell/binary_file.h"
#include "shell/offsets_column.h"

namespace quorvane::gui {

InfoList::InfoList(QWidget* parent) : QListWidget(parent) {
    // Lines cleared by any means take their places with them.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { spans_.resize(size_t(count())); });
}

void InfoList::Begin(std::string path) {
    clear();
    path_ = std::move(path);
    holding_ = true;
}

void InfoList::Append(const QString& text, const Spans& spans) {
    spans_.push_back(spans);
    if (holding_)
        held_ << text;
    else
        addItem(text);
}

void InfoList::Flush() {
    if (held_.isEmpty()) return;
    addItems(held_);
    held_.clear();
}

void InfoList::End() {
    Flush();
    holding_ = false;
}

QString InfoList::TipOf(int row) const {
    if (row < 0 || size_t(row) >= spans_.size() || spans_[size_t(row)].empty()) return {};
    std::string reason;
    const std::unique_ptr<BinaryFile> file = BinaryFile::Open(path_, reason);
    return SpanTip(spans_[size_t(row)], file.get());
}

QString InfoList::Copied(bool places) const {
    const bool all = selectedItems().isEmpty();
    QString text;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* line = item(row);
        if (!all && !line->isSelected()) continue;
        if (places && size_t(row) < spans_.size()) text += QString::fromStdString(OffsetsColumn(spans_[size_t(row)]));
        text += ShownLine(line->text()) + QLatin1Char('\n');
    }
    return text;
}

bool InfoList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex at = indexAt(help->pos());
    const QString tip = at.isValid() ? TipOf(at.row()) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(at));
    return true;
}

void InfoList::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    if (plain && event->key() == Qt::Key_F2 && currentIndex().isValid()) {
        // What hovering shows, for the keyboard: beside the current line.
        const QRect line = visualRect(currentIndex());
        const QString tip = TipOf(currentIndex().row());
        if (!tip.isEmpty()) QToolTip::showText(viewport()->mapToGlobal(line.bottomLeft()), tip, viewport(), line);
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace quorvane::gui
