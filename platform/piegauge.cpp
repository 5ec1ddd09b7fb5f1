/*
 * Draws progress as a filled pie over a grey disc, with an outline in a darker shade of the pie's
 * colour. The setters clamp their numbers and repaint only on a real change, so painting can rely
 * on a progress between 0 and the maximum.
 */
#include "platform/piegauge.h"

#include <QAccessible>
#include <QPainter>

PieGauge::PieGauge(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
}

void PieGauge::setMaxValue(int max)
{
    max = qMax(0, max);
    if (max == mMax)
        return;
    mMax = max;
    mProgress = qBound(0, mProgress, mMax);
    update();
}

void PieGauge::setProgress(int progress)
{
    progress = qBound(0, progress, mMax);
    if (progress == mProgress)
        return;
    mProgress = progress;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, mProgress);
        QAccessible::updateAccessibility(&event);
    }
}

void PieGauge::setForeColor(const QColor &color)
{
    if (color == mColor)
        return;
    mColor = color;
    update();
}

void PieGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height()) - 2;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 235));
    p.drawEllipse(r);
    if (mMax > 0 && mProgress > 0) {
        p.setBrush(mColor);
        // Qt measures these angles in sixteenths of a degree: 25 of 100 gives 5760 * 25 / 100 =
        // 1440, a quarter turn. The product is made in 64 bits, so a large progress cannot
        // overflow it.
        const int span = int(qint64(360 * 16) * mProgress / mMax);
        if (span >= 360 * 16)
            p.drawEllipse(r);
        else
            p.drawPie(r, 90 * 16, -span);
    }
    p.setPen(QPen(mColor.darker(130), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
}
