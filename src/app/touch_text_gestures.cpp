/*
 * Turns one-finger touches on a text edit's viewport into scrolling, a context menu, caret
 * placement or word selection. eventFilter hands the viewport's touch events to HandleTouch, which
 * carries the state of the current touch from one event to the next. A press starts the long tap
 * timer, and whichever comes first, enough movement, the timer's end or the lift of the finger,
 * decides what the touch becomes. Once panning_ or longTapped_ is set, lifting the finger no
 * longer counts as a tap.
 */
#include "touch_text_gestures.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScroller>
#include <QStyleHints>
#include <QTextCursor>
#include <QTouchEvent>

namespace quorrin {

namespace {

bool IsTouchScreen(const QTouchEvent* event)
{
    return event->device() && event->device()->type() == QInputDevice::DeviceType::TouchScreen;
}

double Distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

} // namespace

TouchTextGestures::TouchTextGestures(QPlainTextEdit* edit)
    : QObject(edit), edit_(edit), viewport_(edit->viewport())
{
    // Qt sends touch events only to widgets that have this attribute, so the filter below would
    // otherwise see none.
    edit->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    edit->viewport()->installEventFilter(this);
    longTapTimer_.setSingleShot(true);
    longTapTimer_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&longTapTimer_, &QTimer::timeout, this, &TouchTextGestures::LongTap);

    // scrollerProperties returns a copy, so the new policies count only once it is set back below.
    // With overshoot off, the text stops at its edges.
    QScrollerProperties properties = QScroller::scroller(edit->viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(edit->viewport())->setScrollerProperties(properties);
}

bool TouchTextGestures::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by the pointer kept: the text edit may be half destroyed when
    // its viewport's last events arrive.
    if (watched == viewport_) {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return HandleTouch(static_cast<QTouchEvent*>(event));
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TouchTextGestures::HandleTouch(QTouchEvent* event)
{
    // Touchpads and pens keep their usual (mouse) behaviour; a second finger
    // is not a gesture of ours.
    if (!IsTouchScreen(event) || event->points().size() != 1) {
        // A refused begin leaves the touch to Qt's mouse emulation. Later events of a touch
        // already taken are swallowed, and the timer stops so that no menu opens under two
        // fingers.
        if (event->type() == QEvent::TouchBegin)
            return false;
        longTapTimer_.stop();
        return true;
    }

    QScroller* scroller = QScroller::scroller(edit_->viewport());
    const QEventPoint& point = event->points().first();
    const QPointF position = point.position();
    const qint64 time = qint64(event->timestamp());

    switch (event->type()) {
    case QEvent::TouchBegin:
        pressPosition_ = position;
        pressGlobal_ = point.globalPosition();
        panning_ = false;
        longTapped_ = false;
        if (scroller->state() != QScroller::Inactive)
            scroller->stop(); // a finger stops a running fling
        longTapTimer_.start();
        break;
    case QEvent::TouchUpdate:
        // The menu is open by now, so the text must not scroll beneath it.
        if (longTapped_)
            break;
        // With a drag distance of 10, a finger 9 pixels away is still pressing, and at 10 it
        // starts a pan.
        if (!panning_ && Distance(position, pressPosition_) >= QGuiApplication::styleHints()->startDragDistance()) {
            panning_ = true;
            longTapTimer_.stop();
            // The press is reported where the finger first went down, and the move below follows
            // in the same event, so the scroller gets the whole distance.
            scroller->handleInput(QScroller::InputPress, pressPosition_, time);
        }
        if (panning_)
            scroller->handleInput(QScroller::InputMove, position, time);
        break;
    case QEvent::TouchEnd:
        longTapTimer_.stop();
        if (panning_)
            scroller->handleInput(QScroller::InputRelease, position, time);
        else if (!longTapped_)
            Tap(position);
        panning_ = false;
        break;
    default: // TouchCancel
        longTapTimer_.stop();
        // A cancelled touch ends without a release, so no fling follows.
        if (panning_)
            scroller->stop();
        panning_ = false;
        break;
    }
    event->accept();
    return true;
}

void TouchTextGestures::LongTap()
{
    longTapped_ = true;
    // A tap before the long one cannot pair with a tap after it.
    sinceLastTap_.invalidate();
    // As a right click does: the text's own menu, at the finger.
    QMenu* menu = edit_->createStandardContextMenu();
    // The menu deletes itself on closing; menu_ is a QPointer and turns null then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    menu->popup(pressGlobal_.toPoint());
}

void TouchTextGestures::Tap(QPointF position)
{
    // Validity comes first, as an unstarted timer has no meaningful elapsed time. With a drag
    // distance of 10, the second tap must land less than 20 pixels from the first.
    const bool doubleTap = sinceLastTap_.isValid()
                           && sinceLastTap_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval()
                           && Distance(position, lastTapPosition_) < QGuiApplication::styleHints()->startDragDistance() * 2;
    edit_->setFocus(Qt::MouseFocusReason);
    QTextCursor cursor = edit_->cursorForPosition(position.toPoint());
    if (doubleTap) {
        cursor.select(QTextCursor::WordUnderCursor);
        // A third quick tap thus counts as a single one again.
        sinceLastTap_.invalidate();
    } else {
        lastTapPosition_ = position;
        sinceLastTap_.start();
    }
    // The cursor is a copy, and the edit shows the change only when given it back.
    edit_->setTextCursor(cursor);
}

} // namespace quorrin
