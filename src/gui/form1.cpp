// SPDX-License-Identifier: Apache-2.0
#include "gui/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <sys/stat.h>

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

mode_t KindOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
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

// Room kept for a folder's name however deep it lies, in average characters.
constexpr int kNameRoom = 10;
constexpr int kLeastIndentation = 3;

// The number of levels the tree shows below `parent`, as deep as it is expanded.
int LevelsShown(const QTreeView& tree, const QModelIndex& parent) {
    int levels = 0;
    const QAbstractItemModel& model = *tree.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        levels = std::max(levels, 1 + (tree.isExpanded(child) ? LevelsShown(tree, child) : 0));
    }
    return levels;
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

Form1::Form1(const QByteArray& startFolder, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),  // fixed: no maximize
      prompter_(prompter), state_(*this) {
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
    fullIndentation_ = Dir1->indentation();
    SetAppearance();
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
    // Every row as wide as the tree, its name elided in the middle and whole
    // in its tooltip: deep down, the rows above still show their names.
    Dir1->header()->setStretchLastSection(true);
    Dir1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Dir1->setTextElideMode(Qt::ElideMiddle);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, &Form1::Dir1_Change);
    connect(Dir1, &QTreeView::expanded, this, &Form1::FitIndentation);
    connect(Dir1, &QTreeView::collapsed, this, &Form1::FitIndentation);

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

void Form1::PlaceControls() {
    const qreal xScale = fit_ * logicalDpiX() / qreal(kTwipsPerInch);
    const qreal yScale = fit_ * logicalDpiY() / qreal(kTwipsPerInch);
    auto pixels = [&](const TwipRect& r) {
        return QRect(qRound(r.left * xScale), qRound(r.top * yScale), qRound(r.width * xScale),
                     qRound(r.height * yScale));
    };
    // Right to left (-reverse, or such a language), the layout is mirrored as Qt mirrors its own.
    auto place = [&](QWidget* control, const QRect& r) {
        control->setGeometry(QStyle::visualRect(layoutDirection(), control->parentWidget()->rect(), r));
    };
    setFixedSize(pixels(kForm1).size());
    place(Frame1, pixels(kFrame1));
    place(Dir1, pixels(kDir1));
    place(File1, pixels(kFile1));
    place(Cmd_Info, pixels(kCmdInfo));
    place(Cmd_Exit, pixels(kCmdExit));
    place(Lst_Info, pixels(kLstInfo));
    // A label may grow to its caption: a wider font than MS Sans Serif must not clip it.
    for (auto [label, twips] : {std::pair{Label1[0], kLabelDirectories}, std::pair{Label1[1], kLabelFiles}}) {
        QRect r = pixels(twips);
        r.setWidth(std::max(r.width(), label->sizeHint().width()));
        place(label, r);
    }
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
    FitIndentation();
}

// The deeper the tree is open, the less each level is indented, so that
// every row keeps room for its name.
void Form1::FitIndentation() {
    const int levels = std::max(1, LevelsShown(*Dir1, {}));
    const int room = Dir1->viewport()->width() - Dir1->iconSize().width() -
                     kNameRoom * Dir1->fontMetrics().averageCharWidth();
    Dir1->setIndentation(std::clamp(room / levels, std::min(kLeastIndentation, fullIndentation_), fullIndentation_));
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
    folder_ = folders_->Path(current);
    File1->SetFolder(folder_);
    sweep_->Restart();
    Dir1->expand(current);
    watch_->Watch(folder_);
}

void Form1::FolderChanged() {
    File1->Refresh();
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
    const std::string path = FormFilePath(Std(folder_), Std(name));
    checks_->Drop();  // the last file's findings, should they come now, are not this one's
    listedMap_.reset();
    Lst_Info->Begin(path);
    Lst_Info->show();
    if (BytesShown()) bytes_->ShowFile(path);
    listedReader_ = ReaderFor(path, byContent_);
    InspectWith(state_, path, listedReader_);
    Lst_Info->End();
    if (listedReader_ && (checking_ || BytesShown())) checks_->Start(path, *listedReader_, checking_);
}

void Form1::ShowCheck(const std::shared_ptr<const CheckOutcome>& outcome) {
    listedMap_ = outcome;
    if (bytes_) bytes_->SetMap(outcome);
    if (!outcome->checked) return;
    Lst_Info->AppendCheck(outcome->findings);
    sweep_->Found(QByteArray::fromStdString(outcome->path),
                  outcome->findings ? std::optional(outcome->findings->GetVerdict()) : std::nullopt);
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

void Form1::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans&) {
    Lst_Info->Flush();  // the lines before the box are in view while it waits
    prompter_.ShowMessage(this, FromUtf8(ShownText(text)), icon, FromUtf8(title));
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
