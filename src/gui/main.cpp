// SPDX-License-Identifier: Apache-2.0
// quorvane: the window. Browse folders, click a file, read its header.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "gui/command_line.h"
#include "gui/folder_reading.h"
#include "gui/form1.h"
#include "gui/prompter.h"

using namespace quorvane::gui;

namespace {

QtMessageHandler defaultHandler = nullptr;

// Qt ends with qFatal, which aborts with a core dump, when it cannot reach the
// display; while the application starts up, say so plainly and exit instead.
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        defaultHandler(type, context, message);
        return;
    }
    // Qt's own text here ("Reinstalling the application may fix this problem") misleads.
    std::fprintf(stderr,
                 "quorvane: cannot open the window: no usable display (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\")\n",
                 qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData());
    std::fflush(stderr);
    std::_Exit(1);
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// In bytes: the folder we were started in may have a name that is not UTF-8.
QByteArray CurrentFolder() {
    std::error_code ec;
    return QByteArray::fromStdString(std::filesystem::current_path(ec).native());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

    const QList<QByteArray> given = Arguments(argc, argv);
    Request request;
    {
        // Without a display yet: a plain application reads the command line (and names the program in --help).
        QCoreApplication reading(argc, argv);
        request = ReadCommandLine(given, CurrentFolder());
    }
    const bool display = HaveDisplay(given);
    // Help and version need no window; other errors are settled once Qt has
    // taken its own options, when there is a display for it.
    if (request.exitCode == 0 || (request.exitCode > 0 && !display)) {
        Print(stdout, request.output);
        Print(stderr, request.error);
        return request.exitCode;
    }
    if (!display) {
        Print(stderr, QStringLiteral("quorvane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                                     "not set).\nStart it from a desktop session, or list a file's header in a "
                                     "terminal with: quorvane-info FILE\n"));
        return 1;
    }

    defaultHandler = qInstallMessageHandler(StartupMessage);
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    qInstallMessageHandler(defaultHandler);
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));  // desktops find the icon and name by it
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvane.png")));

    Prompter prompter;
    if (request.exitCode > 0) request = ReadCommandLine(Arguments(argc, argv), CurrentFolder());
    if (request.exitCode >= 0) {
        Print(stderr, request.error);
        if (!::isatty(STDIN_FILENO)) ShowStartError(request, prompter);
        return request.exitCode;
    }

    const QByteArray& start = request.startPath;
    Form1 window(request.startIsFolder ? start : FolderOf(start), prompter);
    window.ReadByContent(request.byContent);
    window.CheckFiles(request.check);
    if (!request.startIsFolder) window.OpenPathWhenShown(start);  // a file named at start is inspected at once
    window.show();
    return app.exec();
}
