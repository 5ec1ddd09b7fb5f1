/*
 * Paces a window's painting by filtering its UpdateRequest events. The first request passes and
 * starts the clock; one that comes within the same frame is swallowed and arms a single-shot
 * timer, whose repaintNow posts a fresh request. Destruction takes the filter off and posts the
 * repaint that is still pending.
 */
#include "update/paintthrottle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cmath>

PaintThrottle::PaintThrottle(QWidget *window) : mWindow(window)
{
    if (!mWindow)
        return;
    const QScreen *screen = mWindow->screen();
    const double rate = screen ? screen->refreshRate() : 60.0;
    // Rounded up to whole milliseconds: 60 Hz gives 17, 144 Hz gives 7. A reported rate of 1 or
    // less counts as 60.
    mFrameMs = qBound(4, int(std::ceil(1000.0 / (rate > 1.0 ? rate : 60.0))), 50);
    mNextFrame.setSingleShot(true);
    connect(&mNextFrame, &QTimer::timeout, this, &PaintThrottle::repaintNow);
    mWindow->installEventFilter(this);
}

PaintThrottle::~PaintThrottle()
{
    if (!mWindow)
        return;
    mWindow->removeEventFilter(this);
    if (mNextFrame.isActive()) // a held-back repaint is still owed
        QCoreApplication::postEvent(mWindow, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
}

bool PaintThrottle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mWindow || event->type() != QEvent::UpdateRequest)
        return false;
    if (mLetThrough || !mSincePaint.isValid() || mSincePaint.elapsed() >= mFrameMs) {
        mLetThrough = false;
        mSincePaint.start();
        return false;
    }
    // The window's dirty region stays marked; one request at the next frame paints it.
    if (!mNextFrame.isActive())
        mNextFrame.start(int(qMax<qint64>(1, mFrameMs - mSincePaint.elapsed())));
    return true;
}

void PaintThrottle::repaintNow()
{
    if (!mWindow)
        return;
    // Without the flag, a timer firing slightly early would have its own request held back again.
    mLetThrough = true;
    QCoreApplication::postEvent(mWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
