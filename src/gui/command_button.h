// SPDX-License-Identifier: Apache-2.0
// Cmd_Info and Cmd_Exit: a focused command button is pressed by Enter as
// well as by Space, as on the desktops this window comes from.
#pragma once

#include <QPushButton>

namespace quorvane::gui {

class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvane::gui
