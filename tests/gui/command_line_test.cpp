// SPDX-License-Identifier: Apache-2.0
// quorvane [FOLDER | FILE], --help and --version.
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

#include "gui/command_line.h"
#include "gui/prompter.h"

using namespace quorvane;
using namespace quorvane::gui;

namespace {
// ReadCommandLine and HaveDisplay take the whole argument vector, so the program's own name goes
// first, as in argv: Given({"--help"}) is {"quorvane", "--help"}.
QList<QByteArray> Given(const QList<QByteArray>& arguments) { return QList<QByteArray>{"quorvane"} + arguments; }

// Records each box instead of opening one, so a test never waits for somebody to close it. On an
// icon other than Warning, QCOMPARE notes the failure and returns from ShowMessage alone: the text
// is then not stored, and the caller's own comparison fails too.
class FakePrompter : public Prompter {
public:
    // Filled in step: entry i of both belongs to the i-th box shown.
    QStringList texts, titles;
    void ShowMessage(QWidget*, const QString& text, Icon icon, const QString& title) override {
        QCOMPARE(icon, Icon::Warning);
        texts << text;
        titles << title;
    }
};
}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The folder as the bytes the file system uses, without a slash at the end. Tests hand it to
    // ReadCommandLine as the current folder, so the process never has to change its own.
    QByteArray Here() const { return QFile::encodeName(dir_.path()); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QDir(dir_.path()).mkdir("pictures"));
        for (const QByteArray name : {"pictures/photo.bmp", "-dash.bmp", "caf\xe9-latin1.bmp"}) {
            // QFile takes its name as a QString, which cannot be relied on to carry the lone byte
            // 0xE9 through; open(2) takes the bytes as they are.
            const int fd = ::open((Here() + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // A link that points to itself: following it fails with ELOOP, the error the "symlink
        // loop" row expects.
        QVERIFY(QFile::link(dir_.filePath("loop.bmp"), dir_.filePath("loop.bmp")));
    }

    // The startPath column holds only what follows Here(), so an empty one stands for the current
    // folder itself.
    void readsTheStartPath_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("startPath");
        QTest::addColumn<bool>("folder");
        QTest::newRow("none: the current folder") << QList<QByteArray>() << QByteArray() << true;
        QTest::newRow("relative folder") << QList<QByteArray>{"pictures"} << QByteArray("/pictures") << true;
        QTest::newRow("relative file") << QList<QByteArray>{"pictures/photo.bmp"} << QByteArray("/pictures/photo.bmp")
                                       << false;
        // The dot segments and the slash at the end must both be gone from the result.
        QTest::newRow("untidy") << QList<QByteArray>{"./pictures/../pictures/"} << QByteArray("/pictures") << true;
        QTest::newRow("name not UTF-8") << QList<QByteArray>{"caf\xe9-latin1.bmp"} << QByteArray("/caf\xe9-latin1.bmp")
                                        << false;
        QTest::newRow("dash name after --") << QList<QByteArray>{"--", "-dash.bmp"} << QByteArray("/-dash.bmp") << false;
    }

    void readsTheStartPath() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, startPath);
        QFETCH(bool, folder);
        const Request request = ReadCommandLine(Given(arguments), Here());
        // -1 means no exit is asked for and the window may open; the rows of endsWithoutAWindow
        // give 0 or 2 instead.
        QCOMPARE(request.exitCode, -1);
        QCOMPARE(request.startPath, Here() + startPath);
        QCOMPARE(request.startIsFolder, folder);
        QVERIFY(request.error.isEmpty());
    }

    void absolutePathStandsAlone() {
        // Were the current folder put before an absolute path, "/elsewhere" would show up in the
        // result.
        const Request request = ReadCommandLine(Given({Here() + "/pictures/photo.bmp"}), "/elsewhere");
        QCOMPARE(request.startPath, Here() + "/pictures/photo.bmp");
    }

    // Output and error are pieces of text to be found in the request, not the whole of it; an
    // empty one means that nothing at all may be said there.
    void endsWithoutAWindow_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("version") << QList<QByteArray>{"--version"} << 0 << "quorvane " QUORVANE_VERSION "\n" << "";
        QTest::newRow("help") << QList<QByteArray>{"--help"} << 0 << "[FOLDER | FILE]" << "";
        // Qt's option comes first here, and must be neither reported as unknown nor keep --help
        // from being seen.
        QTest::newRow("help after a Qt option") << QList<QByteArray>{"-style", "fusion", "--help"} << 0 << "[FOLDER | FILE]"
                                                << "";
        QTest::newRow("missing") << QList<QByteArray>{"nowhere"} << 2 << ""
                                 << "quorvane: nowhere: No such file or directory\n";
        QTest::newRow("symlink loop") << QList<QByteArray>{"loop.bmp"} << 2 << ""
                                      << "quorvane: loop.bmp: Too many levels of symbolic links\n";
        // The folder exists, so the number of paths is the only thing to complain of.
        QTest::newRow("two paths") << QList<QByteArray>{"pictures", "pictures"} << 2 << "" << "one folder or file at most";
        // Each unknown option is named as it was typed, dashes and all.
        QTest::newRow("unknown option") << QList<QByteArray>{"--frobnicate"} << 2 << "" << "Unknown option '--frobnicate'.";
        QTest::newRow("unknown option with a value") << QList<QByteArray>{"--depth=3"} << 2 << ""
                                                     << "Unknown option '--depth'.";
        QTest::newRow("unknown options") << QList<QByteArray>{"-x", "--why"} << 2 << ""
                                         << "Unknown options: '-x', '--why'.";
        // Help names what its list of options cannot: '--' and Qt's own options.
        QTest::newRow("help names --") << QList<QByteArray>{"--help"} << 0 << "quorvane -- -NAME.gif" << "";
        QTest::newRow("help names Qt's options") << QList<QByteArray>{"--help"} << 0 << "-platform PLATFORM" << "";
        QTest::newRow("device") << QList<QByteArray>{"/dev/null"} << 2 << "" << "Not a folder or regular file";
        // Not -h with more letters: a file name taken for an option, and how to give it.
        QTest::newRow("dash name") << QList<QByteArray>{"-hello.gif"} << 2 << ""
                                   << "Unknown option '-hello.gif'. (a file name that begins with '-' goes after '--'";
        // Must not be split into -h and -v, which would print the help and exit with 0.
        QTest::newRow("dash name, short") << QList<QByteArray>{"-hv"} << 2 << "" << "Unknown option '-hv'.";
        QTest::newRow("short help") << QList<QByteArray>{"-h"} << 0 << "--by-content" << "";
        QTest::newRow("help names --no-check") << QList<QByteArray>{"--help"} << 0 << "--no-check" << "";
    }

    void noCheckIsRead() {
        QVERIFY(ReadCommandLine(Given({"pictures"}), Here()).check);
        const Request request = ReadCommandLine(Given({"--no-check", "pictures"}), Here());
        QCOMPARE(request.exitCode, -1);
        QVERIFY(!request.check);
        QCOMPARE(request.startPath, Here() + "/pictures");
    }

    void byContentIsRead() {
        QVERIFY(!ReadCommandLine(Given({"pictures"}), Here()).byContent);
        const Request request = ReadCommandLine(Given({"--by-content", "pictures/photo.bmp"}), Here());
        QCOMPARE(request.exitCode, -1);
        QVERIFY(request.byContent);
        QCOMPARE(request.startPath, Here() + "/pictures/photo.bmp");
    }

    void endsWithoutAWindow() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        const Request request = ReadCommandLine(Given(arguments), Here());
        QCOMPARE(request.exitCode, exitCode);
        QVERIFY2(request.output.contains(output), qPrintable(request.output));
        QVERIFY2(request.error.contains(error), qPrintable(request.error));
        // Every string contains the empty one, so the two checks above prove nothing for an empty
        // column. For "missing", output is "": only this line makes sure that nothing was printed
        // beside the error.
        QCOMPARE(request.output.isEmpty(), output.isEmpty());
        QCOMPARE(request.error.isEmpty(), error.isEmpty());
    }

    void platformOrDisplayOptionMeansADisplay() {
        // HaveDisplay must find nothing in the environment, or the first check below would fail on
        // a desktop and the other two would pass whatever the options said.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        qunsetenv("QT_QPA_PLATFORM");
        QVERIFY(!HaveDisplay(Given({"photo.bmp"})));
        QVERIFY(HaveDisplay(Given({"-platform", "offscreen", "photo.bmp"})));
        QVERIFY(HaveDisplay(Given({"--display", ":1"})));
        qputenv("QT_QPA_PLATFORM", platform);
    }

    void startErrorIsShownInABox() {
        const Request request = ReadCommandLine(Given({"vanished.bmp"}), Here());
        FakePrompter prompter;
        ShowStartError(request, prompter);
        // The box shows the bare message: the "quorvane: " in front and the newline at the end,
        // which the terminal gets, are left out.
        QCOMPARE(prompter.texts, QStringList{"vanished.bmp: No such file or directory"});
        QCOMPARE(prompter.titles, QStringList{"Quorvane"});
        // A desktop user has no options to try: the box leaves the hint out.
        const Request two = ReadCommandLine(Given({"pictures", "pictures"}), Here());
        // Makes sure the hint is in the error to begin with, so that its absence from the box is
        // the work of ShowStartError.
        QVERIFY(two.error.contains("(try --help)"));
        ShowStartError(two, prompter);
        QCOMPARE(prompter.texts.last(), QStringLiteral("one folder or file at most"));
    }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
