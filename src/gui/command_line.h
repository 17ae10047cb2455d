// SPDX-License-Identifier: Apache-2.0
// What `quorvane [FOLDER | FILE]` was asked to do.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvane::gui {

class Prompter;

struct Request {
    QByteArray startPath;  // a folder or a regular file, absolute, in the bytes it is named by on disk
    bool startIsFolder = false;
    bool byContent = false;  // --by-content: readers chosen by the files' bytes
    bool check = true;       // --no-check: the lines alone, no findings
    int exitCode = -1;       // >= 0: nothing to open, end with this code
    QString output;          // for stdout (help, version)
    QString error;           // for stderr
    QString boxText;         // the error for a desktop user, without hints at options
};

// The program's arguments as the bytes they were given in, its name first.
QList<QByteArray> Arguments(int argc, char** argv);

// Relative paths are taken from `currentFolder`. Qt's own options (-style,
// -platform, -reverse, ...) are unknown here: read the arguments QApplication
// has left.
Request ReadCommandLine(const QList<QByteArray>& arguments, const QByteArray& currentFolder);

// True when there is a display to open the window on, or Qt was told which
// platform or display to use (QT_QPA_PLATFORM, -platform offscreen, -display :1).
bool HaveDisplay(const QList<QByteArray>& arguments);

// Started from a desktop (no terminal on standard input), standard error
// goes nowhere a user looks: an error is shown in a message box as well.
void ShowStartError(const Request& request, Prompter& prompter);

}  // namespace quorvane::gui
