// SPDX-License-Identifier: Apache-2.0
// The window driven as a user would: clicks, keys, drops, the Info command,
// message boxes and the beep answered by a stand-in.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QDir>
#include <QFocusFrame>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "gui/file_entries.h"
#include "gui/file_list.h"
#include "gui/folder_reading.h"
#include "gui/folder_tree.h"
#include "gui/form1.h"
#include "gui/info_line_delegate.h"
#include "gui/info_list.h"
#include "gui/layout.h"
#include "gui/message_box.h"
#include "gui/prompter.h"
#include "shell/reader_choice.h"

using namespace quorvane;
using namespace quorvane::gui;

namespace {

struct Box {
    QString text;
    Icon icon;
    QString title;
    bool busy;  // the busy pointer was up while the box waited
    bool overShownWindow = false;
    int linesInView = -1;  // in the window's list while the box waited
    bool offeredTheRest = false;  // the box offered to list the rest of the file's messages
};

class FakePrompter : public Prompter {
public:
    int beeps = 0;
    QList<Box> boxes;
    void Beep() override { ++beeps; }
    void ShowMessage(QWidget* parent, const QString& text, Icon icon, const QString& title) override {
        const auto* lines = parent ? parent->findChild<QListWidget*>(QStringLiteral("Lst_Info")) : nullptr;
        boxes.append({text, icon, title, BusyCursorShown(), parent && parent->isVisible(), lines ? lines->count() : -1});
    }
    // Answered with "list the rest" at box number `listTheRestAt` (from 1), OK before it.
    int listTheRestAt = 0;
    bool ShowMessageOfMany(QWidget* parent, const QString& text, Icon icon, const QString& title) override {
        ShowMessage(parent, text, icon, title);
        boxes.last().offeredTheRest = true;
        return boxes.size() == listTheRestAt;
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

// A JFIF file with a comment and no picture: four lines, a box, one line.
QByteArray JpegWithComment(const QByteArray& comment) {
    const QByteArray jfif("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x02\x00\x00\x01\x00\x01\x00\x00", 20);
    const int length = int(comment.size()) + 2;
    return jfif + "\xff\xfe" + char(length >> 8) + char(length & 0xFF) + comment + "\xff\xd9";
}

// A JFIF file with a comment segment for each of `comments`.
QByteArray JpegWithComments(const QList<QByteArray>& comments) {
    QByteArray jpeg = JpegWithComment(comments.first());
    jpeg.chop(2);  // the end of image goes after the rest
    for (const QByteArray& comment : comments.mid(1)) {
        const int length = int(comment.size()) + 2;
        jpeg += "\xff\xfe" + QByteArray(1, char(length >> 8)) + char(length & 0xFF) + comment;
    }
    return jpeg + "\xff\xd9";
}

// The files the process holds open, by the paths they were opened by.
QStringList OpenFiles() {
    QStringList paths;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        paths << fd.symLinkTarget();
    return paths;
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

// A file whose name is any bytes, UTF-8 or not.
void WriteBytesNamed(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// A drag of one file from elsewhere, its URL made from the path's bytes.
struct Drag {
    explicit Drag(const QByteArray& path) {
        mime.setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
    }
    QMimeData mime;
    // Enters and drops at once, offering Copy and Move with Move proposed, as
    // file managers do; returns the action the drop was accepted with, or
    // IgnoreAction.
    Qt::DropAction DropOn(QWidget& target) {
        const auto actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(400, 300), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted()) return Qt::IgnoreAction;
        QDropEvent dropped(QPointF(400, 300), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(&target, &dropped);
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }
};

// WCAG's contrast ratio of two colours, 1 to 21.
qreal Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

template <typename T>
T* Control(QWidget& form, const char* name) {
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
}

// A window on a fresh folder, its stand-in prompter, and ways into its controls.
struct Window {
    explicit Window(const QString& folder) : Window(Bytes(folder)) {}
    explicit Window(const QByteArray& folder) : form(folder, prompter) {
        form.CheckFiles(false);  // the listing alone: check_test.cpp tests the check
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not shown");
    }
    FakePrompter prompter;
    Form1 form;

    QTreeView* Dir1() { return Control<QTreeView>(form, "Dir1"); }
    FileList* File1() { return Control<FileList>(form, "File1"); }
    QListWidget* Lst_Info() { return Control<QListWidget>(form, "Lst_Info"); }
    QPushButton* Button(const char* name) { return Control<QPushButton>(form, name); }
    FolderTree* Folders() { return static_cast<FolderTree*>(Dir1()->model()); }

    QStringList FileNames() {
        QStringList names;
        for (int row = 0; row < File1()->model()->rowCount(); ++row) names << Entry(row).data().toString();
        return names;
    }
    QModelIndex Entry(int row) { return File1()->model()->index(row, 0); }
    QString Selected() { return File1()->SelectedEntry().data().toString(); }
    QStringList Lines() {
        QStringList lines;
        for (int row = 0; row < Lst_Info()->count(); ++row) lines << Lst_Info()->item(row)->text();
        return lines;
    }
    void ClickFile(const QString& name) {
        const QModelIndex entry = Entry(int(FileNames().indexOf(name)));
        QVERIFY2(entry.isValid(), qPrintable(name));
        QTest::mouseClick(File1()->viewport(), Qt::LeftButton, {}, File1()->visualRect(entry).center());
    }
    void OpenFolder(const QString& path) { Dir1()->setCurrentIndex(Folders()->IndexOf(Bytes(path))); }
};

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QByteArray DiskPath(const QString& name) const { return Bytes(Path(name)); }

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
        QCOMPARE(w.form.Folder(), Bytes(dir_->path()));
        QCOMPARE(w.FileNames(), QStringList({"a.bmp", "b.bmp", "c.txt"}));
        QVERIFY(!w.Lst_Info()->isVisible());
        QVERIFY(dynamic_cast<InfoLineDelegate*>(w.Lst_Info()->itemDelegate()));
        QVERIFY(!w.File1()->SelectedEntry().isValid());
        QCOMPARE(w.form.windowTitle(), QStringLiteral(QUORVANE_HOMEPAGE " -> Quorvane"));
        // 11940 x 9285 twips at the screen's logical dpi, and never smaller.
        const QSize expected(qRound(11940 * w.form.logicalDpiX() / 1440.0),
                             qRound(9285 * w.form.logicalDpiY() / 1440.0));
        QCOMPARE(w.form.size(), expected);
        QCOMPARE(w.form.minimumSize(), expected);
        QVERIFY(w.form.maximumSize().width() > 4 * expected.width());  // it may grow (see windowGrowsIntoItsLists)
        QVERIFY(w.form.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(w.form.windowFlags() & Qt::WindowMinimizeButtonHint);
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
        FolderTree* folders = w.Folders();
        const QModelIndex current = w.Dir1()->currentIndex();
        QCOMPARE(folders->Path(current), DiskPath(folder));
        QCOMPARE(w.form.Folder(), DiskPath(folder));
        for (QModelIndex i = current; i.isValid(); i = i.parent()) QVERIFY(w.Dir1()->isExpanded(i));
        const QModelIndex root = folders->index(0, 0);
        QCOMPARE(folders->Path(root), QByteArray("/"));
        // The folders above it are read, in order, and it is in view.
        const int rootFolders = int(QDir("/").entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size());
        auto sortedAndInView = [&] {
            QStringList names;
            for (int row = 0; row < folders->rowCount(root); ++row)
                names << folders->index(row, 0, root).data().toString();
            QStringList sorted = names;
            std::sort(sorted.begin(), sorted.end(),
                      [](const QString& a, const QString& b) { return NameLess(a.toUtf8(), b.toUtf8()); });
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
        QCOMPARE(tipOf("ID\t"), QStringLiteral("value at 0x00000000+2: 42 4d  BM"));
        QCOMPARE(tipOf("Width\t"), QString::fromUtf8("value at 0x00000012+4: 03 00  \u00b7\u00b7 (past the end of the file)"));
        QCOMPARE(tipOf("Bits\t"), QStringLiteral("value at 0x0000001c+2: (past the end of the file)"));
        w.ClickFile("x.mac");
        QCOMPARE(tipOf("Name\t"),
                 QStringLiteral("value at 0x00000001+64: 61 20 6e 61 6d 65 20 6f 66 20 32 30 20 6c 65 74 ...  a name of 20 let"));
        // Every MacPaint picture is that wide: no byte says so, and the line has no tooltip.
        auto* lines = static_cast<InfoList*>(w.Lst_Info());
        QCOMPARE(lines->TipOf(lines->row(lines->findItems("Width\t", Qt::MatchStartsWith).value(0))), QString());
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
        QCOMPARE(w.form.Folder(), DiskPath("sub"));
        QCOMPARE(w.FileNames(), QStringList({"inner.bmp"}));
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
        Form1 form(Bytes(dir_->path()), real);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        bool returned = false;
        struct Seen {
            bool found = false, returnedBefore = true, modal = false;
            int icon = -1, buttons = 0;
            QString title, text;
        } seen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            seen = {true, returned, box->isModal(), int(box->Icon()), int(box->findChildren<QPushButton*>().size()),
                    box->windowTitle(), box->Text()};
            box->OkButton()->click();
        });
        poll.start(10);
        Sink& sink = form;
        sink.ShowMessage(std::string_view(text.constData(), text.size()), Icon(icon), title.toStdString(), {});
        returned = true;

        QVERIFY(seen.found);
        QVERIFY(!seen.returnedBefore);
        QVERIFY(seen.modal);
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

    void droppedFileOpensItsFolderAndIsInspectedAsACopy() {
        Window w(dir_->path());
        // The source is told Copy, never Move, so it keeps its file.
        QCOMPARE(Drag(DiskPath("sub/inner.bmp")).DropOn(w.form), Qt::CopyAction);
        QCOMPARE(w.form.Folder(), DiskPath("sub"));
        QCOMPARE(w.Selected(), QStringLiteral("inner.bmp"));
        QCOMPARE(w.Lines(), BmpLines(9));
        QCOMPARE(w.FileNames(), QStringList({"inner.bmp"}));

        QCOMPARE(Drag(Bytes(dir_->path())).DropOn(w.form), Qt::CopyAction);  // a folder is opened
        QCOMPARE(w.form.Folder(), Bytes(dir_->path()));
        QCOMPARE(Drag(DiskPath("missing.bmp")).DropOn(w.form), Qt::IgnoreAction);
        QCOMPARE(w.form.Folder(), Bytes(dir_->path()));
    }

    void filesListsOnlyTheFilesOfTheCurrentFolder_data() {
        QTest::addColumn<QString>("visited");
        QTest::newRow("plain folder") << "sub";
        QTest::newRow("folder named like a file") << "dir.gif";
    }

    void filesListsOnlyTheFilesOfTheCurrentFolder() {
        QFETCH(QString, visited);
        QVERIFY(QDir(dir_->path()).mkpath(visited));
        Window w(Path(visited));
        w.Dir1()->setCurrentIndex(w.Dir1()->currentIndex().parent());  // up to the parent
        QCOMPARE(w.form.Folder(), Bytes(dir_->path()));
        QCOMPARE(w.FileNames(), QStringList({"a.bmp", "b.bmp", "c.txt"}));
        QTest::qWait(100);  // nothing turns up later
        QCOMPARE(w.FileNames(), QStringList({"a.bmp", "b.bmp", "c.txt"}));
    }

    void namesThatAreNotUtf8AreListedAndInspected() {
        const QByteArray folder = Bytes(dir_->path()) + "/odd";
        QVERIFY(QDir(dir_->path()).mkdir("odd"));
        WriteBytesNamed(folder + "/caf\xe9-latin1.bmp", Bmp(4));
        WriteBytesNamed(folder + "/bad\xff\xfe.gif", "GIF89a");
        QCOMPARE(::mkdir((folder + "/latin1-d\xe9j\xe0").constData(), 0755), 0);
        WriteBytesNamed(folder + "/latin1-d\xe9j\xe0/inner.bmp", Bmp(6));
        // QTemporaryDir removes by text names, which cannot name these.
        const auto removeOddNames = qScopeGuard([&] {
            for (const char* name : {"/caf\xe9-latin1.bmp", "/bad\xff\xfe.gif", "/latin1-d\xe9j\xe0/inner.bmp"})
                ::unlink((folder + name).constData());
            ::rmdir((folder + "/latin1-d\xe9j\xe0").constData());
        });

        Window w(folder);
        const QString bad = QString::fromUtf8("bad\xff\xfe.gif"), cafe = QString::fromUtf8("caf\xe9-latin1.bmp");
        QVERIFY(bad.contains(QChar::ReplacementCharacter));
        QCOMPARE(w.FileNames(), QStringList({bad, cafe}));
        // Such a folder follows changes too, watched by its bytes.
        const QByteArray odd = folder + "/latin1-d\xe9j\xe0";
        w.form.OpenPath(odd);
        WriteBytesNamed(odd + "/made later.bmp", Bmp(2));
        QTRY_COMPARE(w.FileNames(), QStringList({"inner.bmp", "made later.bmp"}));
        ::unlink((odd + "/made later.bmp").constData());
        QTRY_COMPARE(w.FileNames(), QStringList({"inner.bmp"}));
        w.form.OpenPath(folder);
        w.ClickFile(cafe);
        QCOMPARE(w.Lines(), BmpLines(4));
        QVERIFY(w.prompter.boxes.isEmpty());

        const QModelIndex sub = w.Folders()->IndexOf(folder + "/latin1-d\xe9j\xe0");
        QVERIFY(sub.isValid());
        QCOMPARE(sub.parent(), w.Dir1()->currentIndex());
        w.Dir1()->setCurrentIndex(sub);
        QCOMPARE(w.form.Folder(), folder + "/latin1-d\xe9j\xe0");
        QCOMPARE(w.FileNames(), QStringList({"inner.bmp"}));

        QCOMPARE(Drag(folder + "/caf\xe9-latin1.bmp").DropOn(w.form), Qt::CopyAction);
        QCOMPARE(w.form.Folder(), folder);
        QCOMPARE(w.Selected(), cafe);
        QCOMPARE(w.Lines(), BmpLines(4));
    }

    void fileOpenedByPathIsScrolledIntoView() {
        QTemporaryDir many;
        for (int i = 0; i < 300; ++i) Write(many.filePath(QStringLiteral("f%1.bmp").arg(i, 3, 10, QChar('0'))), Bmp(1));
        Window w(dir_->path());
        QVERIFY(w.form.OpenPath(Bytes(many.filePath("f250.bmp"))));
        QCOMPARE(w.Selected(), QStringLiteral("f250.bmp"));
        QCOMPARE(w.Lines(), BmpLines(1));
        QTRY_VERIFY(w.File1()->viewport()->rect().contains(w.File1()->visualRect(w.File1()->SelectedEntry())));
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void enterPressesTheFocusedButton() {
        QFETCH(int, key);
        Window w(dir_->path());
        w.ClickFile("b.bmp");
        w.Lst_Info()->clear();
        QTest::keyClick(w.Button("Cmd_Info"), Qt::Key(key));
        QTRY_COMPARE(w.Lines(), BmpLines(5));
        QTest::keyClick(w.Button("Cmd_Exit"), Qt::Key(key));
        QTRY_VERIFY(!w.form.isVisible());
    }

    void deletingTheSelectedFileLeavesNothingSelected() {
        Window w(dir_->path());
        w.ClickFile("b.bmp");
        QVERIFY(QFile::remove(Path("a.bmp")));  // another file: the selection stays
        QTRY_COMPARE(w.FileNames(), QStringList({"b.bmp", "c.txt"}));
        QCOMPARE(w.Selected(), QStringLiteral("b.bmp"));
        QVERIFY(QFile::remove(Path("b.bmp")));
        QTRY_COMPARE(w.FileNames(), QStringList({"c.txt"}));
        QVERIFY(!w.File1()->SelectedEntry().isValid());
        QCOMPARE(w.Lines(), BmpLines(5));  // the lines stay until the next inspection
        QTest::mouseClick(w.Button("Cmd_Info"), Qt::LeftButton);
        QCOMPARE(w.prompter.beeps, 1);
        Write(Path("new.bmp"), Bmp(2));  // and files made meanwhile appear
        QTRY_COMPARE(w.FileNames(), QStringList({"c.txt", "new.bmp"}));
    }

    void foldersMadeOrRemovedMeanwhileShowInDirectories() {
        Window w(dir_->path());
        const QModelIndex current = w.Dir1()->currentIndex();
        auto children = [&] {
            QStringList names;
            for (int row = 0; row < w.Folders()->rowCount(current); ++row)
                names << w.Folders()->index(row, 0, current).data().toString();
            return names;
        };
        QCOMPARE(children(), QStringList({"sub"}));
        QVERIFY(QDir(dir_->path()).mkdir("made later"));
        QTRY_COMPARE(children(), QStringList({"made later", "sub"}));
        QVERIFY(QDir(dir_->path()).rmdir("made later"));
        QTRY_COMPARE(children(), QStringList({"sub"}));
    }

    void firstDownSelectsTheFirstFile() {
        Window w(dir_->path());
        // What the view does on focus: a current row 0 that is not selected.
        w.File1()->selectionModel()->setCurrentIndex(w.Entry(0), QItemSelectionModel::NoUpdate);
        QTest::keyClick(w.File1(), Qt::Key_Down);
        QCOMPARE(w.Selected(), QStringLiteral("a.bmp"));
        QCOMPARE(w.Lines(), BmpLines(3));
        QTest::keyClick(w.File1(), Qt::Key_Down);
        QCOMPARE(w.Selected(), QStringLiteral("b.bmp"));
    }

    void clickBesideTheFilesKeepsTheSelection() {
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        const QPoint empty(5, w.File1()->viewport()->height() - 5);
        QVERIFY(!w.File1()->indexAt(empty).isValid());
        QTest::mouseClick(w.File1()->viewport(), Qt::LeftButton, {}, empty);
        QCOMPARE(w.Selected(), QStringLiteral("a.bmp"));
        QCOMPARE(w.Lines(), BmpLines(3));
        QCOMPARE(w.prompter.beeps, 0);
    }

    void leftAndRightScrollTheLinesSideways() {
        Window w(dir_->path());
        Sink& sink = w.form;
        w.Lst_Info()->show();
        sink.AppendLine(Line::Info("Comment", std::string(400, 'x')));
        QScrollBar* across = w.Lst_Info()->horizontalScrollBar();
        QTRY_VERIFY(across->maximum() > 0);
        QTest::keyClick(w.Lst_Info(), Qt::Key_Right);
        QTest::keyClick(w.Lst_Info(), Qt::Key_Right);
        const int scrolled = across->value();
        QVERIFY(scrolled > 0);
        QTest::keyClick(w.Lst_Info(), Qt::Key_Left);
        QVERIFY(across->value() < scrolled);
    }

    // However deep, every folder's name is whole, none elided: the tree
    // scrolls sideways to the current folder instead, right to left as well.
    void deepFolderKeepsItsNameInViewAndEveryRowSaysItsPath_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("8 long names") << 8 << "level %1 of a deep tree" << false;
        QTest::newRow("45 levels") << 45 << "level%1folder" << false;
        QTest::newRow("8 long names, right to left") << 8 << "right %1 of a deep tree" << true;
        QTest::newRow("45 levels, right to left") << 45 << "right%1folder" << true;
    }

    void deepFolderKeepsItsNameInViewAndEveryRowSaysItsPath() {
        QFETCH(int, levels);
        QFETCH(QString, name);
        QFETCH(bool, rightToLeft);
        QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        QString deep = dir_->path();
        for (int level = 0; level < levels; ++level) {
            QVERIFY(QDir(deep).mkdir(name.arg(level) + " sibling"));  // names that elided alike
            deep += "/" + name.arg(level);
            QVERIFY(QDir().mkpath(deep));
        }
        Window w(deep);
        QTreeView* tree = w.Dir1();
        const QModelIndex current = tree->currentIndex();
        QVERIFY(current.isValid());
        // Each row is as wide as its whole name, and the current one is in view.
        auto whole = [&](const QModelIndex& i) { return tree->visualRect(i).width() >= tree->sizeHintForIndex(i).width(); };
        // The name runs from the row's left edge, or right to left from its right one.
        auto inView = [&] {
            const QRect row = tree->visualRect(current);
            const int start = rightToLeft ? row.right() + 1 - tree->sizeHintForIndex(current).width() : row.left();
            return row.top() >= 0 && row.bottom() < tree->viewport()->height() && start >= 0 &&
                   start + tree->sizeHintForIndex(current).width() <= tree->viewport()->width();
        };
        QTRY_VERIFY(inView());
        for (QModelIndex i = current; i.isValid(); i = i.parent()) QVERIFY2(whole(i), qPrintable(i.data().toString()));
        for (QModelIndex i = current; i.isValid(); i = i.parent())
            QCOMPARE(i.data(Qt::ToolTipRole).toString(), QString::fromUtf8(w.Folders()->Path(i)));
        QCOMPARE(current.data(Qt::ToolTipRole).toString(), deep);
        // Moving up and down by the keys keeps it so, and an empty folder entered loses its arrow.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Up);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentIndex(), current);
        QCOMPARE(w.form.Folder(), Bytes(deep));
        QVERIFY(inView());
        QVERIFY(!w.Folders()->hasChildren(current));
        // A subfolder made from outside, with a longer name, is whole too.
        QVERIFY(QDir(deep).mkdir(QString(3, QLatin1Char('w')) + name.arg(levels) + name.arg(levels)));
        QTRY_COMPARE(w.Folders()->rowCount(current), 1);
        const QModelIndex made = w.Folders()->index(0, 0, current);
        tree->scrollTo(made);
        QTRY_VERIFY2(whole(made), qPrintable(QStringLiteral("%1 < %2").arg(tree->visualRect(made).width())
                                                 .arg(tree->sizeHintForIndex(made).width())));
    }

    void darkThemeLinesReadWellWithOrWithoutFocus() {
        // Adwaita dark's colours: light text on dark lists, grey for a list
        // without the focus, dark grey for light 3D elements.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Text, QColor("#eeeeec"));
        dark.setColor(QPalette::Inactive, QPalette::Text, QColor("#919190"));
        dark.setColor(QPalette::Base, QColor("#2d2d2d"));
        dark.setColor(QPalette::Midlight, QColor("#444444"));
        QApplication::setPalette(dark);
        {
            Window w(dir_->path());
            w.ClickFile("a.bmp");
            for (QWidget* list : std::initializer_list<QWidget*>{w.Lst_Info(), w.File1(), w.Dir1()}) {
                const QPalette shown = list->palette();
                QCOMPARE(shown.color(QPalette::Base), QColor("#444444"));  // the light 3D colour, as ever
                for (auto group : {QPalette::Active, QPalette::Inactive}) {
                    QCOMPARE(shown.color(group, QPalette::Text), QColor("#eeeeec"));
                    QVERIFY(Contrast(shown.color(group, QPalette::Text), shown.color(group, QPalette::Base)) >= 4.5);
                }
            }
            // And as painted, the focus being in File1: the lightest ink of the lines is the text colour.
            QVERIFY(!w.Lst_Info()->hasFocus());
            auto lightestInk = [&] {
                const QImage shot = w.Lst_Info()->viewport()->grab().toImage();
                int lightest = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x) lightest = std::max(lightest, qGray(shot.pixel(x, y)));
                return lightest;
            };
            QTRY_VERIFY2(lightestInk() >= qGray(QColor("#eeeeec").rgb()) - 10, qPrintable(QString::number(lightestInk())));
        }
        QApplication::setPalette(before);
    }

    void windowFitsItsScreen() {
        // Run alone with QT_SCALE_FACTOR=2 the screen is too small for the
        // window: it shrinks, keeping its proportions, instead of leaving
        // controls off-screen.
        Window w(dir_->path());
        const QRect room = w.form.screen()->availableGeometry();
        QVERIFY2(w.form.frameGeometry().width() <= room.width() && w.form.frameGeometry().height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(w.form.width()).arg(w.form.height())
                                .arg(room.width()).arg(room.height())));
        const qreal designed = qreal(kForm1.width) / kForm1.height;
        QVERIFY(qAbs(qreal(w.form.width()) / w.form.height() - designed) < 0.01);
        for (QWidget* control : w.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(&w.form)) QVERIFY(w.form.rect().contains(control->geometry()));
        auto* exit = w.Button("Cmd_Exit");
        QVERIFY(w.form.rect().contains(QRect(exit->mapTo(&w.form, QPoint(0, 0)), exit->size())));
        QVERIFY(exit->fontMetrics().horizontalAdvance(exit->text()) < exit->width());  // the font shrinks too
        // And so do the scroll bars and the tree's indentation, with the panes.
        if (w.form.width() >= qRound(kForm1.width * w.form.logicalDpiX() / qreal(kTwipsPerInch))) return;
        const int full = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QVERIFY2(w.File1()->verticalScrollBar()->sizeHint().width() < full,
                 qPrintable(QStringLiteral("%1 of %2").arg(w.File1()->verticalScrollBar()->sizeHint().width()).arg(full)));
        QVERIFY(w.Dir1()->indentation() < QApplication::style()->pixelMetric(QStyle::PM_TreeViewIndentation));
    }

    // Nothing stays open after an inspection, hovering over its lines included:
    // a file removed meanwhile is gone, not kept "(deleted)".
    void inspectedFileIsClosedAfterwards() {
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        QCOMPARE(w.Lines(), BmpLines(3));
        QVERIFY2(!OpenFiles().contains(Path("a.bmp")), qPrintable(OpenFiles().join(' ')));
        auto* lines = static_cast<InfoList*>(w.Lst_Info());
        QVERIFY(lines->TipOf(0).startsWith("value at 0x00000000+2: 42 4d"));
        QVERIFY(!OpenFiles().contains(Path("a.bmp")));
        QVERIFY(QFile::remove(Path("a.bmp")));
        QVERIFY(lines->TipOf(0).startsWith("value at 0x00000000+2: 42 4d"));  // as listed
        for (const QString& open : OpenFiles()) QVERIFY2(!open.contains("a.bmp"), qPrintable(open));
    }

    // A tooltip shows the bytes the line was listed from, whatever the file
    // holds by the time it is read: it never contradicts its line.
    void tooltipBytesAreTheListedOnes_data() {
        QTest::addColumn<QByteArray>("later");
        QTest::newRow("rewritten") << Bmp(200);
        QTest::newRow("cut short") << Bmp(3).left(4);
        QTest::newRow("deleted") << QByteArray();
    }

    void tooltipBytesAreTheListedOnes() {
        QFETCH(QByteArray, later);
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        auto* lines = static_cast<InfoList*>(w.Lst_Info());
        const QString width = QString::fromUtf8("value at 0x00000012+4: 03 00 00 00  \u00b7\u00b7\u00b7\u00b7");
        QCOMPARE(lines->TipOf(6), width);
        if (later.isEmpty())
            QVERIFY(QFile::remove(Path("a.bmp")));
        else
            Write(Path("a.bmp"), later);
        QCOMPARE(lines->TipOf(6), width);
        QCOMPARE(w.Lines(), BmpLines(3));
        w.Lst_Info()->setFocus();
        w.Lst_Info()->setCurrentRow(6);
        QTest::keyClick(w.Lst_Info(), Qt::Key_F2);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), width);
    }

    // Each row of a TIFF line's tooltip names the field of the directory
    // entry it is: "from the type field at", never a bare "from at".
    void tiffTooltipRowsNameTheirFields() {
        // Two entries: ImageWidth, a Short of 7 in the entry; XResolution,
        // a Rational at offset 38.
        const QByteArray entries = Le(2, 2) + Le(256, 2) + Le(3, 2) + Le(1, 4) + Le(7, 4) + Le(282, 2) + Le(5, 2) +
                                   Le(1, 4) + Le(38, 4) + Le(0, 4);
        Write(Path("entries.tif"), "II*" + QByteArray(1, '\0') + Le(8, 4) + entries + Le(72, 4) + Le(1, 4));
        Window w(dir_->path());
        w.ClickFile("entries.tif");
        auto* lines = static_cast<InfoList*>(w.Lst_Info());
        auto tipOf = [&](const QString& line) { return lines->TipOf(int(w.Lines().indexOf(line))); };
        const QString dots = QString::fromUtf8("\u00b7\u00b7");
        QCOMPARE(tipOf("Tag\t: ImageWidth"), "value in the tag field at 0x0000000a+2: 00 01  " + dots);
        QCOMPARE(tipOf("Type\t: Unsigned Int = 7"), "value in the value field at 0x00000012+2: 07 00  " + dots +
                                                        "\nfrom the type field at 0x0000000c+2: 03 00  " + dots);
        QCOMPARE(tipOf("Type\t: Rational =  72"),
                 "value at 0x00000026+8: 48 00 00 00 01 00 00 00  H" + dots + dots + dots + dots.left(1) +
                     "\nfrom the value field at 0x0000001e+4: 26 00 00 00  &" + dots + dots.left(1) +
                     "\nfrom the type field at 0x00000018+2: 05 00  " + dots);
        // Elsewhere the rows beyond the first say they are bytes the line came from.
        for (int row = 0; row < lines->count(); ++row) QVERIFY(!lines->TipOf(row).contains("from at"));
    }

    // The lines before a box are in the list while it waits; the rest follow it.
    void linesBeforeABoxAreShownWithIt() {
        Write(Path("comment.jpg"), JpegWithComment("made by hand"));
        Window w(dir_->path());
        w.ClickFile("comment.jpg");
        QCOMPARE(w.prompter.boxes.size(), 1);
        QCOMPARE(w.prompter.boxes.first().text, QStringLiteral("made by hand"));
        QVERIFY(w.prompter.boxes.first().linesInView > 0);
        QVERIFY(w.prompter.boxes.first().linesInView < w.Lines().size());
        QCOMPARE(w.Lines().last(), QStringLiteral("End of image"));
    }

    void byContentReadsEachFileByItsBytes_data() {
        QTest::addColumn<bool>("byContent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("by name: .jpeg has no reader") << false << "photo.jpeg" << QStringList();
        QTest::newRow("by content: .jpeg holding a bitmap") << true << "photo.jpeg" << BmpLines(7);
        QTest::newRow("by content: .bmp stays a bitmap") << true << "plain.bmp" << BmpLines(7);
        QTest::newRow("by content: bytes not recognised, the name chooses") << true << "unknown.bmp"
                                                                            << QStringList({"ID\t: xx"});
    }

    void byContentReadsEachFileByItsBytes() {
        QFETCH(bool, byContent);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        Write(Path(name), name == "unknown.bmp" ? QByteArray(64, 'x') : Bmp(7));
        Window w(dir_->path());
        w.form.ReadByContent(byContent);
        w.ClickFile(name);
        QCOMPARE(w.Lines().mid(0, lines.size()), lines);  // unknown.bmp: the BMP reader ran, by the name
        QCOMPARE(w.Lines().isEmpty(), lines.isEmpty());
    }

    // A name made of letters typed quickly passes files on the way: none of
    // them is inspected (their boxes would eat the keys), only the one reached.
    void typeAheadInspectsOnlyWhereItRests() {
        QTemporaryDir typed;
        Write(typed.filePath("w.jpg"), JpegWithComment("first"));
        Write(typed.filePath("wr.jpg"), JpegWithComment("second"));
        Write(typed.filePath("wrjpgcom_t.bmp"), Bmp(6));
        Window w(typed.path());
        w.File1()->setFocus();
        QTest::keyClicks(w.File1(), "wrj");
        QCOMPARE(w.Selected(), QStringLiteral("wrjpgcom_t.bmp"));
        QCOMPARE(w.Lines(), QStringList());  // not yet: the keys may go on
        QTRY_COMPARE(w.Lines(), BmpLines(6));
        QTest::qWait(QApplication::keyboardInputInterval());
        QVERIFY(w.prompter.boxes.isEmpty());
        QCOMPARE(w.Lines(), BmpLines(6));

        // A held key alike: Up repeating twice, then let go, inspects wr.jpg once.
        for (int i = 0; i < 2; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w.File1(), &repeat);
        }
        QCOMPARE(w.Selected(), QStringLiteral("w.jpg"));
        QVERIFY(w.prompter.boxes.isEmpty());
        QTRY_COMPARE(w.prompter.boxes.size(), 1);
        QCOMPARE(w.prompter.boxes.first().text, QStringLiteral("first"));
        // A plain key after typing decides at once.
        QTest::keyClick(w.File1(), Qt::Key_End);
        QCOMPARE(w.Lines(), BmpLines(6));
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QCOMPARE(w.prompter.boxes.size(), 1);
    }

    // The Shift of a name's capital or underscore comes between its letters
    // as separate key events: it neither ends the name typed so far (and
    // inspects where it stands) nor starts one. The modifier state differs
    // by platform: X11 gives the state before the key, others the state after.
    void typeAheadGoesOnOverShift_data() {
        QTest::addColumn<int>("pressState");
        QTest::addColumn<int>("releaseState");
        QTest::newRow("state before the key (X11)") << int(Qt::NoModifier) << int(Qt::ShiftModifier);
        QTest::newRow("state after the key") << int(Qt::ShiftModifier) << int(Qt::NoModifier);
    }

    void typeAheadGoesOnOverShift() {
        QFETCH(int, pressState);
        QFETCH(int, releaseState);
        QTemporaryDir typed;
        Write(typed.filePath("wrjpgcom_nul_in_comment.jpg"), JpegWithComment("passed on the way"));
        Write(typed.filePath("wrjpgcom_two.bmp"), Bmp(2));
        Window w(typed.path());
        w.File1()->setFocus();
        auto send = [&](QEvent::Type type, int key, int state, const QString& text) {
            QKeyEvent event(type, key, Qt::KeyboardModifiers(state), text);
            QApplication::sendEvent(w.File1(), &event);
        };
        QTest::keyClicks(w.File1(), "wrjpgcom");
        send(QEvent::KeyPress, Qt::Key_Shift, pressState, {});
        send(QEvent::KeyPress, Qt::Key_Underscore, Qt::ShiftModifier, "_");
        send(QEvent::KeyRelease, Qt::Key_Underscore, Qt::ShiftModifier, "_");
        send(QEvent::KeyRelease, Qt::Key_Shift, releaseState, {});
        QCOMPARE(w.Selected(), QStringLiteral("wrjpgcom_nul_in_comment.jpg"));
        QCOMPARE(w.Lines(), QStringList());
        QTest::keyClicks(w.File1(), "two");
        QCOMPARE(w.Selected(), QStringLiteral("wrjpgcom_two.bmp"));
        QTRY_COMPARE(w.Lines(), BmpLines(2));
        QVERIFY(w.prompter.boxes.isEmpty());
        // Nor does a Shift alone, with nothing typed, inspect anything.
        w.Lst_Info()->clear();
        send(QEvent::KeyPress, Qt::Key_Shift, pressState, {});
        send(QEvent::KeyRelease, Qt::Key_Shift, releaseState, {});
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QCOMPARE(w.Lines(), QStringList());
        QVERIFY(w.prompter.boxes.isEmpty());
    }

    // Another folder opens at its top, wherever the last one was scrolled to.
    void aFolderOpensScrolledToItsTop() {
        for (const char* folder : {"many", "more"}) {
            QVERIFY(QDir(dir_->path()).mkdir(folder));
            for (int i = 0; i < 200; ++i)
                Write(Path(QStringLiteral("%1/f%2.bmp").arg(folder).arg(i, 3, 10, QChar('0'))), Bmp(1));
        }
        Window w(Path("many"));
        QScrollBar* down = w.File1()->verticalScrollBar();
        QTRY_VERIFY(down->maximum() > 0);
        down->setValue(down->maximum());
        w.OpenFolder(Path("more"));
        QCOMPARE(w.form.Folder(), DiskPath("more"));
        QTRY_COMPARE(down->value(), 0);
        QVERIFY(w.File1()->viewport()->rect().contains(w.File1()->visualRect(w.Entry(0))));
    }

    // Tab into the lines, then Down: the first line, as in any list.
    void firstDownInTheLinesSelectsTheFirst() {
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        w.Lst_Info()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.Lst_Info(), Qt::Key_Down);
        QCOMPARE(w.Lst_Info()->currentRow(), 0);
        QVERIFY(w.Lst_Info()->item(0)->isSelected());
        QTest::keyClick(w.Lst_Info(), Qt::Key_Down);
        QCOMPARE(w.Lst_Info()->currentRow(), 1);
    }

    // A name holding a newline or another control code shows it as a
    // symbol, its ending in view; the file is still inspected by its bytes.
    void controlCodesInNamesAreShownAsSymbols() {
        WriteBytesNamed(DiskPath("new\nline.bmp"), Bmp(8));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("tab\tfolder")));
        Window w(dir_->path());
        const QString shown = QString::fromUtf8("new\u2424line.bmp");
        QTRY_VERIFY(w.FileNames().contains(shown));
        const QModelIndex entry = w.Entry(int(w.FileNames().indexOf(shown)));
        QCOMPARE(entry.data(Qt::ToolTipRole).toString(), shown);
        w.ClickFile(shown);
        QCOMPARE(w.Lines(), BmpLines(8));
        const QModelIndex folder = w.Folders()->IndexOf(DiskPath("tab\tfolder"));
        QCOMPARE(folder.data().toString(), QString::fromUtf8("tab\u2409folder"));
        for (const QString& name : w.FileNames()) QVERIFY(!name.contains('\n'));
    }

    // The current folder deleted from outside: the nearest folder left is
    // shown; the deleted one, made again, is shown again.
    void aDeletedFolderGivesWayToItsParentAndComesBack() {
        QVERIFY(QDir(dir_->path()).mkpath("sub/deeper"));
        Window w(Path("sub/deeper"));
        QVERIFY(QDir(Path("sub")).removeRecursively());
        QTRY_COMPARE(w.form.Folder(), Bytes(dir_->path()));
        QCOMPARE(w.Folders()->Path(w.Dir1()->currentIndex()), Bytes(dir_->path()));
        QCOMPARE(w.FileNames(), QStringList({"a.bmp", "b.bmp", "c.txt"}));
        QCOMPARE(w.Folders()->rowCount(w.Dir1()->currentIndex()), 0);  // gone from Directories too
        QVERIFY(QDir(dir_->path()).mkpath("sub/deeper"));
        Write(Path("sub/deeper/back.bmp"), Bmp(1));
        QTRY_COMPARE(w.form.Folder(), DiskPath("sub/deeper"));
        QTRY_COMPARE(w.FileNames(), QStringList({"back.bmp"}));
        // Removed and made again at once: it stays, and is still followed.
        QVERIFY(QDir(Path("sub/deeper")).removeRecursively());
        QVERIFY(QDir(dir_->path()).mkpath("sub/deeper"));
        QTRY_COMPARE(w.form.Folder(), DiskPath("sub/deeper"));
        Write(Path("sub/deeper/later.bmp"), Bmp(1));
        QTRY_COMPARE(w.FileNames(), QStringList({"later.bmp"}));
        // Deleted, then made again after a while: followed back into.
        QVERIFY(QDir(Path("sub/deeper")).removeRecursively());
        QTRY_COMPARE(w.form.Folder(), DiskPath("sub"));
        QVERIFY(QDir(Path("sub")).mkdir("deeper"));
        Write(Path("sub/deeper/again.bmp"), Bmp(1));
        QTRY_COMPARE(w.form.Folder(), DiskPath("sub/deeper"));
        QTRY_COMPARE(w.FileNames(), QStringList({"again.bmp"}));
        // Once the user has gone elsewhere, it is not followed any more.
        QVERIFY(QDir(Path("sub/deeper")).removeRecursively());
        QTRY_COMPARE(w.form.Folder(), DiskPath("sub"));
        w.OpenFolder(dir_->path());
        QVERIFY(QDir(Path("sub")).mkdir("deeper"));
        QTest::qWait(400);
        QCOMPARE(w.form.Folder(), Bytes(dir_->path()));
    }

    // Screen readers hear a window, not a filler, and no column named "1".
    void screenReadersHearAWindowAndNamedColumns() {
        Window w(dir_->path());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w.form);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), w.form.windowTitle());
        for (QWidget* list : std::initializer_list<QWidget*>{w.Dir1(), w.File1(), w.Lst_Info()}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
            QAccessibleTableInterface* table = accessible->tableInterface();
            if (!table) continue;
            for (int column = 0; column < table->columnCount(); ++column) {
                QAccessibleInterface* cell = table->cellAt(0, column);
                if (!cell || !cell->tableCellInterface()) continue;
                for (QAccessibleInterface* header : cell->tableCellInterface()->columnHeaderCells())
                    QCOMPARE(header->text(QAccessible::Name), accessible->text(QAccessible::Name));
            }
            for (int child = 0; child < accessible->childCount(); ++child) {
                QAccessibleInterface* item = accessible->child(child);
                if (item && item->role() == QAccessible::ColumnHeader)
                    QVERIFY2(item->text(QAccessible::Name) != "1", qPrintable(accessible->text(QAccessible::Name)));
            }
        }
    }

    // From a file's second box on, one answer lists the rest of its
    // messages with its lines; the next file shows its boxes again.
    void theRestOfAFilesMessagesCanBeListed() {
        Write(Path("many.jpg"), JpegWithComments({"first", "second", "third", "fourth"}));
        Window w(dir_->path());
        w.prompter.listTheRestAt = 2;
        w.ClickFile("many.jpg");
        QCOMPARE(w.prompter.boxes.size(), 2);
        QVERIFY(!w.prompter.boxes[0].offeredTheRest);  // a file with one message shows a plain box
        QVERIFY(w.prompter.boxes[1].offeredTheRest);
        QCOMPARE(w.prompter.boxes[1].text, QStringLiteral("second"));
        const QStringList lines = w.Lines();
        QVERIFY2(lines.contains("JPEG Comment\t: third") && lines.contains("JPEG Comment\t: fourth"), qPrintable(lines.join('|')));
        QCOMPARE(lines.last(), QStringLiteral("End of image"));
        QVERIFY(lines.indexOf("JPEG Comment\t: third") < lines.indexOf("JPEG Comment\t: fourth"));
        w.prompter.listTheRestAt = 0;
        w.ClickFile("many.jpg");  // again: boxes again
        QCOMPARE(w.prompter.boxes.size(), 2 + 4);
    }

    // 300 comments are no trap: Escape on the second box, or closing the
    // window while a box waits, ends them all at once.
    void escapeOrClosingEndsAFilesBoxes_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("Escape on the second box") << false;
        QTest::newRow("the window closed") << true;
    }

    void escapeOrClosingEndsAFilesBoxes() {
        QFETCH(bool, closeWindow);
        QList<QByteArray> comments;
        for (int i = 0; i < 300; ++i) comments << "comment " + QByteArray::number(i);
        Write(Path("many.jpg"), JpegWithComments(comments));
        Prompter real;
        Form1 form(Bytes(dir_->path()), real);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList seen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || (!seen.isEmpty() && seen.last() == box->Text())) return;
            seen << box->Text();
            if (closeWindow)
                form.close();
            else if (seen.size() == 1)
                box->OkButton()->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        poll.start(10);
        QVERIFY(form.OpenPath(DiskPath("many.jpg")));
        poll.stop();
        QCOMPARE(seen.size(), closeWindow ? 1 : 2);
        QCOMPARE(form.isVisible(), !closeWindow);
        if (closeWindow) return;
        const auto* lines = Control<QListWidget>(form, "Lst_Info");
        QCOMPARE(lines->findItems("JPEG Comment\t: comment ", Qt::MatchStartsWith).size(), 298);
    }

    // An empty list says why, in greyed text inside it, not in a box.
    void anEmptyFileListSaysWhy_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("note");
        QTest::newRow("only subfolders") << "sub2" << "No files in this folder";
        QTest::newRow("unreadable") << "locked" << "Permission denied";
    }

    void anEmptyFileListSaysWhy() {
        QFETCH(QString, folder);
        QFETCH(QString, note);
        QVERIFY(QDir(dir_->path()).mkpath(folder + "/inner"));
        if (folder == "locked") {
            QVERIFY(QFile::setPermissions(Path(folder), QFileDevice::WriteOwner));
            if (::access(QFile::encodeName(Path(folder)).constData(), R_OK) == 0) {
                QFile::setPermissions(Path(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("permissions do not bind this user (root)");
            }
        }
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(Path(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        Window w(Path(folder));
        QCOMPARE(w.FileNames(), QStringList());
        QCOMPARE(w.File1()->EmptyNote(), note);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.File1())->text(QAccessible::Description), note);
        QVERIFY(w.prompter.boxes.isEmpty());
        w.OpenFolder(Path("sub"));
        QCOMPARE(w.File1()->EmptyNote(), QString());
        QVERIFY(QFile::remove(Path("sub/inner.bmp")));
        QTRY_COMPARE(w.File1()->EmptyNote(), QStringLiteral("No files in this folder"));
        Write(Path("sub/later.bmp"), Bmp(1));
        QTRY_COMPARE(w.File1()->EmptyNote(), QString());  // files made meanwhile end it
        QCOMPARE(QAccessible::queryAccessibleInterface(w.File1())->text(QAccessible::Description), QString());
    }

    // Whoever runs the tests, a folder that cannot be read says why.
    void aFolderThatCannotBeReadSaysWhy() {
        FileEntries entries;
        entries.SetFolder(DiskPath("gone"));
        QCOMPARE(entries.EmptyReason(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        entries.SetFolder(Bytes(dir_->path()));
        QCOMPARE(entries.EmptyReason(), QString());
    }

    // A file no reader serves shows an empty list that says so, with the way out.
    void aFileNoReaderServesSaysSoInTheList() {
        Window w(dir_->path());
        auto* lines = static_cast<InfoList*>(w.Lst_Info());
        const QImage blank = lines->viewport()->grab().toImage();
        w.ClickFile("c.txt");
        QCOMPARE(w.Lines(), QStringList());
        QVERIFY2(lines->EmptyNote().contains("--by-content"), qPrintable(lines->EmptyNote()));
        QVERIFY(lines->EmptyNote().startsWith("No reader serves this name"));
        QVERIFY(w.prompter.boxes.isEmpty());
        QTRY_VERIFY(lines->viewport()->grab().toImage() != blank);
        w.ClickFile("a.bmp");
        QCOMPARE(lines->EmptyNote(), QString());
        w.form.ReadByContent(true);
        w.ClickFile("c.txt");  // bytes of no format either: no hint to try
        QVERIFY(!lines->EmptyNote().contains("--by-content"));
        QVERIFY(lines->EmptyNote().startsWith("No reader serves this name"));
    }

    // Read by content, a file whose bytes and name disagree says so first,
    // in quorvane-info's words.
    void bytesAgainstTheNameAreSaidFirst() {
        Write(Path("bitmap.gif"), Bmp(7));
        Window w(dir_->path());
        w.form.ReadByContent(true);
        w.ClickFile("bitmap.gif");
        QString said = QString::fromStdString(MismatchText(ChooseReader(Path("bitmap.gif").toStdString(), true, true)));
        QVERIFY(said.startsWith("the bytes are ") && said.contains(", the name says "));
        said[0] = said[0].toUpper();
        QCOMPARE(w.Lines(), QStringList{said} + BmpLines(7));
        w.ClickFile("a.bmp");  // agreeing: no such line
        QCOMPARE(w.Lines(), BmpLines(3));
        w.form.ReadByContent(false);
        w.ClickFile("bitmap.gif");  // by name, nothing is said of the bytes
        QVERIFY(!w.Lines().value(0).startsWith("The bytes are"));
    }

    void ctrlCOnNoLinesKeepsTheClipboard() {
        Window w(dir_->path());
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::keyClick(w.File1(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w.File1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        w.ClickFile("c.txt");  // no reader: the list is shown, and empty
        QVERIFY(w.Lst_Info()->isVisible());
        QTest::keyClick(w.File1(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    // Ctrl+Shift+C copies as quorvane-info --offsets prints: the place, padded, then the line.
    void ctrlShiftCCopiesTheLinesWithTheirPlaces() {
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        QTest::keyClick(w.File1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList copied = QApplication::clipboard()->text().split('\n');
        QCOMPARE(copied.size(), BmpLines(3).size() + 1);
        QCOMPARE(copied[0], QStringLiteral("0x00000000+2       ID\t: BM"));
        QCOMPARE(copied[6], QStringLiteral("0x00000012+4       Width\t: 3"));
        w.Lst_Info()->item(6)->setSelected(true);
        QTest::keyClick(w.Lst_Info(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0x00000012+4       Width\t: 3\n"));
    }

    // F2 shows what hovering shows, for the current line, beside it.
    void f2ShowsTheCurrentLinesPlace() {
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        w.Lst_Info()->setFocus();
        w.Lst_Info()->setCurrentRow(6);
        QTest::keyClick(w.Lst_Info(), Qt::Key_F2);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString::fromUtf8("value at 0x00000012+4: 03 00 00 00  \u00b7\u00b7\u00b7\u00b7"));
        QCOMPARE(w.Lst_Info()->currentRow(), 6);
    }

    // The style's focus frame follows the keyboard into each list.
    void focusIsFramedInEachList() {
        Window w(dir_->path());
        auto* frame = Control<QFocusFrame>(w.form, "FocusFrame");
        for (QWidget* list : std::initializer_list<QWidget*>{w.Dir1(), w.File1(), w.Lst_Info()}) {
            list->show();
            list->setFocus();
            QTRY_COMPARE(frame->widget(), list);
            QVERIFY(frame->isVisible());
            QVERIFY(frame->geometry().contains(list->geometry()));
        }
        w.Button("Cmd_Info")->setFocus();
        QTRY_VERIFY(!frame->widget());
    }

    void listsAndButtonsHaveAccessibleNames() {
        Window w(dir_->path());
        const struct {
            QWidget* control;
            const char* name;
        } named[] = {{w.Dir1(), "Directories"}, {w.File1(), "Files"}, {w.Lst_Info(), "Header information"},
                     {w.Button("Cmd_Info"), "Info"}, {w.Button("Cmd_Exit"), "Exit"}};
        for (const auto& [control, name] : named) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(name));
        }
    }

    // Sorted as a person reads, in any locale (the tests run in C.UTF-8).
    void filesAreSortedAsAPersonReads() {
        QTemporaryDir sorted;
        for (const char* name : {"img_9.bmp", "Zeta.bmp", "img_100.bmp", "alpha.bmp", "Beta.bmp", "img_10.bmp"})
            Write(sorted.filePath(QString::fromLatin1(name)), Bmp(1));
        Window w(sorted.path());
        QCOMPARE(w.FileNames(),
                 QStringList({"alpha.bmp", "Beta.bmp", "img_9.bmp", "img_10.bmp", "img_100.bmp", "Zeta.bmp"}));
    }

    // A name longer than the list is elided in its middle, keeping the ending
    // that picks the reader, and said whole in its tooltip; nothing scrolls across.
    void longNamesAreElidedInTheMiddleWithATooltip() {
        const QString longName = QStringLiteral("ImageMagick__input_gif87a_with_a_long_descriptive_name.gif");
        Write(Path(longName), "GIF87a");
        Window w(dir_->path());
        QCOMPARE(w.File1()->textElideMode(), Qt::ElideMiddle);
        const QModelIndex entry = w.Entry(int(w.FileNames().indexOf(longName)));
        QCOMPARE(entry.data(Qt::ToolTipRole).toString(), longName);
        QCOMPARE(w.Entry(0).data(Qt::ToolTipRole).toString(), QStringLiteral("a.bmp"));
        QVERIFY(w.File1()->fontMetrics().horizontalAdvance(longName) > w.File1()->viewport()->width());
        QVERIFY(w.File1()->visualRect(entry).right() <= w.File1()->viewport()->width());
        QCOMPARE(w.File1()->horizontalScrollBar()->maximum(), 0);
    }

    // Files added in a burst are read once or a few times, not once a file,
    // and the selection stays.
    void aBurstOfChangesIsReadOnce() {
        Window w(dir_->path());
        w.ClickFile("b.bmp");
        int reads = 0;
        connect(w.File1()->model(), &QAbstractItemModel::modelReset, [&] { ++reads; });
        constexpr int kAdded = 100;
        for (int i = 0; i < kAdded; ++i) Write(Path(QStringLiteral("new%1.bmp").arg(i)), Bmp(1));
        QTRY_COMPARE(w.FileNames().size(), 3 + kAdded);
        QTest::qWait(300);
        QVERIFY2(reads > 0 && reads < kAdded / 10, qPrintable(QString::number(reads)));
        QCOMPARE(w.Selected(), QStringLiteral("b.bmp"));
    }

    // The first box of a file named at start waits over the window, shown.
    void fileNamedAtStartIsInspectedOnceShown() {
        Write(Path("comment.jpg"), JpegWithComment("at start"));
        FakePrompter prompter;
        Form1 form(Bytes(dir_->path()), prompter);
        form.OpenPathWhenShown(DiskPath("comment.jpg"));
        QCoreApplication::processEvents();
        QVERIFY(prompter.boxes.isEmpty());
        form.show();
        QTRY_COMPARE(prompter.boxes.size(), 1);
        QVERIFY(prompter.boxes.first().overShownWindow);
        QCOMPARE(Control<FileList>(form, "File1")->SelectedEntry().data().toString(), QStringLiteral("comment.jpg"));
    }

    // Right to left, the whole layout is mirrored, not half of it.
    void rightToLeftMirrorsTheLayout() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        Window w(dir_->path());
        QWidget* frame = Control<QWidget>(w.form, "Frame1");
        QVERIFY(w.Lst_Info()->geometry().right() < frame->geometry().left());
        QCOMPARE(w.form.width() - 1 - frame->geometry().right(), qRound(kFrame1.left * w.form.width() / qreal(kForm1.width)));
        QVERIFY(w.Button("Cmd_Exit")->geometry().right() < w.Button("Cmd_Info")->geometry().left());
    }

    // Resized or maximised, the window gives the room to the lists: the info
    // list takes it all, the two lists on the left share its height, the
    // buttons stay at the bottom. Back at its size, the layout is as designed.
    void windowGrowsIntoItsLists_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600 x 1200") << QSize(1600, 1200);
        QTest::newRow("taller only") << QSize(0, 1000);
        QTest::newRow("maximised") << QSize();
    }

    void windowGrowsIntoItsLists() {
        QFETCH(QSize, size);
        Window w(dir_->path());
        w.ClickFile("a.bmp");
        const QSize base = w.form.size();
        QWidget* frame = Control<QWidget>(w.form, "Frame1");
        QWidget* filesLabel = Control<QWidget>(w.form, "Label1_1");
        const QList<QWidget*> controls{frame, w.Dir1(), filesLabel, w.File1(), w.Button("Cmd_Info"), w.Button("Cmd_Exit"), w.Lst_Info()};
        QList<QRect> designed;
        for (QWidget* control : controls) designed << control->geometry();
        if (!size.isValid())
            w.form.showMaximized();
        else
            w.form.resize(size.expandedTo(base));
        if (size.isValid())
            QTRY_COMPARE(w.form.size(), size.expandedTo(base));
        else  // the screen less the window's frame
            QTRY_VERIFY(w.form.width() > w.form.screen()->availableGeometry().width() * 9 / 10);
        const QSize now = w.form.size();
        const int wider = now.width() - base.width(), taller = now.height() - base.height();
        QVERIFY(taller > 0);
        auto at = [&](QWidget* control) { return control->geometry(); };
        QCOMPARE(at(w.Lst_Info()), designed[6].adjusted(0, 0, wider, taller));
        QCOMPARE(at(frame), designed[0].adjusted(0, 0, 0, taller));
        QCOMPARE(at(w.Dir1()).top(), designed[1].top());
        QCOMPARE(at(w.File1()).bottom(), designed[3].bottom() + taller);
        QVERIFY(qAbs(at(w.Dir1()).height() - designed[1].height() - at(w.File1()).height() + designed[3].height()) <= 1);
        QCOMPARE(at(filesLabel).bottom() + (designed[3].top() - designed[2].bottom()), at(w.File1()).top());
        for (int button : {4, 5}) QCOMPARE(at(controls[button]), designed[button].translated(0, taller));
        QCOMPARE(w.Lines(), BmpLines(3));
        // Back to its own size, everything is where it was designed to be.
        w.form.showNormal();
        w.form.resize(base);
        QTRY_COMPARE(w.form.size(), base);
        for (int i = 0; i < controls.size(); ++i) QCOMPARE(at(controls[i]), designed[i]);
    }

    void exitClosesTheWindow() {
        Window w(dir_->path());
        QTest::mouseClick(w.Button("Cmd_Exit"), Qt::LeftButton);
        QVERIFY(!w.form.isVisible());
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
