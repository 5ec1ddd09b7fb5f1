/*
 * Watches a widget's mouse events through an event filter and pairs a left press with the next
 * left release, emitting clicked when that release lands inside the widget.
 */
#include "platform/clickdetector.h"

#include <QMouseEvent>
#include <QWidget>

#include <utility>

ClickDetector::ClickDetector(QWidget *target) : QObject(target)
{
    target->installEventFilter(this);
}

bool ClickDetector::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            mPressed = true;
        break;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // Cleared at every left release, inside or outside, so one press yields at most one click.
        const bool pressed = std::exchange(mPressed, false);
        auto *w = static_cast<QWidget *>(watched);
        if (pressed && w->rect().contains(e->position().toPoint())) {
            emit clicked();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
