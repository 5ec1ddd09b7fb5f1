#pragma once

// Drawing helpers shared by every picture painter of the generator: the palette, fonts, text
// drawn as outlines (so it scales like the rest of a picture), and PNG output that leaves an
// unchanged file untouched.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <initializer_list>

namespace pg
{

// Named colours of the signs and of the program's palette.
QColor colour(const QString &name);

namespace palette
{
const QColor darkBlue(33, 53, 171);
const QColor lightBlue(143, 172, 239);
const QColor maroon(128, 0, 0);
const QColor orange(255, 128, 0);
const QColor green(0, 128, 0);
const QColor signRed(200, 16, 46);
const QColor signBlue(0, 84, 160);
const QColor signGreen(0, 110, 62);
const QColor signYellow(255, 204, 0);
const QColor signBrown(122, 72, 34);
const QColor ink(24, 24, 24);
const QColor asphalt(78, 80, 86);
} // namespace palette

QFont font(qreal pixelSize, bool bold = true, bool narrow = false);

// A text outline with its baseline at y = 0 and its left end at x = 0.
QPainterPath textPath(const QString &text, qreal pixelSize, bool bold = true, bool narrow = false);
qreal textWidth(const QString &text, qreal pixelSize, bool bold = true, bool narrow = false);
// Draws text centred in a box, shrunk to fit its width.
void drawText(QPainter &p, const QRectF &box, const QString &text, const QColor &ink,
              qreal pixelSize, bool bold = true, bool narrow = false,
              Qt::Alignment align = Qt::AlignCenter);
// Draws word-wrapped text in a box with Qt's text layout (captions, descriptions).
void drawWrapped(QPainter &p, const QRectF &box, const QString &text, const QColor &ink,
                 qreal pixelSize, bool bold = false, Qt::Alignment align = Qt::AlignCenter);

QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath circle(QPointF centre, qreal radius);
void fill(QPainter &p, const QPainterPath &path, const QColor &c);
void stroke(QPainter &p, const QPainterPath &path, const QColor &c, qreal width,
            Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin);
void line(QPainter &p, QPointF a, QPointF b, const QColor &c, qreal width,
          Qt::PenCapStyle cap = Qt::RoundCap);
// Sets the painter so that a W x 100 space (W = 100 x aspect) fills the middle of the box: the
// drawing space of pictograms and vehicles.
void enterSpace(QPainter &p, const QRectF &box, qreal aspect);

// An ARGB picture filled with a colour (transparent by default) and a painter set up for it.
QImage newImage(int w, int h, const QColor &fill = Qt::transparent);
void begin(QPainter &p, QImage &image);

// A soft drop shadow under a shape, for pictures of objects.
void shadow(QPainter &p, const QPainterPath &path, qreal offset = 4);

// Writes a PNG; a file that already holds the same bytes is left as it is. Throws on failure.
void savePng(const QImage &image, const QString &path);

} // namespace pg
