// SPDX-License-Identifier: Apache-2.0
#include "gui/bytes_window.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "cli/page_model.h"
#include "gui/check_runner.h"
#include "gui/folder_reading.h"
#include "gui/hex_view.h"

namespace quorvane::gui {

namespace {

// Builds the window around a HexView: a status line, a legend and the dump. ShowFile, SetMap and
// SetLit each hand one part of the state to the view, and a click in the view goes out again as
// ByteClicked. The words here pair by index with cli::kRegionLooks, so their order must match the
// order of the looks.
constexpr std::array<const char*, cli::kRegionKinds> kKindWords = {"shown", "read", "skipped", "scanned", "unread"};

// A swatch of each kind's colour and its name, as the page's legend.
QString Legend(bool dark) {
    QString html;
    for (size_t k = 0; k < kKindWords.size(); ++k) {
        const std::string_view colour = dark ? cli::kRegionLooks[k].dark : cli::kRegionLooks[k].light;
        // The colour and the word go to one arg() call, which fills both places in a single pass;
        // a '%' in a translated word is not taken for a place marker.
        html += QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2&nbsp;&nbsp; ")
                    .arg(QString::fromLatin1(colour.data(), qsizetype(colour.size())), QObject::tr(kKindWords[k]));
    }
    const std::string_view pick = dark ? cli::kPickDark : cli::kPickLight;
    return html + QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
                      .arg(QString::fromLatin1(pick.data(), qsizetype(pick.size())), QObject::tr("the current line's bytes"));
}

}  // namespace

BytesWindow::BytesWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), legend_(new QLabel(this)), status_(new QLabel(this)), view_(new HexView(this)) {
    setObjectName(QStringLiteral("BytesWindow"));
    setAccessibleName(tr("Bytes"));
    setAttribute(Qt::WA_ShowWithoutActivating);  // the keyboard stays in the lines it follows
    view_->setObjectName(QStringLiteral("HexView"));
    view_->setAccessibleName(tr("Bytes of the file"));
    view_->setAccessibleDescription(
        tr("A hex dump coloured by what the inspection did with each byte; the current line's bytes are lit. "
           "Click a byte to pick the line about it."));
    legend_->setObjectName(QStringLiteral("Legend"));
    legend_->setTextFormat(Qt::RichText);
    ShowLegend();
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(legend_);
    layout->addWidget(view_, 1);
    // One signal is connected to another, so the offset passes through unchanged and the window's
    // users need not know the view.
    connect(view_, &HexView::ByteClicked, this, &BytesWindow::ByteClicked);
    // Wide enough for a whole row, offsets of 9 digits and the scroll bar included.
    const int row = (9 + 2 + 3 * int(HexView::kRowBytes) + 1 + int(HexView::kRowBytes) + 1) *
                    view_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The scroll bar's size hint is used because the window has not been laid out yet, and its
    // actual width would not be the final one.
    view_->setMinimumWidth(row + view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth());
    legend_->setWordWrap(true);
    // Comes last, since the minimum width and the legend's wrapping both shape the size hint.
    // ShowBeside relies on this width to place the window before it is first shown.
    resize(sizeHint().width(), 560);
}

// Lightness runs from 0 to 255, so a list background in the darker half picks the dark colours.
void BytesWindow::ShowLegend() { legend_->setText(Legend(palette().color(QPalette::Base).lightness() < 128)); }

// The bytes are painted in the theme's colours as it changes (light to
// dark): the legend follows.
void BytesWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::ThemeChange || type == QEvent::StyleChange) ShowLegend();
}

// Only the title, the view's file and the status change here; the map and the lit bytes come
// separately, through SetMap and SetLit.
void BytesWindow::ShowFile(const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    setWindowTitle(tr("Bytes of %1 - Quorvane").arg(ShownName(NameOf(bytes))));
    const bool opened = view_->SetFile(path);
    status_->setText(opened ? tr("%1 bytes").arg(QLocale().toString(view_->Size()))
                            : tr("The file cannot be read now."));
}

void BytesWindow::SetMap(std::shared_ptr<const CheckOutcome> outcome) { view_->SetMap(std::move(outcome)); }

void BytesWindow::SetLit(const Spans& spans) { view_->SetLit(spans); }

void BytesWindow::ShowBeside(const QWidget& main) {
    const QRect frame = main.frameGeometry();
    const QRect room = main.screen() ? main.screen()->availableGeometry() : QRect();
    QPoint at(frame.right() + 1, frame.top());
    if (room.isValid() && at.x() + width() > room.right()) {
        // No room on the right: on the left, else as far right as the screen lets it.
        const int left = frame.left() - width() - 1;
        // On a screen from 0 to 1919 with this window 700 wide, a main window from 1000 to 1799
        // puts it at 299. One from 300 to 1499 leaves room on neither side, so it goes to 1219 and
        // overlaps.
        at.setX(left >= room.left() ? left : std::max(room.left(), room.right() - width()));
    }
    // A window already open stays where the person put it and is only raised.
    if (!isVisible()) move(at);
    show();
    raise();
}

}  // namespace quorvane::gui
