#pragma once

// Vehicles in colour (side views for the course, question and topic pictures) and the three
// controls drawings: the light-vehicle cockpit, the heavy-vehicle cab and the motorcycle seen
// from above. A controls
// drawing can light up one control, or carry the numbers of the built-in diagram.

#include <QColor>
#include <QMap>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace pg
{

// Side views facing right, drawn into the middle of a box at their own aspect ratio.
void paintCarSide(QPainter &p, const QRectF &box, const QColor &body);
void paintTruckSide(QPainter &p, const QRectF &box, const QColor &cab, const QColor &load);
void paintMotorcycleSide(QPainter &p, const QRectF &box, const QColor &body, bool rider);
void paintBusSide(QPainter &p, const QRectF &box, const QColor &body);

enum class Controls { Cockpit, Cab, Motorcycle };

// Logical size of a controls drawing.
QSizeF controlsSize(Controls which);
// Picture names of the controls of a drawing (Csteer, m3, ...).
QStringList controlPictures(Controls which);
// Paints the drawing into a box; with a control picture name, that control is lit up.
void paintControls(QPainter &p, Controls which, const QRectF &box, const QString &lit = QString());
// The built-in diagram: the drawing with the controls numbered as in the map (picture name to
// number).
void paintControlsDiagram(QPainter &p, Controls which, const QRectF &box,
                          const QMap<QString, int> &numbers);

} // namespace pg
