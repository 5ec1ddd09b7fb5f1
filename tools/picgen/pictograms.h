#pragma once

// The symbol vocabulary of the road signs: named pictograms (vehicles, people, animals, objects),
// arrows and road layouts. Each is drawn into a box of its own aspect ratio in one ink colour;
// the ground colour shows through windows and gaps.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace pg
{

struct Inks {
    QColor ink;
    QColor ground;
};

// Width / height of a pictogram, arrow or layout (kind as in the sign table); 0 when unknown.
qreal pictogramAspect(const QString &name);
qreal arrowAspect(const QString &kind);
qreal roadAspect(const QString &kind);

// Each returns false for a name it does not know.
bool drawPictogram(QPainter &p, const QString &name, const QRectF &box, const Inks &inks);
bool drawArrow(QPainter &p, const QString &kind, const QRectF &box, const Inks &inks);
bool drawRoad(QPainter &p, const QString &kind, const QRectF &box, const Inks &inks);
// Measure pictograms: "4.2 m" between arrows pointing along the measured direction.
void drawMeasure(QPainter &p, const QString &kind, const QString &legend, const QRectF &box,
                 const Inks &inks);

// Shapes reused by the scenes: a car seen from above (pointing up, in a 50 x 100 box) and a
// walking person (in a 60 x 100 box).
void drawTopCar(QPainter &p, const QRectF &box, const QColor &body);
void drawWalker(QPainter &p, const QRectF &box, const QColor &ink);

// An arrow along a spine: a shaft of the given width and a head at the spine's end.
void arrowAlong(QPainter &p, const QPainterPath &spine, qreal width, const QColor &ink,
                qreal headScale = 1.0);

// Every pictogram name, for the contact sheet and the tests.
QStringList pictogramNames();

} // namespace pg
