// SPDX-License-Identifier: Apache-2.0
#include "gui/span_tip.h"

#include <QStringList>
#include <algorithm>

namespace quorvane::gui {

namespace {

// `at` counts from the start of the entry, not of the file.
struct EntryField {
    int64_t at;
    int64_t size;
    const char* name;
};

// A TIFF directory entry as stored, 12 bytes.
constexpr std::array kEntryFields{EntryField{0, 2, "tag field"}, EntryField{2, 2, "type field"},
                                  EntryField{4, 4, "count field"}, EntryField{8, 4, "value field"}};

// The field of the entry at `entry` that holds the whole span, or "".
QString FieldOf(int64_t entry, const Span& span) {
    if (entry < 0) return {};
    for (const EntryField& field : kEntryFields)
        if (span.offset >= entry + field.at && span.End() <= entry + field.at + field.size)
            return QString::fromLatin1(field.name);
    return {};
}

QString Printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7f ? QChar(char16_t(byte)) : QChar(char16_t(0x00b7)); }

// "value", "value in the type field", "from the bytes", "from the count field".
QString RoleOf(bool primary, const QString& field) {
    if (primary) return field.isEmpty() ? QStringLiteral("value") : QStringLiteral("value in the ") + field;
    return QStringLiteral("from the ") + (field.isEmpty() ? QStringLiteral("bytes") : field);
}

QString SpanRow(const QString& role, const Span& span, const SpanBytes& bytes) {
    // Offset 18 and size 4 give "at 0x00000012+4:".
    QString row = role + QStringLiteral(" at 0x%1+%2:").arg(span.offset, 8, 16, QLatin1Char('0')).arg(span.size);
    if (bytes.inFile < 0) return row + QStringLiteral(" (the file could not be read)");
    const int64_t shown = std::min(bytes.inFile, kTipBytes);
    QString text;
    for (int64_t i = 0; i < shown; ++i) {
        row += QStringLiteral(" %1").arg(bytes.first[size_t(i)], 2, 16, QLatin1Char('0'));
        text += Printable(bytes.first[size_t(i)]);
    }
    // Only a span with more than kTipBytes in the file gets here: of 20 bytes, 16 are shown, then
    // the dots.
    if (bytes.inFile > shown) row += QStringLiteral(" ...");
    if (shown > 0) row += QStringLiteral("  ") + text;
    if (bytes.inFile < span.size) row += QStringLiteral(" (past the end of the file)");
    return row;
}

}  // namespace

SpanBytes ReadSpanBytes(const Span& span, BinaryFile* file) {
    SpanBytes bytes;
    // `inFile` stays -1, which SpanRow tells apart from 0, a span wholly past the end.
    if (!file) return bytes;
    // In a file of 100 bytes, a span 98+4 has 2 in the file; one at 120 would give -20, raised to
    // 0.
    bytes.inFile = std::clamp<int64_t>(file->Length() - span.offset, 0, span.size);
    // Seek is given positions counted from 1, span offsets count from 0.
    file->Seek(span.offset + 1);
    // Capped at kTipBytes, the size of `first`; a longer read would overrun it.
    file->Read(bytes.first.data(), size_t(std::min(bytes.inFile, kTipBytes)));
    return bytes;
}

int64_t DirectoryEntryAt(const QString& tagLine, const Spans& tagSpans, const QString& typeLine,
                         const Spans& typeSpans) {
    // The Tag line stands on the entry's tag field; the Type line's last
    // span is the type field, right after it.
    if (!tagLine.startsWith(QLatin1String("Tag\t")) || !typeLine.startsWith(QLatin1String("Type\t"))) return -1;
    // The sizes are tested first, so that Primary and the last index below have a span to return.
    if (tagSpans.size() != 1 || typeSpans.empty() || tagSpans.Primary().size != 2) return -1;
    const int64_t entry = tagSpans.Primary().offset;
    const Span& type = typeSpans[typeSpans.size() - 1];
    // A tag at 10+2 with a type at 12+2 gives 10; a type anywhere else, or of another size, gives
    // -1.
    return type == Span{entry + 2, 2} ? entry : -1;
}

// `kept` must hold an element for each span, in the same order; without spans it is not read and
// the tip is empty.
QString SpanTip(const Spans& spans, const SpanBytes* kept, int64_t entry) {
    QStringList rows;
    for (size_t i = 0; i < spans.size(); ++i)
        rows += SpanRow(RoleOf(i == 0, FieldOf(entry, spans[i])), spans[i], kept[i]);
    return rows.join(QLatin1Char('\n'));
}

}  // namespace quorvane::gui
