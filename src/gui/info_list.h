// SPDX-License-Identifier: Apache-2.0
// Lst_Info: the lines of the last inspection. Left and Right scroll it
// sideways, for lines wider than the list. It keeps where each line's value
// sits in the file: hovering over a line, or F2 on the current one, shows
// the place and the bytes there, read again from the file (which is closed
// at once: the list holds no file open).
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "shell/span.h"

namespace quorvane::gui {

class InfoList : public QListWidget {
    Q_OBJECT
public:
    explicit InfoList(QWidget* parent = nullptr);

    // An inspection of `path` begins: the list is emptied, and the lines
    // that come are held until End adds them all at once (one layout, not
    // one a line).
    void Begin(std::string path);
    void Append(const QString& text, const Spans& spans);
    // Adds the lines held so far: before a message box, and at the end.
    void Flush();
    void End();

    // The tooltip of a row: one row a span, "" when the line has none.
    QString TipOf(int row) const;
    // The selected lines (all when none is), one a line; with `places`, each
    // after its primary span as `quorvane-info --offsets` prints it.
    QString Copied(bool places) const;
    // The width of the widest line, TABs expanded: every row is that wide,
    // so the list scrolls across to the end of any line.
    int Widest() const { return widest_; }

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Measure(const QStringList& lines);

    std::string path_;
    int widest_ = 0;
    std::vector<Spans> spans_;  // one a line, held and added alike
    QStringList held_;
    bool holding_ = false;
};

}  // namespace quorvane::gui
