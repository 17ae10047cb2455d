// SPDX-License-Identifier: Apache-2.0
// WPG: the check of the whole file. The 16-byte header, then every record
// from the first record offset: its length inside the file, a start record
// first, an end record last, bitmaps' run-length data against their size,
// colour maps against their entries, and nothing after the end record.
// Version 2 records, with a head of their own, are walked for their lengths,
// their start and end records and what follows the end.
// Files of millions of tiny records are common, so the walk keeps no state
// per record and names runs of like records as one region.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "readers/readers.h"
#include "readers/stream/wpg_layout.h"
#include "shell/check.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Bytes;
using check::Id;
using check::Severity;
using check::Thousands;

using namespace wpg;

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

// A little-endian word; the low byte is read first, in its own statement, as
// the two reads of one expression would be unsequenced.
int64_t GetLe16(BinaryFile& f) {
    const int64_t low = f.GetByte();
    return low | int64_t{f.GetByte()} << 8;
}

constexpr bool Defined(uint8_t type) { return type < kKinds.size() && *kKinds[type].name != 0; }

// Where a record sits and what its head says. Version 2 records lead with a
// class byte and give an extension before the length.
struct RecordHead {
    int64_t at = 0;  // the record's first byte
    int64_t number = 0;
    uint8_t version = kFirstVersion;
    uint8_t recordClass = 0, type = 0;
    int64_t data = 0;  // first data byte
    int64_t size = 0;  // data bytes
    int64_t End() const { return data + size; }
    Span Whole() const { return {at, End() - at}; }
    bool Second() const { return version == kSecondVersion; }
    bool Starts() const { return type == (Second() ? kSecondVersionStartRecord : kStartRecord); }
    bool Ends() const { return type == (Second() ? kSecondVersionEndRecord : kEndRecord); }
    std::string Kind() const {
        if (Second())
            return Starts() ? "start" : Ends() ? "end" : "class " + Thousands(recordClass) + ", type " + Thousands(type);
        return Defined(type) ? std::string(kKinds[type].name) : "type " + std::to_string(type);
    }
    std::string Name() const { return "record " + Thousands(number) + " (" + Kind() + ") at " + At(at); }
    // What the byte map calls a run of records like this one.
    RegionName RunName() const {
        if (Second()) return Starts() ? "Start record" : Ends() ? "End record" : "Records";
        return type < kKinds.size() ? kKinds[type].run : kKinds[0].run;
    }
};

// True when `size` bytes from the record's start are in the file; the name
// is put into words only when they are not.
bool NeedRecord(check::CheckState& c, const RecordHead& h, int64_t size, std::string_view part = {}) {
    return h.at + size <= c.Length() || c.Need(h.Name() + std::string(part), h.at, size);
}

// Reads the head at `h.at`: the type (after the class in version 2) and the
// length (after the extension in version 2). Bytes past the end read as 0,
// which makes each field its shortest form, so the head is whole exactly
// when its decoded size is in the file. False, with a finding, when not.
bool ReadHead(check::CheckState& c, RecordHead& h) {
    BinaryFile& f = c.File();
    const auto byte = [&] { return f.GetByte(); };
    const auto word = [&] { return GetLe16(f); };
    if (h.Second()) h.recordClass = f.GetByte();
    h.type = f.GetByte();
    int64_t headSize = h.Second() ? 2 : 1;
    if (h.Second()) headSize += ReadLength(byte, word).fieldSize;  // the extension
    const Length n = ReadLength(byte, word);
    headSize += n.fieldSize;
    if (!NeedRecord(c, h, headSize, h.Second() ? "'s head" : "'s length field")) return false;
    h.data = h.at + headSize;
    h.size = n.value;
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
        c.Add(
            Id::LengthMismatch, Severity::Error,
            [&] { return h.Name() + " holds " + Bytes(h.size) + ", too few for its first index and count (4 bytes)"; },
            h.Whole());
        return;
    }
    // Read byte by byte: files hold millions of these, and a finding is rare.
    BinaryFile& f = c.File();
    f.Seek(h.data + 1);
    const int64_t first = GetLe16(f);
    const int64_t count = GetLe16(f);
    if (4 + 3 * count != h.size)
        c.Add(
            Id::LengthMismatch,
            [&] {
                return h.Name() + " gives " + Thousands(count) + " entries (" + Bytes(4 + 3 * count) + ") in " +
                       Bytes(h.size);
            },
            {h.Whole(), Span{h.data + 2, 2}});
    if (first + count > 256)
        c.Add(
            Id::BadValue,
            [&] {
                return h.Name() + " sets entries " + Thousands(first) + " to " + Thousands(first + count - 1) +
                       " of a palette of 256";
            },
            Span{h.data, 4});
}

// Consecutive records of one type are named as one region.
struct Run {
    int64_t start = -1;
    uint8_t type = 0;
    RegionName name;
};

void EndRun(check::CheckState& c, Run& run, int64_t end) {
    if (run.start >= 0 && end > run.start) c.Claim({run.start, end - run.start}, run.name);
    run.start = -1;
}

// What the first version's records hold beyond their length.
void CheckFirstVersionRecord(check::CheckState& c, const RecordHead& h) {
    if (h.type == kBitmapRecord) CheckBitmap(c, h, 0);
    else if (h.type == kSecondFormBitmapRecord) CheckBitmap(c, h, kSecondFormPlacement);
    else if (h.type == kColourMapRecord) CheckColourMap(c, h);
    else if (!Defined(h.type))
        c.Add(Id::UnknownStructure, h.Name() + " is of a type the format does not define", h.Whole());
}

// Records of `version` follow each other from `p`; every one takes at least
// two bytes (version 2: four), so the walk ends with the end record, a
// record cut by the file's end, or the file's end.
void WalkRecords(check::CheckState& c, int64_t p, uint8_t version) {
    const int64_t length = c.Length();
    RecordHead h{.version = version};
    Run run;
    for (; p < length; p = h.End()) {
        c.File().Seek(p + 1);
        h.at = p;
        ++h.number;
        if (!ReadHead(c, h)) return EndRun(c, run, p);
        if (!NeedRecord(c, h, h.End() - h.at)) return EndRun(c, run, p);
        if (h.type != run.type || run.start < 0) {
            EndRun(c, run, p);
            run = {p, h.type, h.RunName()};
        }
        if (h.number == 1 && !h.Starts())
            c.Add(Id::MissingStructure, Severity::Warning, "the first record, " + h.Name() + ", is not a start record",
                  h.Whole());
        if (h.Ends()) {
            EndRun(c, run, h.End());
            return c.EndsAt(h.End());
        }
        if (!h.Second()) CheckFirstVersionRecord(c, h);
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
    if (h.text(0, kMark.size()).value != kMark)
        c.Add(Id::BadValue, Severity::Error, "the file does not begin with the mark FF 57 50 43 (FF \"WPC\")",
              h.Where(0, kMark.size()));
    const auto product = h.u8(kProductAt), fileType = h.u8(kFileTypeAt), major = h.u8(kMajorAt), minor = h.u8(kMinorAt);
    if (product != kProduct)
        c.Add(Id::BadValue, "the product type is " + Thousands(product) + ", not 1 (WordPerfect)", product.span);
    if (fileType != kFileType)
        c.Add(Id::BadValue, "the file type is " + Thousands(fileType) + ", not 22 (WPG)", fileType.span);
    if (major != kFirstVersion && major != kSecondVersion)
        c.Add(Id::BadValue, "the major version is " + Thousands(major) + ", not 1 or 2", major.span);
    if (minor != 0) c.Add(Id::Unusual, "the minor version is " + Thousands(minor) + ", not 0", minor.span);

    const auto first = h.i32(kFirstRecordAt);
    if (first < kHeaderSize) {
        c.Add(Id::BadValue, Severity::Error,
              "the first record offset " + Thousands(first) + " lies inside the 16-byte header", first.span);
        return;
    }
    if (!c.Inside("the first record", first, 2, first.span)) return;
    const auto key = h.u16(kEncryptionAt);
    if (key != 0)
        return c.Add(Id::NotWalked, "the records are encrypted (key " + Thousands(key) + ") and not walked",
                     {key.span, Span{first, c.Length() - first}});
    // Versions past 2 are said above and walked as the first.
    WalkRecords(c, first, major == kSecondVersion ? kSecondVersion : kFirstVersion);
}

}  // namespace quorvane
