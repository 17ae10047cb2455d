// SPDX-License-Identifier: Apache-2.0
// The check of the file whose lines are listed, and the map of what became
// of its bytes, on a thread of their own so the window never waits for them. Only the last file started is told of: a
// file started since makes an earlier check stale, and its result is dropped.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    std::unique_ptr<ByteMap> map;
    std::vector<Region> regions;  // the whole file in order; their names live in `map`
};

// The reader that serves `path`: by its name, or with `byContent` by its
// bytes when they are recognised. Null when none does.
const ExtensionRow* ReaderFor(const std::string& path, bool byContent);

// Lists `path` unseen with `row`'s reader and, with `check`, checks it, as
// quorvane-info --check --map does, the map accounting for every byte.
// Blocks: for a worker.
std::shared_ptr<const CheckOutcome> CheckWithMap(const std::string& path, const ExtensionRow& row, bool check);

class CheckRunner : public QObject {
    Q_OBJECT
public:
    explicit CheckRunner(QObject* parent = nullptr);
    ~CheckRunner() override;

    void Start(const std::string& path, const ExtensionRow& row, bool check);
    // Whatever is under way is no longer wanted.
    void Drop() { ++generation_; }

signals:
    void Checked(std::shared_ptr<const CheckOutcome> outcome);

private:
    std::atomic<quint64> generation_{0};  // read by the worker: declared before the pool that waits for it
    QThreadPool pool_;
};

}  // namespace quorvane::gui
