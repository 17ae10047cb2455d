// SPDX-License-Identifier: Apache-2.0
// The readers' message box: its text read whole, selected and copied, and its
// title shown.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "gui/message_box.h"

using namespace quorvane::gui;

namespace {
// Builds real message boxes and checks their size, text, keys, focus and accessible names, mostly
// after waiting for the window to be exposed, because geometry and focus are settled only then.
// TextOf and ShownWhole reach the text view through the box's children. The test of the extra
// button runs exec() instead, with a timer pressing the key or button from inside its loop. Each
// test makes its own box, but the clipboard is shared by the whole process.
QTextEdit* TextOf(MessageBox& box) { return box.findChild<QTextEdit*>(); }

// True when every line of the text is laid out inside the view, none running
// past its right edge, and the view is no taller than the text (and one line).
bool ShownWhole(MessageBox& box) {
    QTextEdit* text = TextOf(box);
    const QSizeF laidOut = text->document()->size();
    const int line = text->fontMetrics().height();
    // Layout sizes are fractions and the viewport is whole pixels, hence the slack of 1. The ideal
    // width is that of the text itself, so it also catches a word that could not be broken. The
    // last bound takes at least one line height, so an empty text may keep a line.
    return laidOut.width() <= text->viewport()->width() + 1 && laidOut.height() <= text->viewport()->height() + 1 &&
           text->document()->idealWidth() <= text->viewport()->width() + 1 &&
           text->viewport()->height() <= std::max(laidOut.height(), qreal(line)) + 1;
}
}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textIsShownWholeAndWrapsAnywhere_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "Bad marker";
        // Wrapping at spaces alone finds no place to break here, so the view must also break
        // inside a word.
        QTest::newRow("255 letters, no space") << QString(255, QLatin1Char('x'));
        QTest::newRow("long words and lines") << (QString(300, QLatin1Char('y')) + "\n" + QString(40, QLatin1Char('z')) +
                                                  " word " + QString(200, QLatin1Char('w')));
    }

    void textIsShownWholeAndWrapsAnywhere() {
        QFETCH(QString, text);
        MessageBox box(QMessageBox::NoIcon, QStringLiteral("Comment Extension"), text);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Text() has to give back the string as passed in, with its own newline and none added
        // where the view wraps.
        QCOMPARE(box.Text(), text);
        QVERIFY(ShownWhole(box));
        QVERIFY(box.screen()->availableGeometry().contains(QRect(QPoint(0, 0), box.frameGeometry().size())));
        // The box is opened with show(), not exec(), so it must have been made modal by itself.
        QVERIFY(box.isModal());
    }

    void textIsSelectedAndCopied() {
        const QString text = QString(255, QLatin1Char('x')) + QStringLiteral("end");
        MessageBox box(QMessageBox::Information, QStringLiteral("JPEG Comment"), text);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTextEdit* shown = TextOf(box);
        QVERIFY(shown->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(shown->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QVERIFY(shown->isReadOnly());
        // The keys below need the text focused, since a box opens with the focus on OK.
        shown->setFocus();
        QTest::keyClick(shown, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
        // The 258 characters are wrapped on screen, yet the copy must hold no line break.
        QCOMPARE(QApplication::clipboard()->text(), text);
        QCOMPARE(box.Text(), text);
    }

    void markupIsShownAsItIs() {
        MessageBox box(QMessageBox::Information, QStringLiteral("JPEG Comment"), QStringLiteral("<b>made by hand</b>"));
        // Read as rich text, this would come back as "made by hand" with its tags gone.
        QCOMPARE(box.Text(), QStringLiteral("<b>made by hand</b>"));
    }

    void boxIsWideEnoughForItsTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("warning") << "Quorvane" << "Bad marker";
        QTest::newRow("JPEG error") << "JPEG Reader" << "Error ocurred";
        QTest::newRow("JPEG comment") << "JPEG Comment" << "x";
        QTest::newRow("empty comment") << "Comment Extension" << "";
    }

    void boxIsWideEnoughForItsTitle() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        MessageBox box(QMessageBox::Warning, title, text);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(box.width() >= TitleWidth(title, box.font()),
                 qPrintable(QStringLiteral("%1 < %2").arg(box.width()).arg(TitleWidth(title, box.font()))));
        // TitleWidth has to add over 100 pixels to the bare letters; otherwise the check above
        // could pass with a box only as wide as the title's text.
        QVERIFY(TitleWidth(title, box.font()) > box.fontMetrics().horizontalAdvance(title) + 100);
        QVERIFY(TextOf(box)->height() >= box.fontMetrics().height());  // even an empty text keeps a line
    }

    void ctrlCOnOkCopiesTheWholeText() {
        // A known value goes in first, so that a Ctrl+C that copies nothing cannot pass on what an
        // earlier test left behind.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        MessageBox box(QMessageBox::Information, QStringLiteral("JPEG Comment"), QStringLiteral("made by hand"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(QApplication::focusWidget(), box.OkButton());
        // The key goes to the button while nothing is selected in the text, so the box itself must
        // handle it, and must stay open afterwards.
        QTest::keyClick(box.OkButton(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("made by hand"));
        QVERIFY(box.isVisible());
    }

    // A box widened for a long title keeps its text beside the icon, not
    // pushed to the far edge.
    void textSitsBesideItsIcon() {
        MessageBox box(QMessageBox::Warning, QStringLiteral("A title much longer than the text in it"),
                       QStringLiteral("Bad"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* icon = nullptr;
        // The icon is recognized by its pixmap; a label that only holds text has a null one.
        for (QLabel* label : box.findChildren<QLabel*>())
            if (!label->pixmap().isNull()) icon = label;
        QVERIFY(icon);
        // Both rectangles are mapped to the box's coordinates, since a widget's own position is
        // relative to its parent.
        const QRect iconAt(icon->mapTo(&box, QPoint()), icon->size());
        const QRect textAt(TextOf(box)->mapTo(&box, QPoint()), TextOf(box)->size());
        // Measured from the picture's edge rather than the label's, so a label stretched by the
        // layout shows up as a gap. The size is device independent: 96 pixels at a ratio of 2
        // count as 48.
        const int gap = textAt.left() - (iconAt.left() + icon->pixmap().deviceIndependentSize().width());
        // With a layout spacing of 6 the gap may be at most 2 * 6 + 12 = 24 pixels.
        QVERIFY2(gap >= 0 && gap <= 2 * box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 12,
                 qPrintable(QStringLiteral("gap %1, box %2 wide").arg(gap).arg(box.width())));
        QCOMPARE(textAt.top(), iconAt.top());
        QVERIFY(box.width() > textAt.right() + 100);  // the room is after the text
    }

    // A screen reader announces a box as an alert: its title, its message
    // as the description, and what kind of message the icon marks.
    void boxIsAnAlertForScreenReaders_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("iconName");
        QTest::newRow("warning") << int(QMessageBox::Warning) << "Warning";
        QTest::newRow("information") << int(QMessageBox::Information) << "Information";
        QTest::newRow("no icon") << int(QMessageBox::NoIcon) << "";
    }

    void boxIsAnAlertForScreenReaders() {
        QFETCH(int, icon);
        QFETCH(QString, iconName);
        MessageBox box(QMessageBox::Icon(icon), QStringLiteral("JPEG Comment"), QStringLiteral("made by hand"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("JPEG Comment"));
        QCOMPARE(alert->text(QAccessible::Description), QStringLiteral("made by hand"));
        QStringList names;
        for (int i = 0; i < alert->childCount(); ++i) {
            QAccessibleInterface* child = alert->child(i);
            // Only named pictures and static texts are gathered, so a label repeating the message
            // would add a name and fail the comparison below; the text view is checked separately
            // by its own name.
            if (child->role() == QAccessible::Graphic || child->role() == QAccessible::StaticText)
                if (!child->text(QAccessible::Name).isEmpty()) names << child->text(QAccessible::Name);
        }
        QCOMPARE(names, iconName.isEmpty() ? QStringList() : QStringList{iconName});
        QCOMPARE(QAccessible::queryAccessibleInterface(TextOf(box))->text(QAccessible::Name), QStringLiteral("Message"));
    }

    // A box of a file that showed one before offers to list the rest; its
    // answer, and Escape's, say so; OK says go on.
    void boxOfManyOffersToListTheRest_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("List the Rest") << "rest" << MessageBox::kListTheRest;
        QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
        QTest::newRow("OK") << "ok" << int(QDialog::Accepted);
    }

    void boxOfManyOffersToListTheRest() {
        QFETCH(QString, press);
        QFETCH(int, answer);
        MessageBox box(QMessageBox::NoIcon, QStringLiteral("Comment Extension"), QStringLiteral("second"));
        box.OfferToListTheRest();
        QPushButton* rest = nullptr;
        // With OK ruled out, what is left is the added button.
        for (QPushButton* button : box.findChildren<QPushButton*>())
            if (button != box.OkButton()) rest = button;
        QVERIFY(rest);
        QCOMPARE(rest->text(), QStringLiteral("&List the Rest"));
        // exec() blocks until the box closes, so the press is queued beforehand and runs once its
        // event loop starts. The captured locals outlive that loop.
        QTimer::singleShot(0, &box, [&] {
            if (press == "rest") rest->click();
            if (press == "escape") QTest::keyClick(box.OkButton(), Qt::Key_Escape);
            if (press == "ok") QTest::keyClick(box.OkButton(), Qt::Key_Return);
        });
        QCOMPARE(box.exec(), answer);
        QVERIFY(!box.isVisible());
    }

    void okAndEnterCloseTheBox_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        // Space presses whichever button has the focus, so this row relies on OK having it.
        QTest::newRow("Space on OK") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void okAndEnterCloseTheBox() {
        QFETCH(int, key);
        MessageBox box(QMessageBox::Warning, QStringLiteral("Quorvane"), QStringLiteral("Bad marker"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(QApplication::focusWidget(), box.OkButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_VERIFY(!box.isVisible());
        // Without OfferToListTheRest() the box has OK and no other button.
        QCOMPARE(box.findChildren<QPushButton*>().size(), 1);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
