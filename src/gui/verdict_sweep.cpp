// SPDX-License-Identifier: Apache-2.0
#include "gui/verdict_sweep.h"

#include <QFutureWatcher>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>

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

// A check of a small file costs less than waking a thread for it: the files
// go to the thread in batches, each ending after this long.
constexpr size_t kBatch = 64;
constexpr std::chrono::milliseconds kBatchTime{20};

}  // namespace

VerdictSweep::VerdictSweep(FileList& files, FileEntries& entries, QObject* parent)
    : QObject(parent), files_(files), entries_(entries) {
    pool_.setMaxThreadCount(1);
    // Behind every other thread: moving through the lists never waits for a
    // check. (Idle is SCHED_IDLE on Linux, where the lowest of the ordinary
    // priorities would still take its share of a busy core.)
    pool_.setThreadPriority(QThread::IdlePriority);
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

// The rows in view without a verdict, else those below the cursor; at most
// kBatch, and none when every file has one.
std::vector<int> VerdictSweep::NextRows() {
    std::vector<int> rows;
    const QModelIndex top = files_.indexAt(QPoint(1, 1));
    if (top.isValid()) {
        const int bottom = files_.indexAt(QPoint(1, files_.viewport()->height() - 1)).row();
        const int last = bottom >= 0 ? bottom : entries_.rowCount() - 1;
        for (int row = top.row(); row <= last && rows.size() < kBatch; ++row)
            if (!entries_.Checked(row)) rows.push_back(row);
    }
    if (!rows.empty()) return rows;  // the view on its own: it may have moved by the next batch
    while (cursor_ < entries_.rowCount() && entries_.Checked(cursor_)) ++cursor_;
    for (int row = cursor_; row < entries_.rowCount() && rows.size() < kBatch; ++row)
        if (!entries_.Checked(row)) rows.push_back(row);
    return rows;
}

void VerdictSweep::StartNext() {
    if (!on_ || running_) return;
    const std::vector<int> rows = NextRows();
    if (rows.empty()) return;
    QList<QByteArray> names;
    std::vector<std::string> paths;
    for (const int row : rows) {
        names << entries_.Name(entries_.index(row));
        paths.push_back(FormFilePath(entries_.Folder().toStdString(), names.last().toStdString()));
    }
    const quint64 generation = generation_;
    running_ = true;
    auto* watcher = new QFutureWatcher<Verdicts>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, rows, names] {
        watcher->deleteLater();
        if (generation != generation_) return;  // another folder, or read again: Restart went on
        running_ = false;
        const Verdicts verdicts = watcher->result();
        for (size_t i = 0; i < verdicts.size(); ++i) entries_.SetVerdict(rows[i], names[qsizetype(i)], verdicts[i]);
        next_.start();
    });
    // The files in turn, for as long as a batch may take: many small files a
    // wake-up of the thread, one large one. A Restart stops the rest.
    watcher->setFuture(QtConcurrent::run(&pool_, [this, paths, generation, byContent = byContent_] {
        Verdicts verdicts;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& path : paths) {
            if (generation != generation_ || (!verdicts.empty() && std::chrono::steady_clock::now() - start > kBatchTime))
                break;
            verdicts.push_back(VerdictOf(path, byContent));
        }
        return verdicts;
    }));
}

}  // namespace quorvane::gui
