// SPDX-License-Identifier: Apache-2.0
#include "gui/verdict_sweep.h"

#include <QFutureWatcher>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>

#include "gui/check_runner.h"
#include "gui/file_entries.h"
#include "gui/file_list.h"
#include "gui/folder_reading.h"
#include "shell/info_command.h"

namespace quorvane::gui {

namespace {

// The verdict of one file, or none when no reader serves it or it cannot be
// opened. Blocks: for the worker.
std::optional<check::Verdict> VerdictOf(const std::string& path, bool byContent) {
    const ExtensionRow* reader = ReaderFor(path, byContent);
    if (!reader) return std::nullopt;
    const auto findings = check::CheckPath(path, reader->check, nullptr);
    return findings ? std::optional(findings->GetVerdict()) : std::nullopt;
}

}  // namespace

VerdictSweep::VerdictSweep(FileList& files, FileEntries& entries, QObject* parent)
    : QObject(parent), files_(files), entries_(entries) {
    pool_.setMaxThreadCount(1);
    // Behind every other thread: moving through the lists never waits for a check.
    pool_.setThreadPriority(QThread::LowestPriority);
    // Each next check waits for the window to be idle: a burst of keys or
    // paints goes first.
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &VerdictSweep::StartNext);
    // Rows scrolled into view are checked first.
    connect(files_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (on_ && !running_) next_.start();
    });
}

// The pool waits for the check under way, which writes nothing of ours.
VerdictSweep::~VerdictSweep() = default;

void VerdictSweep::SetOn(bool on) {
    on_ = on;
    Restart();
}

void VerdictSweep::Restart() {
    ++generation_;
    running_ = false;  // what runs now tells nothing any more
    cursor_ = 0;
    if (on_)
        next_.start();
    else
        next_.stop();
}

void VerdictSweep::Found(const QByteArray& path, std::optional<check::Verdict> verdict) {
    if (FolderOf(path) == entries_.Folder()) entries_.SetVerdict(NameOf(path), verdict);
}

// The first row in view without a verdict, else the first below the cursor;
// -1 when every file has one.
int VerdictSweep::NextRow() {
    const QModelIndex top = files_.indexAt(QPoint(1, 1));
    if (top.isValid()) {
        const int bottom = files_.indexAt(QPoint(1, files_.viewport()->height() - 1)).row();
        const int last = bottom >= 0 ? bottom : entries_.rowCount() - 1;
        for (int row = top.row(); row <= last; ++row)
            if (!entries_.Checked(row)) return row;
    }
    while (cursor_ < entries_.rowCount() && entries_.Checked(cursor_)) ++cursor_;
    return cursor_ < entries_.rowCount() ? cursor_ : -1;
}

void VerdictSweep::StartNext() {
    if (!on_ || running_) return;
    const int row = NextRow();
    if (row < 0) return;
    const QByteArray name = entries_.Name(entries_.index(row));
    const std::string path = FormFilePath(entries_.Folder().toStdString(), name.toStdString());
    const quint64 generation = generation_;
    running_ = true;
    auto* watcher = new QFutureWatcher<std::optional<check::Verdict>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, name] {
        watcher->deleteLater();
        if (generation != generation_) return;  // another folder, or read again: Restart went on
        running_ = false;
        entries_.SetVerdict(name, watcher->result());
        next_.start();
    });
    // A check left waiting by a Restart never starts.
    watcher->setFuture(QtConcurrent::run(&pool_, [this, path, generation, byContent = byContent_] {
        return generation == generation_ ? VerdictOf(path, byContent) : std::nullopt;
    }));
}

}  // namespace quorvane::gui
