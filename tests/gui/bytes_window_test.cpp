// SPDX-License-Identifier: Apache-2.0
// The Bytes window: opened by F3 or a double-click on a line, beside the
// main window; its rows and colours are the HTML page's; it lights the
// current line's bytes and picks the line about a byte clicked.
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "cli/page_model.h"
#include "gui/bytes_window.h"
#include "gui/file_list.h"
#include "gui/form1.h"
#include "gui/hex_view.h"
#include "gui/info_list.h"
#include "gui/prompter.h"
#include "test_window.h"

using namespace quorvane;
using namespace quorvane::gui;

namespace {

// The data of the page quorvane-info --check --html makes of `path`: its
// blocks of bytes, each with one kind code a byte.
QJsonObject PageData(const QString& path) {
    QProcess info;
    info.start(QStringLiteral(QUORVANE_INFO), {QStringLiteral("--check"), QStringLiteral("--html"), path});
    if (!info.waitForFinished(60000)) return {};
    const QByteArray page = info.readAllStandardOutput();
    const QByteArray open = "<script type=\"application/json\" id=\"page-data\">";
    const qsizetype from = page.indexOf(open) + open.size();
    return QJsonDocument::fromJson(page.mid(from, page.indexOf("</script>", from) - from)).object();
}

// The page's colour for the bytes of a kind, on a light page.
QColor LightColourOf(QChar code) {
    for (const cli::RegionLook& look : cli::kRegionLooks)
        if (look.code == code) return QColor(QString::fromLatin1(look.light.data(), qsizetype(look.light.size())));
    return {};
}

struct Window : TestWindow {
    using TestWindow::TestWindow;
    BytesWindow* Bytes() { return form.findChild<BytesWindow*>(); }
    HexView* Hex() { return Bytes() ? &Bytes()->View() : nullptr; }
    // F3 in the lines, once the check (and with it the map) is in.
    bool OpenBytes() {
        if (!QTest::qWaitFor([&] { return Checked(); }, 30000)) return false;
        QTest::keyClick(Lst_Info(), Qt::Key_F3);
        return Bytes() && QTest::qWaitForWindowExposed(Bytes()) && Hex()->KindCode(0) != 0;
    }
    int Row(const QString& startsWith) { return Lst_Info()->row(Lst_Info()->findItems(startsWith, Qt::MatchStartsWith).value(0)); }
};

}  // namespace

class BytesWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QDir fixtures(QStringLiteral(QUORVANE_FIXTURES));
        for (const char* fixture : {"bmp/netpbm-7x5-8.bmp", "gif/gifsicle-9x4-anim.gif", "img/netpbm-32767x2-cut-short.img"})
            QVERIFY(QFile::copy(fixtures.filePath(fixture), Path(QFileInfo(fixture).fileName())));
    }

    // F3 opens the Bytes window beside the main one, on the file listed.
    void f3OpensTheBytesBesideTheWindow() {
        Window w(dir_.path());
        QTest::keyClick(w.File1(), Qt::Key_F3);
        QCOMPARE(w.prompter.beeps, 1);  // nothing listed yet
        QVERIFY(!w.Bytes());
        w.Choose("netpbm-7x5-8.bmp");
        QVERIFY(w.OpenBytes());
        QVERIFY(w.Bytes()->isVisible());
        QVERIFY(w.Bytes()->windowTitle().contains("netpbm-7x5-8.bmp"));
        QVERIFY(w.Bytes()->frameGeometry().left() >= w.form.frameGeometry().right() ||
                w.Bytes()->frameGeometry().right() <= w.form.frameGeometry().left());
        QCOMPARE(w.Hex()->Size(), QFileInfo(Path("netpbm-7x5-8.bmp")).size());
        QVERIFY(!w.Hex()->accessibleName().isEmpty());
    }

    // Its rows and the kind of each byte are those of quorvane-info's page.
    void rowsAndColoursAreThePagesOwn_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("BMP") << "netpbm-7x5-8.bmp";
        QTest::newRow("animated GIF") << "gifsicle-9x4-anim.gif";
        QTest::newRow("cut short") << "netpbm-32767x2-cut-short.img";
    }

    void rowsAndColoursAreThePagesOwn() {
        QFETCH(QString, name);
        Window w(dir_.path());
        w.Choose(name);
        QVERIFY(w.OpenBytes());
        const QJsonObject data = PageData(Path(name));
        const QJsonObject first = data["blocks"].toArray().first().toObject();
        QCOMPARE(first["o"].toInt(), 0);
        const QString hex = first["h"].toString().toUpper(), kinds = first["k"].toString();
        HexView& view = *w.Hex();
        for (int row = 0; row * 16 < kinds.size() && row < 8; ++row) {
            QString expected = QStringLiteral("%1  ").arg(row * 16, data["digits"].toInt(), 16, QLatin1Char('0')).toUpper();
            QString text;
            for (int i = row * 16; i < row * 16 + 16; ++i) {
                if (i >= kinds.size()) {
                    expected += "   ";
                    continue;
                }
                const int byte = hex.mid(2 * i, 2).toInt(nullptr, 16);
                expected += hex.mid(2 * i, 2) + ' ';
                text += byte >= 0x20 && byte < 0x7f ? QChar(byte) : QChar(0x00b7);
                QCOMPARE(QString(QChar(view.KindCode(i))), kinds.mid(i, 1));
                if (!view.IsLit(i)) QCOMPARE(view.Background(i), LightColourOf(kinds[i]));
            }
            QCOMPARE(view.RowText(row), expected + ' ' + text);
        }
    }

    // The current line's bytes are lit, and scrolled into view; it follows
    // the lines, and a click on a byte picks the line most about it.
    void theCurrentLinesBytesAreLitAndAClickPicksALine() {
        Window w(dir_.path());
        w.Choose("netpbm-7x5-8.bmp");
        QVERIFY(w.OpenBytes());
        HexView& view = *w.Hex();
        const int width = w.Row("Width\t");
        w.Lst_Info()->setCurrentRow(width);
        for (int64_t i = 0; i < 64; ++i) QCOMPARE(view.IsLit(i), i >= 0x12 && i < 0x16);
        QCOMPARE(view.Background(0x12), QColor(QString::fromLatin1(cli::kPickLight.data(), 7)));
        // A byte of the height: the Depth line (this list's name for the height) is picked.
        const QRect cell = view.ByteRect(0x16);
        QVERIFY(cell.isValid());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.Lst_Info()->currentItem()->text(), QStringLiteral("Depth\t: 5"));
        QVERIFY(view.IsLit(0x16) && !view.IsLit(0x12));
        // The first byte: "ID" (2 bytes) is about it more than the whole header is.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ByteRect(0).center());
        QCOMPARE(w.Lst_Info()->currentItem()->text(), QStringLiteral("ID\t: BM"));
        // Another file: the window follows.
        w.Choose("gifsicle-9x4-anim.gif");
        QVERIFY(w.Bytes()->windowTitle().contains("gifsicle-9x4-anim.gif"));
        QVERIFY(view.RowText(0).contains("47 49 46 38 39 61"));
    }

    // The last line's bytes far down are scrolled into view.
    void litBytesFarDownAreScrolledTo() {
        QTemporaryDir big;
        // Two APP1 segments of 64 KiB, then a comment: its line lies 128 KiB in.
        QByteArray jpeg("\xff\xd8", 2);
        for (int i = 0; i < 2; ++i) jpeg += QByteArray("\xff\xe1\xff\xff", 4) + QByteArray(65533, '\0');
        jpeg += QByteArray("\xff\xfe\x00\x05" "abc\xff\xd9", 9);
        QFile file(big.filePath("long.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();
        Window w(big.path());
        w.Choose("long.jpg");
        QVERIFY(w.OpenBytes());
        HexView& view = *w.Hex();
        QCOMPARE(view.TopRow(), 0);
        int farthest = 0;  // the line (or finding) about the bytes farthest down
        for (int line = 0; line < w.Lst_Info()->count(); ++line)
            if (!w.Lst_Info()->SpansOf(line).empty() &&
                w.Lst_Info()->SpansOf(line).Primary().offset > w.Lst_Info()->SpansOf(farthest).Primary().offset)
                farthest = line;
        w.Lst_Info()->setCurrentRow(farthest);
        const int64_t row = w.Lst_Info()->SpansOf(farthest).Primary().offset / 16;
        QVERIFY(row > 1000);
        QVERIFY(view.TopRow() <= row && row < view.TopRow() + view.RowsInView());
    }

    // A sparse file of 32 GiB: more rows than the scroll bar counts. It opens
    // at once, and its last row is reached by the scroll bar's end.
    // The legend's swatches are the colours the bytes are painted in, light
    // or dark, and follow a change of the theme while the window is open.
    void theLegendFollowsTheTheme() {
        Window w(dir_.path());
        w.Choose("netpbm-7x5-8.bmp");
        QVERIFY(w.OpenBytes());
        auto* legend = w.Bytes()->findChild<QLabel*>(QStringLiteral("Legend"));
        QVERIFY(legend);
        auto swatch = [](std::string_view colour) { return QString::fromLatin1(colour.data(), qsizetype(colour.size())); };
        const cli::RegionLook& shown = cli::kRegionLooks[0];
        QVERIFY(legend->text().contains(swatch(shown.light)));
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (const auto role : {QPalette::Window, QPalette::Base}) dark.setColor(role, QColor(0x30, 0x30, 0x30));
        for (const auto role : {QPalette::WindowText, QPalette::Text}) dark.setColor(role, Qt::white);
        QApplication::setPalette(dark);
        QTRY_VERIFY(legend->text().contains(swatch(shown.dark)));
        QVERIFY(!legend->text().contains(swatch(shown.light)));
        QApplication::setPalette(light);
        QTRY_VERIFY(legend->text().contains(swatch(shown.light)));
    }

    void aHugeFileOpensAndScrollsToItsEnd() {
        QTemporaryDir big;
        const QString path = big.filePath("huge.bmp");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("BM");
        }
        const int64_t size = int64_t{32} << 30;
        QVERIFY(::truncate(QFile::encodeName(path).constData(), size) == 0);
        HexView view;
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.SetFile(path.toStdString()));
        QCOMPARE(view.Rows(), size / 16);
        QVERIFY(view.verticalScrollBar()->maximum() < view.Rows());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCOMPARE(view.TopRow() + view.RowsInView(), view.Rows());
        QVERIFY(view.RowText(view.Rows() - 1).startsWith(QStringLiteral("7FFFFFFF0  00 00")));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        QVERIFY(qAbs(view.TopRow() - (view.Rows() - view.RowsInView()) / 2) < view.Rows() / view.verticalScrollBar()->maximum() + 2);
        view.ScrollToRow(view.Rows() / 3);
        QCOMPARE(view.TopRow(), view.Rows() / 3);
        QVERIFY(view.RowText(0).startsWith(QStringLiteral("000000000  42 4D 00")));
    }
};

QTEST_MAIN(BytesWindowTest)
#include "bytes_window_test.moc"
