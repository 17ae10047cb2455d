// The window driven as a user would: clicks, keys, drops, the Info command,
// message boxes and the beep answered by a stand-in.
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "gui/file_list.h"
#include "gui/form1.h"
#include "gui/info_line_delegate.h"
#include "gui/prompter.h"

using namespace quorvane;
using namespace quorvane::gui;

namespace {

struct Box {
    QString text;
    Icon icon;
    QString title;
    bool busy;  // the busy pointer was up while the box waited
};

class FakePrompter : public Prompter {
public:
    int beeps = 0;
    QList<Box> boxes;
    void Beep() override { ++beeps; }
    void ShowMessage(QWidget*, const QString& text, Icon icon, const QString& title) override {
        boxes.append({text, icon, title, BusyCursorShown()});
    }
    static bool BusyCursorShown() {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
};

QByteArray Le(quint32 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// A 54-byte Windows bitmap header, 24 bits, one row high.
QByteArray Bmp(int width) {
    return "BM" + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(width, 4) + Le(1, 4) + Le(1, 2) + Le(24, 2) +
           QByteArray(24, '\0');
}

// The lines BmpInfo gives for Bmp(width).
QStringList BmpLines(int width) {
    return {"ID\t: BM",          "File Size\t: 54",  "Reserved(0)\t: 0",        "Reserved(1)\t: 0",
            "Header Size\t: 54", "Info Size\t: 40",  "Width\t: " + QString::number(width),
            "Depth\t: 1",        "BiPlanes\t: 1",    "Bits\t: 24",              "BiCompression\t: 0",
            "BiSizeImage\t: 0",  "BiPiXPelsPerMeter\t: 0", "BiPiYPelsPerMeter\t: 0", "BiClrUsed\t: 0",
            "BiClrImportant\t: 0"};
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

template <typename T>
T* Control(QWidget& form, const char* name) {
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
}

// A window on a fresh folder, its stand-in prompter, and ways into its controls.
struct Window {
    explicit Window(const QString& folder) : form(folder, prompter) {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not shown");
    }
    FakePrompter prompter;
    Form1 form;

    QTreeView* Dir1() { return Control<QTreeView>(form, "Dir1"); }
    FileList* File1() { return Control<FileList>(form, "File1"); }
    QListWidget* Lst_Info() { return Control<QListWidget>(form, "Lst_Info"); }
    QPushButton* Button(const char* name) { return Control<QPushButton>(form, name); }
    QFileSystemModel* Files() { return static_cast<QFileSystemModel*>(File1()->model()); }

    QStringList FileNames() {
        QStringList names;
        const QModelIndex root = File1()->rootIndex();
        for (int row = 0; row < Files()->rowCount(root); ++row) names << Files()->index(row, 0, root).data().toString();
        return names;
    }
    QString Selected() { return File1()->SelectedEntry().data().toString(); }
    QStringList Lines() {
        QStringList lines;
        for (int row = 0; row < Lst_Info()->count(); ++row) lines << Lst_Info()->item(row)->text();
        return lines;
    }
    void ClickFile(const QString& name) {
        const QModelIndex entry = Files()->index(QDir(form.Folder()).filePath(name));
        QTest::mouseClick(File1()->viewport(), Qt::LeftButton, {}, File1()->visualRect(entry).center());
    }
    void OpenFolder(const QString& path) {
        auto* folders = static_cast<QFileSystemModel*>(Dir1()->model());
        Dir1()->setCurrentIndex(folders->index(path));
    }
};

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString Path(const QString& name) const { return dir_->filePath(name); }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        Write(Path("a.bmp"), Bmp(3));
        Write(Path("b.bmp"), Bmp(5));
        Write(Path("c.txt"), "no reader for this");
        QVERIFY(QDir(dir_->path()).mkdir("sub"));
        Write(Path("sub/inner.bmp"), Bmp(9));
    }

    void opensOnTheFolderWithTheListHidden() {
        Window w(dir_->path());
        QCOMPARE(w.form.Folder(), dir_->path());
        QTRY_COMPARE(w.FileNames(), QStringList({"a.bmp", "b.bmp", "c.txt"}));
        QVERIFY(!w.Lst_Info()->isVisible());
        QVERIFY(dynamic_cast<InfoLineDelegate*>(w.Lst_Info()->itemDelegate()));
        QVERIFY(!w.File1()->SelectedEntry().isValid());
        QCOMPARE(w.form.windowTitle(), QStringLiteral(QUORVANE_HOMEPAGE " -> Quorvane"));
        // 11940 x 9285 twips at the screen's logical dpi, and the size is fixed.
        const QSize expected(qRound(11940 * w.form.logicalDpiX() / 1440.0),
                             qRound(9285 * w.form.logicalDpiY() / 1440.0));
        QCOMPARE(w.form.size(), expected);
        QCOMPARE(w.form.minimumSize(), expected);
        QCOMPARE(w.form.maximumSize(), expected);
    }

    void dir1ShowsTheStartFolderInItsTree_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("subfolder") << "sub";
        QTest::newRow("inside a dot folder") << ".cache/inner";
    }

    void dir1ShowsTheStartFolderInItsTree() {
        QFETCH(QString, folder);
        QVERIFY(QDir(dir_->path()).mkpath(folder));
        Window w(Path(folder));
        auto* folders = static_cast<QFileSystemModel*>(w.Dir1()->model());
        const QModelIndex current = w.Dir1()->currentIndex();
        QCOMPARE(folders->filePath(current), Path(folder));
        QCOMPARE(w.form.Folder(), Path(folder));
        for (QModelIndex i = current; i.isValid(); i = i.parent()) QVERIFY(w.Dir1()->isExpanded(i));
        QCOMPARE(folders->filePath(w.Dir1()->model()->index(0, 0, w.Dir1()->rootIndex())), QStringLiteral("/"));
        // Once the folders above it have been read and sorted, it is in view.
        const QModelIndex root = folders->index(QStringLiteral("/"));
        const int rootFolders = int(QDir("/").entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size());
        auto sortedAndInView = [&] {
            QStringList names;
            for (int row = 0; row < folders->rowCount(root); ++row)
                names << folders->index(row, 0, root).data().toString();
            QStringList sorted = names;
            QCollator collator;
            collator.setNumericMode(true);
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::sort(sorted.begin(), sorted.end(), collator);
            const QRect row = w.Dir1()->visualRect(current);
            return names.size() >= rootFolders && names == sorted && row.top() >= 0 &&
                   row.bottom() < w.Dir1()->viewport()->height();
        };
        QTRY_VERIFY(sortedAndInView());
    }

    void clickOnFileFillsTheList() {
        Window w(dir_->path());
        QTRY_COMPARE(w.FileNames().size(), 3);
        w.ClickFile("a.bmp");
        QCOMPARE(w.Selected(), QStringLiteral("a.bmp"));
        QVERIFY(w.Lst_Info()->isVisible());
        QCOMPARE(w.Lines(), BmpLines(3));
        // A second click lists the file again from scratch.
        w.ClickFile("a.bmp");
        QCOMPARE(w.Lines(), BmpLines(3));
        QCOMPARE(w.prompter.beeps, 0);
        QVERIFY(w.prompter.boxes.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // Hovering over a line shows where its value sits and the bytes there.
    void hoveringALineShowsWhereItsValueSits() {
        QByteArray mac(128, '\0');
        mac.replace(1, 20, "a name of 20 letters");
        Write(Path("short.bmp"), Bmp(3).left(20));
        Write(Path("x.mac"), mac);
        Window w(dir_->path());
        QTRY_COMPARE(w.FileNames().size(), 5);
        auto tipOf = [&](const QString& line) {
            QListWidget* list = w.Lst_Info();
            const auto items = list->findItems(line, Qt::MatchStartsWith);
            if (items.isEmpty()) return QStringLiteral("no line %1").arg(line);
            list->scrollToItem(items.first());
            const QPoint at = list->visualItemRect(items.first()).center();
            QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &hover);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        w.ClickFile("short.bmp");
        QCOMPARE(tipOf("ID\t"), QStringLiteral("0x00000000+2: 42 4d"));
        QCOMPARE(tipOf("Width\t"), QStringLiteral("0x00000012+4: 03 00 (past the end of the file)"));
        QCOMPARE(tipOf("Bits\t"), QStringLiteral("0x0000001c+2: (past the end of the file)"));
        w.ClickFile("x.mac");
        QCOMPARE(tipOf("Name\t"), QStringLiteral("0x00000001+64: 61 20 6e 61 6d 65 20 6f 66 20 32 30 20 6c 65 74 ..."));
        QCOMPARE(tipOf("Width\t"), QString());  // every MacPaint picture is that wide: no byte says so
        QVERIFY(w.prompter.boxes.isEmpty());
    }

    void infoButtonInspectsTheSelectedFile() {
        Window w(dir_->path());
        QTRY_COMPARE(w.FileNames().size(), 3);
        w.ClickFile("b.bmp");
        w.Lst_Info()->clear();
        QTest::mouseClick(w.Button("Cmd_Info"), Qt::LeftButton);
        QCOMPARE(w.Lines(), BmpLines(5));
    }

    void folderChangeRefreshesFilesAndClearsTheSelection() {
        Window w(dir_->path());
        QTRY_COMPARE(w.FileNames().size(), 3);
        w.ClickFile("a.bmp");
        w.OpenFolder(Path("sub"));
        QCOMPARE(w.form.Folder(), Path("sub"));
        QTRY_COMPARE(w.FileNames(), QStringList({"inner.bmp"}));
        QVERIFY(!w.File1()->SelectedEntry().isValid());
        QCOMPARE(w.Lines(), BmpLines(3));  // nothing inspected by the change itself
    }

    void infoWithNothingSelectedOnlyBeeps() {
        Window w(dir_->path());
        QTRY_COMPARE(w.FileNames().size(), 3);
        w.ClickFile("a.bmp");
        w.OpenFolder(Path("sub"));
        QTest::mouseClick(w.Button("Cmd_Info"), Qt::LeftButton);
        QCOMPARE(w.prompter.beeps, 1);
        QCOMPARE(w.Lines(), BmpLines(3));
        QVERIFY(w.Lst_Info()->isVisible());
        QVERIFY(w.prompter.boxes.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    void infoBeforeAnySelectionLeavesTheListHidden() {
        Window w(dir_->path());
        QTest::mouseClick(w.Button("Cmd_Info"), Qt::LeftButton);
        QCOMPARE(w.prompter.beeps, 1);
        QVERIFY(!w.Lst_Info()->isVisible());
    }

    void arrowKeysInspectEachFileReached() {
        Window w(dir_->path());
        QTRY_COMPARE(w.FileNames(), QStringList({"a.bmp", "b.bmp", "c.txt"}));
        w.ClickFile("a.bmp");
        const struct {
            Qt::Key key;
            const char* selected;
            QStringList lines;
        } steps[] = {
            {Qt::Key_Down, "b.bmp", BmpLines(5)},
            {Qt::Key_Down, "c.txt", {}},  // no reader: the list stays empty and visible
            {Qt::Key_Up, "b.bmp", BmpLines(5)},
            {Qt::Key_Home, "a.bmp", BmpLines(3)},
        };
        for (const auto& step : steps) {
            QTest::keyClick(w.File1(), step.key);
            QCOMPARE(w.Selected(), QString::fromLatin1(step.selected));
            QCOMPARE(w.Lines(), step.lines);
            QVERIFY(w.Lst_Info()->isVisible());
        }
        // A key that does not move the selection inspects nothing.
        w.Lst_Info()->clear();
        QTest::keyClick(w.File1(), Qt::Key_Up);
        QCOMPARE(w.Lines(), QStringList());
        QCOMPARE(w.prompter.beeps, 0);
    }

    void readerWarningIsShownWhileBusyAndTheCursorComesBack() {
        // A link whose target vanishes after the folder was listed cannot be opened.
        QTemporaryDir elsewhere;
        Write(elsewhere.filePath("target.bmp"), Bmp(1));
        QVERIFY(QFile::link(elsewhere.filePath("target.bmp"), Path("link.bmp")));
        Window w(dir_->path());
        QTRY_VERIFY(w.FileNames().contains("link.bmp"));
        QVERIFY(QFile::remove(elsewhere.filePath("target.bmp")));
        w.ClickFile("link.bmp");
        QCOMPARE(w.prompter.boxes.size(), 1);
        const Box& box = w.prompter.boxes.first();
        QCOMPARE(box.text, QStringLiteral("Cannot open link.bmp: No such file or directory"));
        QCOMPARE(box.icon, Icon::Warning);
        QCOMPARE(box.title, QStringLiteral("Quorvane"));
        QVERIFY(box.busy);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(w.Lst_Info()->isVisible());
        QCOMPARE(w.Lines(), QStringList());
    }

    void messageBoxIsModalAndTheReaderWaitsForOk_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("boxIcon");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("malformed file") << int(Icon::Warning) << "Quorvane" << QByteArray("Bad marker")
                                        << int(QMessageBox::Warning) << "Bad marker";
        QTest::newRow("JPEG comment") << int(Icon::Information) << "JPEG Comment"
                                      << QByteArray("<b>made by hand</b>") << int(QMessageBox::Information)
                                      << "<b>made by hand</b>";
        QTest::newRow("GIF comment") << int(Icon::None) << "Comment Extension"
                                     << QByteArray("seen\0unseen", 11) << int(QMessageBox::NoIcon) << "seen";
    }

    void messageBoxIsModalAndTheReaderWaitsForOk() {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QByteArray, text);
        QFETCH(int, boxIcon);
        QFETCH(QString, boxText);
        Prompter real;
        Form1 form(dir_->path(), real);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        bool returned = false;
        struct Seen {
            bool found = false, returnedBefore = true, modal = false, plain = false;
            int icon = -1, buttons = 0;
            QString title, text;
        } seen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            seen = {true, returned, box->isModal(), box->textFormat() == Qt::PlainText, int(box->icon()),
                    int(box->buttons().size()), box->windowTitle(), box->text()};
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
        Sink& sink = form;
        sink.ShowMessage(std::string_view(text.constData(), text.size()), Icon(icon), title.toStdString(), {});
        returned = true;

        QVERIFY(seen.found);
        QVERIFY(!seen.returnedBefore);
        QVERIFY(seen.modal);
        QVERIFY(seen.plain);
        QCOMPARE(seen.icon, boxIcon);
        QCOMPARE(seen.buttons, 1);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, boxText);
    }

    void fileListShowsOnlyRegularFilesAndLinksToThem() {
        QTemporaryDir mixed;
        auto at = [&](const char* name) { return mixed.filePath(QString::fromLatin1(name)); };
        Write(at("plain.bmp"), Bmp(1));
        Write(at(".hidden.bmp"), Bmp(1));
        QVERIFY(QFile::link(at("plain.bmp"), at("link.bmp")));
        QVERIFY(QFile::link(at("nowhere"), at("dangling.bmp")));
        QVERIFY(QFile::link("/dev/null", at("device.bmp")));
        QVERIFY(QDir(mixed.path()).mkdir("folder.bmp"));
        QVERIFY(QFile::link(at("folder.bmp"), at("folderlink.bmp")));
        QCOMPARE(::mkfifo(QFile::encodeName(at("fifo.bmp")).constData(), 0600), 0);
        QVERIFY(QFile::link(at("fifo.bmp"), at("fifolink.bmp")));
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(sock >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(at("socket.bmp"));
        QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

        Window w(mixed.path());
        QTRY_COMPARE(w.FileNames(), QStringList({"link.bmp", "plain.bmp"}));
        QTest::qWait(100);  // nothing else turns up later
        QCOMPARE(w.FileNames(), QStringList({"link.bmp", "plain.bmp"}));
        ::close(sock);
    }

    void ctrlCCopiesSelectedLinesOrAll() {
        Window w(dir_->path());
        Sink& sink = w.form;
        w.Lst_Info()->show();
        sink.AppendLine(Line::Info("ID", std::string("B\0M", 3)));
        sink.AppendLine(Line::Info("Width", "3"));
        sink.AppendLine(Line::Bare("Bitmap from OS/2"));

        QTest::keyClick(w.File1(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ID\t: B\nWidth\t: 3\nBitmap from OS/2\n"));

        w.Lst_Info()->item(2)->setSelected(true);
        w.Lst_Info()->item(0)->setSelected(true);
        QTest::keyClick(w.Lst_Info(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ID\t: B\nBitmap from OS/2\n"));
    }

    void droppedFileOpensItsFolderAndIsInspected() {
        Window w(dir_->path());
        auto drop = [&](const QString& path) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&w.form, &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&w.form, &dropped);
            return true;
        };
        QVERIFY(drop(Path("sub/inner.bmp")));
        QCOMPARE(w.form.Folder(), Path("sub"));
        QCOMPARE(w.Selected(), QStringLiteral("inner.bmp"));
        QCOMPARE(w.Lines(), BmpLines(9));
        QTRY_COMPARE(w.FileNames(), QStringList({"inner.bmp"}));

        QVERIFY(drop(dir_->path()));  // a folder is opened
        QCOMPARE(w.form.Folder(), dir_->path());
        QVERIFY(!drop(Path("missing.bmp")));
        QCOMPARE(w.form.Folder(), dir_->path());
    }

    void exitClosesTheWindow() {
        Window w(dir_->path());
        QTest::mouseClick(w.Button("Cmd_Exit"), Qt::LeftButton);
        QVERIFY(!w.form.isVisible());
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
