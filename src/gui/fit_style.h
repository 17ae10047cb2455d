// SPDX-License-Identifier: Apache-2.0
// The style of a window shrunk to fit a small screen: scroll bars and the
// folder tree's arrows shrink with it, instead of keeping the full size
// while the panes around them get smaller.
#pragma once

#include <QProxyStyle>

namespace quorvane::gui {

class FitStyle : public QProxyStyle {
public:
    // `fit`: the window's scale, below 1. Draws with the application's style.
    explicit FitStyle(qreal fit) : fit_(fit) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    qreal fit_;
};

}  // namespace quorvane::gui
