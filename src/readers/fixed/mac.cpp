// SPDX-License-Identifier: Apache-2.0
// MacPaint in a MacBinary wrapper: the 128-byte MacBinary header with its
// big-endian numbers; every MacPaint picture is 576 x 720.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "readers/fixed/mac_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

// Seconds since 1904-01-01 00:00:00 with no time zone, as ISO 8601: the time
// of day only when it is not midnight.
SpannedText MacDateText(const Field<uint32_t>& stored) {
    using namespace std::chrono;
    const sys_seconds moment = sys_days{1904y / January / 1} + seconds{stored.value};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    char text[32];
    int n = std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    if (time.to_duration() != seconds{0})
        std::snprintf(text + n, sizeof text - n, " %02d:%02d:%02d", static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return {text, stored.span};
}

}  // namespace

void MacInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<mac::kMacBinaryHeader>(s);  // MacBinaryHeader
    s.Files.CloseAll();

    AppendInfo(s, "Name", FileText(h.text(mac::kNameAt, mac::kNameField)));  // the length byte comes first
    AppendInfo(s, "Type", FileText(h.text(mac::kTypeAt, 4)));
    AppendInfo(s, "Creator", FileText(h.text(mac::kCreatorAt, 4)));
    AppendInfo(s, "Data fork size", Num(h.u32be(mac::kDataForkAt)));
    AppendInfo(s, "Resource fork size", Num(h.u32be(mac::kResourceForkAt)));
    AppendInfo(s, "Creation date", MacDateText(h.u32be(mac::kCreatedAt)));
    AppendInfo(s, "Modification date", MacDateText(h.u32be(mac::kModifiedAt)));
    AppendInfo(s, "Width", Num(mac::kWidth));
    AppendInfo(s, "Height", Num(mac::kRows));
}

}  // namespace quorvane
