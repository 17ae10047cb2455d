// The one window: folders and files on the left, the info lines of the last
// inspection on the right. It is also the sink the readers write to.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "shell/reader_state.h"
#include "shell/sink.h"

class QFileSystemWatcher;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace quorvane::gui {

class FileList;
class FolderTree;
class Prompter;

class Form1 final : public QWidget, public Sink {
    Q_OBJECT
public:
    // Opens on `startFolder` (an absolute path, in the bytes the file system
    // names it by); `prompter` (beep, message boxes) must outlive the window.
    Form1(const QByteArray& startFolder, Prompter& prompter, QWidget* parent = nullptr);
    ~Form1() override;

    // A folder is opened in Dir1; a file's folder is opened, the file selected
    // in File1, scrolled to and inspected. False when the path is neither.
    bool OpenPath(const QByteArray& path);
    // Dir1's current folder, the one File1 lists.
    QByteArray Folder() const { return folder_; }

    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override;

    // The Info command: inspect the file selected in File1, or beep when none is.
    void Cmd_Info_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SetAppearance();
    // 1, or less when the window at its size would not fit the screen.
    qreal ScreenFit() const;
    void Dir1_Change(const QModelIndex& current);
    void OpenFolder(const QByteArray& folder);
    void ShowCurrentFolder();
    void FolderChanged();
    void CopyLines() const;
    void Inspect(const QByteArray& name);

    Prompter& prompter_;
    ReaderState state_;
    // The inspected file, opened apart from the reader's for the tooltips' bytes.
    std::unique_ptr<BinaryFile> tipFile_;
    QByteArray folder_;
    qreal fit_ = 1;

    FolderTree* folders_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QFrame* Frame1 = nullptr;
    std::array<QLabel*, 2> Label1{};
    QTreeView* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QPushButton* Cmd_Info = nullptr;
    QPushButton* Cmd_Exit = nullptr;
    QListWidget* Lst_Info = nullptr;
};

}  // namespace quorvane::gui
