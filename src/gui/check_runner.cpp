// SPDX-License-Identifier: Apache-2.0
#include "gui/check_runner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "shell/no_output.h"
#include "shell/reader_choice.h"

namespace quorvane::gui {

const ExtensionRow* ReaderFor(const std::string& path, bool byContent) {
    return byContent ? ChooseReader(path, true, false).chosen : FindReader(ExtensionKey(path));
}

std::shared_ptr<const CheckOutcome> CheckWithMap(const std::string& path, const ExtensionRow& row, bool check) {
    auto outcome = std::make_shared<CheckOutcome>();
    outcome->path = path;
    outcome->checked = check;
    outcome->map = std::make_unique<ByteMap>();
    NoOutput unseen;
    // The check walks the file the listing opened, with what its walks noted,
    // so its findings are the very ones quorvane-info --check gives.
    auto listed = InspectInto(unseen, path, &row, outcome->map.get(), nullptr, check);
    if (check) outcome->findings = check::CheckPath(path, row.check, outcome->map.get(), std::move(listed));
    outcome->regions = outcome->map->Regions();
    return outcome;
}

CheckRunner::CheckRunner(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(1); }

// The pool waits for a check under way: it reads the file the window may be
// about to forget, but never writes anything of the window's.
CheckRunner::~CheckRunner() = default;

void CheckRunner::Start(const std::string& path, const ExtensionRow& row, bool check) {
    const quint64 generation = ++generation_;
    auto* watcher = new QFutureWatcher<std::shared_ptr<const CheckOutcome>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const auto outcome = watcher->result();
        if (outcome && generation == generation_) emit Checked(outcome);
    });
    // A check still waiting its turn when the next file is chosen never starts.
    watcher->setFuture(QtConcurrent::run(&pool_, [this, path, reader = &row, generation, check] {
        return generation == generation_ ? CheckWithMap(path, *reader, check) : nullptr;
    }));
}

}  // namespace quorvane::gui
