// quorvane [FOLDER | FILE], --help and --version.
#include <QTemporaryDir>
#include <QTest>

#include "gui/command_line.h"

using namespace quorvane::gui;

class CommandLineTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QDir(dir_.path()).mkdir("pictures"));
        QFile file(dir_.filePath("pictures/photo.bmp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void readsTheStartPath_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("startPath");
        QTest::newRow("none: the current folder") << QStringList() << "";
        QTest::newRow("relative folder") << QStringList{"pictures"} << "/pictures";
        QTest::newRow("relative file") << QStringList{"pictures/photo.bmp"} << "/pictures/photo.bmp";
        QTest::newRow("absolute, untidy") << QStringList{dir_.path() + "/pictures/../pictures/"} << "/pictures";
    }

    void readsTheStartPath() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, startPath);
        const Request request = ReadCommandLine(QStringList{"quorvane"} + arguments, dir_.path());
        QCOMPARE(request.exitCode, -1);
        QCOMPARE(request.startPath, dir_.path() + startPath);
        QVERIFY(request.error.isEmpty());
    }

    void endsWithoutAWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "quorvane " QUORVANE_VERSION "\n" << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "[FOLDER | FILE]" << "";
        QTest::newRow("missing") << QStringList{"nowhere"} << 2 << ""
                                 << "quorvane: nowhere: No such file or directory\n";
        QTest::newRow("two paths") << QStringList{"pictures", "pictures"} << 2 << "" << "one folder or file at most";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << "" << "frobnicate";
        QTest::newRow("device") << QStringList{"/dev/null"} << 2 << "" << "Not a folder or regular file";
    }

    void endsWithoutAWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        const Request request = ReadCommandLine(QStringList{"quorvane"} + arguments, dir_.path());
        QCOMPARE(request.exitCode, exitCode);
        QVERIFY2(request.output.contains(output), qPrintable(request.output));
        QVERIFY2(request.error.contains(error), qPrintable(request.error));
        QCOMPARE(request.output.isEmpty(), output.isEmpty());
        QCOMPARE(request.error.isEmpty(), error.isEmpty());
    }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
