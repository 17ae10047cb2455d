// SPDX-License-Identifier: Apache-2.0
// MSP: a 32-byte header whose thirteenth word makes the first thirteen XOR to
// 0. Version 1 ("DanM") stores the rows plain; version 2 ("LinS") a map of
// each row's length, then the rows as runs: 0, count, value for a run of one
// byte; n, then n bytes as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "readers/fixed/msp_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using msp::kChecksumWords;

// What one stored row gives: the bytes it unpacks to, and whether its last
// run passes the row's stored length.
struct MspRow {
    int64_t made = 0;
    bool overrun = false;
};

MspRow WalkRow(BinaryFile& f, int64_t at, int64_t length) {
    MspRow r;
    f.Seek(at + 1);
    const int64_t end = at + length;
    while (f.Offset() < end) {  // each run moves on by at least one byte
        const uint8_t n = f.GetByte();
        if (n == 0) {
            r.made += f.GetByte();
            f.GetByte();
        } else {
            r.made += n;
            f.Skip(n);
        }
    }
    r.overrun = f.Offset() > end;
    return r;
}

void CheckRows(check::CheckState& c, int64_t height, int64_t rowBytes) {
    const int64_t mapAt = msp::kHeaderSize, dataAt = mapAt + 2 * height;
    c.Claim({mapAt, 2 * height}, "Row map");
    if (!c.Need("the row map of " + check::Thousands(height) + " entries", mapAt, 2 * height)) return;
    std::vector<uint8_t> map(static_cast<size_t>(2 * height));  // inside the file, so bounded by it
    c.File().Seek(mapAt + 1);
    c.File().Read(map.data(), map.size());
    int64_t total = 0;
    for (int64_t row = 0; row < height; ++row) total += map[2 * row] | map[2 * row + 1] << 8;
    c.Claim({dataAt, total}, "Rows");
    const bool whole = c.Need("the rows the row map gives", dataAt, total);

    int64_t at = dataAt, empty = 0;
    for (int64_t row = 0; row < height; ++row) {  // to the last row, or the last one in the file
        const int64_t length = map[2 * row] | map[2 * row + 1] << 8;
        const Span stored{at, length};
        at += length;
        if (stored.End() > c.Length()) break;
        if (length == 0) {
            ++empty;
            continue;
        }
        const MspRow r = WalkRow(c.File(), stored.offset, length);
        const std::string name = "row " + check::Thousands(row + 1);
        if (r.overrun)
            c.Add(check::Id::BadData, "the last run of " + name + " passes the row's length of " +
                                          check::Bytes(length) + " in the row map",
                  {stored, Span{mapAt + 2 * row, 2}});
        else if (r.made != rowBytes)
            c.Add(check::Id::BadData, check::Severity::Warning,
                  name + " unpacks to " + check::Bytes(r.made) + ", not the " + check::Bytes(rowBytes) +
                      " of the width",
                  stored);
    }
    if (empty > 0)
        c.Add(check::Id::Unusual,
              check::Thousands(empty) + (empty == 1 ? " row is" : " rows are") +
                  " stored with length 0; readers leave them white",
              Span{mapAt, 2 * height});
    if (whole) c.EndsAt(dataAt + total);
}

}  // namespace

void MspCheck(check::CheckState& c) {
    const auto h = ReadRecord<msp::kHeaderSize>(c.s);
    if (!c.Need("the 32-byte header", 0, msp::kHeaderSize)) return;
    const auto width = h.u16(msp::kWidthAt), height = h.u16(msp::kHeightAt);
    const int version = msp::VersionOf(h.text(0, 4).value);
    if (version == 0)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the key words spell neither DanM (version 1) nor LinS (version 2): not an MSP file",
              Span{0, 4});

    uint16_t sum = 0;
    for (int word = 0; word < kChecksumWords; ++word) sum ^= h.u16(2 * word);
    if (sum != 0) {
        const auto stored = h.u16(2 * (kChecksumWords - 1));
        c.Add(check::Id::BadChecksum,
              "the header checksum is " + Hex(uint64_t{stored.value}) + ", not " + Hex(uint64_t{static_cast<uint16_t>(sum ^ stored)}) +
                  ", which makes the first 13 words XOR to 0",
              {stored.span, Span{0, 2 * kChecksumWords}});
    }
    for (const auto& side : {width, height})
        if (side == 0)
            c.Add(check::Id::BadValue, check::Severity::Error,
                  std::string(side.span == width.span ? "the width" : "the height") + " is 0: the picture has no pixels",
                  side.span);
    if (version == 0 || width == 0 || height == 0) return;

    const int64_t rowBytes = msp::RowBytes(width);
    if (version == 2) return CheckRows(c, height, rowBytes);
    const int64_t size = rowBytes * height;
    if (c.NeedPixelArray(msp::kHeaderSize, height, rowBytes, size)) c.EndsAt(msp::kHeaderSize + size);
}

}  // namespace quorvane
