// SPDX-License-Identifier: Apache-2.0
// The one window: folders and files on the left, the info lines of the last
// inspection on the right. It is also the sink the readers write to.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "shell/info_command.h"
#include "shell/reader_state.h"
#include "shell/sink.h"

class QFrame;
class QLabel;
class QPushButton;
class QTreeView;

namespace quorvane::gui {

class BytesWindow;
class CheckRunner;
struct CheckOutcome;
class FileList;
class FolderTree;
class FolderWatch;
class InfoList;
struct TwipRect;
class Prompter;
class VerdictSweep;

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
    // OpenPath once the window is on the screen, so a box the inspection
    // shows is centred on it.
    void OpenPathWhenShown(const QByteArray& path);
    // Every file inspected from now on is read by the reader its bytes are
    // recognised as, by its name when they are not.
    void ReadByContent(bool on);
    // Whether files are checked (on unless turned off): each file inspected,
    // its findings after its lines, and in the background every file of the
    // folder, for the mark of its verdict in File1.
    Q_INVOKABLE void CheckFiles(bool on);
    // Dir1's current folder, the one File1 lists.
    QByteArray Folder() const { return folder_; }

    void AppendLine(const Line& line) override;
    void ShowMessage(std::string_view text, Icon icon, std::string_view title, const Spans& spans) override;

    // The Info command: inspect the file selected in File1, or beep when none is.
    void Cmd_Info_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void PlaceControls();
    QRect Pixels(const TwipRect& r) const;
    void SetAppearance();
    // 1, or less when the window at its size would not fit the screen.
    qreal ScreenFit() const;
    void Dir1_Change(const QModelIndex& current);
    void OpenFolder(const QByteArray& folder);
    void ShowCurrentFolder();
    void ScrollAcrossToCurrent();
    void FolderChanged();
    void CopyLines(bool places) const;
    void Inspect(const QByteArray& name);
    void ShowCheck(const std::shared_ptr<const CheckOutcome>& outcome);
    // The Bytes window, beside this one, on the file listed and its current line.
    void OpenBytes();
    bool BytesShown() const;
    void ShowLineBytes(int row);
    void PickLineAbout(qint64 offset);

    Prompter& prompter_;
    ReaderState state_;
    QByteArray folder_;
    // The folder that was current until it was deleted from outside, while
    // its parent is shown instead: followed back into when it is made again.
    QByteArray lost_;
    QByteArray openWhenShown_;
    bool byContent_ = false;
    bool checking_ = true;
    // The boxes the file being inspected has shown, and whether the person
    // chose to have the rest of its messages listed instead.
    int boxesOfFile_ = 0;
    bool listingMessages_ = false;
    qreal fit_ = 1;

    FolderTree* folders_ = nullptr;
    FolderWatch* watch_ = nullptr;
    CheckRunner* checks_ = nullptr;
    VerdictSweep* sweep_ = nullptr;
    BytesWindow* bytes_ = nullptr;
    const ExtensionRow* listedReader_ = nullptr;
    std::shared_ptr<const CheckOutcome> listedMap_;  // of the file listed, once known
    QFrame* Frame1 = nullptr;
    std::array<QLabel*, 2> Label1{};
    QTreeView* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QPushButton* Cmd_Info = nullptr;
    QPushButton* Cmd_Exit = nullptr;
    InfoList* Lst_Info = nullptr;
};

}  // namespace quorvane::gui
