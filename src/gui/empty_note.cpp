// SPDX-License-Identifier: Apache-2.0
#include "gui/empty_note.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>

namespace quorvane::gui {

void PaintEmptyNote(QAbstractItemView& view, const QString& note) {
    if (note.isEmpty() || !view.model() || view.model()->rowCount(view.rootIndex()) > 0) return;
    QPainter painter(view.viewport());
    const QPalette& colours = view.palette();
    // The colour of disabled text: plainly not an entry of the list.
    painter.setPen(colours.color(QPalette::Disabled, QPalette::Text));
    const int margin = view.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &view);
    painter.drawText(view.viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, note);
}

}  // namespace quorvane::gui
