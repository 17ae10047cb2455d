// SPDX-License-Identifier: Apache-2.0
// How the window shows a check: an icon for each finding's severity, and a
// mark for a file's verdict (none for a sound file, amber for warnings, red
// for a broken one), the same in Files and after the findings.
#pragma once

#include <QIcon>
#include <QString>

#include "shell/check.h"

class QStyle;

namespace quorvane::gui {

QIcon SeverityIcon(const QStyle& style, check::Severity severity);
// A null icon for a sound file: only what needs a look is marked.
QIcon VerdictIcon(check::Verdict verdict);
// "Broken: the check found errors", for tooltips and screen readers.
QString VerdictWords(check::Verdict verdict);

}  // namespace quorvane::gui
