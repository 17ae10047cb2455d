#include "gui/span_tip.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace quorvane::gui {

namespace {

QString SpanRow(const Span& span, BinaryFile& file) {
    QString row = QStringLiteral("0x%1+%2:").arg(span.offset, 8, 16, QLatin1Char('0')).arg(span.size);
    const int64_t inFile = std::clamp<int64_t>(file.Length() - span.offset, 0, span.size);
    std::array<uint8_t, kTipBytes> bytes{};
    const int64_t shown = std::min(inFile, kTipBytes);
    file.Seek(span.offset + 1);
    file.Read(bytes.data(), static_cast<size_t>(shown));
    for (int64_t i = 0; i < shown; ++i) row += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    if (inFile > shown) row += QStringLiteral(" ...");
    if (inFile < span.size) row += QStringLiteral(" (past the end of the file)");
    return row;
}

}  // namespace

QString SpanTip(const Spans& spans, BinaryFile& file) {
    QStringList rows;
    for (const Span& span : spans) rows += SpanRow(span, file);
    return rows.join(QLatin1Char('\n'));
}

}  // namespace quorvane::gui
