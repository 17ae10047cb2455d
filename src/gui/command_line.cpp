// SPDX-License-Identifier: Apache-2.0
#include "gui/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "gui/folder_reading.h"
#include "gui/prompter.h"

namespace quorvane::gui {

namespace {

// Turns the program's arguments into a Request: a place to start, text to print, or an error with
// its exit code. Options are read from decoded text, but paths are taken from the raw bytes, so
// the two walks over the arguments must agree on where the options end. Nothing here prints or
// exits; the caller acts on the Request. HaveDisplay and ShowStartError serve the caller when it
// must choose between the terminal and a message box.
const QString kProgram = QStringLiteral("quorvane: ");

// `hint` tells a terminal user what to type instead; a box leaves it out.
Request Fail(const QString& message, const QString& hint = {}) {
    // The same message is kept twice: `error` gets the program's name, the hint and a line end for
    // the terminal, `boxText` the bare message.
    Request failed;
    failed.exitCode = 2;
    failed.error = kProgram + message + hint + '\n';
    failed.boxText = message;
    return failed;
}

Request Done(const QString& output) {
    Request done;
    done.exitCode = 0;
    done.output = output;
    return done;
}

// The paths among the arguments, as given: the parser sees only text, and
// a name that is not UTF-8 would not survive the trip.
QList<QByteArray> PathArguments(const QList<QByteArray>& arguments) {
    QList<QByteArray> paths;
    bool optionsEnded = false;
    // Starts at 1 to pass over the program's name. None of the options declared below takes a
    // value, so an argument without a dash is a path. In "quorvane -- -a.gif" the "--" ends the
    // options and -a.gif is the one path; a lone "-" is a path as well.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || !argument.startsWith('-') || argument == "-")
            paths << argument;
    }
    return paths;
}

// An unknown option as it was typed: Qt's parser names it without its dashes.
QString AsTyped(const QString& name, const QStringList& arguments) {
    // For the name "foo", the argument "--foo=3" gives back "--foo". The search stops at "--", as
    // what follows are file names, and a name that is not found is returned without dashes.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) break;
        for (const QString& dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
            const QString option = dashes + name;
            if (argument == option || argument.startsWith(option + QLatin1Char('='))) return option;
        }
    }
    return name;
}

QString UnknownOptions(const QStringList& names, const QStringList& arguments) {
    QStringList typed;
    for (const QString& name : names) typed << QLatin1Char('\'') + AsTyped(name, arguments) + QLatin1Char('\'');
    return (typed.size() == 1 ? QStringLiteral("Unknown option ") : QStringLiteral("Unknown options: ")) +
           typed.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Said after the parser's own help: what it cannot list itself.
const QString kMoreHelp = QStringLiteral(
    "\nA file name that begins with '-' goes after '--', which ends the options:\n"
    "  quorvane -- -NAME.gif\n"
    "\nQt's own options are taken as well, among them:\n"
    "  -style STYLE         Draws the window in another style (fusion, windows).\n"
    "  -platform PLATFORM   Opens it on another platform (xcb, wayland, offscreen).\n"
    "  -display DISPLAY     Opens it on another X display.\n"
    "  -reverse             Lays it out right to left.\n"
    "  -stylesheet FILE     Applies a Qt style sheet.\n");

}  // namespace

QList<QByteArray> Arguments(int argc, char** argv) {
    QList<QByteArray> arguments;
    // Each argument is copied, so the list stays whole even if argv is changed afterwards, as Qt
    // does when it takes out its own options.
    for (int i = 0; i < argc; ++i) arguments << QByteArray(argv[i]);
    return arguments;
}

Request ReadCommandLine(const QList<QByteArray>& arguments, const QByteArray& currentFolder) {
    QCommandLineParser parser;
    // "-hello.gif" is an unknown option, not -h followed by more letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Browse folders and list what the header of a graphics file says, one fact a line."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption byContent(
        QStringLiteral("by-content"),
        QStringLiteral("Read each file by the format its bytes are recognised as (by its name when they are not), "
                       "so photo.jpeg is read as JPEG and scan.tiff as TIFF."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption noCheck(
        QStringLiteral("no-check"),
        QStringLiteral("List each file's lines alone: do not check the files for what is wrong with them."));
    parser.addOption(byContent);
    parser.addOption(noCheck);
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("Folder to open (default: the current folder); a file opens its folder and is inspected."),
        QStringLiteral("[FOLDER | FILE]"));

    QStringList text;
    for (const QByteArray& argument : arguments) text << QString::fromLocal8Bit(argument);
    // parse() reports failure by its result, where process() would print and end the program
    // itself.
    const bool understood = parser.parse(text);
    // Help and version are looked at before the errors, so "quorvane --help --foo" still shows the
    // help.
    if (parser.isSet(help)) return Done(parser.helpText() + kMoreHelp);
    if (parser.isSet(version)) return Done(QStringLiteral("quorvane " QUORVANE_VERSION "\n"));
    // Unknown options get a message of their own, which shows them as typed and tells how to pass
    // a file name that begins with a dash. Other errors of the parser keep its wording.
    if (!understood && !parser.unknownOptionNames().isEmpty())
        return Fail(UnknownOptions(parser.unknownOptionNames(), text), QStringLiteral(" (a file name that begins with '-' goes after '--': "
                                                       "quorvane -- -NAME; try --help)"));
    if (!understood) return Fail(parser.errorText());
    const QList<QByteArray> paths = PathArguments(arguments);
    if (paths.size() > 1) return Fail(QStringLiteral("one folder or file at most"), QStringLiteral(" (try --help)"));

    // The path as given is kept for the messages, while the absolute one is what gets opened.
    const QByteArray given = paths.isEmpty() ? QByteArray(".") : paths.first();
    const QByteArray start = AbsolutePath(given, currentFolder);
    struct stat st {};
    // stat follows symbolic links, so a link to a folder starts as a folder; a broken link fails
    // here.
    if (::stat(start.constData(), &st) != 0)
        return Fail(ShownName(given) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        return Fail(ShownName(given) + QStringLiteral(": Not a folder or regular file"));
    Request request;
    request.startPath = start;
    request.startIsFolder = S_ISDIR(st.st_mode);
    request.byContent = parser.isSet(byContent);
    request.check = !parser.isSet(noCheck);
    return request;
}

bool HaveDisplay(const QList<QByteArray>& arguments) {
    // Qt takes its options with one dash or two, so both spellings are looked for.
    auto given = [&](const char* option) { return arguments.contains(option) || arguments.contains(QByteArray("-") + option); };
    // Judges by the options and the environment alone, without trying to connect: true means a
    // display was named, not that it will answer.
    return given("-platform") || given("-display") || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void ShowStartError(const Request& request, Prompter& prompter) {
    prompter.ShowMessage(nullptr, request.boxText, Icon::Warning, QStringLiteral("Quorvane"));
}

}  // namespace quorvane::gui
