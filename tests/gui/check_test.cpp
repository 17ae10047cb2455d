// SPDX-License-Identifier: Apache-2.0
// The check in the window: findings after a file's lines, as quorvane-info
// --check prints them, found in the background and dropped when another
// file is chosen.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "gui/check_marks.h"
#include "gui/check_runner.h"
#include "gui/file_list.h"
#include "gui/verdict_sweep.h"
#include "gui/form1.h"
#include "gui/prompter.h"
#include "test_window.h"

using namespace quorvane;
using namespace quorvane::gui;

namespace {

QByteArray Le(quint32 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// A 54-byte Windows bitmap header, 24 bits, one row high, and no pixels.
QByteArray Bmp(int width) {
    return "BM" + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(quint32(width), 4) + Le(1, 4) + Le(1, 2) +
           Le(24, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(0, 4);
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What quorvane-info prints for `path` with `options`.
QString InfoPrints(const QStringList& options, const QString& path) {
    QProcess info;
    info.start(QStringLiteral(QUORVANE_INFO), options + QStringList{QStringLiteral("--"), path});
    if (!info.waitForFinished(60000)) return QStringLiteral("quorvane-info did not finish");
    return QString::fromUtf8(info.readAllStandardOutput());
}

struct Window : TestWindow {
    using TestWindow::TestWindow;
    QStringList Lines() {
        QStringList lines;
        for (int row = 0; row < Lst_Info()->count(); ++row) lines << Lst_Info()->item(row)->text();
        return lines;
    }
    QModelIndex Entry(const QString& name) {
        QAbstractItemModel* entries = File1()->model();
        for (int row = 0; row < entries->rowCount(); ++row)
            if (entries->index(row, 0).data().toString() == name) return entries->index(row, 0);
        return {};
    }
    bool AllChecked() {
        const VerdictSweep* sweep = form.findChild<VerdictSweep*>();
        return sweep && sweep->Idle();
    }
    QString Copy(bool places) {
        const auto modifiers = places ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyClick(File1(), Qt::Key_C, modifiers);
        return QApplication::clipboard()->text();
    }
};

QImage Image(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
QImage Image(const QVariant& icon) { return Image(icon.value<QIcon>()); }

// Bytes this process has read from files so far.
qint64 BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    const QByteArray said = io.readAll();
    const qsizetype at = said.indexOf("rchar: ");
    return at < 0 ? -1 : said.mid(at + 7, said.indexOf('\n', at) - at - 7).toLongLong();
}

// A baseline JPEG whose one scan runs to the end of the file: its check reads every byte.
QByteArray JpegScan() {
    const QByteArray jfif = QByteArray::fromHex("ffd8ffe000104a46494600010200000100010000");
    const QByteArray dqt = QByteArray::fromHex("ffdb004300") + QByteArray(64, 1);
    const QByteArray sof = QByteArray::fromHex("ffc0000b08000800080101110" "0");
    const QByteArray dht = QByteArray::fromHex("ffc40014000100") + QByteArray(14, 0) + QByteArray(1, 0);
    const QByteArray sos = QByteArray::fromHex("ffda000801010000" "3f00");
    return jfif + dqt + sof + dht + sos;
}

// The last line quorvane-info --check prints: "Verdict: broken".
QString InfoVerdict(const QString& path) { return InfoPrints({"--check"}, path).trimmed().split('\n').last(); }

}  // namespace

class CheckTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QDir fixtures(QStringLiteral(QUORVANE_FIXTURES));
        for (const char* fixture : {"bmp/magick-9x4-headerless.dib", "img/netpbm-32767x2-cut-short.img",
                                    "hrz/magick-256x240.hrz", "gif/gifsicle-9x4-anim.gif", "pcx/magick-7x5-8.pcx"})
            QVERIFY(QFile::copy(fixtures.filePath(fixture), Path(QFileInfo(fixture).fileName())));
        Write(Path("headeronly.bmp"), Bmp(3));
        Write(Path("another.bmp"), Bmp(5) + QByteArray(16, '\0'));
        Write(Path("nothing.txt"), "no reader for this");
    }

    // The window's lines, findings and verdict are, character for
    // character, what quorvane-info --check prints; and Ctrl+Shift+C gives
    // what --check --offsets prints.
    void findingsFollowTheLinesAsQuorvaneInfoPrintsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("sound, a note") << "magick-9x4-headerless.dib" << "Verdict: sound"
                                       << QStringList{"note: unusual at 0x00000000+4: no file header: a bare DIB, "
                                                      "beginning with its information header"};
        QTest::newRow("broken") << "netpbm-32767x2-cut-short.img" << "Verdict: broken"
                                << QStringList{"error: truncated at 0x00000010+8: the lines end after 0 of 2: the file "
                                               "ends at 0x15"};
        QTest::newRow("warnings") << "magick-256x240.hrz" << "Verdict: warnings"
                                  << QStringList{"warning: bad-value at 0x00000000+1: 512 samples are above 63, the "
                                                 "largest six bits hold (the largest is 64), the first at 0x0"};
        QTest::newRow("sound, nothing found") << "gifsicle-9x4-anim.gif" << "Verdict: sound" << QStringList();
        QTest::newRow("no pixels") << "headeronly.bmp" << "Verdict: broken" << QStringList();
    }

    void findingsFollowTheLinesAsQuorvaneInfoPrintsThem() {
        QFETCH(QString, name);
        QFETCH(QString, verdict);
        QFETCH(QStringList, findings);
        Window w(dir_.path());
        w.Choose(name);
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        QCOMPARE(w.Lines().last(), verdict);
        for (const QString& finding : findings) QVERIFY2(w.Lines().contains(finding), qPrintable(finding));
        QCOMPARE(w.Copy(false), InfoPrints({"--check"}, Path(name)));
        QCOMPARE(w.Copy(true), InfoPrints({"--check", "--offsets"}, Path(name)));
    }

    // Each finding has its severity's icon; the verdict line has the mark Files shows.
    void eachFindingHasItsSeveritysIcon() {
        Window w(dir_.path());
        QListWidget* list = w.Lst_Info();
        w.Choose("magick-256x240.hrz");
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        const int finding = int(w.Lines().indexOf(w.Lines().filter(QRegularExpression("^warning: ")).value(0)));
        QVERIFY(finding >= 0);
        QCOMPARE(Image(list->item(finding)->icon()), Image(SeverityIcon(*list->style(), check::Severity::Warning)));
        QCOMPARE(Image(list->item(list->count() - 1)->icon()), Image(VerdictIcon(check::Verdict::Warnings)));

        w.Choose("magick-9x4-headerless.dib");
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        QCOMPARE(Image(list->item(list->count() - 2)->icon()), Image(SeverityIcon(*list->style(), check::Severity::Note)));
        QVERIFY(list->item(list->count() - 1)->icon().isNull());  // sound: nothing to mark
        QVERIFY(list->item(0)->icon().isNull());  // a line of the listing has none

        w.Choose("netpbm-32767x2-cut-short.img");
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        QCOMPARE(Image(list->item(list->count() - 2)->icon()), Image(SeverityIcon(*list->style(), check::Severity::Error)));
        QCOMPARE(Image(list->item(list->count() - 1)->icon()), Image(VerdictIcon(check::Verdict::Broken)));
    }

    // Another file chosen before the check of the last one ends: only its own findings come.
    void aFileChosenMeanwhileDropsTheLastCheck() {
        Window w(dir_.path());
        w.Choose("netpbm-32767x2-cut-short.img");
        w.Choose("magick-256x240.hrz");
        w.Choose("another.bmp");
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        QTest::qWait(200);  // a stale result, were it kept, would come in this time too
        QCOMPARE(w.Copy(false), InfoPrints({"--check"}, Path("another.bmp")));
        QCOMPARE(w.Lines().filter(QRegularExpression("^Verdict: ")).size(), 1);
    }

    // F2 on a finding shows the bytes it concerns, as on a line.
    void f2OnAFindingShowsItsBytes() {
        Window w(dir_.path());
        w.Choose("magick-9x4-headerless.dib");
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        QListWidget* list = w.Lst_Info();
        list->setFocus();
        list->setCurrentRow(list->count() - 2);
        QTest::keyClick(list, Qt::Key_F2);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith(QStringLiteral("value at 0x00000000+4: 28 00 00 00")),
                 qPrintable(QToolTip::text()));
    }

    // A file no reader serves is not checked: its list has no verdict.
    void aFileNoReaderServesIsNotChecked() {
        Window w(dir_.path());
        w.Choose("nothing.txt");
        w.Choose("magick-7x5-8.pcx");
        QTRY_VERIFY_WITH_TIMEOUT(w.Checked(), 30000);
        w.Choose("nothing.txt");
        QTest::qWait(200);
        QVERIFY(!w.Checked());
    }

    // Every file of the folder is checked in the background: a red mark for
    // a broken one, an amber one for warnings, none for a sound one, and the
    // verdict in its tooltip and for screen readers, as quorvane-info says it.
    void filesAreMarkedWithTheirVerdicts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("verdict");
        QTest::newRow("broken") << "netpbm-32767x2-cut-short.img" << int(check::Verdict::Broken);
        QTest::newRow("no pixels") << "headeronly.bmp" << int(check::Verdict::Broken);
        QTest::newRow("warnings") << "magick-256x240.hrz" << int(check::Verdict::Warnings);
        QTest::newRow("sound with a note") << "magick-9x4-headerless.dib" << int(check::Verdict::Sound);
        QTest::newRow("sound") << "gifsicle-9x4-anim.gif" << int(check::Verdict::Sound);
    }

    void filesAreMarkedWithTheirVerdicts() {
        QFETCH(QString, name);
        QFETCH(int, verdict);
        const auto said = check::Verdict(verdict);
        QCOMPARE(InfoVerdict(Path(name)), QStringLiteral("Verdict: ") + QString::fromLatin1(check::VerdictName(said).data()));
        Window w(dir_.path());
        QTRY_VERIFY_WITH_TIMEOUT(w.AllChecked(), 30000);
        const QModelIndex entry = w.Entry(name);
        QCOMPARE(Image(entry.data(Qt::DecorationRole)), Image(VerdictIcon(said)));
        QCOMPARE(entry.data(Qt::DecorationRole).isNull(), said == check::Verdict::Sound);
        QCOMPARE(entry.data(Qt::ToolTipRole).toString(), name + '\n' + VerdictWords(said));
        QCOMPARE(entry.data(Qt::AccessibleDescriptionRole).toString(), VerdictWords(said));
        // Neither a file no reader serves nor one never listed is marked.
        QCOMPARE(w.Entry("nothing.txt").data(Qt::ToolTipRole).toString(), QStringLiteral("nothing.txt"));
        QVERIFY(w.Entry("nothing.txt").data(Qt::DecorationRole).isNull());
        QCOMPARE(w.prompter.boxes, 0);
    }

    // The files in view are checked before the others.
    void filesInViewAreCheckedFirst() {
        QTemporaryDir many;
        for (int i = 0; i < 300; ++i) Write(many.filePath(QStringLiteral("f%1.bmp").arg(i, 3, 10, QLatin1Char('0'))), Bmp(3));
        Window w(many.path(), false);
        QScrollBar* scroll = w.File1()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        const QModelIndex lastInView = w.Entry("f299.bmp");
        QVERIFY(w.File1()->viewport()->rect().intersects(w.File1()->visualRect(lastInView)));
        QList<int> order;  // rows in the order their verdicts come
        connect(w.File1()->model(), &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from) { order << from.row(); });
        w.form.CheckFiles(true);
        QTRY_VERIFY_WITH_TIMEOUT(w.AllChecked(), 60000);
        QCOMPARE(order.size(), 300);
        for (int row : order.mid(0, 5))
            QVERIFY2(w.File1()->viewport()->rect().intersects(w.File1()->visualRect(w.File1()->model()->index(row, 0))),
                     qPrintable(QString::number(row)));
        QVERIFY(order.indexOf(0) > order.indexOf(lastInView.row()));
        QVERIFY(!w.Entry("f000.bmp").data(Qt::DecorationRole).isNull());
    }

    // Another folder opened while the last was being checked: its files get
    // their own verdicts, not those of the same names in the last folder.
    void anotherFolderIsCheckedAfresh() {
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkdir("a"));
        QVERIFY(QDir(parent.path()).mkdir("b"));
        QVERIFY(QFile::copy(Path("netpbm-32767x2-cut-short.img"), parent.filePath("a/x.img")));
        QVERIFY(QFile::copy(Path("magick-256x240.hrz"), parent.filePath("a/x.hrz")));
        QVERIFY(QFile::copy(Path("headeronly.bmp"), parent.filePath("a/x.bmp")));
        QVERIFY(QFile::copy(Path("magick-9x4-headerless.dib"), parent.filePath("b/x.img")));
        QVERIFY(QFile::copy(Path("magick-256x240.hrz"), parent.filePath("b/x.hrz")));
        QVERIFY(QFile::copy(Path("magick-9x4-headerless.dib"), parent.filePath("b/x.bmp")));
        Window w(parent.filePath("a"));
        QVERIFY(w.form.OpenPath(QFile::encodeName(parent.filePath("b"))));
        QTRY_VERIFY_WITH_TIMEOUT(w.AllChecked(), 30000);
        for (const char* name : {"x.bmp", "x.hrz", "x.img"}) {
            const QString said = InfoVerdict(parent.filePath(QStringLiteral("b/") + name));
            const QString described = w.Entry(name).data(Qt::AccessibleDescriptionRole).toString();
            QVERIFY2(described.startsWith(said.mid(int(qstrlen("Verdict: "))), Qt::CaseInsensitive),
                     qPrintable(name + (": " + said) + " / " + described));
        }
    }

    // A file written after its check: its mark follows, amber to red and
    // back, as the folder is seen to change, or as soon as it is chosen.
    void aMarkFollowsItsFileChangedOnDisk() {
        QTemporaryDir changing;
        const QString path = changing.filePath("x.bmp");
        const QByteArray warnings = Bmp(5) + QByteArray(16, '\0'), broken = Bmp(3);
        Write(path, warnings);
        QCOMPARE(InfoVerdict(path), QStringLiteral("Verdict: warnings"));
        Window w(changing.path());
        auto said = [&] { return w.Entry("x.bmp").data(Qt::AccessibleDescriptionRole).toString(); };
        QTRY_COMPARE_WITH_TIMEOUT(said(), VerdictWords(check::Verdict::Warnings), 30000);
        Write(path, broken);
        QCOMPARE(InfoVerdict(path), QStringLiteral("Verdict: broken"));
        QTRY_COMPARE_WITH_TIMEOUT(said(), VerdictWords(check::Verdict::Broken), 30000);
        QCOMPARE(Image(w.Entry("x.bmp").data(Qt::DecorationRole)), Image(VerdictIcon(check::Verdict::Broken)));
        Write(path, warnings);
        QTRY_COMPARE_WITH_TIMEOUT(said(), VerdictWords(check::Verdict::Warnings), 30000);
        QCOMPARE(Image(w.Entry("x.bmp").data(Qt::DecorationRole)), Image(VerdictIcon(check::Verdict::Warnings)));
        // Chosen before the change is seen: the mark goes at once, and the check brings the new one.
        Write(path, broken);
        w.Choose("x.bmp");
        QCOMPARE(said(), QString());
        QVERIFY(w.Entry("x.bmp").data(Qt::DecorationRole).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(said(), VerdictWords(check::Verdict::Broken), 30000);
    }

    // The check of a file of a terabyte, under way, stops at its next read
    // once another file is chosen or the window is closed: the window does
    // not wait for it, and what it found so far is never shown.
    void aRunningCheckStopsWhenNoLongerWanted_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("another file chosen") << false;
        QTest::newRow("the window closed") << true;
    }

    void aRunningCheckStopsWhenNoLongerWanted() {
        QFETCH(bool, closed);
        QTemporaryDir huge;
        QFile scan(huge.filePath("huge.jpg"));
        QVERIFY(scan.open(QIODevice::WriteOnly));
        scan.write(JpegScan());
        QVERIFY(scan.resize(qint64(1) << 40));  // sparse: nothing on disk
        scan.close();
        QVERIFY(QFile::copy(Path("another.bmp"), huge.filePath("small.bmp")));
        Window w(huge.path());
        auto* runner = w.form.findChild<CheckRunner*>();
        QSignalSpy stopped(runner, &CheckRunner::Stopped);
        QSignalSpy checked(runner, &CheckRunner::Checked);
        const qint64 before = BytesRead();
        w.Choose("huge.jpg");
        QTRY_VERIFY(BytesRead() > before + (qint64(64) << 20));  // well into its scan
        if (closed)
            w.form.close();
        else
            w.Choose("small.bmp");
        QTRY_COMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().first().toString(), huge.filePath("huge.jpg"));
        if (!closed) QTRY_VERIFY(w.Checked());
        for (const QList<QVariant>& outcome : checked)
            QVERIFY(outcome.first().value<std::shared_ptr<const CheckOutcome>>()->path != huge.filePath("huge.jpg").toStdString());
    }

    // --no-check: the lines alone.
    void withoutChecksTheLinesStandAlone() {
        Window w(dir_.path(), false);
        w.Choose("netpbm-32767x2-cut-short.img");
        QTest::qWait(300);
        QCOMPARE(w.Copy(false), InfoPrints({}, Path("netpbm-32767x2-cut-short.img")));
    }
};

QTEST_MAIN(CheckTest)
#include "check_test.moc"
