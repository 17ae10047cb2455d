// quorvane: the window. Browse folders, click a file, read its header.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "gui/command_line.h"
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

    Request request;
    {
        // Without a display yet: a plain application reads the command line (and names the program in --help).
        QCoreApplication reading(argc, argv);
        request = ReadCommandLine(QCoreApplication::arguments(), QDir::currentPath());
    }
    Print(stdout, request.output);
    Print(stderr, request.error);
    if (request.exitCode >= 0) return request.exitCode;

    if (!HaveDisplay()) {
        Print(stderr, QStringLiteral("quorvane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                                     "not set).\nStart it from a desktop session, or list a file's header in a "
                                     "terminal with: quorvane-info FILE\n"));
        return 1;
    }

    defaultHandler = qInstallMessageHandler(StartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));  // desktops find the icon and name by it
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvane.png")));

    Prompter prompter;
    const QFileInfo start(request.startPath);
    Form1 window(start.isDir() ? start.absoluteFilePath() : start.absolutePath(), prompter);
    window.show();
    if (start.isFile()) window.OpenPath(start.absoluteFilePath());  // a file named at start is inspected at once
    return app.exec();
}
