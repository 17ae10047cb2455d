// SPDX-License-Identifier: Apache-2.0
#include "cli/map_output.h"

#include <cstdio>
#include <string>

#include "cli/json_out.h"
#include "shell/check.h"

namespace quorvane::cli {

// Both functions walk a ByteMap through ForEachRegion and write its regions as they arrive, so the
// text is not held whole. The JSON form gathers regions in a buffer that goes out whenever it
// reaches 64 KiB, while the table form writes line by line.
void WriteMapJson(std::ostream& out, ByteMap& map) {
    JsonBuffer json;
    json.push_back('[');
    const char* separator = "";
    map.ForEachRegion([&](const Region& r) {
        AppendJson(json, R"({}{{"offset":{},"size":{},"kind":"{}")", separator, r.span.offset, r.span.size,
                   RegionKindName(r.kind));
        if (!r.name.empty()) {
            AppendRaw(json, R"(,"name":)");
            AppendJsonString(json, r.name);
        }
        if (r.records > 0) AppendJson(json, R"(,"records":{})", r.records);
        json.push_back('}');
        separator = ",";
        // A map of millions of regions goes out as it is made.
        if (json.size() >= 64 * 1024) WriteOut(out, json);
    });
    json.push_back(']');
    WriteOut(out, json);
}

void WriteMapTable(std::ostream& out, ByteMap& map) {
    if (!map.HasLength()) return;  // nothing to say of a file that is not there
    // Two numbers of up to 20 characters, three spaces and the ending NUL take 44 bytes at most.
    char row[48];
    std::snprintf(row, sizeof row, "%14s %14s  %-8s ", "offset", "size", "kind");
    out << '\n' << row << "name\n";
    map.ForEachRegion([&](const Region& r) {
        const std::string kind(RegionKindName(r.kind));
        std::snprintf(row, sizeof row, "%14lld %14lld  ", static_cast<long long>(r.span.offset),
                      static_cast<long long>(r.span.size));
        out << row << kind;
        // Pads the kind to nine columns to meet the heading's "%-8s ": a kind of four letters gets
        // five spaces. The subtraction is unsigned, so a kind may not be longer than nine.
        if (!r.name.empty() || r.records > 0) out << std::string(9 - kind.size(), ' ') << r.name;
        if (r.records > 0) out << (r.name.empty() ? "(" : " (") << check::Thousands(static_cast<int64_t>(r.records)) << " records)";
        out << '\n';
    });
}

}  // namespace quorvane::cli
