// SPDX-License-Identifier: Apache-2.0
// Watches one folder by the bytes of its path (inotify), so a folder whose
// name is not UTF-8 is followed too. A burst of changes (a copy of a hundred
// files) is told once it rests (once a second while it goes on), not once
// a file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <utility>

class QSocketNotifier;

namespace quorvane::gui {

class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder` in place of the one before; an empty path watches none.
    void Watch(const QByteArray& folder);

    // The names made, written, moved in or touched since the last call:
    // what they held may have changed. `all` when the kernel dropped events.
    struct Touched {
        QSet<QByteArray> names;
        bool all = false;
    };
    Touched TakeTouched() { return std::exchange(touched_, {}); }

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
    Touched touched_;
};

}  // namespace quorvane::gui
