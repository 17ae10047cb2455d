// SPDX-License-Identifier: Apache-2.0
// File1: the files of Dir1's folder, each name elided in its middle so its
// ending shows, and whole in its tooltip. Tells when the user changed the
// selection, or clicked the selected file again, by mouse or keyboard;
// changes made by the program itself stay silent. While the user types a
// name or holds a key down, it tells once the selection has rested.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

namespace quorvane::gui {

class FileEntries;

class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    // Lists the files of `folder`, with nothing selected.
    void SetFolder(const QByteArray& folder);
    // Reads the folder again. The selected file stays selected while it
    // exists; when it is gone, nothing is.
    void Refresh();
    // Selects a file of the folder and scrolls to it; false when there is none of that name.
    bool Select(const QByteArray& name);
    // The selected entry, or an invalid index when none is; and its name on disk.
    QModelIndex SelectedEntry() const;
    QByteArray SelectedName() const;
    // Why the list is empty, as it says inside itself; "" when it is not.
    QString EmptyNote() const;

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Rested();

    FileEntries* entries_;
    QPersistentModelIndex selectedAtPress_;
    // Typing or a repeating key: the selection before it, told when it rests.
    QTimer rest_;
    QPersistentModelIndex selectedBeforeRest_;
};

}  // namespace quorvane::gui
