#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

class QPlainTextEdit;
class QTouchEvent;

namespace quorrin {

// Makes a plain text edit usable with a finger on a touch screen:
//  - a one-finger drag scrolls it, kinetically, instead of selecting;
//  - a press held still opens its context menu at the finger;
//  - a double tap selects the word under the finger;
//  - a single tap puts the caret there and gives the text the focus.
// Mouse, touchpad and keyboard input are left to the text edit as they are.
class TouchTextGestures : public QObject {
    Q_OBJECT

public:
    explicit TouchTextGestures(QPlainTextEdit* edit);

    // The context menu that a long tap opened, while it is open.
    QWidget* OpenMenu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleTouch(QTouchEvent* event);
    void LongTap();
    void Tap(QPointF position);

    QPlainTextEdit* edit_;
    QWidget* viewport_;
    QTimer longTapTimer_;
    QPointF pressPosition_;   // in viewport coordinates
    QPointF pressGlobal_;
    QPointF lastTapPosition_;
    QElapsedTimer sinceLastTap_;
    bool panning_ = false;
    bool longTapped_ = false;
    QPointer<QWidget> menu_;
};

} // namespace quorrin
