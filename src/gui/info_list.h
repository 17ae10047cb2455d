// Lst_Info: the lines of the last inspection. Left and Right scroll it
// sideways, for lines wider than the list.
#pragma once

#include <QListWidget>

namespace quorvane::gui {

class InfoList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvane::gui
