// SPDX-License-Identifier: Apache-2.0
// WMF: the check of the whole file. The placeable header and its checksum
// when its key is there, the metafile header, then every record, each a size
// in words and a function, to the closing record (function 0). The header's
// file size, largest record and number of objects are held against what the
// records are.
#include <algorithm>
#include <array>
#include <string>

#include "readers/readers.h"
#include "readers/stream/wmf_layout.h"
#include "shell/check.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Bytes;
using check::Id;
using check::Severity;
using check::Thousands;

using namespace wmf;

// Records that make an object, which takes a place in the object table.
constexpr std::array<uint16_t, 7> kCreates = {0x00F7, 0x01F9, 0x02FA, 0x02FB, 0x02FC, 0x06FF, 0x0142};
// Records whose first parameter is a place in the object table.
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr std::array<uint16_t, 3> kUsesObject = {0x012D, kDeleteObject, 0x0234};

template <typename T, size_t N>
constexpr bool Among(const std::array<T, N>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The checksum is the XOR of the ten words before it.
void CheckPlaceable(check::CheckState& c) {
    c.File().Seek(1);
    const auto h = ReadRecord<kPlaceableSize>(c.s);
    c.Claim(h.Where(0, kPlaceableSize), "Placeable header");
    uint16_t sum = 0;
    for (int i = 0; i < kChecksumAt; i += 2) sum ^= h.u16(i);
    const auto checksum = h.u16(kChecksumAt);
    if (sum != checksum)
        c.Add(Id::BadChecksum,
              "the placeable header's checksum is " + At(checksum) + ", its first ten words give " + At(sum),
              {checksum.span, h.Where(0, kChecksumAt)});
    const auto units = h.i16(kUnitsPerInchAt);
    if (units == 0) c.Add(Id::BadValue, "the placeable header gives 0 units per inch", units.span);
    const auto left = h.i16(kLeftAt), top = h.i16(kTopAt), right = h.i16(kRightAt), bottom = h.i16(kBottomAt);
    if (right <= left || bottom <= top)
        c.Add(Id::BadValue,
              "the bounding box from (" + Thousands(left) + ", " + Thousands(top) + ") to (" + Thousands(right) +
                  ", " + Thousands(bottom) + ") is empty",
              h.Where(kLeftAt, kUnitsPerInchAt - kLeftAt));
}

// What the walk of the records found, held against the header afterwards.
struct Walked {
    int64_t records = 0;
    int64_t largest = 0;  // in words
    Span largestAt;
    int64_t live = 0;  // objects made and not deleted
    bool tooMany = false;
    int64_t end = -1;  // after the closing record, once met
    bool cut = false;  // a record could not be followed: said already
};

// The object table has `objects` places: a record that makes an object takes
// one, and indexes into it must lie below that number.
void CheckObjects(check::CheckState& c, Walked& w, uint16_t function, int64_t at, int64_t words,
                  const Field<int16_t>& objects) {
    if (Among(kCreates, function) && ++w.live > objects && !w.tooMany) {
        w.tooMany = true;
        c.Add(Id::BadValue,
              "record " + Thousands(w.records) + " at " + At(at) + " makes object " + Thousands(w.live) +
                  " in use at once, the header gives room for " + Thousands(objects),
              {Span{at, words * 2}, objects.span});
    }
    if (!Among(kUsesObject, function) || words < kRecordHeadWords + 1) return;
    c.File().Seek(at + 7);
    const auto index = ReadRecord<2>(c.s).u16(0);
    if (index >= objects)
        c.Add(Id::BadValue,
              "record " + Thousands(w.records) + " at " + At(at) + " names object " + Thousands(index) +
                  ", the header gives room for " + Thousands(objects),
              {index.span, objects.span});
    if (function == kDeleteObject && w.live > 0) --w.live;
}

// Every record is at least its own head of three words, so the walk moves on
// and ends with the closing record, a record the file cuts or the file's end.
Walked WalkRecords(check::CheckState& c, int64_t p, const Field<int16_t>& objects) {
    Walked w;
    const int64_t length = c.Length();
    const int64_t first = p;
    BinaryFile& f = c.File();
    for (int64_t words = 0; p < length; p += words * 2) {
        ++w.records;
        if (p + kRecordHeadWords * 2 > length) {
            w.cut = !c.Need("record " + Thousands(w.records) + "'s head", p, kRecordHeadWords * 2);
            break;
        }
        f.Seek(p + 1);
        const auto head = ReadRecord<kRecordHeadWords * 2>(c.s);
        words = head.u32(0);
        const uint16_t function = head.u16(4);
        if (words < kRecordHeadWords) {
            c.Add(Id::BadValue, Severity::Error,
                  "record " + Thousands(w.records) + " at " + At(p) + " gives a size of " + Thousands(words) +
                      " words, less than its own 3-word head: the records cannot be followed further",
                  head.u32(0).span);
            w.cut = true;
            break;
        }
        if (p + words * 2 > length) {
            w.cut = !c.Need("record " + Thousands(w.records) + " (function " + At(function) + ")", p, words * 2);
            break;
        }
        if (words > w.largest) {
            w.largest = words;
            w.largestAt = {p, words * 2};
        }
        if (function == kClosingFunction) {
            c.Claim({first, p - first}, "Metafile records");
            c.Claim({p, words * 2}, "Closing record");
            if (words != kRecordHeadWords)
                c.Add(Id::LengthMismatch,
                      "the closing record at " + At(p) + " is " + Thousands(words) + " words long, not 3",
                      head.u32(0).span);
            w.end = p + words * 2;
            return w;
        }
        CheckObjects(c, w, function, p, words, objects);
    }
    c.Claim({first, std::min(p, length) - first}, "Metafile records");
    return w;
}

}  // namespace

void WmfCheck(check::CheckState& c) {
    c.File().Seek(1);
    const bool placeable = ReadRecord<4>(c.s).u32(0) == kPlaceableKey;
    const int64_t at = placeable ? kPlaceableSize : 0;
    if (!c.Need(placeable ? "the placeable and metafile headers" : "the metafile header", 0,
                at + kMetaHeaderSize))
        return;
    if (placeable) CheckPlaceable(c);
    c.File().Seek(at + 1);
    const auto h = ReadRecord<kMetaHeaderSize>(c.s);
    c.Claim(h.Where(0, kMetaHeaderSize), "Metafile header");
    const auto type = h.i16(kTypeAt), words = h.i16(kHeaderWordsAt), version = h.i16(kVersionAt);
    const auto size = h.u32(kSizeAt), largest = h.u32(kMaxRecordAt);
    if (!IsType(type))
        c.Add(Id::BadValue, "the metafile type is " + Thousands(type) + ", not 1 (memory) or 2 (disk)", type.span);
    if (words != kMetaHeaderWords)
        c.Add(Id::BadValue, "the header size is " + Thousands(words) + " words, not 9", words.span);
    if (!IsVersion(version))
        c.Add(Id::BadValue, "the version is " + At(h.u16(kVersionAt)) + ", not 0x100 or 0x300", version.span);

    const Walked w = WalkRecords(c, at + kMetaHeaderSize, h.i16(kObjectsAt));
    const int64_t declaredEnd = at + 2 * static_cast<int64_t>(size);
    if (w.cut) return;
    if (w.end < 0) {
        const int64_t length = c.Length();
        return c.Add(Id::MissingStructure,
                     "the file ends at " + At(length) + " after " + Thousands(w.records) +
                         " records without the closing record",
                     Span{length, std::max<int64_t>(declaredEnd - length, 0)});
    }
    // Writers differ on whether the size counts the placeable header.
    if (declaredEnd != w.end && declaredEnd - at != w.end)
        c.Add(Id::LengthMismatch,
              "the header gives a size of " + Thousands(size) + " words (" + Bytes(declaredEnd - at) +
                  "), the records end after " + Bytes(w.end - at),
              size.span);
    if (largest != w.largest)
        c.Add(Id::LengthMismatch,
              "the header gives " + Thousands(largest) + " words as the largest record, the largest is " +
                  Thousands(w.largest) + " words",
              {largest.span, w.largestAt});
    c.EndsAt(w.end);
}

}  // namespace quorvane
