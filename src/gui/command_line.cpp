#include "gui/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace quorvane::gui {

namespace {
Request Fail(const QString& message) { return {{}, 2, {}, QStringLiteral("quorvane: ") + message + '\n'}; }
}  // namespace

Request ReadCommandLine(const QStringList& arguments, const QString& currentFolder) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Browse folders and list what the header of a graphics file says, one fact a line."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("Folder to open (default: the current folder); a file opens its folder and is inspected."),
        QStringLiteral("[FOLDER | FILE]"));

    if (!parser.parse(arguments)) return Fail(parser.errorText());
    if (parser.isSet(help)) return {{}, 0, parser.helpText(), {}};
    if (parser.isSet(version)) return {{}, 0, QStringLiteral("quorvane " QUORVANE_VERSION "\n"), {}};
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1) return Fail(QStringLiteral("one folder or file at most (try --help)"));

    const QFileInfo start(QDir(currentFolder), paths.isEmpty() ? QStringLiteral(".") : paths.first());
    if (!start.exists()) return Fail(paths.first() + QStringLiteral(": No such file or directory"));
    if (!start.isDir() && !start.isFile())
        return Fail(paths.first() + QStringLiteral(": Not a folder or regular file"));
    return {QDir::cleanPath(start.absoluteFilePath()), -1, {}, {}};
}

bool HaveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace quorvane::gui
