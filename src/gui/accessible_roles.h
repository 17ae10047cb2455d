// SPDX-License-Identifier: Apache-2.0
// What screen readers are told the window and its message boxes are: Qt
// calls a plain top-level widget a client area ("filler") and any dialog a
// dialog. The main window is a window; a message box is an alert whose
// description is its message, so it is read out as it appears.
#pragma once

namespace quorvane::gui {

// Safe to call more than once: the roles are installed on the first call.
void InstallAccessibleRoles();

}  // namespace quorvane::gui
