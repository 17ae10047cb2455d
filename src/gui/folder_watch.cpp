// SPDX-License-Identifier: Apache-2.0
#include "gui/folder_watch.h"

#include <QSocketNotifier>
#include <array>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace quorvane::gui {

namespace {
// The folder is read again once changes have rested this long, and at the
// latest this long after the first change of a burst, so a steady stream
// (a slow copy) still shows, once a second.
constexpr int kRestMs = 150;
constexpr int kLongestMs = 1000;
// A file written and closed counts too: its verdict may no longer be true.
constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What leaves a name with other bytes, or other times, than before.
constexpr uint32_t kTouchingEvents = IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE;
}  // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMs);
    longest_.setSingleShot(true);
    longest_.setInterval(kLongestMs);
    for (QTimer* timer : {&rest_, &longest_})
        connect(timer, &QTimer::timeout, this, [this] {
            rest_.stop();
            longest_.stop();
            emit Changed();
        });
    if (fd_ < 0) return;  // no inotify: the lists simply do not follow the disk
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::Drain);
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::Watch(const QByteArray& folder) {
    rest_.stop();
    longest_.stop();
    if (fd_ < 0) return;
    touched_ = {};
    if (watch_ >= 0) ::inotify_rm_watch(fd_, watch_);
    watch_ = folder.isEmpty() ? -1 : ::inotify_add_watch(fd_, folder.constData(), kEntryEvents);
}

void FolderWatch::Drain() {
    alignas(inotify_event) std::array<char, 16384> events;
    bool changed = false;
    ssize_t got = 0;
    while ((got = ::read(fd_, events.data(), events.size())) > 0) {
        // Events of a folder watched before may still be queued: only this
        // one's count, and the kernel's word that it dropped some.
        for (ssize_t at = 0; at < got;) {  // ends after the last event read
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            const char* name = events.data() + at + sizeof event;
            if (event.mask & IN_Q_OVERFLOW) touched_.all = changed = true;
            if (event.wd == watch_) {
                changed = true;
                if (event.len > 0 && (event.mask & kTouchingEvents))
                    touched_.names.insert(QByteArray(name, qstrnlen(name, event.len)));
            }
            at += ssize_t(sizeof event + event.len);
        }
    }
    if (!changed) return;
    rest_.start();
    if (!longest_.isActive()) longest_.start();
}

}  // namespace quorvane::gui
