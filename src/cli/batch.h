// SPDX-License-Identifier: Apache-2.0
// Runs the inspection over every name of a run, one file at a time or several
// side by side, and writes each file's output whole and in the names' order:
// the same bytes whatever the number of jobs.
#pragma once

#include <functional>
#include <optional>

#include "cli/file_output.h"
#include "cli/name_source.h"
#include "cli/ordered_writer.h"
#include "cli/summary.h"

namespace quorvane::cli {

// Inspects one item into its output; no record for an item that is no file
// (a listed folder that could not be read).
using InspectItem = std::function<std::optional<FileRecord>(const NameSource::Item&, FileOutput&)>;
// Told of each item once its output is written, in order.
using ItemDone = std::function<void(const std::optional<FileRecord>&)>;

// With `jobs` above 1 the files are inspected that many at a time, a bounded
// window of them in flight: the first file not yet written streams, those
// after it keep their output in memory up to a limit each, then wait.
void RunBatch(NameSource& source, int jobs, const InspectItem& inspect, OrderedWriter& writer, const ItemDone& done);

}  // namespace quorvane::cli
