// SPDX-License-Identifier: Apache-2.0
#include "gui/info_list.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "gui/check_marks.h"
#include "gui/empty_note.h"
#include "gui/info_line_delegate.h"
#include "shell/binary_file.h"
#include "shell/check_text.h"
#include "shell/offsets_column.h"

namespace quorvane::gui {

namespace {
// Kerning narrows most pairs of letters; the few it widens, by far less than this.
constexpr qreal kKerningRoom = 1.1;
}  // namespace

InfoList::InfoList(QWidget* parent) : QListWidget(parent) {
    // Every row as high and as wide as the rest: the list lays out a walk's
    // hundred thousand lines without measuring each (see Measure).
    setUniformItemSizes(true);
    // Lines cleared by any means take their places and bytes with them.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        const size_t lines = size_t(count());
        spans_.resize(lines);
        if (keptFrom_.size() > lines) {
            kept_.resize(keptFrom_[lines]);  // where the first line cleared kept its bytes
            keptFrom_.resize(lines);
        }
        widest_ = 0;
        checkFrom_ = -1;
    });
}

void InfoList::Begin(std::string path) {
    clear();
    emptyNote_.clear();
    path_ = std::move(path);
    holding_ = true;
}

void InfoList::Append(const QString& text, const Spans& spans) {
    spans_.push_back(spans);
    if (holding_) {
        held_ << text;
        return;
    }
    KeepBytes();
    Measure({text});
    addItem(text);
}

void InfoList::KeepBytes() {
    if (keptFrom_.size() == spans_.size()) return;
    std::string reason;
    const std::unique_ptr<BinaryFile> file = BinaryFile::Open(path_, reason);
    for (size_t line = keptFrom_.size(); line < spans_.size(); ++line) {
        keptFrom_.push_back(kept_.size());
        for (const Span& span : spans_[line]) kept_.push_back(ReadSpanBytes(span, file.get()));
    }
}

void InfoList::SetEmptyNote(const QString& note) {
    emptyNote_ = note;
    viewport()->update();
}

void InfoList::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    PaintEmptyNote(*this, emptyNote_);
}

void InfoList::Flush() {
    if (held_.isEmpty()) return;
    KeepBytes();
    Measure(held_);
    addItems(held_);
    held_.clear();
}

// Laying a line out costs microseconds, and a walk lists a hundred thousand:
// only the lines that could be wider than the widest so far are laid out,
// widest first. A line is at most as wide as its characters' advances (with
// room for kerning) and a tab stop for each TAB.
void InfoList::Measure(const QStringList& lines, int lead) {
    const QFontMetricsF metrics(font());
    std::array<qreal, 256> advance{};
    for (int c = 0; c < 256; ++c) advance[size_t(c)] = c < 0x20 ? 0 : metrics.horizontalAdvance(QChar(char16_t(c)));
    const qreal tabStop = TabStopDistance(font());
    auto atMost = [&](const QString& line) {
        qreal width = 0;
        for (const QChar c : ShownLine(line))
            width += c == QLatin1Char('\t') ? tabStop : c.unicode() < 256 ? advance[c.unicode()] : metrics.maxWidth();
        return width * kKerningRoom + 1 + lead;
    };
    std::vector<std::pair<qreal, qsizetype>> bounds;
    bounds.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) bounds.emplace_back(atMost(lines[i]), i);
    std::sort(bounds.begin(), bounds.end(), std::greater<>());
    const QTextOption option = InfoLineTextOption(font());
    const int before = widest_;
    for (const auto& [bound, i] : bounds) {
        if (bound <= widest_) break;
        widest_ = std::max(widest_, lead + int(std::ceil(InfoLineWidth(lines[i], font(), option))));
    }
    if (widest_ != before) doItemsLayout();
}

void InfoList::End() {
    Flush();
    holding_ = false;
}

void InfoList::AppendCheck(const std::optional<check::Findings>& findings) {
    Flush();
    checkFrom_ = count();
    QStringList lines;
    if (findings)
        for (const check::Finding& finding : findings->All()) lines << QString::fromStdString(check::FindingLine(finding));
    lines << QString::fromStdString(check::VerdictLine(findings));
    Measure(lines, InfoLineIconRoom(font()));
    // One icon of each severity, shared by thousands of findings.
    const std::array<QIcon, 3> icons = {SeverityIcon(*style(), check::Severity::Note),
                                        SeverityIcon(*style(), check::Severity::Warning),
                                        SeverityIcon(*style(), check::Severity::Error)};
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const check::Finding& finding = findings->All()[size_t(i)];
        AddLine(lines[i], finding.spans, icons[size_t(finding.severity)]);
    }
    AddLine(lines.last(), kNoSpans, findings ? VerdictIcon(findings->GetVerdict()) : QIcon());
    KeepBytes();
}

void InfoList::AddLine(const QString& text, const Spans& spans, const QIcon& icon) {
    spans_.push_back(spans);
    addItem(new QListWidgetItem(icon, text));
}

const Spans& InfoList::SpansOf(int row) const {
    return row >= 0 && size_t(row) < spans_.size() ? spans_[size_t(row)] : kNoSpans;
}

int InfoList::RowAbout(int64_t offset) const {
    int best = -1;
    int64_t bestSize = 0;
    for (int row = 0; row < count() && size_t(row) < spans_.size(); ++row)
        for (const Span& span : spans_[size_t(row)])
            if (offset >= span.offset && offset < span.End() && (best < 0 || span.size < bestSize)) {
                best = row;
                bestSize = span.size;
            }
    return best;
}

QString InfoList::TipOf(int row) const {
    if (row < 0 || size_t(row) >= keptFrom_.size() || spans_[size_t(row)].empty()) return {};
    return SpanTip(spans_[size_t(row)], &kept_[keptFrom_[size_t(row)]], EntryOf(row));
}

int64_t InfoList::EntryOf(int row) const {
    // A directory entry is listed as a Tag line and the Type line after it.
    auto pairAt = [this](int tag) {
        if (tag < 0 || tag + 1 >= count()) return int64_t{-1};
        return DirectoryEntryAt(item(tag)->text(), spans_[size_t(tag)], item(tag + 1)->text(), spans_[size_t(tag + 1)]);
    };
    const int64_t entry = pairAt(row);
    return entry >= 0 ? entry : pairAt(row - 1);
}

QString InfoList::Copied(bool places) const {
    const bool all = selectedItems().isEmpty();
    QString text;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* line = item(row);
        if (!all && !line->isSelected()) continue;
        const bool listed = checkFrom_ < 0 || row < checkFrom_;
        if (places && listed && size_t(row) < spans_.size()) text += QString::fromStdString(OffsetsColumn(spans_[size_t(row)]));
        text += ShownLine(line->text()) + QLatin1Char('\n');
    }
    return text;
}

bool InfoList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex at = indexAt(help->pos());
    const QString tip = at.isValid() ? TipOf(at.row()) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(at));
    return true;
}

void InfoList::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    if (plain && event->key() == Qt::Key_F2 && currentIndex().isValid()) {
        // What hovering shows, for the keyboard: beside the current line.
        const QRect line = visualRect(currentIndex());
        const QString tip = TipOf(currentIndex().row());
        if (!tip.isEmpty()) QToolTip::showText(viewport()->mapToGlobal(line.bottomLeft()), tip, viewport(), line);
        return;
    }
    // With no line selected, the cursor the view keeps on the first line is
    // invisible: the first step down lands on that line, not below it.
    if (event->key() == Qt::Key_Down && selectionModel()->selectedIndexes().isEmpty())
        selectionModel()->clearCurrentIndex();
    QListWidget::keyPressEvent(event);
}

}  // namespace quorvane::gui
