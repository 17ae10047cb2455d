// SPDX-License-Identifier: Apache-2.0
#include "gui/check_runner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "shell/no_output.h"
#include "shell/reader_choice.h"

namespace quorvane::gui {

const ExtensionRow* ReaderFor(const std::string& path, bool byContent) {
    return byContent ? ChooseReader(path, true, false).chosen : FindReader(ExtensionKey(path));
}

std::shared_ptr<const CheckOutcome> CheckWithMap(const std::string& path, const ExtensionRow& row, bool check,
                                                 const std::atomic<bool>* stop) {
    auto outcome = std::make_shared<CheckOutcome>();
    outcome->path = path;
    outcome->checked = check;
    outcome->stamp = StampOf(path);
    outcome->map = std::make_unique<ByteMap>();
    NoOutput unseen;
    // The check walks the file the listing opened, with what its walks noted,
    // so its findings are the very ones quorvane-info --check gives.
    auto listed = InspectInto(unseen, path, &row, outcome->map.get(), nullptr, check, stop);
    if (check) outcome->findings = check::CheckPath(path, row.check, outcome->map.get(), std::move(listed), stop);
    outcome->regions = outcome->map->Regions();
    return outcome;
}

CheckRunner::CheckRunner(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    rest_.setSingleShot(true);
    rest_.setInterval(kMovingRest);
    connect(&rest_, &QTimer::timeout, this, [this] { std::exchange(waiting_, {})(); });
}

// The pool waits for the check under way, stopped at its next read: it
// writes nothing of the window's.
CheckRunner::~CheckRunner() { Drop(); }

void CheckRunner::Drop() {
    rest_.stop();
    waiting_ = {};
    if (stop_) stop_->store(true);
}

void CheckRunner::Start(const std::string& path, const ExtensionRow& row, bool check) {
    Drop();
    const bool moving = sinceStart_.isValid() && sinceStart_.elapsed() < kMovingRest.count();
    sinceStart_.start();
    auto stop = stop_ = std::make_shared<std::atomic<bool>>(false);
    auto run = [this, path, reader = &row, check, stop] {
        auto* watcher = new QFutureWatcher<std::shared_ptr<const CheckOutcome>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, stop, path] {
            watcher->deleteLater();
            const auto outcome = watcher->result();
            if (!stop->load())
                emit Checked(outcome);
            else if (outcome)
                emit Stopped(QString::fromStdString(path));
        });
        // A check still waiting its turn when the next file is chosen never starts.
        watcher->setFuture(QtConcurrent::run(&pool_, [path, reader, check, stop] {
            return stop->load() ? nullptr : CheckWithMap(path, *reader, check, stop.get());
        }));
    };
    if (moving) {
        waiting_ = run;
        rest_.start();
    } else {
        run();
    }
}

}  // namespace quorvane::gui
