/*
 * Joins two sources of a click into one signal: a ClickDetector on the widget for the pointer and
 * handleButtonKey for the keyboard. Key presses and focus changes share mKeyFocus, which together
 * with hasFocus decides whether a subclass shows the focus frame.
 */
#include "platform/clickablewidget.h"

#include "platform/accessibility.h"
#include "platform/clickdetector.h"

#include <QFocusEvent>
#include <QKeyEvent>

ClickableWidget::ClickableWidget(QWidget *parent) : QWidget(parent)
{
    connect(ClickDetector::watch(this), &ClickDetector::clicked, this, &ClickableWidget::clicked);
}

void ClickableWidget::setClickable(bool clickable)
{
    mClickable = clickable;
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
}

void ClickableWidget::keyPressEvent(QKeyEvent *e)
{
    // Focus that came without a frame gains one at the first key pressed here, even on a widget
    // that is not clickable.
    if (!mKeyFocus) {
        mKeyFocus = true;
        update();
    }
    if (!mClickable || !handleButtonKey(this, e, [this] { click(); }))
        QWidget::keyPressEvent(e);
}

void ClickableWidget::focusInEvent(QFocusEvent *e)
{
    mKeyFocus = showsFocusFrame(e->reason());
    update();
    QWidget::focusInEvent(e);
}

void ClickableWidget::focusOutEvent(QFocusEvent *e)
{
    update();
    QWidget::focusOutEvent(e);
}

void ClickableWidget::mouseReleaseEvent(QMouseEvent *)
{
    // Clicks come from the click detector; a release that makes none stays here.
}

void ClickableWidget::enterEvent(QEnterEvent *)
{
    emit mouseEnter();
}

void ClickableWidget::leaveEvent(QEvent *)
{
    emit mouseLeave();
}
