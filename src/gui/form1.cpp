#include "gui/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeView>
#include <algorithm>

#include "gui/file_list.h"
#include "gui/info_line_delegate.h"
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

// File names are bytes on Linux; the core takes them as they are on disk.
std::string DiskName(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The local path of the first file or folder dropped, or empty.
QString DroppedPath(const QMimeData* mime) {
    if (!mime->hasUrls() || mime->urls().isEmpty() || !mime->urls().first().isLocalFile()) return {};
    const QString path = mime->urls().first().toLocalFile();
    const QFileInfo info(path);
    return info.isFile() || info.isDir() ? path : QString();
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

Form1::Form1(const QString& startFolder, Prompter& prompter, QWidget* parent)
    : QWidget(parent), prompter_(prompter), state_(*this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(QUORVANE_HOMEPAGE " -> Quorvane"));
    setAcceptDrops(true);
    CreateControls();
    SetAppearance();
    PlaceControls();
    OpenFolder(startFolder);
    File1->setFocus();
}

Form1::~Form1() = default;

void Form1::CreateControls() {
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QStringLiteral("/"));
    // Only regular files and links to them: never folders, FIFOs, sockets,
    // devices, dangling links or dot files. (QDir::Readable would hide everything.)
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::Files | QDir::NoDotAndDotDot);

    Frame1 = Named(new QFrame(this), "Frame1");
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Dir1 = Named(new QTreeView(Frame1), "Dir1");
    Dir1->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column) Dir1->hideColumn(column);
    Dir1->setHeaderHidden(true);
    Dir1->setUniformRowHeights(true);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Dir1->header()->setStretchLastSection(false);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, &Form1::Dir1_Change);
    // The folders above the current one are read in the background; as each
    // comes in, sort it at once (the model would later) and keep the current
    // folder in view.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (loaded == folder_ || !folder_.startsWith(loaded)) return;
        folders_->sort(0);
        ShowCurrentFolder();
    });

    File1 = Named(new FileList(Frame1), "File1");
    File1->setModel(files_);
    File1->setUniformItemSizes(true);
    File1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(File1, &FileList::Click, this, &Form1::Cmd_Info_Click);

    Label1[0] = Named(new QLabel(tr("&Directories"), Frame1), "Label1_0");
    Label1[0]->setBuddy(Dir1);
    Label1[1] = Named(new QLabel(tr("&Files"), Frame1), "Label1_1");
    Label1[1]->setBuddy(File1);

    Cmd_Info = Named(new QPushButton(tr("Info"), Frame1), "Cmd_Info");
    connect(Cmd_Info, &QPushButton::clicked, this, &Form1::Cmd_Info_Click);
    Cmd_Exit = Named(new QPushButton(tr("Exit"), Frame1), "Cmd_Exit");
    connect(Cmd_Exit, &QPushButton::clicked, this, &QWidget::close);

    Lst_Info = Named(new QListWidget(this), "Lst_Info");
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

void Form1::SetAppearance() {
    QFont font(QStringLiteral("Sans Serif"));  // fontconfig's sans-serif, as MS Sans Serif was Windows'
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);

    // The window, labels and lists sit on the colour of light 3D elements.
    QPalette colours = palette();
    const QColor light3d = colours.color(QPalette::Midlight);
    colours.setColor(QPalette::Window, light3d);
    colours.setColor(QPalette::Base, light3d);
    setPalette(colours);
    setAutoFillBackground(true);
}

void Form1::PlaceControls() {
    const qreal xScale = logicalDpiX() / qreal(kTwipsPerInch);
    const qreal yScale = logicalDpiY() / qreal(kTwipsPerInch);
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

bool Form1::OpenPath(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        OpenFolder(info.absoluteFilePath());
        return true;
    }
    if (!info.isFile()) return false;
    OpenFolder(info.absolutePath());
    // Asking the model for the file adds it at once, before the folder has been read.
    const QModelIndex entry = files_->index(info.absoluteFilePath());
    File1->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    File1->scrollTo(entry);
    Cmd_Info_Click();
    return true;
}

void Form1::OpenFolder(const QString& folder) {
    const QModelIndex index = folders_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    Dir1->setCurrentIndex(index);
    ShowCurrentFolder();
}

void Form1::ShowCurrentFolder() {
    const QModelIndex current = Dir1->currentIndex();
    Dir1->scrollTo(current, QAbstractItemView::PositionAtCenter);  // also expands every folder above it
    // Across, show where its name starts, not the middle of the widest row.
    QScrollBar* across = Dir1->horizontalScrollBar();
    across->setValue(across->value() + Dir1->visualRect(current).left() - 2 * Dir1->indentation());
}

void Form1::Dir1_Change(const QModelIndex& current) {
    folder_ = folders_->filePath(current);
    File1->setRootIndex(files_->setRootPath(folder_));
    File1->selectionModel()->clear();
    Dir1->expand(current);
}

void Form1::Cmd_Info_Click() {
    const QModelIndex entry = File1->SelectedEntry();
    if (!entry.isValid()) {
        prompter_.Beep();
        return;
    }
    BusyCursor busy;
    Lst_Info->clear();
    Lst_Info->show();
    tipFile_.reset();
    InspectPath(state_, FormFilePath(DiskName(folder_), DiskName(files_->fileName(entry))));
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

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OpenPath(path);
}

}  // namespace quorvane::gui
