// SPDX-License-Identifier: Apache-2.0
// The modal box with one OK button that readers show. Unlike QMessageBox, its
// text wraps anywhere when a line has no spaces (a 255-character comment is
// read whole), sits beside its icon, can be selected and copied with Ctrl+C
// (the whole text when the focus is on OK), and the box is wide enough for
// the window manager to show its title.
#pragma once

#include <QDialog>
#include <QMessageBox>

class QDialogButtonBox;
class QTextEdit;

namespace quorvane::gui {

class MessageBox : public QDialog {
    Q_OBJECT
public:
    MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr);

    // What exec() returns when the person chose to list the rest of the
    // file's messages in the window instead of seeing more boxes.
    static constexpr int kListTheRest = 2;
    // Adds the button that chooses so.
    void OfferToListTheRest();

    QMessageBox::Icon Icon() const { return icon_; }
    QString Text() const;
    QPushButton* OkButton() const { return ok_; }

private:
    void SizeText();
    void FitTextTo(int width);

    QMessageBox::Icon icon_;
    QTextEdit* text_;
    QPushButton* ok_;
    QDialogButtonBox* buttons_;
};

// The width a box needs to show `title` whole beside the window manager's
// icon and buttons.
int TitleWidth(const QString& title, const QFont& font);

}  // namespace quorvane::gui
