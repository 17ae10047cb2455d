// SPDX-License-Identifier: Apache-2.0
// The bytes of a file as a hex dump, a row of 16 a line: the offset, the
// bytes in hexadecimal and as text, each byte on the colour of what the
// inspection did with it, as the HTML page shows them. The bytes of the
// picked line are lit. It paints only the rows in view and reads only
// those, so a file of any size opens at once; files of more rows than the
// scroll bar counts are scaled onto it.
#pragma once

#include <QAbstractScrollArea>
#include <memory>
#include <string>
#include <vector>

#include "gui/byte_pages.h"
#include "shell/byte_map.h"
#include "shell/span.h"

namespace quorvane::gui {

struct CheckOutcome;

class HexView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int64_t kRowBytes = 16;

    explicit HexView(QWidget* parent = nullptr);

    // Shows the file at `path`, without colours until SetMap; false when it cannot be opened.
    bool SetFile(const std::string& path);
    // What the listing and the check did with each byte (`outcome` of the file shown).
    void SetMap(std::shared_ptr<const CheckOutcome> outcome);
    // Lights these bytes and scrolls the first into view.
    void SetLit(const Spans& spans);

    int64_t Size() const { return pages_.Size(); }
    int64_t Rows() const { return (Size() + kRowBytes - 1) / kRowBytes; }
    int64_t TopRow() const { return top_; }
    int64_t RowsInView() const;
    void ScrollToRow(int64_t row);
    // "00000010  42 4D 36 00 ...  BM6·": the row as painted.
    QString RowText(int64_t row);
    // The kind of region the byte lies in, as the page codes it ('s', 'r',
    // 'k', 'c', 'u'); 0 until the map is known.
    char KindCode(int64_t offset) const;
    bool IsLit(int64_t offset) const;
    // Where the byte's hex cell is in the viewport; empty when out of view.
    QRect ByteRect(int64_t offset) const;
    // The colour the byte is painted on.
    QColor Background(int64_t offset) const;

signals:
    void ByteClicked(qint64 offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateScrollBar();
    int LineHeight() const;
    int CharWidth() const;
    int OffsetDigits() const;
    // The byte under a point of the viewport, or -1.
    int64_t OffsetAt(QPoint point) const;
    const Region* RegionAt(int64_t offset) const;
    bool Dark() const;
    // `code` 0: what the inspection did is not known yet.
    QColor BackgroundOf(char code, bool lit) const;

    BytePages pages_;
    std::shared_ptr<const CheckOutcome> outcome_;
    Spans lit_;
    int64_t top_ = 0;
    bool settingScroll_ = false;
};

}  // namespace quorvane::gui
