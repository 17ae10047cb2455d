// SPDX-License-Identifier: Apache-2.0
// Checks the files of File1's folder in the background, one at a time, the
// ones in view first, on a thread of idle priority, and gives each
// verdict to File1's entries as it comes. A new folder, or the same one read
// again, starts it over; the result of a check under way is then dropped.
// Files changed on disk since their checks lose their verdicts.
// While the person moves through the files or scrolls, it holds, the check
// under way stopped at its next read, and goes on once they have rested.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "gui/file_entries.h"
#include "shell/check.h"

namespace quorvane::gui {

class FileList;

class VerdictSweep : public QObject {
    Q_OBJECT
public:
    VerdictSweep(FileList& files, FileEntries& entries, QObject* parent = nullptr);
    ~VerdictSweep() override;

    void SetOn(bool on);
    // Files are read by their bytes, as the window reads them.
    void ReadByContent(bool on) { byContent_ = on; }
    // The folder's files changed, or it is another folder: from the top again.
    void Restart();
    // A verdict found by another means (the check of the file listed) for
    // the file at `path`, kept when it is in the folder listed.
    void Found(const QByteArray& path, const KeptVerdict& kept);
    // The file `name` was chosen: when it changed since its check, its mark
    // goes and it is checked again.
    void Recheck(const QByteArray& name);
    // The files `names` may have changed on disk: their marks go and they
    // are checked again; with `all`, any file may have, and those whose
    // stamps differ are.
    void Changed(const QSet<QByteArray>& names, bool all);
    // The person moves: nothing is checked until they have rested.
    void Hold();
    // No check under way or waiting.
    bool Idle() const { return !running_ && !next_.isActive() && !rest_.isActive(); }

private:
    using Verdicts = std::vector<KeptVerdict>;
    void StartNext();
    void StartRestamp();
    void Forget(const QByteArray& name);
    std::vector<int> NextRows();

    FileList& files_;
    FileEntries& entries_;
    bool on_ = true;
    bool byContent_ = false;
    bool running_ = false;
    bool restamp_ = false;  // the files with verdicts are looked at before the next check
    int cursor_ = 0;  // rows above it all have a verdict
    QTimer next_;
    QTimer rest_;  // while it runs, the sweep holds
    quint64 generation_ = 0;  // of the folder's listing: a batch of an older one is dropped
    std::shared_ptr<std::atomic<bool>> stop_;  // the batch under way's
    QThreadPool pool_;
};

}  // namespace quorvane::gui
