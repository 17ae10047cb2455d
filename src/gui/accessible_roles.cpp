// SPDX-License-Identifier: Apache-2.0
#include "gui/accessible_roles.h"

#include <QAccessibleWidget>

#include "gui/form1.h"
#include "gui/message_box.h"

namespace quorvane::gui {

namespace {

// Gives Qt the accessibility objects for two kinds of widget, through a factory that
// InstallAccessibleRoles registers. AlertAccessible reads the title and message from its box at
// each query, so it holds no copy that could go stale.
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(MessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const MessageBox*>(widget());
        switch (t) {
            case QAccessible::Name: return box->windowTitle();
            case QAccessible::Description: return box->Text();
            default: return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* RoleOf(const QString&, QObject* object) {
    // Qt takes ownership of the object returned; null leaves any other object to Qt's other
    // factories.
    if (auto* box = qobject_cast<MessageBox*>(object)) return new AlertAccessible(box);
    if (auto* window = qobject_cast<Form1*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    static const bool installed = (QAccessible::installFactory(RoleOf), true);
    Q_UNUSED(installed);
}

}  // namespace quorvane::gui
