// SPDX-License-Identifier: Apache-2.0
#include "gui/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/accessible_roles.h"

namespace quorvane::gui {

namespace {

// Room the window manager takes in a title bar: its icon and three buttons.
constexpr int kTitleBarControls = 160;
// Text wider than this wraps, as QMessageBox's does.
constexpr int kLongestLine = 480;

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Information: return QStyle::SP_MessageBoxInformation;
        case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
        case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
        case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
        case QMessageBox::NoIcon: break;
    }
    return QStyle::SP_CustomBase;
}

// What a screen reader calls the icon: what kind of message it marks.
QString IconName(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Information: return QObject::tr("Information");
        case QMessageBox::Warning: return QObject::tr("Warning");
        case QMessageBox::Critical: return QObject::tr("Error");
        case QMessageBox::Question: return QObject::tr("Question");
        case QMessageBox::NoIcon: break;
    }
    return {};
}

QLabel* IconLabel(QMessageBox::Icon icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    if (icon == QMessageBox::NoIcon) return label;
    label->setAccessibleName(IconName(icon));
    const int size = parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, parent);
    label->setPixmap(parent->style()->standardIcon(PixmapOf(icon), nullptr, parent).pixmap(size));
    label->setAlignment(Qt::AlignTop);
    return label;
}

}  // namespace

int TitleWidth(const QString& title, const QFont& font) {
    QFont titleFont = font;  // title bars mostly draw in a bold and larger face
    titleFont.setBold(true);
    titleFont.setPointSizeF(font.pointSizeF() * 1.25);
    return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarControls;
}

MessageBox::MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), icon_(icon), text_(new QTextEdit(this)) {
    InstallAccessibleRoles();
    setWindowTitle(title);
    setModal(true);

    text_->setPlainText(text);  // comments come from files: never read them as markup
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->viewport()->setAutoFillBackground(false);
    text_->document()->setDocumentMargin(0);
    text_->setTabChangesFocus(true);
    text_->setAccessibleName(tr("Message"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    ok_ = buttons_->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The text beside its icon, both at the top; a box widened for its title
    // takes the room after the text.
    auto* row = new QHBoxLayout;
    row->addWidget(IconLabel(icon, this), 0, Qt::AlignTop);
    row->addWidget(text_, 0, Qt::AlignTop);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons_);
    SizeText();
    ok_->setFocus();
    // Ctrl+C anywhere in the box but on a selection (which the text copies
    // itself) copies the whole text, as message boxes do.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            [this] { QApplication::clipboard()->setText(Text()); });
}

void MessageBox::OfferToListTheRest() {
    QPushButton* rest = buttons_->addButton(tr("&List the Rest"), QDialogButtonBox::ActionRole);
    rest->setAccessibleDescription(tr("Show no more boxes: list the rest of this file's messages with its lines"));
    connect(rest, &QPushButton::clicked, this, [this] { done(kListTheRest); });
    SizeText();
}

QString MessageBox::Text() const { return text_->toPlainText(); }

void MessageBox::SizeText() {
    const QFontMetrics metrics(text_->font());
    int widest = 0;
    for (const QString& line : Text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    FitTextTo(std::min(widest + 2, kLongestLine));
    layout()->activate();
    const QSize needed = sizeHint();
    setFixedSize(std::max(needed.width(), TitleWidth(windowTitle(), font())), needed.height());
}

void MessageBox::FitTextTo(int width) {
    // Measured on a copy: the view lays its own document out at its present width.
    const std::unique_ptr<QTextDocument> measure(text_->document()->clone());
    measure->setDefaultFont(text_->font());
    measure->setTextWidth(width);
    // Taller than two thirds of the screen, the text scrolls.
    const int tallest = screen() ? screen()->availableGeometry().height() * 2 / 3 : 400;
    const int height = std::min(int(std::ceil(measure->size().height())), tallest);
    text_->setFixedSize(width, std::max(height, text_->fontMetrics().height()));
}

}  // namespace quorvane::gui
