// SPDX-License-Identifier: Apache-2.0
#include "gui/fit_style.h"

#include <QPainter>
#include <QStyleOption>
#include <array>

namespace quorvane::gui {

namespace {
// The sizes that make a scroll bar and a tree's branches.
constexpr std::array kScaled = {QStyle::PM_ScrollBarExtent, QStyle::PM_ScrollBarSliderMin,
                                QStyle::PM_TreeViewIndentation, QStyle::PM_ScrollView_ScrollBarSpacing};
}  // namespace

int FitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    for (PixelMetric scaled : kScaled)
        if (metric == scaled) return qMax(1, qRound(size * fit_));
    return size;
}

void FitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element != PE_IndicatorBranch) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The arrow as the style draws it in a branch 1/fit as large, shrunk to this one.
    QStyleOption larger = *option;
    const QRectF rect = option->rect;
    larger.rect = QRectF(rect.topLeft() / fit_, rect.size() / fit_).toRect();
    painter->save();
    painter->scale(fit_, fit_);
    QProxyStyle::drawPrimitive(element, &larger, painter, widget);
    painter->restore();
}

}  // namespace quorvane::gui
