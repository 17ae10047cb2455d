// SPDX-License-Identifier: Apache-2.0
// The Bytes window, beside the main one: the file listed as a hex dump in
// the colours of what the inspection did with each byte, a legend of them
// above, and the bytes of the current line lit. A click on a byte asks for
// the line most precisely about it.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "shell/span.h"

class QLabel;

namespace quorvane::gui {

struct CheckOutcome;
class HexView;

class BytesWindow : public QWidget {
    Q_OBJECT
public:
    explicit BytesWindow(QWidget* parent);

    void ShowFile(const std::string& path);
    void SetMap(std::shared_ptr<const CheckOutcome> outcome);
    void SetLit(const Spans& spans);
    HexView& View() { return *view_; }
    // Shown beside `main`, on its right where the screen has room, else on its left.
    void ShowBeside(const QWidget& main);

signals:
    void ByteClicked(qint64 offset);

protected:
    void changeEvent(QEvent* event) override;

private:
    // In the colours of the theme shown now, light or dark.
    void ShowLegend();

    QLabel* legend_;
    QLabel* status_;
    HexView* view_;
};

}  // namespace quorvane::gui
