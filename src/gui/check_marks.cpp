// SPDX-License-Identifier: Apache-2.0
#include "gui/check_marks.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace quorvane::gui {

namespace {

// A disc with a darker rim, readable on light and dark lists alike.
QIcon Disc(const QColor& colour) {
    QIcon icon;
    // Three sizes let the icon pick a pixmap near the size asked for, instead of stretching one
    // small drawing on dense screens.
    for (const int side : {16, 32, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The rim grows with the side, 1 pixel at 16 and 4 at 64, so the disc looks the same at
        // each size.
        const qreal rim = side / 16.0;
        painter.setPen(QPen(colour.darker(160), rim));
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(side * 0.2, side * 0.2, side * 0.6, side * 0.6));
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon SeverityIcon(const QStyle& style, check::Severity severity) {
    switch (severity) {
        case check::Severity::Error: return style.standardIcon(QStyle::SP_MessageBoxCritical);
        case check::Severity::Warning: return style.standardIcon(QStyle::SP_MessageBoxWarning);
        // A note leaves the switch for the return below, which also serves a value outside the
        // enum. Without a default, compilers can warn when a new severity has no case.
        case check::Severity::Note: break;
    }
    return style.standardIcon(QStyle::SP_MessageBoxInformation);
}

// The discs are drawn anew at each call.
QIcon VerdictIcon(check::Verdict verdict) {
    switch (verdict) {
        case check::Verdict::Broken: return Disc(QColor(0xd7, 0x26, 0x1e));
        case check::Verdict::Warnings: return Disc(QColor(0xf5, 0xa6, 0x23));
        case check::Verdict::Sound: break;
    }
    return {};
}

// Uses the same cases as VerdictIcon; a new verdict needs both a mark and words.
QString VerdictWords(check::Verdict verdict) {
    switch (verdict) {
        case check::Verdict::Broken: return QObject::tr("Broken: the check found errors");
        case check::Verdict::Warnings: return QObject::tr("Warnings: the check found something to look at");
        case check::Verdict::Sound: break;
    }
    return QObject::tr("Sound: the check found nothing wrong");
}

}  // namespace quorvane::gui
