// SPDX-License-Identifier: Apache-2.0
// How a line of Lst_Info is laid out: cut at its first code 0, TABs at stops
// every 70 dialog units.
#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QTest>
#include <QTextLayout>

#include "gui/info_line_delegate.h"

using namespace quorvane::gui;

namespace {
// Compares the delegate's layout, row width and painting with values taken from font metrics at
// run time. ColonX lays a line out with the text option under test, and the layout tests hold its
// result against TabStopDistance. The last two tests go through a QListWidget, so they cover the
// painted pixels and the size hint too. WindowFont returns a fresh font on each call, and no test
// leaves state for another.
QFont WindowFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

// Where the ": " after the label starts, as the delegate lays the line out.
qreal ColonX(const QString& line, const QFont& font) {
    QTextLayout layout(line, font);
    layout.setTextOption(InfoLineTextOption(font));
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    // No line width is set, so ending the layout fits the whole text into the one line; cursorToX
    // has a position to report only after that.
    layout.endLayout();
    return textLine.cursorToX(line.indexOf(QLatin1Char(':')));
}
}  // namespace

class InfoLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabStopIsSeventyDialogUnits() {
        // Dialog units come from the average width of a-z and A-Z, wider than
        // the font's average character width.
        const QFont font = WindowFont();
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const qreal average = QFontMetricsF(font).horizontalAdvance(letters) / 52;
        QCOMPARE(DialogBaseWidth(font), average);
        // Four horizontal dialog units make one base width, so the stop lies 17.5 average letters
        // in, rounded to a whole pixel: an average of 7.3 gives 127.75, hence 128.
        QCOMPARE(TabStopDistance(font), std::round(average * 70 / 4.0));
        QVERIFY(TabStopDistance(font) > std::round(QFontMetrics(font).averageCharWidth() * 70 / 4.0));
    }

    void labelsPutTheirColonsInOneColumn_data() {
        QTest::addColumn<QString>("label");
        // Each label has to be narrower than one stop in the bold font, or its TAB would run on to
        // the second stop.
        for (const char* label : {"ID", "Width", "Bits", "Reserved(0)", "File Size", "Color components",
                                  "Global color map", "Comment extension", "Transparent color", "PC Paintbrush Ver.",
                                  "Horiz. Resolution", "BiPiXPelsPerMeter", "Number of Planes"})
            QTest::newRow(label) << QString::fromLatin1(label);
    }

    void labelsPutTheirColonsInOneColumn() {
        QFETCH(QString, label);
        const QFont font = WindowFont();
        QCOMPARE(ColonX(label + QStringLiteral("\t: 1"), font), TabStopDistance(font));
    }

    void longLabelPutsItsColonAtTheNextStop() {
        const QFont font = WindowFont();
        const qreal stop = TabStopDistance(font);
        const QString label = QStringLiteral("Horizontal resolution of the device, in dots");
        const qreal labelWidth = QFontMetricsF(font).horizontalAdvance(label);
        QVERIFY(labelWidth > stop);
        const qreal colon = ColonX(label + QStringLiteral("\t: 72"), font);
        QVERIFY(colon >= labelWidth);
        // A TAB never moves further than one stop: with stops every 100 and a label 250 wide, the
        // colon stands at 300, a gap of 50.
        QVERIFY(colon - labelWidth <= stop);
        QCOMPARE(colon / stop, std::round(colon / stop));  // on a multiple of the stop
    }

    void lineIsShownUpToItsFirstCodeZero_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no zero") << "ID\t: BM" << "ID\t: BM";
        // The length 8 counts the zero and the M after it; without it fromUtf8 would end at the
        // zero and the row would have nothing to cut.
        QTest::newRow("zero inside") << QString::fromUtf8("ID\t: B\0M", 8) << "ID\t: B";
        QTest::newRow("zero first") << QString(QChar(0)) + "hidden" << "";
        QTest::newRow("empty") << "" << "";
    }

    void lineIsShownUpToItsFirstCodeZero() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ShownLine(text), shown);
        // The hidden tail must not widen the row either.
        QCOMPARE(InfoLineWidth(text, WindowFont()), InfoLineWidth(shown, WindowFont()));
    }

    void paintedColonsStandAtTheStop() {
        QListWidget list;
        list.setFont(WindowFont());
        // A view does not own its delegate, so the list is made its parent to have it deleted.
        list.setItemDelegate(new InfoLineDelegate(&list));
        list.addItems({QStringLiteral("ID\t:"), QStringLiteral("Reserved(0)\t:")});
        list.resize(400, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage image = list.viewport()->grab().toImage();
        const qreal stop = TabStopDistance(WindowFont());
        const qreal colonWidth = QFontMetricsF(WindowFont()).horizontalAdvance(QLatin1Char(':'));
        for (int row = 0; row < 2; ++row) {
            // The rightmost ink of the row is the colon's.
            const QRect rect = list.visualItemRect(list.item(row));
            // Stays -1 when the row has no dark pixel, which then fails the lower bound below.
            int inkRight = -1;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) inkRight = std::max(inkRight, x);
            const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
            // With a margin of 3, a stop of 120 and a colon 4 wide, the ink must end between 123
            // and 128.
            QVERIFY2(inkRight >= margin + stop && inkRight <= margin + stop + colonWidth + 1,
                     qPrintable(QStringLiteral("row %1: ink ends at %2, stop %3").arg(row).arg(inkRight).arg(stop)));
        }
    }

    void rowIsAsWideAsItsExpandedText() {
        QListWidget list;
        list.setFont(WindowFont());
        auto* delegate = new InfoLineDelegate(&list);
        list.setItemDelegate(delegate);
        list.addItem(QStringLiteral("ID\t: BM"));
        QStyleOptionViewItem option;
        option.initFrom(&list);
        const QSize size = delegate->sizeHint(option, list.model()->index(0, 0));
        // A TAB measured as a plain character would leave this short text narrower than the stop;
        // the 60 pixels below leave room for ": BM" and the margins, but not for a second stop.
        QVERIFY(size.width() > TabStopDistance(WindowFont()));
        QVERIFY(size.width() < TabStopDistance(WindowFont()) + 60);
        QVERIFY(size.height() >= QFontMetrics(WindowFont()).height());
    }
};

QTEST_MAIN(InfoLineTest)
#include "info_line_test.moc"
