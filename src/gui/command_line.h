// What `quorvane [FOLDER | FILE]` was asked to do.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::gui {

struct Request {
    QString startPath;  // a folder or a regular file, absolute
    int exitCode = -1;  // >= 0: nothing to open, end with this code
    QString output;     // for stdout (help, version)
    QString error;      // for stderr
};

// `arguments` includes the program name; relative paths are taken from `currentFolder`.
Request ReadCommandLine(const QStringList& arguments, const QString& currentFolder);

// True when there is a display to open the window on, or Qt was told which
// platform to use (QT_QPA_PLATFORM, for example offscreen).
bool HaveDisplay();

}  // namespace quorvane::gui
