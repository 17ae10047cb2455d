// SPDX-License-Identifier: Apache-2.0
// The check of the file whose lines are listed, and the map of what became
// of its bytes, on a thread of their own so the window never waits for them. Only the last file started is told of: a
// file started since stops an earlier check at its next read from disk, and
// its result is dropped. While the person moves through the files, each
// check waits until the selection rests: it would only be stopped again.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/file_stamp.h"
#include "shell/byte_map.h"
#include "shell/check.h"
#include "shell/info_command.h"

namespace quorvane::gui {

// What the check of one file found, and what the listing and the check did
// with each of its bytes.
struct CheckOutcome {
    std::string path;
    bool checked = false;                     // false: the map alone was asked for
    std::optional<check::Findings> findings;  // null: not checked, or the file could not be opened
    std::optional<FileStamp> stamp;           // the file as it was before it was read
    std::unique_ptr<ByteMap> map;
    std::vector<Region> regions;  // the whole file in order; their names live in `map`
};

// The reader that serves `path`: by its name, or with `byContent` by its
// bytes when they are recognised. Null when none does.
const ExtensionRow* ReaderFor(const std::string& path, bool byContent);

// Lists `path` unseen with `row`'s reader and, with `check`, checks it, as
// quorvane-info --check --map does, the map accounting for every byte.
// Blocks: for a worker, which may end it early by setting `stop`.
std::shared_ptr<const CheckOutcome> CheckWithMap(const std::string& path, const ExtensionRow& row, bool check,
                                                 const std::atomic<bool>* stop = nullptr);

// How long the selection must stay on one file before the background work
// it would compete with begins: longer than a key's repeat, short enough
// not to be waited for.
inline constexpr std::chrono::milliseconds kMovingRest{300};

class CheckRunner : public QObject {
    Q_OBJECT
public:
    explicit CheckRunner(QObject* parent = nullptr);
    ~CheckRunner() override;

    // At once, unless another was started less than kMovingRest ago: then
    // once the starts have rested.
    void Start(const std::string& path, const ExtensionRow& row, bool check);
    // Whatever is under way is no longer wanted: it stops at its next read.
    void Drop();

signals:
    void Checked(std::shared_ptr<const CheckOutcome> outcome);
    // A check dropped while it ran has ended, early.
    void Stopped(const QString& path);

private:
    void Run();

    std::function<void()> waiting_;  // the check started while the person moved
    QTimer rest_;
    QElapsedTimer sinceStart_;
    std::shared_ptr<std::atomic<bool>> stop_;  // the last check's
    QThreadPool pool_;
};

}  // namespace quorvane::gui
