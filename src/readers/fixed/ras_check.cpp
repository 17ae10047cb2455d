// SPDX-License-Identifier: Apache-2.0
// Sun raster: the 32-byte header, the colour map, then the rows, each padded
// to 16 bits, stored plain or (type 2) as a byte-wise run-length stream.
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/fixed/ras_layout.h"
#include "readers/readers.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using namespace ras;

// Width, height and depth are 32-bit header values, so their product can pass what int64_t holds.
// Stopping at 2^60 also leaves room to add the stream's start to it.
constexpr int64_t kRasSizeBound = int64_t{1} << 60;  // beyond any file: sizes saturate here

// The foreign types hold a picture of `length` bytes.
constexpr int32_t kRasDepths[] = {1, 8, 24, 32};

bool In(const auto& list, int32_t v) { return std::find(std::begin(list), std::end(list), v) != std::end(list); }

std::string Number(int64_t n) { return check::Thousands(n); }

// What the run-length stream from `start` gives: where it ended and how many
// bytes of the picture it made, and whether the file ended inside a run.
struct RasRuns {
    // Offset just after the last byte that belongs to the stream, never beyond the file's length.
    int64_t end = 0;
    // Can exceed the picture when the last run is longer than the room left, and is short of it
    // when the file ends first.
    int64_t made = 0;
    bool cut = false;
};

// Literal bytes are passed with a scan for the escape; each escape says a run.
RasRuns WalkRuns(BinaryFile& f, int64_t start, int64_t picture) {
    RasRuns r;
    // Seek counts from 1, while `start` and Offset() count from 0.
    f.Seek(start + 1);
    while (r.made < picture && !f.AtEnd()) {  // ends with the picture or the file
        const int64_t from = f.Offset();
        const int64_t literal = f.SkipUntil(kEscape);
        // Literals that reach the picture's end finish it, and the end is worked out, since the
        // scan may have gone further. With 90 of 100 bytes made and 25 literals ahead, the stream
        // ends 10 bytes after `from`; the other 15 are left as trailing data.
        if (r.made + literal >= picture) {
            r.end = from + (picture - r.made);
            r.made = picture;
            return r;
        }
        r.made += literal;
        if (f.AtEnd()) break;
        f.GetByte();
        const uint8_t count = f.GetByte();
        if (count == 0) {
            r.made += 1;  // an escaped 0x80
        } else {
            // The value itself does not matter here, but must be passed. The stored count is one
            // less than the run: a count of 4 makes 5 bytes.
            f.GetByte();
            r.made += count + 1;
        }
        r.cut = f.Eof();
    }
    r.end = std::min(f.Offset(), f.Length());
    // A file that ends cleanly between two runs is cut as well if the picture still wants bytes.
    r.cut = r.cut || r.made < picture;
    return r;
}

}  // namespace

// A bad field is reported and the check goes on, so one pass can give several findings. It returns
// early only where the place or size of the next part cannot be relied on.
void RasCheck(check::CheckState& c) {
    const auto h = ReadRecord<kHeaderSize>(c.s);
    if (!c.Need("the 32-byte header", 0, kHeaderSize)) return;
    const auto magic = h.u32be(0);
    const auto width = h.i32be(kWidthAt), height = h.i32be(kHeightAt), depth = h.i32be(kDepthAt),
               length = h.i32be(kLengthAt);
    const auto type = h.i32be(kTypeAt), mapType = h.i32be(kMapTypeAt), mapLength = h.i32be(kMapLengthAt);

    if (magic != kMagic)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the magic number is " + Hex(uint64_t{magic.value}) + ", not 59A66A95: not a Sun raster file", magic.span);
    for (const auto& side : {width, height})
        if (side <= 0)
            c.Add(check::Id::BadValue, check::Severity::Error,
                  std::string(side.span == width.span ? "the width" : "the height") + " is " + Number(side) +
                      ": the picture must have at least one pixel each way",
                  side.span);
    if (!In(kRasDepths, depth))
        c.Add(check::Id::BadValue, check::Severity::Error,
              Number(depth) + " bits a pixel is none of 1, 8, 24 and 32", depth.span);
    const bool foreign = In(kForeignTypes, type);
    if (foreign)
        c.Add(check::Id::NotWalked, "type " + Number(type) + " holds a picture of another format, not walked",
              type.span);
    else if (!IsType(type))
        c.Add(check::Id::BadValue, check::Severity::Error,
              "type " + Number(type) + " is not a Sun raster type (0 to 5, or FFFF)", type.span);

    // The colour map: readers pass over its length whatever its type says.
    int64_t mapBytes = std::max<int32_t>(mapLength, 0);
    if (mapLength < 0)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "the colour map length is negative: " + Number(mapLength), mapLength.span);
    if (mapType != kMapNone && mapType != kMapRgb && mapType != kMapRaw)
        c.Add(check::Id::BadValue, check::Severity::Error,
              "colour map type " + Number(mapType) + " is none of 0 (none), 1 (RGB) and 2 (raw)", mapType.span);
    if (mapType == kMapNone && mapLength != 0)
        c.Add(check::Id::BadValue,
              "the colour map type says there is none, but its length is " + check::Bytes(mapLength),
              {mapLength.span, mapType.span});
    if (mapType == kMapRgb && mapLength % 3 != 0)
        c.Add(check::Id::BadValue,
              "an RGB colour map of " + check::Bytes(mapLength) + " is not three equal planes", mapLength.span);
    // The depth is bounded before the shift, as it may be any 32-bit number here. At 8 bits a
    // pixel a map of 768 bytes has 256 entries and passes; 771 bytes make 257 and are reported.
    if (mapType == kMapRgb && depth >= 1 && depth <= 8 && mapLength / 3 > (1 << depth))
        c.Add(check::Id::BadValue,
              "the colour map has " + Number(mapLength / 3) + " entries, more than " + Number(depth) +
                  " bits a pixel can choose from",
              mapLength.span);
    // A negative length counts as an empty map, so the pixel data is then looked for right after
    // the header.
    c.Claim({kHeaderSize, mapBytes}, "Colour map");
    if (!c.Need("the colour map", kHeaderSize, mapBytes)) return;

    const int64_t start = kHeaderSize + mapBytes;
    // Without decoding the embedded format, its length field is the only guide to where the
    // picture ends.
    if (foreign) {
        if (c.Need("the embedded picture", start, std::max<int32_t>(length, 0))) c.EndsAt(start + length);
        return;
    }
    // Bad sides and depths were reported above, so nothing is added here. The height must be
    // positive before the division below.
    if (width <= 0 || height <= 0 || depth <= 0 || !In(kRowTypes, type)) return;

    const int64_t rowBytes = RowBytes(width, depth);
    // Dividing the bound by the height tests for overflow without doing the multiplication. An
    // 8-bit picture 5 wide and 3 high has rows padded to 6 bytes, 18 in all.
    const int64_t picture = rowBytes > kRasSizeBound / height ? kRasSizeBound : rowBytes * height;
    const std::string rows = Number(height) + " rows of " + check::Bytes(rowBytes);
    if (type != kByteEncoded) {
        // The old type may leave the length 0, so only another wrong value is reported for it.
        if (length != picture && !(type == kOld && length == 0))
            c.Add(check::Id::LengthMismatch,
                  "the image size field says " + check::Bytes(length) + ", the picture takes " +
                      check::Bytes(picture) + " (" + rows + ")",
                  length.span);
        if (c.NeedPixelArray(start, height, rowBytes, picture)) c.EndsAt(start + picture);
        return;
    }

    const RasRuns runs = WalkRuns(c.File(), start, picture);
    c.Claim({start, runs.end - start}, "Run-length pixel data");
    // The span takes the larger of the length field and the rest of the file: a length of 500 with
    // 300 bytes left marks 500, a length of 0 marks 300.
    if (runs.cut) {
        // Where the stream should have ended is known only from its length field.
        const int64_t expected = std::max<int64_t>(length, c.Length() - start);
        c.Add(check::Id::Truncated,
              "the run-length pixel data runs past the end of the file: it gives " + check::Bytes(runs.made) +
                  " of the " + check::Bytes(picture) + " of " + rows,
              Span{start, expected});
        return;
    }
    // Only a run can overshoot, since literals are stopped at the picture's end. With 98 of 100
    // bytes made, a run of 5 gives 103, so 3 too many.
    if (runs.made > picture)
        c.Add(check::Id::BadData, check::Severity::Warning,
              "the last run goes " + check::Bytes(runs.made - picture) + " past the end of the picture",
              Span{start, runs.end - start});
    // For this type the length is held against the packed bytes walked, not against the size of
    // the unpacked picture as with plain rows.
    if (length != runs.end - start)
        c.Add(check::Id::LengthMismatch,
              "the image size field says " + check::Bytes(length) + ", the run-length data takes " +
                  check::Bytes(runs.end - start),
              {length.span, Span{start, runs.end - start}});
    // The end comes from the walk, so a wrong length field does not move it.
    c.EndsAt(runs.end);
}

}  // namespace quorvane
