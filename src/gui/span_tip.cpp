// SPDX-License-Identifier: Apache-2.0
#include "gui/span_tip.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace quorvane::gui {

namespace {

QString Printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7f ? QChar(char16_t(byte)) : QChar(char16_t(0x00b7)); }

QString SpanRow(const QString& role, const Span& span, BinaryFile* file) {
    QString row = role + QStringLiteral(" at 0x%1+%2:").arg(span.offset, 8, 16, QLatin1Char('0')).arg(span.size);
    if (!file) return row + QStringLiteral(" (the file cannot be read now)");
    const int64_t inFile = std::clamp<int64_t>(file->Length() - span.offset, 0, span.size);
    std::array<uint8_t, kTipBytes> bytes{};
    const int64_t shown = std::min(inFile, kTipBytes);
    file->Seek(span.offset + 1);
    file->Read(bytes.data(), static_cast<size_t>(shown));
    QString text;
    for (int64_t i = 0; i < shown; ++i) {
        row += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0'));
        text += Printable(bytes[i]);
    }
    if (inFile > shown) row += QStringLiteral(" ...");
    if (shown > 0) row += QStringLiteral("  ") + text;
    if (inFile < span.size) row += QStringLiteral(" (past the end of the file)");
    return row;
}

}  // namespace

QString SpanTip(const Spans& spans, BinaryFile* file) {
    QStringList rows;
    for (size_t i = 0; i < spans.size(); ++i)
        rows += SpanRow(i == 0 ? QStringLiteral("value") : QStringLiteral("from"), spans[i], file);
    return rows.join(QLatin1Char('\n'));
}

}  // namespace quorvane::gui
