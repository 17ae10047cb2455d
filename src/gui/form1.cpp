#include "gui/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <sys/stat.h>

#include "gui/command_button.h"
#include "gui/file_list.h"
#include "gui/folder_reading.h"
#include "gui/folder_tree.h"
#include "gui/info_line_delegate.h"
#include "gui/info_list.h"
#include "gui/layout.h"
#include "gui/prompter.h"
#include "gui/span_tip.h"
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

// QFileSystemWatcher takes text paths: it can watch a folder only when its
// name comes back unchanged from text (a name that is not UTF-8 does not).
bool NamesItself(const QByteArray& path) { return QFile::encodeName(QFile::decodeName(path)) == path; }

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
    SetAppearance();
    PlaceControls();
    OpenFolder(startFolder);
    File1->setFocus();
}

Form1::~Form1() = default;

void Form1::CreateControls() {
    folders_ = new FolderTree(this);
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Form1::FolderChanged);

    Frame1 = Named(new QFrame(this), "Frame1");
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Dir1 = Named(new QTreeView(Frame1), "Dir1");
    Dir1->setModel(folders_);
    Dir1->setHeaderHidden(true);
    Dir1->setUniformRowHeights(true);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Dir1->header()->setStretchLastSection(false);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, &Form1::Dir1_Change);

    File1 = Named(new FileList(Frame1), "File1");
    connect(File1, &FileList::Click, this, &Form1::Cmd_Info_Click);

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

    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &Form1::CopyLines);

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
    setFixedSize(pixels(kForm1).size());
    Frame1->setGeometry(pixels(kFrame1));
    Dir1->setGeometry(pixels(kDir1));
    File1->setGeometry(pixels(kFile1));
    Cmd_Info->setGeometry(pixels(kCmdInfo));
    Cmd_Exit->setGeometry(pixels(kCmdExit));
    Lst_Info->setGeometry(pixels(kLstInfo));
    // A label may grow to its caption: a wider font than MS Sans Serif must not clip it.
    for (auto [label, place] : {std::pair{Label1[0], kLabelDirectories}, std::pair{Label1[1], kLabelFiles}}) {
        QRect r = pixels(place);
        r.setWidth(std::max(r.width(), label->sizeHint().width()));
        label->setGeometry(r);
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
    const QModelIndex current = Dir1->currentIndex();
    Dir1->scrollTo(current, QAbstractItemView::PositionAtCenter);  // also expands every folder above it
    // Now, not when next painted: the scroll bars must know how wide the rows are.
    Dir1->resizeColumnToContents(0);
    Dir1->doItemsLayout();
    // Across, scroll as little as shows the whole name, or at least its start:
    // the names of the folders above stay in view as far as they can.
    QScrollBar* across = Dir1->horizontalScrollBar();
    const int left = Dir1->visualRect(current).left() + across->value();
    const int name = Dir1->fontMetrics().horizontalAdvance(current.data().toString());
    const int nameEnd = left + Dir1->iconSize().width() + name + 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    across->setValue(std::min(left, std::max(0, nameEnd - Dir1->viewport()->width())));
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowCurrentFolder();  // the tree forgets how far it was scrolled across until it is shown
}

void Form1::Dir1_Change(const QModelIndex& current) {
    if (!current.isValid()) return;
    folder_ = folders_->Path(current);
    File1->SetFolder(folder_);
    Dir1->expand(current);
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (NamesItself(folder_)) watcher_->addPath(QFile::decodeName(folder_));
}

void Form1::FolderChanged() {
    File1->Refresh();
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
    Lst_Info->clear();
    Lst_Info->show();
    tipFile_.reset();
    InspectPath(state_, FormFilePath(Std(folder_), Std(name)));
}

void Form1::AppendLine(const Line& line) {
    auto* item = new QListWidgetItem(FromUtf8(line.Text()), Lst_Info);
    if (line.spans.empty()) return;
    std::string reason;
    if (!tipFile_) tipFile_ = BinaryFile::Open(state_.FilePath, reason);
    if (tipFile_) item->setToolTip(SpanTip(line.spans, *tipFile_));
}

void Form1::ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans&) {
    prompter_.ShowMessage(this, FromUtf8(ShownText(text)), icon, FromUtf8(title));
}

void Form1::CopyLines() const {
    const bool all = Lst_Info->selectedItems().isEmpty();
    QString text;
    for (int row = 0; row < Lst_Info->count(); ++row) {
        const QListWidgetItem* item = Lst_Info->item(row);
        if (all || item->isSelected()) text += ShownLine(item->text()) + QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) { AcceptAsCopy(event); }

void Form1::dragMoveEvent(QDragMoveEvent* event) { AcceptAsCopy(event); }

void Form1::dropEvent(QDropEvent* event) {
    if (AcceptAsCopy(event)) OpenPath(DroppedPath(event->mimeData()));
}

}  // namespace quorvane::gui
