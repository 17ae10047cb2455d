// SPDX-License-Identifier: Apache-2.0
// TIFF: the file header and the entries of the first image file directory,
// each entry named by its tag and field type, with its value.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "readers/readers.h"
#include "readers/stream/tif_layout.h"
#include "readers/stream/tif_names.h"
#include "shell/format.h"
#include "shell/primitives.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using tif::kEntrySize;

constexpr int64_t kTextBudgetFloor = 1 << 20;

// Makes the byte at zero-based `offset` the next one read. A negative offset
// cannot be a place in the file: it lies past the end, where reads yield 0.
void SeekOffset(BinaryFile& f, int32_t offset) { f.Seek(offset < 0 ? f.Length() + 1 : int64_t{offset} + 1); }

Field<int32_t> Widened(const Field<uint16_t>& f) { return {f.value, f.span}; }

// One directory entry as stored; its fields are decoded where they are used,
// so a directory is kept at little more than its own size.
struct TiffDirEntry {
    Record<kEntrySize> raw;
    bool intel;

    Field<int32_t> tag() const { return Widened(intel ? raw.u16(0) : raw.u16be(0)); }
    Field<int32_t> type() const { return Widened(intel ? raw.u16(2) : raw.u16be(2)); }
    Field<int32_t> count() const { return intel ? raw.i32(4) : raw.i32be(4); }
    // The value itself, or the offset of the values.
    Field<int32_t> value() const { return intel ? raw.i32(8) : raw.i32be(8); }
};

// The directory's `number` entries, read before any value, since rendering
// values seeks. Entries that start past the end of the file are zero bytes,
// tag 0, which lists nothing, so they are not kept: a small file announcing
// 65535 entries costs no more than its own bytes.
std::vector<TiffDirEntry> ReadDirectory(ReaderState& s, int32_t number) {
    const BinaryFile& f = *s.File();
    const int64_t bytesLeft = std::max<int64_t>(f.Length() - f.Pos() + 1, 0);
    const int64_t kept = std::min<int64_t>(number, (bytesLeft + int64_t{kEntrySize} - 1) / int64_t{kEntrySize});
    std::vector<TiffDirEntry> entries;
    entries.reserve(static_cast<size_t>(kept));
    for (int64_t i = 0; i < kept; ++i) entries.push_back({ReadRecord<kEntrySize>(s), s.IntelOrder});
    return entries;
}

SpannedText OffsetForm(const TiffDirEntry& e) { return "Offset = " + Num(e.value()) + "  Length = " + Num(e.count()); }

// The text at `offset` up to its zero byte or the end of the file. All texts
// of a directory draw on one budget, the file's length but at least 1 MiB:
// ordinary files, even with entries that share a text, never reach it, while
// many entries pointing into one long text cannot make the listing grow with
// the square of the file.
SpannedText AsciiText(BinaryFile& f, int32_t offset, int64_t& budget) {
    SeekOffset(f, offset);
    const int64_t at = f.Offset();
    std::string text;
    uint8_t chunk[512];
    while (budget > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(sizeof chunk, budget));
        f.Read(chunk, n);  // 0 past the end, so the end stops the text too
        const auto* zero = static_cast<const uint8_t*>(std::memchr(chunk, 0, n));
        const size_t take = zero ? static_cast<size_t>(zero - chunk) : n;
        text.append(reinterpret_cast<const char*>(chunk), take);
        budget -= static_cast<int64_t>(take);
        if (zero) break;
    }
    return {FileText(text), Span{at, static_cast<int64_t>(text.size())}};
}

// The rational form's sign: a minus when negative, a blank otherwise.
std::string SignedText(bool negative, std::string_view magnitude) {
    std::string text(negative ? "-" : " ");
    text += magnitude;
    return text;
}

// 15 significant digits, no zero before the point, exponent form from 1E+15
// up and below 1E-4.
std::string RationalForm(double v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::general, 15).ptr;
    std::string digits(buf, end);
    std::replace(digits.begin(), digits.end(), 'e', 'E');
    if (digits.starts_with("0.")) digits.erase(0, 1);
    return SignedText(v < 0, digits);
}

SpannedText RationalText(ReaderState& s, int32_t offset) {
    SeekOffset(*s.File(), offset);
    const int64_t at = NextOffset(s);
    const int32_t numerator = GetLong(s);
    const int32_t denominator = GetLong(s);
    const Span read = SpanSince(s, at);
    // No quotient to show: the fraction as stored, signed like the quotient.
    if (denominator == 0) return {SignedText(numerator < 0, Num(std::abs(int64_t{numerator})) + "/0"), read};
    return {RationalForm(static_cast<double>(numerator) / denominator), read};
}

// The value with where it sits: in the value field itself, or at the offset
// the field holds (then the field follows as a second span).
SpannedText ValueText(ReaderState& s, const TiffDirEntry& e, int64_t& textBudget) {
    const auto value = e.value();
    // The count field is unsigned in the file: a negative one stands for many values.
    const int32_t count = e.count();
    const bool single = count == 0 || count == 1;
    // Byte and Unsigned Int values sit at the front of the field as stored.
    const auto field = static_cast<uint32_t>(value.value);
    const int64_t front = value.span.offset;
    SpannedText text;
    switch (e.type()) {
        case tif::kByte:
            return single ? SpannedText{Num(s.IntelOrder ? field & 0xFF : field >> 24), Span{front, 1}} : OffsetForm(e);
        case tif::kAscii: text = AsciiText(*s.File(), value, textBudget); break;
        case tif::kShort:
            return single ? SpannedText{Num(s.IntelOrder ? field & 0xFFFF : field >> 16), Span{front, 2}}
                          : OffsetForm(e);
        case tif::kLong: return single ? Num(value) : OffsetForm(e);
        case tif::kRational: text = RationalText(s, value); break;
        default: return {};
    }
    text.spans.Add(value.span);
    return text;
}

std::string_view TypeName(const ReaderState& s, int32_t type) {
    if (type >= 1 && static_cast<size_t>(type) <= s.FieldTypeName.size()) return s.FieldTypeName[type - 1];
    const int32_t later = type - tif::kRational - 1;
    if (later >= 0 && static_cast<size_t>(later) < kLaterFieldTypeNames.size()) return kLaterFieldTypeNames[later];
    return "Unknown";
}

}  // namespace

void TifInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto head = ReadRecord<4>(s);  // byte-order mark, version
    const auto mark = head.text(0, 2);
    s.IntelOrder = mark.value == tif::kIntelOrder;
    AppendInfo(s, "Number Type", s.IntelOrder ? "Intel" : "Motorola", mark.span);
    const auto firstIfd = GetLongField(s);
    AppendInfo(s, "Version", Num(head.u8(s.IntelOrder ? 2 : 3)));  // the low-order byte only
    AppendInfo(s, "Offset", Num(firstIfd));

    SeekOffset(*s.File(), firstIfd);
    const auto number = GetWordField(s);
    AppendInfo(s, "Number", Num(number));
    const auto entries = ReadDirectory(s, number);

    int64_t textBudget = std::max<int64_t>(s.File()->Length(), kTextBudgetFloor);
    SpannedText type;  // one text for every "Type" line: the walk allocates it once
    for (const auto& e : entries) {
        const auto tag = e.tag();
        if (tag < kFirstTiffTag || tag > kLastTiffTag) continue;
        AppendInfo(s, "Tag", s.TagName[static_cast<size_t>(tag - kFirstTiffTag)], tag.span);
        const auto code = e.type();
        type.text.assign(TypeName(s, code)).append(" = ");
        type.spans = {};
        type += ValueText(s, e, textBudget);
        type.spans.Add(code.span);
        AppendInfo(s, "Type", type);
    }
    s.Files.CloseAll();
}

}  // namespace quorvane
