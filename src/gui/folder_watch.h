// SPDX-License-Identifier: Apache-2.0
// Watches one folder by the bytes of its path (inotify), so a folder whose
// name is not UTF-8 is followed too. A burst of changes (a copy of a hundred
// files) is told once it rests (once a second while it goes on), not once
// a file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace quorvane::gui {

class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder` in place of the one before; an empty path watches none.
    void Watch(const QByteArray& folder);

signals:
    // Entries came, went, were renamed or written: once a burst, or a second.
    void Changed();

private:
    void Drain();

    int fd_ = -1;
    int watch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer rest_;
    QTimer longest_;
};

}  // namespace quorvane::gui
