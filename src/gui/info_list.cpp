#include "gui/info_list.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace quorvane::gui {

void InfoList::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace quorvane::gui
