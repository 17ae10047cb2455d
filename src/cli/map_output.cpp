// SPDX-License-Identifier: Apache-2.0
#include "cli/map_output.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/check.h"

namespace quorvane::cli {

void WriteMapJson(std::ostream& out, ByteMap& map) {
    out << '[';
    const char* separator = "";
    map.ForEachRegion([&](const Region& r) {
        out << separator << R"({"offset":)" << r.span.offset << R"(,"size":)" << r.span.size << R"(,"kind":")"
            << RegionKindName(r.kind) << '"';
        if (!r.name.empty())
            out << R"(,"name":)"
                << nlohmann::json(std::string(r.name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (r.records > 0) out << R"(,"records":)" << r.records;
        out << '}';
        separator = ",";
    });
    out << ']';
}

void WriteMapTable(std::ostream& out, ByteMap& map) {
    if (!map.HasLength()) return;  // nothing to say of a file that is not there
    char row[48];
    std::snprintf(row, sizeof row, "%14s %14s  %-8s ", "offset", "size", "kind");
    out << '\n' << row << "name\n";
    map.ForEachRegion([&](const Region& r) {
        const std::string kind(RegionKindName(r.kind));
        std::snprintf(row, sizeof row, "%14lld %14lld  ", static_cast<long long>(r.span.offset),
                      static_cast<long long>(r.span.size));
        out << row << kind;
        if (!r.name.empty() || r.records > 0) out << std::string(9 - kind.size(), ' ') << r.name;
        if (r.records > 0) out << (r.name.empty() ? "(" : " (") << check::Thousands(static_cast<int64_t>(r.records)) << " records)";
        out << '\n';
    });
}

}  // namespace quorvane::cli
