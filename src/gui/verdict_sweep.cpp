// SPDX-License-Identifier: Apache-2.0
#include "gui/verdict_sweep.h"

#include <QFutureWatcher>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>

#include "gui/check_runner.h"
#include "gui/file_entries.h"
#include "gui/file_list.h"
#include "gui/file_stamp.h"
#include "gui/folder_reading.h"
#include "shell/info_command.h"

namespace quorvane::gui {

namespace {

// The verdict of one file, or none when no reader serves it or it cannot be
// opened. Blocks: for the worker.
KeptVerdict VerdictOf(const std::string& path, bool byContent, const std::atomic<bool>& stop) {
    // Looked at first: a change while it is checked shows as a change after.
    KeptVerdict kept{std::nullopt, StampOf(path)};
    const ExtensionRow* reader = ReaderFor(path, byContent);
    if (!reader) return kept;
    const auto findings = check::CheckPath(path, reader->check, nullptr, nullptr, &stop);
    if (findings) kept.verdict = findings->GetVerdict();
    return kept;
}

// The names of `kept` whose files are no longer as they were checked.
QList<QByteArray> ChangedSince(const QByteArray& folder,
                               const std::vector<std::pair<QByteArray, std::optional<FileStamp>>>& kept,
                               const std::atomic<bool>& stop) {
    QList<QByteArray> changed;
    for (const auto& [name, stamp] : kept) {  // ends at the last file, or at a stop
        if (stop.load()) break;
        if (StampOf(FormFilePath(folder.toStdString(), name.toStdString())) != stamp) changed << name;
    }
    return changed;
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
    rest_.setSingleShot(true);
    rest_.setInterval(kMovingRest);
    for (QTimer* timer : {&next_, &rest_}) connect(timer, &QTimer::timeout, this, &VerdictSweep::StartNext);
    // Moving by keys, typing or the mouse, and scrolling: the rows then in
    // view are checked first.
    connect(files_.selectionModel(), &QItemSelectionModel::currentChanged, this, &VerdictSweep::Hold);
    connect(files_.verticalScrollBar(), &QScrollBar::valueChanged, this, &VerdictSweep::Hold);
}

// The pool waits for the check under way, stopped at its next read; it
// writes nothing of ours.
VerdictSweep::~VerdictSweep() {
    if (stop_) stop_->store(true);
}

void VerdictSweep::Hold() {
    if (!on_) return;
    if (stop_) stop_->store(true);  // the verdicts it found so far are kept
    next_.stop();
    rest_.start();
}

void VerdictSweep::SetOn(bool on) {
    on_ = on;
    Restart();
}

void VerdictSweep::Restart() {
    ++generation_;
    if (stop_) stop_->store(true);
    running_ = false;  // what runs now tells nothing any more
    cursor_ = 0;
    next_.stop();
    // Folders are passed through as files are: the first batch waits for a rest.
    if (on_)
        rest_.start();
    else
        rest_.stop();
}

void VerdictSweep::Found(const QByteArray& path, const KeptVerdict& kept) {
    if (FolderOf(path) == entries_.Folder()) entries_.SetVerdict(NameOf(path), kept);
}

void VerdictSweep::Recheck(const QByteArray& name) {
    const KeptVerdict* kept = entries_.Kept(name);
    if (kept && StampOf(FormFilePath(entries_.Folder().toStdString(), name.toStdString())) != kept->stamp) Forget(name);
}

void VerdictSweep::Changed(const QSet<QByteArray>& names, bool all) {
    for (const QByteArray& name : names) Forget(name);
    restamp_ = restamp_ || all;
}

void VerdictSweep::Forget(const QByteArray& name) {
    const int row = entries_.Forget(name);
    if (row >= 0) cursor_ = std::min(cursor_, row);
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
    if (!on_ || running_ || rest_.isActive()) return;
    if (restamp_) return StartRestamp();
    const std::vector<int> rows = NextRows();
    if (rows.empty()) return;
    QList<QByteArray> names;
    std::vector<std::string> paths;
    for (const int row : rows) {
        names << entries_.Name(entries_.index(row));
        paths.push_back(FormFilePath(entries_.Folder().toStdString(), names.last().toStdString()));
    }
    const quint64 generation = generation_;
    auto stop = stop_ = std::make_shared<std::atomic<bool>>(false);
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
    // wake-up of the thread, one large one. A Restart or a Hold stops the
    // rest, and the check it cut short tells nothing.
    watcher->setFuture(QtConcurrent::run(&pool_, [paths, stop, byContent = byContent_] {
        Verdicts verdicts;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& path : paths) {  // ends at the last file, at a stop, or after kBatchTime
            if (!verdicts.empty() && std::chrono::steady_clock::now() - start > kBatchTime) break;
            const auto verdict = VerdictOf(path, byContent, *stop);
            if (stop->load()) break;
            verdicts.push_back(verdict);
        }
        return verdicts;
    }));
}

// Changes on disk were missed: before any file is checked, the files with
// a verdict are looked at, and those changed since lose it.
void VerdictSweep::StartRestamp() {
    auto kept = entries_.Stamps();
    if (kept.empty()) {
        restamp_ = false;
        return StartNext();
    }
    const quint64 generation = generation_;
    auto stop = stop_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    auto* watcher = new QFutureWatcher<QList<QByteArray>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, stop] {
        watcher->deleteLater();
        if (generation != generation_) return;
        running_ = false;
        for (const QByteArray& name : watcher->result()) Forget(name);
        restamp_ = stop->load();  // held before the last: all of them again after the rest
        next_.start();
    });
    watcher->setFuture(QtConcurrent::run(&pool_, [folder = entries_.Folder(), kept = std::move(kept), stop] {
        return ChangedSince(folder, kept, *stop);
    }));
}

}  // namespace quorvane::gui
