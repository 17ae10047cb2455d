// SPDX-License-Identifier: Apache-2.0
#include "gui/info_line_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "gui/info_list.h"

namespace quorvane::gui {

qreal DialogBaseWidth(const QFont& font) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Measured as one string and left fractional; the rounding waits until TabStopDistance has
    // multiplied it.
    return QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
}

qreal TabStopDistance(const QFont& font) {
    // Whole pixels, as a list box places its stops; text positions are whole pixels too.
    return std::round(DialogBaseWidth(font) * kTabStopDialogUnits / 4.0);
}

// Shared by painting and measuring, so a line's tabs fall at the same stops in both.
QTextOption InfoLineTextOption(const QFont& font) {
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabStopDistance(font));
    return option;
}

// Without a code 0 indexOf gives -1, and left(-1) returns the whole text.
QString ShownLine(const QString& text) { return text.left(text.indexOf(QChar(0))); }

int InfoLineIconRoom(const QFont& font) {
    const int side = QFontMetrics(font).height();
    // The gap is a third of the icon: a font 15 pixels high takes 20. InfoList::AppendCheck adds
    // the same room when it measures, so the two must stay in step.
    return side + side / 3;
}

qreal InfoLineWidth(const QString& text, const QFont& font) { return InfoLineWidth(text, font, InfoLineTextOption(font)); }

qreal InfoLineWidth(const QString& text, const QFont& font, const QTextOption& option) {
    QTextLayout layout(ShownLine(text), font);
    layout.setTextOption(option);
    layout.beginLayout();
    // One line holds the whole text, because the option forbids wrapping.
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.naturalTextWidth();
}

namespace {
QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

int TextMargin(const QStyleOptionViewItem& option) {
    return StyleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& option) {
    // Disabled is tested first, so a disabled item looks so even in the active window.
    if (!(option.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}
}  // namespace

void InfoLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = ShownLine(opt.text);
    // Emptied before the style draws the item, or the text would appear twice, once with the stock
    // tab stops.
    opt.text.clear();
    const bool icon = opt.features & QStyleOptionViewItem::HasDecoration;
    if (icon) {  // as high as the text, in the room InfoLineIconRoom keeps
        const int side = QFontMetrics(opt.font).height();
        opt.decorationSize = QSize(side, side);
        opt.decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    // The style draws background, selection and focus; the text is ours.
    StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const int margin = TextMargin(opt);
    const auto role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    // The view uses the same painter for the following items, so the font and pen are put back
    // afterwards.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(GroupOf(opt), role));
    const int lead = icon ? InfoLineIconRoom(opt.font) : 0;
    // The icon's room shifts only the left edge; lines without an icon start right at the margin.
    painter->drawText(QRectF(opt.rect).adjusted(margin + lead, 0, -margin, 0), text, InfoLineTextOption(opt.font));
    painter->restore();
}

QSize InfoLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QSize size = QStyledItemDelegate::sizeHint(option, index);  // right height, stock tab width
    // In the info list every row is as wide as its widest line.
    const auto* list = qobject_cast<const InfoList*>(opt.widget);
    // Widest() is already worked out by InfoList::Measure, so no line is laid out here for an info
    // list. In other widgets the item's own text is measured.
    const int width = list ? list->Widest() : static_cast<int>(std::ceil(InfoLineWidth(opt.text, opt.font)));
    // Both margins are added, matching the rectangle paint() leaves for the text.
    size.setWidth(width + 2 * TextMargin(opt));
    return size;
}

}  // namespace quorvane::gui
