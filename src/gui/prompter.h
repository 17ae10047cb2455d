// SPDX-License-Identifier: Apache-2.0
// The two ways the window gets the user's attention: the system beep and a
// modal message box. Tests derive from it to answer them.
#pragma once

#include <QString>

#include "shell/sink.h"

class QWidget;

namespace quorvane::gui {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void Beep();
    // A modal box with one OK button; returns once the user has pressed it.
    virtual void ShowMessage(QWidget* parent, const QString& text, Icon icon, const QString& title);
    // The same box for a file that has shown one already, which also offers
    // to list the rest of the file's messages in the window instead; true
    // when that was chosen, or the box was closed or escaped from (one
    // keystroke ends a file's run of boxes).
    virtual bool ShowMessageOfMany(QWidget* parent, const QString& text, Icon icon, const QString& title);
};

}  // namespace quorvane::gui
