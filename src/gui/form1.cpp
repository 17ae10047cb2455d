// SPDX-License-Identifier: Apache-2.0
#include "gui/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <tuple>
#include <sys/stat.h>

#include "gui/accessible_roles.h"
#include "gui/bytes_window.h"
#include "gui/check_runner.h"
#include "gui/command_button.h"
#include "gui/file_entries.h"
#include "gui/file_list.h"
#include "gui/fit_style.h"
#include "gui/folder_reading.h"
#include "gui/folder_tree.h"
#include "gui/folder_watch.h"
#include "gui/info_line_delegate.h"
#include "gui/info_list.h"
#include "gui/layout.h"
#include "gui/prompter.h"
#include "gui/verdict_sweep.h"
#include "shell/info_command.h"
#include "shell/reader_choice.h"

namespace quorvane::gui {

namespace {

// The busy pointer for as long as the object lives, whatever the reader does.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A text begun with a capital, as a line of the list.
QString Sentence(std::string_view text) {
    QString sentence = FromUtf8(text);
    if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
    return sentence;
}

mode_t KindOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// `folder` itself when it is one, else the nearest folder above it ("/" at last).
QByteArray NearestFolder(QByteArray folder) {
    while (folder != "/" && KindOf(folder) != S_IFDIR) folder = FolderOf(folder);
    return folder;
}

// Why the lines of a file no reader serves stay empty, and what would help.
QString NoReaderNote(bool byContent) {
    return byContent ? Form1::tr("No reader serves this name, and the bytes are of no format Quorvane reads")
                     : Form1::tr("No reader serves this name. Started as quorvane --by-content, Quorvane "
                                 "reads each file by its bytes.");
}

// The path of the first file or folder dropped, in the bytes it has on disk
// (a URL keeps a name that is not UTF-8 percent-encoded), or empty.
QByteArray DroppedPath(const QMimeData* mime) {
    if (!mime->hasUrls() || mime->urls().isEmpty() || !mime->urls().first().isLocalFile()) return {};
    const QByteArray path = QByteArray::fromPercentEncoding(mime->urls().first().path(QUrl::FullyEncoded).toLatin1());
    const mode_t kind = KindOf(path);
    return kind == S_IFREG || kind == S_IFDIR ? path : QByteArray();
}

// A viewer never takes a file away from where it was dragged from.
bool AcceptAsCopy(QDropEvent* event) {
    if (DroppedPath(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction)) return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

Form1::Form1(const QByteArray& startFolder, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      prompter_(prompter), state_(*this) {
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(QUORVANE_HOMEPAGE " -> Quorvane"));
    setAcceptDrops(true);
    fit_ = ScreenFit();
    CreateControls();
    if (fit_ < 1) {  // a style is not passed on: each control, scroll bars included, takes it
        auto* fitted = new FitStyle(fit_);
        fitted->setParent(this);
        setStyle(fitted);
        for (QWidget* control : findChildren<QWidget*>()) control->setStyle(fitted);
    }
    SetAppearance();
    // The designed size is the least; a larger window gives the room to the lists.
    setMinimumSize(Pixels(kForm1).size());
    resize(minimumSize());
    PlaceControls();
    OpenFolder(startFolder);
    File1->setFocus();
}

Form1::~Form1() = default;

void Form1::CreateControls() {
    folders_ = new FolderTree(this);
    watch_ = new FolderWatch(this);
    connect(watch_, &FolderWatch::Changed, this, &Form1::FolderChanged);
    checks_ = new CheckRunner(this);
    connect(checks_, &CheckRunner::Checked, this, &Form1::ShowCheck);

    Frame1 = Named(new QFrame(this), "Frame1");
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Dir1 = Named(new QTreeView(Frame1), "Dir1");
    Dir1->setModel(folders_);
    Dir1->setHeaderHidden(true);
    Dir1->setUniformRowHeights(true);
    // Every name whole, however deep: the tree is as wide as its widest row
    // (folders added later included) and scrolls sideways to the current one.
    Dir1->header()->setStretchLastSection(false);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Dir1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, &Form1::Dir1_Change);

    File1 = Named(new FileList(Frame1), "File1");
    connect(File1, &FileList::Click, this, &Form1::Cmd_Info_Click);
    sweep_ = new VerdictSweep(*File1, *qobject_cast<FileEntries*>(File1->model()), this);

    Label1[0] = Named(new QLabel(tr("&Directories"), Frame1), "Label1_0");
    Label1[0]->setBuddy(Dir1);
    Label1[1] = Named(new QLabel(tr("&Files"), Frame1), "Label1_1");
    Label1[1]->setBuddy(File1);

    Cmd_Info = Named(new CommandButton(tr("Info"), Frame1), "Cmd_Info");
    connect(Cmd_Info, &QPushButton::clicked, this, &Form1::Cmd_Info_Click);
    Cmd_Exit = Named(new CommandButton(tr("Exit"), Frame1), "Cmd_Exit");
    connect(Cmd_Exit, &QPushButton::clicked, this, &QWidget::close);

    Lst_Info = Named(new InfoList(this), "Lst_Info");
    Lst_Info->setItemDelegate(new InfoLineDelegate(Lst_Info));
    Lst_Info->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lst_Info->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Lst_Info->hide();

    // Screen readers name each control by what it holds, not "list".
    Dir1->setAccessibleName(tr("Directories"));
    File1->setAccessibleName(tr("Files"));
    Lst_Info->setAccessibleName(tr("Header information"));
    Lst_Info->setAccessibleDescription(tr("One fact a line; F2 shows where the current line's value sits in the file"));
    Cmd_Info->setAccessibleName(tr("Info"));
    Cmd_Info->setAccessibleDescription(tr("Inspect the selected file again"));
    Cmd_Exit->setAccessibleName(tr("Exit"));
    Cmd_Exit->setAccessibleDescription(tr("Close the window"));

    // The lists' own marks of the focus (a frame's tint, a dotted item) are
    // faint or missing in some themes: the style's focus frame goes around
    // the list that has the keyboard.
    auto* focusFrame = Named(new QFocusFrame(this), "FocusFrame");
    connect(qApp, &QApplication::focusChanged, focusFrame, [this, focusFrame](QWidget*, QWidget* now) {
        const bool list = now == Dir1 || now == File1 || now == Lst_Info;
        focusFrame->setWidget(list ? now : nullptr);
    });

    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, &Form1::OpenBytes);
    connect(Lst_Info, &QListWidget::itemDoubleClicked, this, &Form1::OpenBytes);
    connect(Lst_Info, &QListWidget::currentRowChanged, this, &Form1::ShowLineBytes);

    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this, [this] { CopyLines(false); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this), &QShortcut::activated, this,
            [this] { CopyLines(true); });

    setTabOrder(Dir1, File1);
    setTabOrder(File1, Cmd_Info);
    setTabOrder(Cmd_Info, Cmd_Exit);
    setTabOrder(Cmd_Exit, Lst_Info);
}

qreal Form1::ScreenFit() const {
    const QSizeF wanted(kForm1.width * logicalDpiX() / qreal(kTwipsPerInch),
                        kForm1.height * logicalDpiY() / qreal(kTwipsPerInch));
    const QScreen* shownOn = screen();
    if (!shownOn) return 1;
    // The window manager's title bar and frame come on top of the client area.
    const QSizeF room = shownOn->availableGeometry().size() - QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return std::min({1.0, room.width() / wanted.width(), room.height() / wanted.height()});
}

void Form1::SetAppearance() {
    QFont font(QStringLiteral("Sans Serif"));  // fontconfig's sans-serif, as MS Sans Serif was Windows'
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25 * fit_);
    font.setBold(true);
    setFont(font);
    // Folder icons as high as a line of text, as a directory list box draws them.
    const int iconSide = QFontMetrics(font).height();
    Dir1->setIconSize(QSize(iconSide, iconSide));
    File1->setIconSize(QSize(iconSide, iconSide));  // verdict marks, rows kept as high as the text

    // The window, labels and lists sit on the colour of light 3D elements.
    // Only these roles are set: every other colour stays the one the platform
    // gives each kind of control, so light and dark themes both read.
    const QColor light3d = palette().color(QPalette::Midlight);
    QPalette colours;
    colours.setColor(QPalette::Window, light3d);
    colours.setColor(QPalette::Base, light3d);
    // Some themes grey the text of a list without the focus (Adwaita dark:
    // #919190 on #444444, 3:1) as if it were disabled. The lines are read
    // while the focus stays in File1, so the lists keep their active text.
    colours.setColor(QPalette::Inactive, QPalette::Text, File1->palette().color(QPalette::Active, QPalette::Text));
    setPalette(colours);
    setAutoFillBackground(true);
}

QRect Form1::Pixels(const TwipRect& r) const {
    const qreal xScale = fit_ * logicalDpiX() / qreal(kTwipsPerInch);
    const qreal yScale = fit_ * logicalDpiY() / qreal(kTwipsPerInch);
    return QRect(qRound(r.left * xScale), qRound(r.top * yScale), qRound(r.width * xScale), qRound(r.height * yScale));
}

// At the designed size exactly the designed layout. Room beyond it goes to
// the lists: all of it to the info list; the height shared by the two lists
// on the left, the buttons staying at the bottom.
void Form1::PlaceControls() {
    // Right to left (-reverse, or such a language), the layout is mirrored as Qt mirrors its own.
    auto place = [&](QWidget* control, const QRect& r) {
        control->setGeometry(QStyle::visualRect(layoutDirection(), control->parentWidget()->rect(), r));
    };
    const QSize room = (size() - minimumSize()).expandedTo(QSize(0, 0));
    const int half = room.height() / 2;
    place(Frame1, Pixels(kFrame1).adjusted(0, 0, 0, room.height()));
    place(Dir1, Pixels(kDir1).adjusted(0, 0, 0, half));
    place(File1, Pixels(kFile1).adjusted(0, half, 0, room.height()));
    place(Cmd_Info, Pixels(kCmdInfo).translated(0, room.height()));
    place(Cmd_Exit, Pixels(kCmdExit).translated(0, room.height()));
    place(Lst_Info, Pixels(kLstInfo).adjusted(0, 0, room.width(), room.height()));
    // A label may grow to its caption: a wider font than MS Sans Serif must not clip it.
    for (auto [label, twips, down] : {std::tuple{Label1[0], kLabelDirectories, 0}, std::tuple{Label1[1], kLabelFiles, half}}) {
        QRect r = Pixels(twips).translated(0, down);
        r.setWidth(std::max(r.width(), label->sizeHint().width()));
        place(label, r);
    }
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

bool Form1::OpenPath(const QByteArray& path) {
    const QByteArray absolute = AbsolutePath(path, "/");
    const mode_t kind = KindOf(absolute);
    if (kind == S_IFDIR) {
        OpenFolder(absolute);
        return true;
    }
    if (kind != S_IFREG) return false;
    OpenFolder(FolderOf(absolute));
    if (File1->Select(NameOf(absolute)))
        Cmd_Info_Click();
    else
        Inspect(NameOf(absolute));  // a dot file, named on purpose: inspected, though not listed
    return true;
}

void Form1::OpenFolder(const QByteArray& folder) {
    Dir1->setCurrentIndex(folders_->IndexOf(folder));
    ShowCurrentFolder();
}

void Form1::ShowCurrentFolder() {
    Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);  // also expands every folder above it
    ScrollAcrossToCurrent();
}

// The tree scrolls back to its left edge whenever it brings a row into
// view: sideways to the current folder when its name is not whole in view,
// its row shown from the level above, so the arrow that leads to it shows too.
// Right to left, names run from the right edge and the scroll bar runs
// leftwards: the same, counted from the right.
void Form1::ScrollAcrossToCurrent() {
    const QModelIndex current = Dir1->currentIndex();
    const QRect row = Dir1->visualRect(current);
    const int width = Dir1->viewport()->width();
    const int start = Dir1->isRightToLeft() ? width - 1 - row.right() : row.left();
    if (start >= 0 && start + Dir1->sizeHintForIndex(current).width() <= width) return;
    QScrollBar* across = Dir1->horizontalScrollBar();
    across->setValue(across->value() + start - Dir1->indentation());
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowCurrentFolder();  // the tree knows its rows' heights once shown
}

void Form1::OpenPathWhenShown(const QByteArray& path) {
    openWhenShown_ = path;
    if (isVisible()) update();
}

void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Painted means on the screen where the window manager placed it.
    if (openWhenShown_.isEmpty()) return;
    QTimer::singleShot(0, this, [this] {
        const QByteArray path = std::exchange(openWhenShown_, {});
        if (!path.isEmpty()) OpenPath(path);
    });
}

void Form1::Dir1_Change(const QModelIndex& current) {
    if (!current.isValid()) return;
    lost_.clear();  // another folder chosen: the one deleted is no longer waited for
    folder_ = folders_->Path(current);
    File1->SetFolder(folder_);
    sweep_->Restart();
    Dir1->expand(current);
    ScrollAcrossToCurrent();
    watch_->Watch(folder_);
}

void Form1::FolderChanged() {
    if (!lost_.isEmpty() && KindOf(lost_) == S_IFDIR) {  // made again: back into it
        OpenFolder(lost_);
        return;
    }
    if (KindOf(folder_) != S_IFDIR) {
        // Deleted or moved away: the nearest folder above it that is left
        // is shown (and watched, so the folder is followed if it comes back).
        const QByteArray gone = lost_.isEmpty() ? folder_ : lost_;
        OpenFolder(NearestFolder(folder_));
        folders_->Refresh(Dir1->currentIndex());
        lost_ = gone;
        return;
    }
    const FolderWatch::Touched touched = watch_->TakeTouched();
    watch_->Watch(folder_);  // one removed and made again under its name is another folder to inotify
    File1->Refresh();
    sweep_->Changed(touched.names, touched.all);
    sweep_->Restart();
    folders_->Refresh(Dir1->currentIndex());
}

void Form1::Cmd_Info_Click() {
    const QByteArray name = File1->SelectedName();
    if (name.isEmpty()) {
        prompter_.Beep();
        return;
    }
    Inspect(name);
}

void Form1::Inspect(const QByteArray& name) {
    BusyCursor busy;
    boxesOfFile_ = 0;
    listingMessages_ = false;
    const std::string path = FormFilePath(Std(folder_), Std(name));
    sweep_->Recheck(name);  // its mark, should the file have changed since, goes now, not at the check's end
    checks_->Drop();  // the last file's findings, should they come now, are not this one's
    listedMap_.reset();
    Lst_Info->Begin(path);
    Lst_Info->show();
    if (BytesShown()) bytes_->ShowFile(path);
    const ReaderChoice choice = ChooseReader(path, byContent_, false);
    if (!choice.chosen) Lst_Info->SetEmptyNote(NoReaderNote(byContent_));
    // The bytes chose against the name: said first, as quorvane-info says it.
    if (const std::string mismatch = MismatchText(choice); !mismatch.empty())
        Lst_Info->Append(Sentence(mismatch), {});
    listedReader_ = choice.chosen;
    InspectWith(state_, path, listedReader_);
    Lst_Info->End();
    if (listedReader_ && (checking_ || BytesShown())) checks_->Start(path, *listedReader_, checking_);
}

void Form1::ShowCheck(const std::shared_ptr<const CheckOutcome>& outcome) {
    listedMap_ = outcome;
    if (bytes_) bytes_->SetMap(outcome);
    if (!outcome->checked) return;
    Lst_Info->AppendCheck(outcome->findings);
    const std::optional<check::Verdict> verdict =
        outcome->findings ? std::optional(outcome->findings->GetVerdict()) : std::nullopt;
    sweep_->Found(QByteArray::fromStdString(outcome->path), {verdict, outcome->stamp});
}

bool Form1::BytesShown() const { return bytes_ && bytes_->isVisible(); }

void Form1::OpenBytes() {
    if (Lst_Info->isHidden()) {
        prompter_.Beep();  // no file listed yet
        return;
    }
    if (!bytes_) {
        bytes_ = new BytesWindow(this);
        connect(bytes_, &BytesWindow::ByteClicked, this, &Form1::PickLineAbout);
    }
    bytes_->ShowFile(Lst_Info->Path());
    if (listedMap_)
        bytes_->SetMap(listedMap_);
    else if (listedReader_ && !checking_)  // with checks, the map comes with them
        checks_->Start(Lst_Info->Path(), *listedReader_, false);
    bytes_->ShowBeside(*this);
    ShowLineBytes(Lst_Info->currentRow());
}

void Form1::ShowLineBytes(int row) {
    if (BytesShown()) bytes_->SetLit(Lst_Info->SpansOf(row));
}

void Form1::PickLineAbout(qint64 offset) {
    const int row = Lst_Info->RowAbout(offset);
    if (row < 0) return;
    Lst_Info->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    Lst_Info->scrollToItem(Lst_Info->item(row));
}

void Form1::ReadByContent(bool on) {
    byContent_ = on;
    sweep_->ReadByContent(on);
}

void Form1::CheckFiles(bool on) {
    checking_ = on;
    sweep_->SetOn(on);
}

void Form1::AppendLine(const Line& line) { Lst_Info->Append(FromUtf8(line.Text()), line.spans); }

void Form1::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) {
    const QString shown = FromUtf8(ShownText(text));
    if (listingMessages_) {
        // As a line: the title, then the message on one line.
        Lst_Info->Append(FromUtf8(title) + QStringLiteral("\t: ") + QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')), spans);
        return;
    }
    if (!isVisible()) return;  // closed while a box waited: no more boxes over nothing
    Lst_Info->Flush();  // the lines before the box are in view while it waits
    // A file with hundreds of comments would hold the person in a box after
    // box: from the second on, one answer lists the rest in the list.
    if (++boxesOfFile_ == 1)
        prompter_.ShowMessage(this, shown, icon, FromUtf8(title));
    else
        listingMessages_ = prompter_.ShowMessageOfMany(this, shown, icon, FromUtf8(title));
}

void Form1::closeEvent(QCloseEvent* event) {
    // A box that waits goes with the window (and no other follows it).
    for (QDialog* box : findChildren<QDialog*>()) box->reject();
    checks_->Drop();  // a check under way stops at its next read: the program ends without waiting for it
    QWidget::closeEvent(event);
}

void Form1::CopyLines(bool places) const {
    if (Lst_Info->count() == 0) return;  // nothing to copy: the clipboard keeps what it has
    QApplication::clipboard()->setText(Lst_Info->Copied(places));
}

void Form1::dragEnterEvent(QDragEnterEvent* event) { AcceptAsCopy(event); }

void Form1::dragMoveEvent(QDragMoveEvent* event) { AcceptAsCopy(event); }

void Form1::dropEvent(QDropEvent* event) {
    if (AcceptAsCopy(event)) OpenPath(DroppedPath(event->mimeData()));
}

}  // namespace quorvane::gui
