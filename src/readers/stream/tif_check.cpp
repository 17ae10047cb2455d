// SPDX-License-Identifier: Apache-2.0
// TIFF: the check of the whole file. Every image file directory in the chain
// and every directory they point to (SubIFDs, Exif, GPS, Interoperability),
// each entry's type, count and values, and for each image its required fields
// and its strips or tiles, which are passed over by their sizes. The end of
// the furthest structure any directory points to is the end of the picture.
// BigTIFF is walked the same way, with its eight-byte offsets and counts.
#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <optional>
#include <string>

#include "readers/readers.h"
#include "readers/stream/tif_layout.h"
#include "readers/stream/tif_names.h"
#include "shell/check.h"
#include "shell/primitives.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::Id;
using check::Severity;

using tif::kIfd;
using tif::kIfd8;
using tif::kLong;
using tif::kLong8;
using tif::kShort;

enum Tag : int {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPlanarConfiguration = 284,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kSubIfds = 330,
    kJpegOffset = 513,
    kJpegLength = 514,
    kExifIfd = 34665,
    kGpsIfd = 34853,
    kInteroperabilityIfd = 40965,
};

// The directories an entry points to, with what they are called.
struct Pointer {
    int tag;
    std::string_view name;
};
constexpr Pointer kPointers[] = {
    {kSubIfds, "SubIFD"},
    {kExifIfd, "Exif directory"},
    {kGpsIfd, "GPS directory"},
    {kInteroperabilityIfd, "Interoperability directory"},
};

// Values a walk reads from arrays (strip and tile offsets and sizes, SubIFD
// lists) a chunk at a time.
constexpr int64_t kChunk = 1024;

std::string TagText(int tag) {
    std::string text = "tag " + std::to_string(tag);
    if (tag >= kFirstTiffTag && tag <= kLastTiffTag && kTagNames[tag - kFirstTiffTag] != "Unknown")
        text += " (" + std::string(kTagNames[tag - kFirstTiffTag]) + ")";
    return text;
}

// The furthest a BigTIFF offset or size is taken to reach: far past any file,
// and near enough that an offset plus a size cannot overflow.
constexpr int64_t kFar = INT64_MAX / 4;
int64_t Reach(uint64_t n) { return n > uint64_t{kFar} ? kFar : static_cast<int64_t>(n); }

// The next `size` bytes as an unsigned number in the file's byte order.
uint64_t GetNumber(ReaderState& s, int size) {
    uint64_t n = 0;
    for (int i = 0; i < size; ++i) {
        const uint64_t b = static_cast<uint8_t>(GetByte(s));
        n = s.IntelOrder ? n | b << (8 * i) : n << 8 | b;
    }
    return n;
}

Field<uint64_t> GetNumberField(ReaderState& s, int size) {
    const int64_t at = NextOffset(s);
    return {GetNumber(s, size), {at, size}};
}

// Where an entry's values are: in the entry's own value field when they fit
// in it, otherwise at the offset it holds.
struct Values {
    int type = 0;
    int64_t count = 0;  // no more than the file has bytes, once the values are found in it
    int64_t at = 0;
    Span field;  // the entry's count and value fields

    int64_t Size() const { return count * tif::kTypes[type].size; }
};

struct Directory {
    int64_t offset;
    std::string name;
    bool image;  // an image's directory, not Exif, GPS or Interoperability
    Spans pointer;
};

// A count that depends on other fields of the directory, checked once all are read.
struct LaterCount {
    int tag;
    tif::Count rule;
    Field<uint64_t> count;
};

struct ImageFields {
    std::optional<uint32_t> width, length, photometric, tileWidth, tileLength;
    uint32_t samples = 1, planar = 1, rowsPerStrip = UINT32_MAX, bitsPerSample = 1;
    std::vector<LaterCount> laterCounts;
    std::optional<Values> stripOffsets, stripCounts, tileOffsets, tileCounts, jpegOffset, jpegLength;
};

struct TifWalk {
    explicit TifWalk(const tif::Form& f) : form(f) {}

    const tif::Form& form;
    std::deque<Directory> pending;
    check::Visited visited;
    int64_t furthest = form.headerSize;
    int64_t directoryBytes = 0;  // bounded by the file: directories that overlap would walk it again and again
    int64_t arrayValues = 0;     // likewise for arrays of values
    int images = 0;
    int chain = 0;  // directories of the main chain met so far
};

uint64_t ValueAt(check::CheckState& c, int type, int64_t at) {
    c.File().Seek(at + 1);
    return GetNumber(c.s, tif::kTypes[type].size);
}

// Values `from`..`from + n` of an array of offsets or sizes, into `out`.
void ReadValues(check::CheckState& c, const Values& v, int64_t from, int64_t n, std::vector<uint64_t>& out) {
    out.clear();
    const int size = tif::kTypes[v.type].size;
    c.File().Seek(v.at + from * size + 1);
    for (int64_t i = 0; i < n; ++i) out.push_back(GetNumber(c.s, size));
}

// The types an offset, a size or a count may have.
bool IsNumberType(int type) {
    return type == kShort || type == kLong || type == kIfd || type == kLong8 || type == kIfd8;
}
bool IsPointerType(int type) { return type == kLong || type == kIfd || type == kLong8 || type == kIfd8; }

// Strips or tiles: their offsets and sizes pair up and lie in the file.
void CheckPieces(check::CheckState& c, TifWalk& w, const Values& offsets, const Values& counts, int64_t expected,
                 std::string_view piece, RegionName name) {
    if (!IsNumberType(offsets.type) || !IsNumberType(counts.type)) {
        c.Add(Id::BadValue, Severity::Error,
              std::string(piece) + " offsets and sizes must be " + (w.form.numberSize == 8 ? "SHORT, LONG or LONG8" : "SHORT or LONG") + " values",
              offsets.field);
        return;
    }
    if (offsets.count != counts.count)
        c.Add(Id::LengthMismatch, Severity::Error,
              check::Thousands(offsets.count) + " " + std::string(piece) + " offsets but " +
                  check::Thousands(counts.count) + " sizes",
              Spans{offsets.field, counts.field});
    const int64_t n = std::min(offsets.count, counts.count);
    if (expected > 0 && n != expected)
        c.Add(Id::LengthMismatch,
              check::Thousands(n) + " " + std::string(piece) + "s where the image's size makes " +
                  check::Thousands(expected),
              offsets.field);
    if (w.arrayValues + 2 * n > c.Length()) {
        c.Add(Id::Overlap, "the " + std::string(piece) + " arrays of image " + std::to_string(w.images) +
                               " are not walked: the arrays of the directories hold more values than the file has bytes",
              offsets.field);
        return;
    }
    w.arrayValues += 2 * n;
    std::vector<uint64_t> where, sizes;
    for (int64_t first = 0; first < n; first += kChunk) {  // the count, bounded by the file, ends it
        const int64_t k = std::min(kChunk, n - first);
        ReadValues(c, offsets, first, k, where);
        ReadValues(c, counts, first, k, sizes);
        for (int64_t i = 0; i < k; ++i) {
            const std::string what = std::string(piece) + " " + check::Thousands(first + i + 1) + " of " + check::Thousands(n);
            const int64_t at = Reach(where[i]), size = Reach(sizes[i]);
            if (size == 0) {
                c.Add(Id::Unusual, what + " has no bytes", counts.field);
            } else if (at >= c.Length()) {
                c.Inside(what, at, size, offsets.field);
            } else {
                // A strip cut by the end still reaches it: nothing after it is trailing data.
                if (c.Need(what, at, size)) c.Claim({at, size}, name);
                w.furthest = std::max(w.furthest, at + size);
            }
        }
    }
}

int64_t Pieces(uint32_t total, uint32_t each) { return each == 0 ? 0 : (int64_t{total} + each - 1) / each; }

// How many strips or tiles the image's size makes; 0 when it cannot be told
// (or is beyond counting: no file holds that many).
int64_t Expected(int64_t across, int64_t down, int64_t planes) {
    int64_t n = 0;
    if (__builtin_mul_overflow(across, down, &n) || __builtin_mul_overflow(n, planes, &n)) return 0;
    return n;
}

void CheckImage(check::CheckState& c, TifWalk& w, const ImageFields& f, const Directory& d) {
    ++w.images;
    const Span at{d.offset, 2};
    if (!f.width) c.Add(Id::MissingStructure, d.name + " has no ImageWidth", at);
    if (!f.length) c.Add(Id::MissingStructure, d.name + " has no ImageLength", at);
    if (!f.photometric) c.Add(Id::MissingStructure, Severity::Warning, d.name + " has no PhotometricInterpretation", at);
    const int64_t planes = f.planar == 2 ? f.samples : 1;
    if (f.tileOffsets || f.tileCounts) {
        if (!f.tileOffsets || !f.tileCounts || !f.tileWidth || !f.tileLength) {
            c.Add(Id::MissingStructure, d.name + " has tiles without all of TileWidth, TileLength, TileOffsets and TileByteCounts", at);
            return;
        }
        const int64_t expected =
            f.width && f.length ? Expected(Pieces(*f.width, *f.tileWidth), Pieces(*f.length, *f.tileLength), planes) : 0;
        if (*f.tileWidth % 16 || *f.tileLength % 16)
            c.Add(Id::BadValue, d.name + "'s tiles are " + check::Thousands(*f.tileWidth) + " by " +
                                    check::Thousands(*f.tileLength) + ", not multiples of 16", at);
        CheckPieces(c, w, *f.tileOffsets, *f.tileCounts, expected, "tile", "Tile");
    } else if (f.stripOffsets) {
        if (!f.stripCounts) {
            c.Add(Id::MissingStructure, d.name + " has StripOffsets but no StripByteCounts", at);
            return;
        }
        if (f.rowsPerStrip == 0) c.Add(Id::BadValue, d.name + " has 0 rows per strip", at);
        const int64_t expected = f.length ? Expected(Pieces(*f.length, std::min(f.rowsPerStrip, *f.length)), 1, planes) : 0;
        CheckPieces(c, w, *f.stripOffsets, *f.stripCounts, expected, "strip", "Strip");
    } else if (f.jpegOffset && f.jpegLength) {
        // An Exif thumbnail: one JPEG stream in place of strips.
        const int64_t offset = Reach(ValueAt(c, f.jpegOffset->type, f.jpegOffset->at)),
                      size = Reach(ValueAt(c, f.jpegLength->type, f.jpegLength->at));
        if (c.Inside("the JPEG stream of " + d.name, offset, size, f.jpegOffset->field)) {
            c.Claim({offset, size}, "JPEG stream");
            w.furthest = std::max(w.furthest, offset + size);
        }
    } else {
        c.Add(Id::MissingStructure, d.name + " has neither strips nor tiles", at);
    }
}

// The directories `v` points to, added to the walk.
void QueuePointers(check::CheckState& c, TifWalk& w, const Values& v, const Directory& from, std::string_view name) {
    if (!IsPointerType(v.type)) return;  // CheckTagRule has said the type is wrong
    if (w.arrayValues + v.count > c.Length()) {
        c.Add(Id::Overlap, "the " + std::string(name) + " list of " + from.name +
                               " is not walked: the arrays of the directories hold more values than the file has bytes",
              v.field);
        return;
    }
    w.arrayValues += v.count;
    std::vector<uint64_t> offsets;
    for (int64_t first = 0; first < v.count; first += kChunk) {  // the count, bounded by the file, ends it
        ReadValues(c, v, first, std::min(kChunk, v.count - first), offsets);
        for (size_t i = 0; i < offsets.size(); ++i) {
            std::string what = std::string(name);
            if (v.count > 1) what += " " + check::Thousands(first + static_cast<int64_t>(i) + 1);
            w.pending.push_back({Reach(offsets[i]), what + " of " + from.name, from.image && name == "SubIFD", v.field});
        }
    }
}

// "SHORT or LONG", "RATIONAL".
std::string TypeList(tif::Types types) {
    std::string list;
    for (int t = tif::kByte; t < std::ssize(tif::kTypes); ++t) {
        if (!(types >> t & 1) || tif::kTypes[t].name.empty()) continue;
        if (!list.empty()) list += " or ";
        list += tif::kTypes[t].name;
    }
    return list;
}

// "18,446,744,073,709,551,615 values": a BigTIFF count may use all 64 bits.
std::string ValuesText(uint64_t count) {
    std::string n;
    if (count <= INT64_MAX) {
        n = check::Thousands(static_cast<int64_t>(count));
    } else {
        const std::string last = std::to_string(count % 1000);
        n = check::Thousands(static_cast<int64_t>(count / 1000)) + "," + std::string(3 - last.size(), '0') + last;
    }
    return n + (count == 1 ? " value" : " values");
}

// The types and number of values TIFF gives the tag; counts that depend on
// other fields wait for the end of the directory.
void CheckTagRule(check::CheckState& c, const tif::Form& form, const std::string& what, int tag,
                  const Field<int32_t>& type, const Field<uint64_t>& count, ImageFields& f) {
    const tif::TagRule* rule = tif::FindTagRule(tag);
    if (!rule) return;
    const tif::Types allowed = tif::Allowed(rule->types, form);
    if (!(allowed >> type & 1))
        c.Add(Id::BadValue,
              what + " is of type " + std::string(tif::kTypes[type].name) + ", where " +
                  (form.numberSize == 8 ? "BigTIFF" : "TIFF") + " allows " + TypeList(allowed),
              type.span);
    if (count == 0) return;  // said as no values
    if (rule->count == tif::Count::PerSample || rule->count == tif::Count::ColourMap)
        f.laterCounts.push_back({tag, rule->count, count});
    else if (rule->count == tif::Count::Fixed && count != static_cast<uint64_t>(rule->n))
        c.Add(Id::BadValue, what + " has " + ValuesText(count) + ", where TIFF gives it " + ValuesText(rule->n),
              count.span);
}

// The counts of one value a sample and of the colour map, once the
// directory has said the samples and their bits.
void CheckLaterCounts(check::CheckState& c, const ImageFields& f, const Directory& d) {
    for (const LaterCount& later : f.laterCounts) {
        const std::string what = TagText(later.tag) + " of " + d.name;
        if (later.rule == tif::Count::PerSample && later.count != 1 && later.count != f.samples)
            c.Add(Id::BadValue,
                  what + " has " + ValuesText(later.count) + ", where TIFF gives it one or one a sample (" +
                      check::Thousands(f.samples) + ")",
                  later.count.span);
        const int64_t colours = f.bitsPerSample <= 16 ? int64_t{1} << f.bitsPerSample : 0;
        if (later.rule == tif::Count::ColourMap && colours > 0 && later.count != static_cast<uint64_t>(3 * colours))
            c.Add(Id::BadValue,
                  what + " has " + ValuesText(later.count) + ", where " + check::Thousands(f.bitsPerSample) +
                      " bits a sample make " + ValuesText(3 * colours),
                  later.count.span);
    }
}

void Remember(ImageFields& f, int tag, const Values& v, uint64_t value) {
    // A LONG8 beyond 32 bits is no size a picture has; it stays out of range as the largest LONG.
    const auto first = static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
    switch (tag) {
        case kImageWidth: f.width = first; break;
        case kImageLength: f.length = first; break;
        case kBitsPerSample: f.bitsPerSample = first; break;
        case kPhotometric: f.photometric = first; break;
        case kSamplesPerPixel: f.samples = first; break;
        case kRowsPerStrip: f.rowsPerStrip = first; break;
        case kPlanarConfiguration: f.planar = first; break;
        case kTileWidth: f.tileWidth = first; break;
        case kTileLength: f.tileLength = first; break;
        case kStripOffsets: f.stripOffsets = v; break;
        case kStripByteCounts: f.stripCounts = v; break;
        case kTileOffsets: f.tileOffsets = v; break;
        case kTileByteCounts: f.tileCounts = v; break;
        case kJpegOffset: f.jpegOffset = v; break;
        case kJpegLength: f.jpegLength = v; break;
        default: break;
    }
}

// One entry at `at`: its type, count and values; returns its tag.
int CheckEntry(check::CheckState& c, TifWalk& w, const Directory& d, int64_t at, int previous, ImageFields& f) {
    c.File().Seek(at + 1);
    const auto tag = GetWordField(c.s);
    const auto type = GetWordField(c.s);
    const auto count = GetNumberField(c.s, w.form.numberSize);
    const auto field = GetNumberField(c.s, w.form.numberSize);
    const std::string what = TagText(tag) + " of " + d.name;
    if (tag <= previous)
        c.Add(Id::OutOfOrder, what + (tag == previous ? " comes twice" : " comes after tag " + std::to_string(previous)),
              tag.span);
    if (!tif::IsKnownType(type, w.form)) {
        c.Add(Id::BadValue,
              what + " has the field type " + std::to_string(type) +
                  (tif::IsBigTiffType(type) ? ", an eight-byte type of BigTIFF, which a classic TIFF file cannot hold"
                                            : ", which TIFF does not define") +
                  ": its values are not read",
              type.span);
        return tag;
    }
    const Span fields{count.span.offset, 2 * int64_t{w.form.numberSize}};
    // Each value takes a byte at least: more of them than the file has bytes cannot lie in it.
    if (count > static_cast<uint64_t>(c.Length())) {
        c.Add(Id::OffsetOutsideFile,
              what + " has " + ValuesText(count) + ", more than the file's " + check::Bytes(c.Length()) +
                  " could hold",
              Spans{count.span, field.span});
        return tag;
    }
    CheckTagRule(c, w.form, what, tag, type, count, f);
    Values v{type, static_cast<int64_t>(count.value), field.span.offset, fields};
    if (count == 0) c.Add(Id::BadValue, what + " has no values", count.span);
    if (v.Size() > w.form.numberSize) {
        v.at = Reach(field);
        const std::string values = "the values of " + what;
        // Values that begin in the file and are cut by its end are missing bytes; the end reaches them.
        if (v.at >= c.Length()) {
            c.Inside(values, v.at, v.Size(), v.field);
            return tag;
        }
        w.furthest = std::max(w.furthest, v.at + v.Size());
        if (!c.Need(values, v.at, v.Size())) return tag;
        c.Claim({v.at, v.Size()}, "Tag values");
    }
    for (const Pointer& p : kPointers)
        if (tag == p.tag && count > 0) QueuePointers(c, w, v, d, p.name);
    if (IsNumberType(type) && count > 0) Remember(f, tag, v, ValueAt(c, type, v.at));
    return tag;
}

void CheckDirectory(check::CheckState& c, TifWalk& w, const Directory& d) {
    if (!w.visited.First(d.offset)) {
        c.Add(Id::Loop, d.name + " at " + check::At(d.offset) + " is a directory already walked", d.pointer);
        return;
    }
    const tif::Form& form = w.form;
    if (!c.Inside(d.name, d.offset, form.entryCountSize, d.pointer)) return;
    c.File().Seek(d.offset + 1);
    const auto entries = GetNumberField(c.s, form.entryCountSize);
    // Entries past the end are not read, so a count beyond the file's bytes is only said.
    const int64_t counted = Reach(std::min<uint64_t>(entries, uint64_t{kFar} / form.EntrySize()));
    const int64_t size = form.DirectorySize(counted);
    const int64_t present = std::min(size, c.Length() - d.offset);
    if (w.directoryBytes + present > c.Length()) {
        c.Add(Id::Overlap, d.name + " at " + check::At(d.offset) + " is not walked: the directories overlap", d.pointer);
        return;
    }
    w.directoryBytes += present;
    if (entries == 0) c.Add(Id::BadValue, d.name + " has no entries", entries.span);
    const bool whole = c.Need(d.name, d.offset, size);
    c.Claim({d.offset, present}, "Image file directory");
    w.furthest = std::max(w.furthest, d.offset + size);
    const int64_t walked = whole ? counted : std::min(counted, (present - form.entryCountSize) / form.EntrySize());
    const int64_t first = d.offset + form.entryCountSize;
    ImageFields f;
    int previous = -1;
    for (int64_t i = 0; i < walked; ++i)  // the entries present in the file
        previous = CheckEntry(c, w, d, first + form.EntrySize() * i, previous, f);
    CheckLaterCounts(c, f, d);
    if (d.image) CheckImage(c, w, f, d);
    if (!whole) return;
    c.File().Seek(first + form.EntrySize() * counted + 1);
    const auto next = GetNumberField(c.s, form.numberSize);
    if (next == 0) return;
    const bool main = d.name.starts_with("IFD ");
    w.pending.push_back({Reach(next), main ? "IFD " + std::to_string(++w.chain) : "the directory after " + d.name,
                         d.image, next.span});
}

// BigTIFF's header goes on with the size of its offsets and a reserved word.
void CheckBigTiffHeader(check::CheckState& c) {
    const auto offsetSize = GetWordField(c.s);
    const auto reserved = GetWordField(c.s);
    if (offsetSize != tif::kBig.numberSize)
        c.Add(Id::BadValue,
              "the size of an offset is " + std::to_string(offsetSize) + ", not " + std::to_string(tif::kBig.numberSize),
              offsetSize.span);
    if (reserved != 0)
        c.Add(Id::BadValue, "the reserved word after the size of an offset is " + std::to_string(reserved) + ", not 0",
              reserved.span);
}

}  // namespace

void TifCheck(check::CheckState& c) {
    BinaryFile& f = c.File();
    f.Seek(1);
    if (!c.Need("the header", 0, tif::kClassic.headerSize)) return;
    const auto head = ReadRecord<4>(c.s);
    const auto mark = head.text(0, 2);
    if (mark.value != tif::kIntelOrder && mark.value != tif::kMotorolaOrder) {
        c.Add(Id::MissingStructure, "the file does not begin with the byte-order mark II or MM", mark.span);
        return;
    }
    c.s.IntelOrder = mark.value == tif::kIntelOrder;
    const auto version = c.s.IntelOrder ? head.u16(2) : head.u16be(2);
    const bool big = version == tif::kBigTiffVersion;
    const tif::Form& form = big ? tif::kBig : tif::kClassic;
    if (big && !c.Need("the BigTIFF header", 0, form.headerSize)) return;
    if (big) CheckBigTiffHeader(c);
    if (!big && version != tif::kClassicVersion)
        c.Add(Id::BadValue, "the version is " + std::to_string(version) + ", not " + std::to_string(tif::kClassicVersion), version.span);
    const auto first = GetNumberField(c.s, form.numberSize);
    if (first == 0) {
        c.Add(Id::MissingStructure, "the header points to no directory", first.span);
        return;
    }
    TifWalk w(form);
    w.pending.push_back({Reach(first), "IFD 0", true, first.span});
    while (!w.pending.empty()) {  // every directory is walked once (Visited), and each is bounded by the file
        const Directory d = std::move(w.pending.front());
        w.pending.pop_front();
        CheckDirectory(c, w, d);
    }
    c.EndsAt(w.furthest);
}

}  // namespace quorvane
