// SPDX-License-Identifier: Apache-2.0
// Lst_Info: the lines of the last inspection. Left and Right scroll it
// sideways, for lines wider than the list. It keeps where each line's value
// sits in the file and the first bytes there, read once the lines are added
// (the file is closed at once: the list holds no file open): hovering over
// a line, or F2 on the current one, shows them as they were when the line
// was listed, even after the file has changed.
#pragma once

#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "shell/check.h"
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
    // After the lines: the check's findings, one a line with its severity's
    // icon, then the verdict (`findings` null: the file could not be checked).
    void AppendCheck(const std::optional<check::Findings>& findings);

    // The file listed.
    const std::string& Path() const { return path_; }
    // The bytes a row is about; none for a row out of range.
    const Spans& SpansOf(int row) const;
    // The row most precisely about the byte at `offset`: of those with a
    // span holding it, the one whose span is smallest (the first of equals);
    // -1 when none is.
    int RowAbout(int64_t offset) const;
    // The tooltip of a row: one row a span, "" when the line has none.
    QString TipOf(int row) const;
    // The selected lines (all when none is), one a line; with `places`, each
    // after its primary span as `quorvane-info --offsets` prints it (the
    // check's lines as `--check --offsets` prints them: without).
    QString Copied(bool places) const;
    // The width of the widest line, TABs expanded: every row is that wide,
    // so the list scrolls across to the end of any line.
    int Widest() const { return widest_; }

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // `lead`: room before the text of each line, for an icon.
    void Measure(const QStringList& lines, int lead = 0);
    void AddLine(const QString& text, const Spans& spans, const QIcon& icon);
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
    int checkFrom_ = -1;  // the first row of the check's, -1 until it is listed
};

}  // namespace quorvane::gui
