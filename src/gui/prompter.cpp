// SPDX-License-Identifier: Apache-2.0
#include "gui/prompter.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/message_box.h"

namespace quorvane::gui {

namespace {
QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Warning: return QMessageBox::Warning;
        case Icon::None: return QMessageBox::NoIcon;
    }
    // Reached when `icon` matches no case above: the box then shows no picture.
    return QMessageBox::NoIcon;
}
}  // namespace

void Prompter::Beep() { QApplication::beep(); }

void Prompter::ShowMessage(QWidget* parent, const QString& text, Icon icon, const QString& title) {
    MessageBox box(BoxIcon(icon), title, text, parent);
    // Blocks until the box is closed; the result is dropped, as there is only OK to choose.
    box.exec();
}

bool Prompter::ShowMessageOfMany(QWidget* parent, const QString& text, Icon icon, const QString& title) {
    MessageBox box(BoxIcon(icon), title, text, parent);
    box.OfferToListTheRest();
    // OK alone returns Accepted (1); Rejected (0), from Escape or closing, and kListTheRest (2)
    // both give true.
    return box.exec() != QDialog::Accepted;
}

}  // namespace quorvane::gui
