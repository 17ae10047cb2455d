// SPDX-License-Identifier: Apache-2.0
#include "gui/hex_view.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <array>

#include "cli/hex_plan.h"
#include "gui/check_runner.h"

namespace quorvane::gui {

namespace {

// The scroll bar counts in ints: past this many rows its steps are scaled.
constexpr int64_t kScrollSteps = int64_t{1} << 30;

// Where each part of a row begins, in characters: the offset, two spaces,
// 16 bytes of "XX ", a space, the text.
int HexColumn(int digits) { return digits + 2; }
// With 8 offset digits the hex cells begin at character 10 and the text at 10 + 48 + 1 = 59.
// RowText, painting and hit testing all rely on these two columns, so a change of layout has to
// reach all three.
int TextColumn(int digits) { return HexColumn(digits) + 3 * int(HexView::kRowBytes) + 1; }

// One character for each byte, whatever its value, keeps the text column aligned: 0x41 gives A,
// 0x0A gives a middle dot.
QChar Printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7f ? QChar(char16_t(byte)) : QChar(char16_t(0x00b7)); }

QColor Colour(std::string_view hex) { return QColor(QString::fromLatin1(hex.data(), qsizetype(hex.size()))); }

int LookIndex(char code) {
    for (int k = 0; k < cli::kRegionKinds; ++k)
        if (cli::kRegionLooks[size_t(k)].code == code) return k;
    // A code not in the table gets the look of unread bytes. The enum value serves as an index
    // here, so that entry of kRegionLooks must stand at the place of its RegionKind.
    return int(RegionKind::Unread);
}

using cli::LookOf;

}  // namespace

HexView::HexView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Cells are placed by multiplying a column by the width of the digit 0, which holds only in a
    // fixed-pitch font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Turns a move of the bar by the person into a top row. Moves made by ScrollToRow and
    // UpdateScrollBar are skipped, as top_ is already exact then and working it back from a scaled
    // bar would round it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (settingScroll_) return;
        const int64_t last = std::max<int64_t>(0, Rows() - RowsInView());
        const int64_t steps = verticalScrollBar()->maximum();
        // When the bar has a step for each row the value is the row. Otherwise it is scaled: with
        // last = 2^31 and 2^30 steps, value 3 shows row 6.
        top_ = steps <= 0 ? 0 : steps == last ? value : int64_t((long double)value * last / steps);
        viewport()->update();
    });
}

bool HexView::SetFile(const std::string& path) {
    const bool opened = pages_.Open(path);
    // The map, the lit bytes and the position belong to the previous file, so they go even when
    // opening fails. The scroll bar comes after, since its range is worked out from the new size.
    outcome_.reset();
    lit_ = {};
    top_ = 0;
    UpdateScrollBar();
    viewport()->update();
    return opened;
}

// Shares ownership, so the regions that painting and tooltips look up stay alive as long as they
// are shown. A null outcome takes the colours away again.
void HexView::SetMap(std::shared_ptr<const CheckOutcome> outcome) {
    outcome_ = std::move(outcome);
    viewport()->update();
}

void HexView::SetLit(const Spans& spans) {
    lit_ = spans;
    // Only the primary span decides the scrolling, and one that starts past the end of the file
    // leaves the position alone.
    if (!spans.empty() && spans.Primary().offset < Size()) {
        const int64_t row = std::max<int64_t>(spans.Primary().offset, 0) / kRowBytes;
        // A row already in view stays where it is; any other is brought to the middle. With 40
        // rows in view at the top of the file, offset 4096 is row 256 and the top becomes row 236.
        if (row < top_ || row >= top_ + RowsInView()) ScrollToRow(row - RowsInView() / 2);
    }
    viewport()->update();
}

int HexView::LineHeight() const { return fontMetrics().height(); }
int HexView::CharWidth() const { return fontMetrics().horizontalAdvance(QLatin1Char('0')); }

// As many as the last offset needs, 8 at least, as the page prints them.
int HexView::OffsetDigits() const {
    // Size() - 1 is the last offset: a file of exactly 4 GiB ends at FFFFFFFF and keeps 8 digits,
    // one byte more makes it 9.
    int digits = 8;
    while (digits < 16 && (Size() - 1) >> (4 * digits) != 0) ++digits;
    return digits;
}

// Counts whole rows only, and at least one even when the viewport is lower than a line, so page
// steps and centring never work with zero.
int64_t HexView::RowsInView() const { return std::max(1, viewport()->height() / LineHeight()); }

void HexView::ScrollToRow(int64_t row) {
    const int64_t last = std::max<int64_t>(0, Rows() - RowsInView());
    top_ = std::clamp<int64_t>(row, 0, last);
    const int64_t steps = verticalScrollBar()->maximum();
    settingScroll_ = true;
    // On a scaled bar several rows share a step: with last = 2^31 and 2^30 steps, row 5 sets value
    // 2, which would read back as row 4. settingScroll_ keeps top_ at 5.
    verticalScrollBar()->setValue(steps == last ? int(top_) : int((long double)top_ * steps / std::max<int64_t>(last, 1)));
    settingScroll_ = false;
    viewport()->update();
}

void HexView::UpdateScrollBar() {
    const int64_t last = std::max<int64_t>(0, Rows() - RowsInView());
    // Shrinking the range can move the bar's value and emit valueChanged, which must not overwrite
    // top_. ScrollToRow at the end then clamps top_ to the new range and sets the bar to match, so
    // the range has to be set first.
    settingScroll_ = true;
    verticalScrollBar()->setRange(0, int(std::min(last, kScrollSteps)));
    verticalScrollBar()->setPageStep(int(std::min(RowsInView(), kScrollSteps)));
    horizontalScrollBar()->setRange(0, std::max(0, (TextColumn(OffsetDigits()) + int(kRowBytes) + 1) * CharWidth() -
                                                       viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    settingScroll_ = false;
    ScrollToRow(top_);
}

QString HexView::RowText(int64_t row) {
    std::array<uint8_t, kRowBytes> bytes{};
    const int64_t got = pages_.Read(row * kRowBytes, bytes.data(), kRowBytes);
    const int digits = OffsetDigits();
    QString text = QStringLiteral("%1").arg(row * kRowBytes, digits, 16, QLatin1Char('0')).toUpper() + QStringLiteral("  ");
    // Bytes past the end become three spaces, so the text of a short last row still starts at its
    // column. In a file of 20 bytes, row 1 has 4 values and 12 blanks.
    for (int64_t i = 0; i < kRowBytes; ++i)
        text += i < got ? QStringLiteral("%1 ").arg(bytes[size_t(i)], 2, 16, QLatin1Char('0')).toUpper() : QStringLiteral("   ");
    text += QLatin1Char(' ');
    for (int64_t i = 0; i < got; ++i) text += Printable(bytes[size_t(i)]);
    return text;
}

const Region* HexView::RegionAt(int64_t offset) const {
    if (!outcome_) return nullptr;
    const std::vector<Region>& regions = outcome_->regions;
    // Finds the first region that ends after the offset, which needs the regions in order and not
    // overlapping. That region may begin later: with regions 0 to 14 and 20 to 40 (ends excluded),
    // offset 16 finds the second, which starts past it, so the answer is null.
    const auto at = std::upper_bound(regions.begin(), regions.end(), offset,
                                     [](int64_t o, const Region& r) { return o < r.span.End(); });
    return at != regions.end() && at->span.offset <= offset ? &*at : nullptr;
}

char HexView::KindCode(int64_t offset) const {
    if (!outcome_) return 0;  // not yet known
    return cli::KindCodes(outcome_->regions, offset, offset + 1).front();
}

bool HexView::IsLit(int64_t offset) const {
    return std::any_of(lit_.begin(), lit_.end(), [&](const Span& s) { return offset >= s.offset && offset < s.End(); });
}

// Judged by the palette's base colour, so the choice follows the theme the widget is really
// painted in.
bool HexView::Dark() const { return palette().color(QPalette::Base).lightness() < 128; }

QColor HexView::Background(int64_t offset) const { return BackgroundOf(KindCode(offset), IsLit(offset)); }

QColor HexView::BackgroundOf(char code, bool lit) const {
    if (lit) return Colour(Dark() ? cli::kPickDark : cli::kPickLight);
    // Must come before the lookup: LookIndex would turn code 0 into the look of unread bytes, and
    // a file whose map is not known yet would seem unread.
    if (!code) return palette().color(QPalette::Base);
    const cli::RegionLook& look = cli::kRegionLooks[size_t(LookIndex(code))];
    return Colour(Dark() ? look.dark : look.light);
}

QRect HexView::ByteRect(int64_t offset) const {
    const int64_t row = offset / kRowBytes;
    // The row cut off at the bottom edge is painted but counts as out of view here.
    if (offset < 0 || offset >= Size() || row < top_ || row >= top_ + RowsInView()) return {};
    const int cw = CharWidth();
    // With 8 digits and no scrolling, offset 37 is row 2, byte 5: x is (10 + 15) characters, y two
    // lines.
    return {(HexColumn(OffsetDigits()) + 3 * int(offset % kRowBytes)) * cw - horizontalScrollBar()->value(),
            int(row - top_) * LineHeight(), 2 * cw, LineHeight()};
}

void HexView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());  // the cells are measured in this font's digits
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // The cells below are placed as if unscrolled; ByteRect and OffsetAt subtract or add the
    // horizontal scroll themselves.
    painter.translate(-horizontalScrollBar()->value(), 0);
    const int line = LineHeight(), cw = CharWidth(), digits = OffsetDigits();
    const QColor ink = palette().color(QPalette::Text);
    const QColor dim = palette().color(QPalette::PlaceholderText);
    // One row more than fits whole, for the one partly visible at the bottom.
    const int64_t end = std::min(Rows(), top_ + RowsInView() + 1);
    for (int64_t row = top_; row < end; ++row) {
        const int y = int(row - top_) * line;
        const QString text = RowText(row);
        const int64_t first = row * kRowBytes;
        // Asked once for the whole row, cut at the end of the file; stays empty while there is no
        // map.
        const std::string codes =
            outcome_ ? cli::KindCodes(outcome_->regions, first, std::min(first + kRowBytes, Size())) : std::string();
        painter.setPen(dim);
        painter.drawText(QRect(0, y, (digits + 2) * cw, line), Qt::AlignVCenter, text.left(digits));
        for (int64_t i = 0; i < kRowBytes && first + i < Size(); ++i) {
            const char code = codes.empty() ? 0 : codes[size_t(i)];
            const bool lit = IsLit(first + i);
            const QColor back = BackgroundOf(code, lit);
            const QRect hexCell((HexColumn(digits) + 3 * int(i)) * cw, y, 3 * cw, line);
            const QRect textCell((TextColumn(digits) + int(i)) * cw, y, cw, line);
            // Half a character less than the cell leaves a gap between neighbours: 20 of 24 pixels
            // when a character is 8 wide.
            painter.fillRect(hexCell.adjusted(0, 0, -cw / 2, 0), back);
            painter.fillRect(textCell, back);
            // Unread bytes recede; lit ones take the page's ink for its pick colour.
            painter.setPen(lit ? (Dark() ? Qt::white : Qt::black) : code != LookOf(RegionKind::Unread).code ? ink : dim);
            painter.drawText(hexCell, Qt::AlignLeft | Qt::AlignVCenter, text.mid(HexColumn(digits) + 3 * int(i), 2));
            painter.drawText(textCell, Qt::AlignLeft | Qt::AlignVCenter, text.mid(TextColumn(digits) + int(i), 1));
        }
    }
}

void HexView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

// Vertical deltas are rows or scaled steps, not pixels, so the view is repainted instead of
// shifted.
void HexView::scrollContentsBy(int, int) { viewport()->update(); }

int64_t HexView::OffsetAt(QPoint point) const {
    const int x = point.x() + horizontalScrollBar()->value(), cw = CharWidth(), digits = OffsetDigits();
    const int64_t row = top_ + point.y() / LineHeight();
    int column = -1;
    // The space after each byte counts as part of it, while the offset column and the extra space
    // before the text give -1. With 8 digits, character 57 is (57 - 10) / 3 = byte 15.
    if (x >= HexColumn(digits) * cw && x < (TextColumn(digits) - 1) * cw)
        column = (x / cw - HexColumn(digits)) / 3;
    else if (x >= TextColumn(digits) * cw && x < (TextColumn(digits) + int(kRowBytes)) * cw)
        column = x / cw - TextColumn(digits);
    const int64_t offset = row * kRowBytes + column;
    return column >= 0 && offset < Size() ? offset : -1;
}

void HexView::mousePressEvent(QMouseEvent* event) {
    const int64_t offset = OffsetAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && offset >= 0) emit ByteClicked(offset);
    QAbstractScrollArea::mousePressEvent(event);
}

// Hovering over a byte says where it is, its value, and what the
// inspection did with it, the region's name when it has one.
bool HexView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int64_t offset = OffsetAt(help->pos());
    uint8_t byte = 0;
    // The offset is tested first, so nothing is read for a point that is on no byte. A byte that
    // cannot be read gets no tip either.
    if (offset < 0 || pages_.Read(offset, &byte, 1) != 1) {
        QToolTip::hideText();
        return true;
    }
    // Byte 0x42 at offset 16 reads "0x00000010 = 0x42 = 66". The region is added only when the map
    // has one there.
    QString tip = QStringLiteral("0x%1 = 0x%2 = %3").arg(offset, OffsetDigits(), 16, QLatin1Char('0')).arg(byte, 2, 16, QLatin1Char('0')).arg(byte);
    if (const Region* region = RegionAt(offset)) {
        tip += QStringLiteral(": ") + QString::fromLatin1(RegionKindName(region->kind).data());
        if (!region->name.empty())
            tip += QStringLiteral(" (") + QString::fromUtf8(region->name.data(), qsizetype(region->name.size())) + ')';
    }
    QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
}

}  // namespace quorvane::gui
