#include "gui/prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvane::gui {

namespace {
QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Warning: return QMessageBox::Warning;
        case Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void Prompter::Beep() { QApplication::beep(); }

void Prompter::ShowMessage(QWidget* parent, const QString& text, Icon icon, const QString& title) {
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);  // comments come from files: never read them as markup
    box.exec();
}

}  // namespace quorvane::gui
