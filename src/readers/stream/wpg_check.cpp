// SPDX-License-Identifier: Apache-2.0
// WPG: the check of the whole file. The 16-byte header, then every record
// from the first record offset: its length inside the file, a start record
// first, an end record last, bitmaps' run-length data against their size,
// colour maps against their entries, and nothing after the end record.
// Files of millions of tiny records are common, so the walk keeps no state
// per record and names runs of like records as one region.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "readers/readers.h"
#include "shell/check.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Bytes;
using check::Id;
using check::Severity;
using check::Thousands;

constexpr uint8_t kMark[] = {0xFF, 'W', 'P', 'C'};
constexpr int64_t kHeaderSize = 16;
constexpr uint8_t kProduct = 1;
constexpr uint8_t kFileType = 0x16;
constexpr uint8_t kFirstVersion = 1;
constexpr uint8_t kSecondVersion = 2;

constexpr uint8_t kBitmapRecord = 0x0B;
constexpr uint8_t kColourMapRecord = 0x0E;
constexpr uint8_t kStartRecord = 0x0F;
constexpr uint8_t kEndRecord = 0x10;
constexpr uint8_t kSecondFormBitmapRecord = 0x14;

constexpr std::array<int64_t, 5> kBits = {1, 2, 4, 8, 24};
constexpr bool Among(const std::array<int64_t, 5>& list, int64_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

struct RecordKind {
    const char* name;     // in messages
    RegionName run;       // what the byte map calls a run of them
};

// The record types of the first version, by number; 0 and those past the
// table are not defined.
constexpr std::array<RecordKind, 0x1C> kKinds = {{
    {"", "Records of an unknown type"},
    {"fill attributes", "Fill attribute records"},
    {"line attributes", "Line attribute records"},
    {"marker attributes", "Marker attribute records"},
    {"polymarker", "Polymarker records"},
    {"line", "Line records"},
    {"polyline", "Polyline records"},
    {"rectangle", "Rectangle records"},
    {"polygon", "Polygon records"},
    {"ellipse", "Ellipse records"},
    {"", "Records of an unknown type"},
    {"bitmap", "Bitmap records"},
    {"graphics text", "Graphics text records"},
    {"graphics text attributes", "Graphics text attribute records"},
    {"colour map", "Colour map records"},
    {"start", "Start record"},
    {"end", "End record"},
    {"PostScript data", "PostScript data records"},
    {"output attributes", "Output attribute records"},
    {"curved polyline", "Curved polyline records"},
    {"bitmap (second form)", "Bitmap records"},
    {"start figure", "Start figure records"},
    {"start chart", "Start chart records"},
    {"PlanPerfect data", "PlanPerfect data records"},
    {"graphics text (second form)", "Graphics text records"},
    {"start of second form", "Start records"},
    {"graphics text (third form)", "Graphics text records"},
    {"PostScript data (second form)", "PostScript data records"},
}};

constexpr bool Defined(uint8_t type) { return type < kKinds.size() && *kKinds[type].name != 0; }
constexpr RegionName RunName(uint8_t type) { return type < kKinds.size() ? kKinds[type].run : kKinds[0].run; }

// Where a record sits and what its length field says.
struct RecordHead {
    int64_t at = 0;  // the type byte
    int64_t number = 0;
    uint8_t type = 0;
    int64_t data = 0;  // first data byte
    int64_t size = 0;  // data bytes
    int64_t End() const { return data + size; }
    Span Whole() const { return {at, End() - at}; }
    std::string Name() const {
        return "record " + Thousands(number) + " (" +
               (Defined(type) ? std::string(kKinds[type].name) : "type " + std::to_string(type)) + ") at " + At(at);
    }
};

// True when `size` bytes from the record's start are in the file; the name
// is put into words only when they are not.
bool NeedRecord(check::CheckState& c, const RecordHead& h, int64_t size, std::string_view part = {}) {
    return h.at + size <= c.Length() || c.Need(h.Name() + std::string(part), h.at, size);
}

// Reads the type and the length field at `h.at`: a byte below 255, else a
// word after it, else (top bit of that word set) a second word. False, with
// a finding, when the file ends inside them.
bool ReadHead(check::CheckState& c, RecordHead& h) {
    BinaryFile& f = c.File();
    constexpr std::string_view kField = "'s length field";
    h.type = f.GetByte();
    if (!NeedRecord(c, h, 2, kField)) return false;
    const int64_t a = f.GetByte();
    if (a < 255) {
        h.data = h.at + 2;
        h.size = a;
        return true;
    }
    if (!NeedRecord(c, h, 4, kField)) return false;
    const int64_t w1 = f.GetByte() | f.GetByte() << 8;
    if (w1 < 0x8000) {
        h.data = h.at + 4;
        h.size = w1;
        return true;
    }
    if (!NeedRecord(c, h, 6, kField)) return false;
    const int64_t w2 = f.GetByte() | f.GetByte() << 8;
    h.data = h.at + 6;
    h.size = (w1 - 0x8000) << 16 | w2;
    return true;
}

// Width, height and bits start `sizesAt` bytes into a bitmap's data, two more
// words (the resolutions) follow, then the run-length rows, each the width
// times the bits rounded up to bytes. A run byte with the top bit set repeats
// the next byte (or, when its count is 0, 0xFF as often as the next byte
// says); one without gives that many bytes as they are (or, with count 0,
// repeats the row before as often as the next byte says).
void CheckBitmap(check::CheckState& c, const RecordHead& h, int64_t sizesAt) {
    const int64_t runsAt = h.data + sizesAt + 10;
    if (h.size < runsAt - h.data) {
        c.Add(Id::LengthMismatch, Severity::Error,
              h.Name() + " holds " + Bytes(h.size) + ", too few for its size fields (" + Bytes(runsAt - h.data) + ")",
              h.Whole());
        return;
    }
    c.File().Seek(h.data + sizesAt + 1);
    const auto sizes = ReadRecord<6>(c.s);
    const int64_t width = sizes.u16(0), height = sizes.u16(2), bits = sizes.u16(4);
    if (width == 0 || height == 0) {
        c.Add(Id::BadValue, h.Name() + " is " + Thousands(width) + " by " + Thousands(height) + " pixels: empty",
              {sizes.Where(0, 4)});
        return;
    }
    if (!Among(kBits, bits)) {
        c.Add(Id::BadValue, h.Name() + " has " + Thousands(bits) + " bits per pixel, not 1, 2, 4, 8 or 24",
              sizes.u16(4).span);
        return;
    }
    const int64_t row = (width * bits + 7) / 8;
    const int64_t picture = row * height;
    BinaryFile& f = c.File();
    f.Seek(runsAt + 1);
    int64_t made = 0;
    // Each pass reads at least one byte: the walk ends with the picture or the record.
    while (made < picture && f.Offset() < h.End()) {
        const uint8_t run = f.GetByte();
        const int64_t count = run & 0x7F;
        if (count != 0 && (run & 0x80) != 0) {
            f.GetByte();
            made += count;
        } else if (count != 0) {
            const int64_t to = std::min(f.Pos() + count, h.End() + 1);
            made += to - f.Pos();
            f.SkipTo(to);
        } else {
            made += f.Offset() < h.End() ? f.GetByte() * ((run & 0x80) != 0 ? 1 : row) : 0;
        }
    }
    const Span runs{runsAt, h.End() - runsAt};
    if (made < picture)
        c.Add(Id::LengthMismatch, Severity::Error,
              h.Name() + ": its run-length data ends after " + Thousands(made / row) + " of " + Thousands(height) +
                  " rows (" + Thousands(made) + " of " + Bytes(picture) + ")",
              {runs, sizes.Where(0, 6)});
    else if (f.Offset() < h.End())
        c.Add(Id::LengthMismatch,
              h.Name() + ": its " + Thousands(height) + " rows end at " + At(f.Offset()) + ", " +
                  Bytes(h.End() - f.Offset()) + " before the end of the record",
              Span{f.Offset(), h.End() - f.Offset()});
}

// The first index and the number of entries, then three bytes (red, green,
// blue) an entry, of a palette of 256.
void CheckColourMap(check::CheckState& c, const RecordHead& h) {
    if (h.size < 4) {
        c.Add(Id::LengthMismatch, Severity::Error,
              h.Name() + " holds " + Bytes(h.size) + ", too few for its first index and count (4 bytes)", h.Whole());
        return;
    }
    // Read byte by byte: files hold millions of these, and a finding is rare.
    BinaryFile& f = c.File();
    f.Seek(h.data + 1);
    const int64_t first = f.GetByte() | f.GetByte() << 8;
    const int64_t count = f.GetByte() | f.GetByte() << 8;
    if (4 + 3 * count != h.size)
        c.Add(Id::LengthMismatch, h.Name() + " gives " + Thousands(count) + " entries (" + Bytes(4 + 3 * count) +
                                      ") in " + Bytes(h.size),
              {h.Whole(), Span{h.data + 2, 2}});
    if (first + count > 256)
        c.Add(Id::BadValue,
              h.Name() + " sets entries " + Thousands(first) + " to " + Thousands(first + count - 1) +
                  " of a palette of 256",
              Span{h.data, 4});
}

// Consecutive records of one type are named as one region.
struct Run {
    int64_t start = -1;
    uint8_t type = 0;
};

void EndRun(check::CheckState& c, Run& run, int64_t end) {
    if (run.start >= 0 && end > run.start) c.Claim({run.start, end - run.start}, RunName(run.type));
    run.start = -1;
}

// Records follow each other from `p`; every one takes at least two bytes, so
// the walk ends with the end record, a record cut by the file's end, or the
// file's end.
void WalkRecords(check::CheckState& c, int64_t p) {
    const int64_t length = c.Length();
    RecordHead h;
    Run run;
    for (; p < length; p = h.End()) {
        c.File().Seek(p + 1);
        h.at = p;
        ++h.number;
        if (!ReadHead(c, h)) return EndRun(c, run, p);
        if (!NeedRecord(c, h, h.End() - h.at)) return EndRun(c, run, p);
        if (h.type != run.type || run.start < 0) {
            EndRun(c, run, p);
            run = {p, h.type};
        }
        if (h.number == 1 && h.type != kStartRecord)
            c.Add(Id::MissingStructure, Severity::Warning, "the first record, " + h.Name() + ", is not a start record",
                  h.Whole());
        if (h.type == kBitmapRecord) CheckBitmap(c, h, 0);
        else if (h.type == kSecondFormBitmapRecord) CheckBitmap(c, h, 10);
        else if (h.type == kColourMapRecord) CheckColourMap(c, h);
        else if (h.type == kEndRecord) {
            EndRun(c, run, h.End());
            return c.EndsAt(h.End());
        } else if (!Defined(h.type))
            c.Add(Id::UnknownStructure, h.Name() + " is of a type the format does not define", h.Whole());
    }
    EndRun(c, run, length);
    c.Add(Id::MissingStructure, "the file ends at " + At(length) + " after " + Thousands(h.number) +
                                    (h.number == 1 ? " record" : " records") + " without an end record",
          Span{length, 0});
}

}  // namespace

void WpgCheck(check::CheckState& c) {
    if (!c.Need("the file header", 0, kHeaderSize)) return;
    c.File().Seek(1);
    const auto h = ReadRecord<kHeaderSize>(c.s);
    c.Claim(h.Where(0, kHeaderSize), "File header");
    if (!std::equal(std::begin(kMark), std::end(kMark), h.bytes.begin()))
        c.Add(Id::BadValue, Severity::Error, "the file does not begin with the mark FF 57 50 43 (FF \"WPC\")",
              h.Where(0, 4));
    if (h.u8(8) != kProduct)
        c.Add(Id::BadValue, "the product type is " + Thousands(h.u8(8)) + ", not 1 (WordPerfect)", h.u8(8).span);
    if (h.u8(9) != kFileType)
        c.Add(Id::BadValue, "the file type is " + Thousands(h.u8(9)) + ", not 22 (WPG)", h.u8(9).span);
    const int major = h.u8(10), minor = h.u8(11);
    if (major != kFirstVersion && major != kSecondVersion)
        c.Add(Id::BadValue, "the major version is " + Thousands(major) + ", not 1 or 2", h.u8(10).span);
    if (minor != 0) c.Add(Id::Unusual, "the minor version is " + Thousands(minor) + ", not 0", h.u8(11).span);

    const int64_t first = h.i32(4);
    if (first < kHeaderSize) {
        c.Add(Id::BadValue, Severity::Error,
              "the first record offset " + Thousands(first) + " lies inside the 16-byte header", h.i32(4).span);
        return;
    }
    if (!c.Inside("the first record", first, 2, h.i32(4).span)) return;
    if (h.i16(12) != 0)
        return c.Add(Id::NotWalked, "the records are encrypted (key " + Thousands(h.u16(12)) + ") and not walked",
                     {h.u16(12).span, Span{first, c.Length() - first}});
    if (major == kSecondVersion)
        return c.Add(Id::NotWalked, "the records of a version 2 file are not walked",
                     {h.u8(10).span, Span{first, c.Length() - first}});
    WalkRecords(c, first);
}

}  // namespace quorvane
