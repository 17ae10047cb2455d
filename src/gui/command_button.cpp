// SPDX-License-Identifier: Apache-2.0
#include "gui/command_button.h"

#include <QKeyEvent>

namespace quorvane::gui {

// Turns Enter into an animated click; a held key's repeats and all other keys go to QPushButton.
void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace quorvane::gui
