// File1: the files of Dir1's folder. Tells when the user changed the
// selection, or clicked the selected file again, by mouse or keyboard;
// changes made by the program itself stay silent.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace quorvane::gui {

class FileList : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
    // The selected entry, or an invalid index when none is.
    QModelIndex SelectedEntry() const;

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPersistentModelIndex selectedAtPress_;
};

}  // namespace quorvane::gui
