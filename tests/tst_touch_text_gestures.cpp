/*
 * Sends simulated touch and mouse events to a scrolling plain text edit and checks what comes of
 * them: a drag scrolls, a held finger opens the context menu, a tap places the caret and a double
 * tap selects a number, while the mouse still selects by dragging. The text tests each build a
 * fresh TouchText, and those that aim at a character get its point from PointAt. The last test
 * looks for the gestures object in the main form.
 */
#include "main_form.h"
#include "touch_text_gestures.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTabWidget>
#include <QTest>

using namespace quorrin;

namespace {

// A size text long enough to scroll, with its gestures.
struct TouchText {
    QPlainTextEdit edit;
    TouchTextGestures* gestures;

    TouchText()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("%1 x %2").arg(640 + i).arg(960 + i);
        edit.setPlainText(lines.join(u'\n'));
        edit.resize(300, 200);
        gestures = new TouchTextGestures(&edit);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
    }

    QWidget* viewport() const { return edit.viewport(); }

    // The viewport point over the given character of a line.
    QPoint PointAt(int line, int column) const
    {
        QTextCursor cursor(edit.document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        return edit.cursorRect(cursor).center();
    }
};

QPointingDevice* TouchScreen()
{
    // Kept for the whole run, so press, move and release come from the same device and form one
    // touch.
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

void Tap(QWidget* widget, QPoint at)
{
    // The temporary sequence sends its event when it is destroyed at the end of the statement, so
    // press and release arrive as two events.
    QTest::touchEvent(widget, TouchScreen()).press(0, at);
    QTest::touchEvent(widget, TouchScreen()).release(0, at);
}

} // namespace

class TestTouchTextGestures : public QObject {
    Q_OBJECT

private slots:
    void panScrollsWithoutSelecting()
    {
        TouchText text;
        QScrollBar* bar = text.edit.verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QPoint at(100, 180);
        QTest::touchEvent(text.viewport(), TouchScreen()).press(0, at);
        // Moves the finger up from y 180 to 20 in eight steps of 20, staying inside the edit.
        for (int step = 0; step < 8; ++step) {
            at.ry() -= 20;
            QTest::qWait(16);
            QTest::touchEvent(text.viewport(), TouchScreen()).move(0, at);
        }
        QTest::touchEvent(text.viewport(), TouchScreen()).release(0, at);
        QTRY_VERIFY(bar->value() > 0);
        QVERIFY(!text.edit.textCursor().hasSelection());
        QVERIFY(!text.gestures->OpenMenu());
    }

    void longTapOpensTheContextMenu()
    {
        TouchText text;
        const QPoint at = text.PointAt(2, 1);
        QTest::touchEvent(text.viewport(), TouchScreen()).press(0, at);
        // The finger stays down: the macro keeps running the event loop until the menu is there or
        // its time is up.
        QTRY_VERIFY(text.gestures->OpenMenu());
        auto* menu = qobject_cast<QMenu*>(text.gestures->OpenMenu());
        QVERIFY(menu && menu->isVisible());
        QStringList actions;
        for (QAction* action : menu->actions())
            actions << action->text().remove(u'&');
        for (const char* wanted : {"Cut", "Copy", "Paste", "Select All"})
            QVERIFY2(std::any_of(actions.cbegin(), actions.cend(),
                                 [wanted](const QString& a) { return a.startsWith(QLatin1String(wanted)); }),
                     wanted);
        // Lifting the finger leaves the menu open and selects nothing.
        QTest::touchEvent(text.viewport(), TouchScreen()).release(0, at);
        QVERIFY(menu->isVisible());
        QVERIFY(!text.edit.textCursor().hasSelection());
        menu->close();
    }

    void tapsPlaceTheCaretAndDoubleTapSelectsTheNumber()
    {
        TouchText text;
        // Takes focus away first, so that the check below shows the tap giving it back.
        text.edit.clearFocus();
        Tap(text.viewport(), text.PointAt(3, 1));
        QVERIFY(text.edit.hasFocus());
        QCOMPARE(text.edit.textCursor().blockNumber(), 3);
        QVERIFY(!text.edit.textCursor().hasSelection());

        // Outlasts the double-click interval, so the earlier tap cannot pair up with the next one.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        const QPoint number = text.PointAt(5, 7); // inside "965" of "645 x 965"
        Tap(text.viewport(), number);
        Tap(text.viewport(), number);
        QCOMPARE(text.edit.textCursor().selectedText(), QStringLiteral("965"));
    }

    void mouseStillSelects()
    {
        TouchText text;
        const QPoint from = text.PointAt(1, 0);
        const QPoint to = text.PointAt(1, 3);
        QTest::mousePress(text.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(text.viewport(), to);
        QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(text.edit.textCursor().selectedText(), QStringLiteral("641"));
        QCOMPARE(text.edit.verticalScrollBar()->value(), 0);
    }

    void theSizeTextHasThem()
    {
        TMainForm form(nullptr, QStringLiteral("en"));
        // Found only if the gestures object is a descendant of the memo itself.
        QVERIFY(form.SizeMemo->findChild<TouchTextGestures*>());
    }
};

QTEST_MAIN(TestTouchTextGestures)
#include "tst_touch_text_gestures.moc"
