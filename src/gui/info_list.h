// SPDX-License-Identifier: Apache-2.0
// Lst_Info: the lines of the last inspection. Left and Right scroll it
// sideways, for lines wider than the list. It keeps where each line's value
// sits in the file and the first bytes there, read once the lines are added
// (the file is closed at once: the list holds no file open): hovering over
// a line, or F2 on the current one, shows them as they were when the line
// was listed, even after the file has changed.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "gui/span_tip.h"
#include "shell/span.h"

namespace quorvane::gui {

class InfoList : public QListWidget {
    Q_OBJECT
public:
    explicit InfoList(QWidget* parent = nullptr);
    // The model is deleted after the members, and says it was reset: no one may listen by then.
    ~InfoList() override { model()->disconnect(this); }

    // An inspection of `path` begins: the list is emptied, and the lines
    // that come are held until End adds them all at once (one layout, not
    // one a line).
    void Begin(std::string path);
    // Why the inspection lists nothing, said inside the list while it is
    // empty; Begin forgets it.
    void SetEmptyNote(const QString& note);
    QString EmptyNote() const { return emptyNote_; }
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
    void paintEvent(QPaintEvent* event) override;

private:
    void Measure(const QStringList& lines);
    // Reads the bytes of the spans of the lines that have none kept yet.
    void KeepBytes();
    // Where the TIFF directory entry a line lists starts, or -1.
    int64_t EntryOf(int row) const;

    std::string path_;
    QString emptyNote_;
    int widest_ = 0;
    std::vector<Spans> spans_;  // one a line, held and added alike
    std::vector<SpanBytes> kept_;  // one a span, line after line
    std::vector<size_t> keptFrom_;  // one a line: where its spans' bytes begin in kept_
    QStringList held_;
    bool holding_ = false;
};

}  // namespace quorvane::gui
