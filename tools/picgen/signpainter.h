#pragma once

// Draws a road sign of the sign table: the family gives the shape and the colours, the symbol
// rows are laid out inside it. Every sign has a natural size that fits the catalogue's picture
// box (585 x 246); a sign drawn inside another (ref:) is the same drawing scaled down.

#include "signtable.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace pg
{

class SignPainter
{
public:
    explicit SignPainter(const SignTable &table) : mTable(table) {}

    QSizeF size(const Sign &sign) const;
    // Paints the sign at its natural size with its top left at (0, 0). A temporary sign takes a
    // yellow ground where the sign has a white one.
    void paint(QPainter &p, const Sign &sign, bool temporary = false) const;
    QImage render(const Sign &sign) const;

private:
    QSizeF rowsSize(const QVector<Row> &rows, qreal unit) const;
    void paintRows(QPainter &p, const QVector<Row> &rows, const QRectF &area, qreal maxUnit,
                   const Sign &sign, const QColor &ink, const QColor &ground) const;
    qreal itemWidth(const Item &item, qreal rowHeight, qreal unit) const;
    void paintItem(QPainter &p, const Item &item, const QRectF &box, qreal unit, const Sign &sign,
                   const QColor &ink, const QColor &ground) const;
    QSizeF panelSize(const Sign &sign) const;
    qreal panelUnit(const Sign &sign) const;
    const Sign &referenced(const Item &item) const;

    const SignTable &mTable;
};

// Sign families that are drawn as a scene rather than a shape with symbols.
QSizeF markingSize();
void paintMarking(QPainter &p, const QString &kind, const QColor &ink, const QRectF &area);
QSizeF handSignalSize();
void paintHandSignal(QPainter &p, const QString &kind, const QRectF &area);
QSizeF signalHeadSize(const QString &kind);
void paintSignalHead(QPainter &p, const QString &kind, const QRectF &area);
// Hazard plates: chevrons or diagonal stripes over the whole of a box.
qreal hazardAspect(const QString &kind, const QString &arg);
void paintHazard(QPainter &p, const QString &kind, const QString &arg, const QRectF &box,
                 const QColor &ground, const QColor &ink);

} // namespace pg
