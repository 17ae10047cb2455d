// SPDX-License-Identifier: Apache-2.0
// Draws a line of Lst_Info as a list box with tab stops would: only up to
// its first code 0, each TAB expanded to the next stop, the stops every
// 70 dialog units. Qt's stock delegate has fixed 80-pixel stops.
#pragma once

#include <QStyledItemDelegate>
#include <QTextOption>

namespace quorvane::gui {

inline constexpr int kTabStopDialogUnits = 70;

// The average width of the letters a-z and A-Z, from which dialogs work out
// their units. (QFontMetrics::averageCharWidth() is narrower: with it,
// common labels such as "Global color map" spill to the second stop.)
qreal DialogBaseWidth(const QFont& font);
// A dialog unit is a quarter of that width. Rounded to whole pixels.
qreal TabStopDistance(const QFont& font);
QTextOption InfoLineTextOption(const QFont& font);
// The part of a line the list shows: everything before its first code 0.
QString ShownLine(const QString& text);
// The room an icon takes before a line's text (a finding's severity): an
// icon as high as the text, and a gap.
int InfoLineIconRoom(const QFont& font);
// Width of the shown part, TABs expanded.
qreal InfoLineWidth(const QString& text, const QFont& font);
// The same with the option of InfoLineTextOption(font) worked out once, for many lines.
qreal InfoLineWidth(const QString& text, const QFont& font, const QTextOption& option);

class InfoLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quorvane::gui
