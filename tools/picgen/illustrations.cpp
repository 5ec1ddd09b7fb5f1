/*
 * Draws ready-made QImages for driving-theory material: question scenes, answer and feedback
 * marks, course cards, advert banners, sign cards and topic banners. The functions that return an
 * image create it, start a painter on it and draw layer over layer with small helpers,
 * topicPicture() by way of banner(). Question scenes are plain painter functions on a fixed 255 by
 * 166 canvas, looked up by name in kScenes, and the table in topics() reuses several of them
 * scaled into a frame. Signs come from the caller's SignPainter and SignTable through paintSign().
 * An unknown question, topic or sign name throws std::runtime_error. Later drawing covers earlier
 * drawing, so the order of statements is part of each picture.
 */
#include "illustrations.h"

#include "canvas.h"
#include "pictograms.h"
#include "vehicles.h"

#include <QtMath>

#include <functional>
#include <stdexcept>

namespace pg
{

namespace
{

const QColor kGrass(122, 160, 92);
// Also painted over finished markings to remove them, as crossing() does, so such a patch must
// have the very colour the road helpers fill with.
const QColor kRoad(86, 88, 94);
const QColor kLine(244, 244, 240);
const QColor kCarA(200, 40, 40);
const QColor kCarB(40, 96, 196);
const QColor kCarC(230, 160, 20);

QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A card with a soft gradient, the frame most pictures sit in.
void card(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom, qreal radius = 12)
{
    // Both ends of the gradient have x = 0, so the colour changes from top to bottom only. The end
    // points follow the rectangle, which gives a card of any height the full range from top to
    // bottom colour.
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(rounded(r, radius), g);
}

// The text box is the 18 by 18 square around the disc of radius 9, so disc and text share one
// centre. Longer labels than one or two characters would not fit in it.
void letter(QPainter &p, QPointF at, const QString &text)
{
    fill(p, circle(at, 9), Qt::white);
    stroke(p, circle(at, 9), palette::ink, 1.5);
    drawText(p, QRectF(at.x() - 9, at.y() - 9, 18, 18), text, palette::ink, 12, true);
}

// A car seen from above, centred, heading in degrees (0 = up), with an optional letter.
void topCar(QPainter &p, QPointF c, qreal heading, const QColor &colour,
            const QString &label = QString(), qreal length = 40)
{
    // Moving the origin to the car's centre before rotating makes it turn on the spot; the other
    // order would swing it around the canvas corner. The body is half as wide as it is long:
    // length 40 gives a box from (-10, -20) to (10, 20). Positive angles turn clockwise on screen,
    // so 90 heads right and -90 heads left. The letter is drawn after restore(), which keeps it
    // upright at any heading.
    p.save();
    p.translate(c);
    p.rotate(heading);
    drawTopCar(p, QRectF(-length / 4, -length / 2, length / 2, length), colour);
    p.restore();
    if (!label.isEmpty())
        letter(p, c, label);
}

// Walks from a to b in steps of dash + gap along a unit vector and cuts the last dash at b. With a
// length of 100, dash 8 and gap 6, dashes start at 0, 14 and so on up to 98, and the last one is
// just 2 long. The points must differ, because their distance is the divisor, and dash + gap must
// be positive or the loop would not advance.
void dashes(QPainter &p, QPointF a, QPointF b, qreal dash, qreal gap, qreal width,
            const QColor &c = kLine)
{
    const qreal len = QLineF(a, b).length();
    const QPointF d = (b - a) / len;
    // Flat caps keep each dash at its stated length; round or square ends would reach into the
    // gaps by half the line width.
    for (qreal t = 0; t < len; t += dash + gap)
        line(p, a + d * t, a + d * qMin(t + dash, len), c, width, Qt::FlatCap);
}

// A two-lane road running up the picture between x0 and x1.
void roadUp(QPainter &p, qreal x0, qreal x1, qreal y0, qreal y1, bool centreDashes = true)
{
    // The edge lines sit 3 inside the road so that their full width stays on the grey. The centre
    // line is dashed from the bottom up, so when a dash has to be cut short it is the one at the
    // top.
    p.fillRect(QRectF(x0, y0, x1 - x0, y1 - y0), kRoad);
    line(p, {x0 + 3, y0}, {x0 + 3, y1}, kLine, 2, Qt::FlatCap);
    line(p, {x1 - 3, y0}, {x1 - 3, y1}, kLine, 2, Qt::FlatCap);
    if (centreDashes)
        dashes(p, {(x0 + x1) / 2, y1}, {(x0 + x1) / 2, y0}, 12, 10, 2.5);
}

// Draws the horizontal counterpart of roadUp(), but without edge lines. Callers that need a clear
// junction pass false for centreDashes and add their own dashes up to its borders.
void roadAcross(QPainter &p, qreal y0, qreal y1, qreal x0, qreal x1, bool centreDashes = true)
{
    p.fillRect(QRectF(x0, y0, x1 - x0, y1 - y0), kRoad);
    if (centreDashes)
        dashes(p, {x0, (y0 + y1) / 2}, {x1, (y0 + y1) / 2}, 12, 10, 2.5);
}

// The horizon is a y position on the canvas, not a height measured from the top of r. The gradient
// reaches its second colour there and plain ground fills the rest of r, so scenes call this first
// and lay roads and vehicles over it.
void sky(QPainter &p, const QRectF &r, qreal horizon, bool night = false)
{
    QLinearGradient g(0, r.top(), 0, horizon);
    g.setColorAt(0, night ? QColor(14, 20, 46) : QColor(120, 170, 226));
    g.setColorAt(1, night ? QColor(40, 50, 90) : QColor(214, 232, 248));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), horizon - r.top()), g);
    p.fillRect(QRectF(r.left(), horizon, r.width(), r.bottom() - horizon),
               night ? QColor(30, 44, 30) : kGrass);
}

// Fits a sign into the box without distorting it, using the smaller of the two scale factors, and
// centres it. A sign of 200 by 100 in a box of 150 by 140 gets k = min(0.75, 1.4) = 0.75, is drawn
// 150 by 75 and leaves equal space above and below. An unknown entry throws before save(), so the
// painter state is still balanced.
void paintSign(QPainter &p, const SignPainter &signs, const SignTable &table, const QString &entry,
               const QRectF &box)
{
    const Sign *s = table.find(entry);
    if (!s)
        throw std::runtime_error("picture uses unknown sign " + entry.toStdString());
    const QSizeF size = signs.size(*s);
    const qreal k = qMin(box.width() / size.width(), box.height() / size.height());
    p.save();
    // The move happens before scale(), so it is in canvas units and has to use the scaled size,
    // size * k. Swapping the two calls would multiply the offset by k as well.
    p.translate(box.center().x() - size.width() * k / 2, box.center().y() - size.height() * k / 2);
    p.scale(k, k);
    signs.paint(p, *s);
    p.restore();
}

// Scenes of the question pictures, drawn on a 255 x 166 canvas.
using Scene = std::function<void(QPainter &)>;

// Bundles the two references without owning them, so the objects behind them have to outlive the
// kit.
struct SceneKit {
    const SignPainter &signs;
    const SignTable &table;
};

// Traffic keeps left, which fixes the lane of each car: A drives up at x = 114, left of the centre
// at 128; B drives left at y = 97, below the centre at 83; C drives down at x = 142. A new car
// must follow the same rule to be on its own side.
void fourWay(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadUp(p, 100, 156, 0, 166, false);
    roadAcross(p, 55, 111, 0, 255, false);
    p.fillRect(QRectF(100, 55, 56, 56), kRoad);
    // The road helpers were called without centre dashes so that no line runs across the junction.
    // These four runs end at its borders instead: y = 111 and 55, x = 100 and 156.
    dashes(p, {128, 166}, {128, 111}, 8, 6, 2);
    dashes(p, {128, 55}, {128, 0}, 8, 6, 2);
    dashes(p, {0, 83}, {100, 83}, 8, 6, 2);
    dashes(p, {156, 83}, {255, 83}, 8, 6, 2);
    // Each stop line spans just the half of its road that carries traffic towards the junction,
    // for example x 101 to 127 for car A coming from below.
    line(p, {101, 114}, {127, 114}, kLine, 4, Qt::FlatCap);
    line(p, {129, 52}, {155, 52}, kLine, 4, Qt::FlatCap);
    line(p, {97, 56}, {97, 82}, kLine, 4, Qt::FlatCap);
    line(p, {159, 84}, {159, 110}, kLine, 4, Qt::FlatCap);
    topCar(p, {114, 136}, 0, kCarA, QStringLiteral("A"));
    topCar(p, {182, 97}, -90, kCarB, QStringLiteral("B"));
    topCar(p, {142, 30}, 180, kCarC, QStringLiteral("C"));
}

void trafficCircle(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadUp(p, 104, 152, 0, 166, false);
    roadAcross(p, 59, 107, 0, 255, false);
    // The disc of radius 62 goes over the crossing roads and hides their edge lines; the island of
    // radius 26 then goes over the disc. What remains is a ring 36 wide, on which the circulating
    // cars are placed.
    fill(p, circle({128, 83}, 62), kRoad);
    fill(p, circle({128, 83}, 26), QColor(110, 150, 84));
    stroke(p, circle({128, 83}, 26), kLine, 2);
    // This broken line crosses the left, incoming lane just outside the ring, whose lowest point
    // is at y = 83 + 62 = 145.
    dashes(p, {104, 150}, {127, 150}, 5, 4, 3);
    topCar(p, {116, 152}, 0, kCarA, QStringLiteral("A"));
    // Traffic in the circle goes clockwise when it keeps left.
    topCar(p, {172, 92}, 180 + 30, kCarB, QStringLiteral("B"));
    // Above and left of the island, clockwise movement leads up and to the right, hence a heading
    // of 60 degrees.
    topCar(p, {94, 42}, 60, kCarC);
}

void followDistance(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadAcross(p, 38, 128, 0, 255);
    // Traffic keeps left: heading right, the cars use the upper lane.
    topCar(p, {200, 60}, 90, kCarB, QStringLiteral("B"));
    topCar(p, {60, 60}, 90, kCarA, QStringLiteral("A"));
    // The measuring bar spans the gap between the cars. They are 40 long and centred at x = 60 and
    // x = 200, so the gap runs from 80 to 180, and the bar from 84 to 176 leaves 4 free at either
    // end. Moving a car means moving the bar, its end marks and the label too.
    line(p, {84, 22}, {176, 22}, Qt::white, 2);
    line(p, {84, 16}, {84, 28}, Qt::white, 2);
    line(p, {176, 16}, {176, 28}, Qt::white, 2);
    fill(p, rounded(QRectF(108, 4, 44, 18), 6), palette::darkBlue);
    drawText(p, QRectF(108, 4, 44, 18), QStringLiteral("2 s"), Qt::white, 13, true);
}

void overtaking(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadUp(p, 80, 176, 0, 166);
    // A keeps to the left lane while B, in the right one, is tilted 8 degrees back towards the
    // left. C heads down the same right lane, which for C is the correct side, so it is oncoming
    // traffic for B.
    topCar(p, {104, 112}, 0, kCarA, QStringLiteral("A"));
    topCar(p, {152, 92}, -8, kCarB, QStringLiteral("B"));
    topCar(p, {152, 20}, 180, kCarC, QStringLiteral("C"));
}

void hillParking(QPainter &p)
{
    sky(p, QRectF(0, 0, 255, 166), 40);
    QPainterPath hill = polygon({{0, 60}, {255, 140}, {255, 166}, {0, 166}});
    fill(p, hill, kRoad);
    line(p, {0, 60}, {255, 140}, QColor(200, 200, 196), 4);
    p.save();
    // The origin is put on the slope: at x = 128 the line from (0, 60) to (255, 140) is at y = 60
    // + 128 * 80 / 255, about 100. The rotation is the angle of that line, about 17.4 degrees, so
    // the car stands parallel to the road. Changing the hill polygon means changing these figures
    // as well.
    p.translate(128, 100);
    p.rotate(qRadiansToDegrees(qAtan2(80, 255)));
    paintCarSide(p, QRectF(-70, -42, 140, 60), kCarA);
    p.restore();
    arrowAlong(p, polyline({{40, 146}, {90, 160}}), 5, Qt::white);
    drawText(p, QRectF(8, 132, 60, 14), QStringLiteral("downhill"), Qt::white, 11, true);
}

void nightDriving(QPainter &p)
{
    sky(p, QRectF(0, 0, 255, 166), 70, true);
    fill(p, polygon({{118, 70}, {136, 70}, {255, 166}, {0, 166}}), QColor(40, 42, 48));
    dashes(p, {127, 70}, {160, 166}, 10, 10, 2, QColor(200, 200, 190));
    // The stars are scattered by remainders instead of random numbers, so the picture comes out
    // the same on every run. Star 6 lands at (282 % 255 + 4, 174 % 60 + 4) = (31, 58). The largest
    // possible y is 63, which keeps them above the horizon at 70. The 4.0 also makes the
    // coordinates floating point, as a braced point does not accept a computed int.
    for (int i = 0; i < 18; ++i)
        fill(p, circle({(i * 47) % 255 + 4.0, (i * 29) % 60 + 4.0}, 1), QColor(255, 255, 230));
    // An oncoming car with dipped beams and our own beams on the road.
    fill(p, polygon({{150, 96}, {200, 160}, {255, 160}, {255, 120}}), QColor(255, 250, 200, 60));
    // The beams are nearly transparent fills drawn after the road, so the surface and the centre
    // dashes remain visible through them.
    fill(p, polygon({{60, 166}, {110, 84}, {128, 84}, {150, 166}}), QColor(255, 250, 200, 70));
    fill(p, circle({148, 94}, 4), QColor(255, 250, 210));
    fill(p, circle({162, 94}, 4), QColor(255, 250, 210));
    fill(p, rounded(QRectF(142, 86, 26, 12), 3), QColor(20, 20, 24, 160));
}

void crossing(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    p.fillRect(QRectF(0, 0, 70, 166), QColor(200, 196, 186));
    p.fillRect(QRectF(185, 0, 70, 166), QColor(200, 196, 186));
    roadUp(p, 76, 180, 0, 166);
    // Removes the edge lines and centre dashes that roadUp() has just drawn in this band;
    // otherwise they would show between the stripes. It has to stay after roadUp() and before the
    // stripes.
    p.fillRect(QRectF(76, 50, 104, 40), kRoad);
    // Gives six stripes, starting at x = 80, 96, 112, 128, 144 and 160, each 9 wide with a gap of
    // 7. The next start, 176, fails the test.
    for (qreal x = 80; x < 176; x += 16)
        p.fillRect(QRectF(x, 50, 9, 40), kLine);
    drawWalker(p, QRectF(110, 52, 20, 34), QColor(30, 60, 140));
    topCar(p, {102, 126}, 0, kCarA, QStringLiteral("A"));
}

void emergency(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadUp(p, 70, 186, 0, 166);
    topCar(p, {98, 60}, 0, kCarA, QStringLiteral("A"));
    // With the origin at the vehicle's centre, the body and the two light bars are given relative
    // to it, so the vehicle can be moved by changing one point. The arcs below do not use this
    // origin and repeat the centre (100, 134).
    p.save();
    p.translate(100, 134);
    drawTopCar(p, QRectF(-13, -28, 26, 56), QColor(245, 245, 245));
    fill(p, rounded(QRectF(-8, -6, 16, 5), 1), QColor(220, 30, 30));
    fill(p, rounded(QRectF(-8, 1, 16, 5), 1), QColor(40, 90, 220));
    p.restore();
    // Draws three arcs around the vehicle's centre with radii 20, 28 and 36. Qt measures these
    // angles counterclockwise from the right, so 60 degrees plus a sweep of 60 ends at 120 and the
    // arcs are centred on straight up.
    for (int i = 0; i < 3; ++i) {
        QPainterPath arc;
        const QRectF r(100 - 20 - i * 8, 134 - 20 - i * 8, 40 + i * 16, 40 + i * 16);
        // Places the pen at the start of the arc. Without it arcTo() would join the arc to the
        // path's initial position, the canvas origin, with a straight line.
        arc.arcMoveTo(r, 60);
        arc.arcTo(r, 60, 60);
        stroke(p, arc, QColor(220, 30, 30, 180), 2);
    }
    arrowAlong(p, polyline({{84, 40}, {76, 20}}), 4, Qt::white);
}

void railCrossing(QPainter &p)
{
    sky(p, QRectF(0, 0, 255, 166), 96);
    p.fillRect(QRectF(0, 112, 255, 30), kRoad);
    p.fillRect(QRectF(150, 96, 105, 10), QColor(120, 100, 80));
    line(p, {150, 98}, {255, 98}, QColor(90, 90, 96), 2);
    line(p, {150, 104}, {255, 104}, QColor(90, 90, 96), 2);
    drawPictogram(p, QStringLiteral("train"), QRectF(168, 56, 84, 42),
                  {QColor(40, 90, 60), QColor(210, 230, 246)});
    line(p, {140, 60}, {140, 124}, QColor(60, 60, 60), 4);
    p.save();
    p.translate(140, 72);
    // The barrier arm runs left from the post in six pieces of 12, red first and then alternating
    // with white, from x = 140 to x = 68. Flat caps stop one colour from spilling into the next
    // piece.
    for (int i = 0; i < 6; ++i)
        line(p, {-i * 12.0, 0}, {-(i + 1) * 12.0, 0}, i % 2 ? Qt::white : palette::signRed, 6,
             Qt::FlatCap);
    p.restore();
    // One lamp is bright and the other dark, which shows a single moment of a pair flashing in
    // turn.
    fill(p, circle({132, 60}, 6), QColor(255, 40, 40));
    fill(p, circle({148, 60}, 6), QColor(90, 20, 20));
    paintCarSide(p, QRectF(10, 86, 70, 34), kCarA);
}

void towing(QPainter &p)
{
    sky(p, QRectF(0, 0, 255, 166), 100);
    p.fillRect(QRectF(0, 112, 255, 54), kRoad);
    dashes(p, {0, 150}, {255, 150}, 14, 10, 2.5);
    paintCarSide(p, QRectF(116, 68, 130, 56), kCarB);
    fill(p, rounded(QRectF(14, 74, 86, 36), 4), QColor(180, 180, 186));
    fill(p, circle({56, 112}, 10), QColor(30, 30, 34));
    // The bar starts at x = 100, the right side of the trailer (14 + 86), and ends inside the box
    // of the towing vehicle, which begins at 116. Shifting either of them requires new end points
    // here and for the chain.
    line(p, {100, 104}, {124, 106}, QColor(60, 60, 64), 4);
    QPainterPath chain({100, 110});
    // The control point is 10 below the ends, and a quadratic curve reaches half of that, so the
    // chain hangs 5 lower in the middle, at y = 115.
    chain.quadTo(112, 120, 124, 110);
    stroke(p, chain, QColor(200, 190, 60), 1.5);
}

void projectingLoad(QPainter &p)
{
    sky(p, QRectF(0, 0, 255, 166), 100);
    p.fillRect(QRectF(0, 112, 255, 54), kRoad);
    // A light delivery vehicle with poles sticking out behind and a red flag at their end.
    fill(p, polygon({{160, 70}, {196, 70}, {222, 92}, {236, 96}, {236, 114}, {160, 114}}),
         QColor(240, 240, 236));
    fill(p, polygon({{168, 76}, {192, 76}, {210, 92}, {168, 92}}), QColor(150, 196, 230));
    p.fillRect(QRectF(70, 94, 92, 20), QColor(240, 240, 236));
    // The poles are drawn after the body so that they lie on top of it. They start at x = 20 while
    // the load bed starts at x = 70, and the line under the vehicle marks this same stretch of 50.
    // Writing 84.0 keeps the braced coordinates floating point, since a computed int would be a
    // narrowing error.
    for (int i = 0; i < 3; ++i)
        line(p, {20, 84.0 + i * 4}, {190, 84.0 + i * 4}, QColor(150, 110, 60), 3);
    fill(p, polygon({{18, 80}, {18, 100}, {4, 90}}), palette::signRed);
    for (qreal x : {96.0, 206.0})
        fill(p, circle({x, 116}, 11), QColor(30, 30, 34));
    line(p, {20, 122}, {70, 122}, Qt::white, 1.5);
    drawText(p, QRectF(20, 124, 50, 14), QStringLiteral("overhang"), Qt::white, 10, true);
}

void merging(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadUp(p, 110, 210, 0, 166);
    // The joining lane is filled after the main road, so it covers part of that road's left edge
    // line where the two meet. The dashes drawn next at x = 112 then mark the border between them.
    fill(p, polygon({{20, 166}, {70, 166}, {114, 60}, {112, 40}}), kRoad);
    dashes(p, {112, 160}, {112, 40}, 8, 6, 2);
    topCar(p, {64, 128}, 25, kCarA, QStringLiteral("A"));
    topCar(p, {134, 96}, 0, kCarB, QStringLiteral("B"));
}

void blindSpot(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadUp(p, 60, 196, 0, 166);
    // The three fields are translucent and are drawn after the road but before the vehicles: lane
    // markings show through them, while the car and the motorcycle stay in full colour.
    fill(p, polygon({{112, 70}, {150, 166}, {196, 166}, {196, 150}}), QColor(80, 160, 255, 70));
    fill(p, polygon({{144, 70}, {170, 90}, {196, 96}, {196, 70}}), QColor(255, 60, 60, 70));
    fill(p, polygon({{80, 70}, {60, 90}, {60, 96}, {60, 70}}), QColor(255, 60, 60, 70));
    topCar(p, {96, 70}, 0, kCarA, QStringLiteral("A"));
    p.save();
    // The rider is beside and a little behind car A. At this x the blue field begins at about y =
    // 119, and the motorcycle ends at 88 + 14 = 102, so it lies outside that field.
    p.translate(164, 88);
    fill(p, rounded(QRectF(-5, -14, 10, 28), 4), QColor(30, 30, 34));
    fill(p, circle({0, 0}, 5), kCarC);
    p.restore();
    // The letter stands next to the motorcycle rather than on it, because a disc 18 wide would
    // hide a body 10 wide.
    letter(p, {178, 106}, QStringLiteral("B"));
}

void yieldJunction(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 255, 166), kGrass);
    roadAcross(p, 30, 86, 0, 255);
    // The side road begins at y = 86, the lower border of the main road, which makes a T junction
    // and leaves the main road's centre line unbroken. The broken line at y = 90 covers only the
    // left half, where A arrives.
    roadUp(p, 100, 156, 86, 166, false);
    dashes(p, {101, 90}, {127, 90}, 5, 4, 3);
    stroke(p, polygon({{106, 116}, {122, 116}, {114, 134}}), kLine, 2);
    topCar(p, {114, 140}, 0, kCarA, QStringLiteral("A"));
    topCar(p, {60, 44}, 90, kCarB, QStringLiteral("B"));
}

void heavyVehicle(QPainter &p)
{
    sky(p, QRectF(0, 0, 255, 166), 104);
    p.fillRect(QRectF(0, 118, 255, 48), kRoad);
    dashes(p, {0, 150}, {255, 150}, 14, 10, 2.5);
    paintTruckSide(p, QRectF(8, 52, 240, 80), QColor(200, 60, 30), QColor(230, 232, 236));
}

} // namespace

namespace
{

// Ties a lookup name to a scene. A plain function pointer is enough, as scenes need nothing but
// the painter.
struct SceneEntry {
    const char *name;
    void (*paint)(QPainter &);
};

// The names are the keys questionPicture() accepts, compared with case. To add a scene, write a
// function for the 255 by 166 canvas and list it here; if a name occurred twice, the first entry
// would win.
const SceneEntry kScenes[] = {
    {"hv", heavyVehicle},        {"qfourway", fourWay},     {"qcircle", trafficCircle},
    {"qfollow", followDistance}, {"qovertake", overtaking}, {"qhill", hillParking},
    {"qnight", nightDriving},    {"qcrossing", crossing},   {"qemergency", emergency},
    {"qrail", railCrossing},     {"qtow", towing},          {"qload", projectingLoad},
    {"qmerge", merging},         {"qblindspot", blindSpot}, {"qyield", yieldJunction},
};

} // namespace

// Scenes fill the whole canvas with square corners, so the rounded corners come from the clip set
// here. An unknown name throws, so a misspelt name shows up at once instead of giving an empty
// picture.
QImage questionPicture(const QString &name)
{
    for (const SceneEntry &e : kScenes)
        if (name == QLatin1String(e.name)) {
            QImage image = newImage(255, 166);
            QPainter p;
            begin(p, image);
            p.setClipPath(rounded(QRectF(0, 0, 255, 166), 10));
            e.paint(p);
            p.setClipping(false);
            stroke(p, rounded(QRectF(0.5, 0.5, 254, 165), 10), QColor(0, 0, 0, 60), 1);
            return image;
        }
    throw std::runtime_error("unknown question picture " + name.toStdString());
}

QImage questionMark()
{
    QImage image = newImage(255, 166);
    QPainter p;
    begin(p, image);
    card(p, QRectF(1, 1, 253, 164), QColor(236, 242, 252), QColor(206, 220, 246));
    fill(p, circle({128, 74}, 50), palette::darkBlue);
    stroke(p, circle({128, 74}, 50), palette::lightBlue, 4);
    // The text box is the square around the disc: centre (128, 74) and radius 50 give 78 to 178
    // across and 24 to 124 down.
    drawText(p, QRectF(78, 24, 100, 100), QStringLiteral("?"), Qt::white, 86, true);
    drawText(p, QRectF(10, 132, 235, 24), QStringLiteral("Choose the correct answer"),
             palette::darkBlue, 16, true);
    return image;
}

// Both states share shadow, disc and outline, so the mark does not shift or change size when it is
// selected. They differ in the fill and in what lies in the middle.
QImage answerDot(bool chosen)
{
    QImage image = newImage(32, 32);
    QPainter p;
    begin(p, image);
    fill(p, circle({16.5, 17}, 13), QColor(0, 0, 0, 40));
    fill(p, circle({16, 16}, 13), chosen ? palette::darkBlue : Qt::white);
    stroke(p, circle({16, 16}, 13), palette::darkBlue, 2.5);
    if (chosen) {
        fill(p, circle({16, 16}, 6), palette::signYellow);
    } else {
        // The centre of the gradient is up and left of the disc's centre, which makes the empty
        // dot look lit from there. Its radius of 11.5 is within the inner edge of the outline, 13
        // - 1.25 = 11.75, so filling it afterwards does not eat into the line.
        QRadialGradient g(QPointF(12, 12), 14);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(214, 224, 246));
        p.fillPath(circle({16, 16}, 11.5), g);
    }
    return image;
}

// Handles three cases: "correct", "incorrect", and any other string, which gives the neutral
// picture for a recorded answer. The accent colour chosen first sets the tone of the card, frame,
// disc and text, so the branches below just add the symbol.
QImage feedback(const QString &kind)
{
    QImage image = newImage(255, 166);
    QPainter p;
    begin(p, image);
    const bool right = kind == QLatin1String("correct");
    const bool wrong = kind == QLatin1String("incorrect");
    const QColor accent = right ? QColor(0, 150, 70) : wrong ? palette::signRed : palette::darkBlue;
    card(p, QRectF(1, 1, 253, 164), Qt::white, accent.lighter(right || wrong ? 190 : 170));
    stroke(p, rounded(QRectF(1, 1, 253, 164), 12), accent, 3);
    const QPointF c(128, 72);
    fill(p, circle(c + QPointF(2, 3), 50), QColor(0, 0, 0, 40));
    fill(p, circle(c, 50), accent);
    if (right) {
        stroke(p, polyline({{102, 74}, {120, 94}, {156, 52}}), Qt::white, 13);
    } else if (wrong) {
        line(p, {106, 50}, {150, 94}, Qt::white, 13);
        line(p, {150, 50}, {106, 94}, Qt::white, 13);
    } else {
        // A clipboard: the answer is noted and counts towards the test score.
        fill(p, rounded(QRectF(104, 36, 48, 66), 5), Qt::white);
        fill(p, rounded(QRectF(116, 30, 24, 12), 3), palette::lightBlue);
        // The three rows are 16 apart, at y = 56, 72 and 88, each with a tick and a line beside
        // it.
        for (int i = 0; i < 3; ++i) {
            stroke(p, polyline({{110, 56.0 + i * 16}, {114, 60.0 + i * 16}, {120, 52.0 + i * 16}}),
                   QColor(0, 150, 70), 2.5);
            line(p, {126, 56.0 + i * 16}, {144, 56.0 + i * 16}, QColor(140, 150, 170), 3);
        }
    }
    const QString text = right   ? QStringLiteral("Well done!")
                         : wrong ? QStringLiteral("Not quite - try again")
                                 : QStringLiteral("Answer recorded");
    drawText(p, QRectF(10, 130, 235, 26), text, accent.darker(115), 17, true);
    return image;
}

// The state changes background, shadow, vehicle size, frame and caption, while the image stays at
// 200 by 205, so one state can replace another in the same place. The course "lv" gets a car and
// "hv" a truck; any other value gets the motorcycle.
QImage coursePicture(const QString &course, CourseState state)
{
    QImage image = newImage(200, 205);
    QPainter p;
    begin(p, image);
    const bool hover = state == CourseState::Hover;
    const bool chosen = state == CourseState::Selected;
    const QRectF r(4, 4, 192, 197);
    fill(p, rounded(r.translated(2, 3), 16), QColor(0, 0, 0, hover ? 70 : 40));
    if (chosen)
        card(p, r, QColor(255, 250, 224), QColor(255, 226, 140), 16);
    else if (hover)
        card(p, r, QColor(255, 255, 255), QColor(214, 230, 255), 16);
    else
        card(p, r, QColor(240, 244, 250), QColor(206, 216, 236), 16);
    // A strip of road under the vehicle.
    p.save();
    // The road strip is wider than the card, so it is clipped to the card's outline. The clip ends
    // before the vehicle is drawn and does not apply to it.
    p.setClipPath(rounded(r, 16));
    p.fillRect(QRectF(0, 140, 200, 40), QColor(96, 98, 104));
    dashes(p, {0, 170}, {200, 170}, 16, 10, 3);
    p.restore();
    const qreal grow = hover ? 6 : 0;
    // When hovering, the box grows by 6 to the left, right and top, while the bottom stays put: 54
    // + 100 and 48 + 106 are both 154. The vehicle gets larger without leaving the road.
    const QRectF stage(14 - grow, 54 - grow, 172 + 2 * grow, 100 + grow);
    if (course == QLatin1String("lv"))
        paintCarSide(p, stage, QColor(200, 40, 40));
    else if (course == QLatin1String("hv"))
        paintTruckSide(p, stage, QColor(30, 90, 170), QColor(236, 238, 242));
    else
        paintMotorcycleSide(p, stage.adjusted(10, -6, -10, 0), QColor(230, 150, 20), true);
    const char *code = course == QLatin1String("lv")   ? "LIGHT"
                       : course == QLatin1String("hv") ? "HEAVY"
                                                       : "MOTORCYCLE";
    // A chosen card has a tick disc whose left edge is at x = 170 - 18 = 152. The narrower text
    // box ends at 150, so the title does not run under it.
    drawText(p, chosen ? QRectF(12, 14, 138, 28) : QRectF(12, 14, 176, 28),
             QString::fromLatin1(code), palette::darkBlue, 20, true);
    if (chosen) {
        stroke(p, rounded(r.adjusted(2, 2, -2, -2), 14), palette::darkBlue, 5);
        fill(p, circle({170, 30}, 18), QColor(0, 150, 70));
        stroke(p, circle({170, 30}, 18), Qt::white, 2.5);
        stroke(p, polyline({{161, 30}, {168, 38}, {180, 22}}), Qt::white, 4.5);
        fill(p, rounded(QRectF(40, 184, 120, 18), 8), palette::darkBlue);
        drawText(p, QRectF(40, 184, 120, 18), QStringLiteral("Chosen"), Qt::white, 13, true);
    } else if (hover) {
        stroke(p, rounded(r.adjusted(1, 1, -1, -1), 15), palette::lightBlue, 4);
        drawText(p, QRectF(12, 182, 176, 18), QStringLiteral("Click to choose"), palette::darkBlue,
                 13, true);
    } else {
        stroke(p, rounded(r, 16), QColor(160, 176, 210), 1.5);
    }
    return image;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The texts are later read as Latin-1, so characters outside that set would come out
// wrong.
const QVector<Advert> &adverts()
{
    static const QVector<Advert> list = {
        {"Kestrel Driving Academy", "Lessons for cars and light trucks - dual-control vehicles",
         "Open 7 days a week  -  phone 000 555 0101"},
        {"Greenlight Driving School", "Patient instructors, pass your driving test first time",
         "First lesson at half price  -  phone 000 555 0142"},
        {"SafeLane Motorcycle Training", "Motorcycle courses from scooter to big bike",
         "Helmets and jackets supplied  -  phone 000 555 0177"},
        {"Roadwise Learner Centre", "Evening classes for the learner's licence test",
         "Small groups, practice tests  -  phone 000 555 0190"},
        {"Milestone Heavy Vehicle School", "Truck and bus training on our own yard",
         "Weekday and weekend courses  -  phone 000 555 0123"},
    };
    return list;
}

// The index selects both colours and icon and wraps after five, so index 7 gives the third theme
// and the motorcycle. It must not be negative, because % keeps the sign in C++ and would point
// before the table. The icons follow the order of adverts(); when the index is the position in
// that list, reordering it means reordering the cases here.
QImage advertBanner(const Advert &advert, int index)
{
    // The number of rows must match the 5 in index % 5, both here and in the switch below.
    static const QColor themes[][2] = {{QColor(28, 52, 120), QColor(60, 110, 200)},
                                       {QColor(10, 100, 50), QColor(40, 160, 90)},
                                       {QColor(120, 30, 20), QColor(210, 80, 40)},
                                       {QColor(70, 40, 110), QColor(130, 90, 190)},
                                       {QColor(30, 40, 50), QColor(80, 100, 120)}};
    const QColor *t = themes[index % 5];
    QImage image = newImage(560, 114);
    QPainter p;
    begin(p, image);
    QLinearGradient g(0, 0, 560, 114);
    g.setColorAt(0, t[0]);
    g.setColorAt(1, t[1]);
    p.fillPath(rounded(QRectF(0, 0, 560, 114), 10), g);
    fill(p, rounded(QRectF(8, 8, 98, 98), 10), Qt::white);
    const QRectF icon(14, 20, 86, 74);
    switch (index % 5) {
    case 0:
        paintCarSide(p, icon, QColor(200, 40, 40));
        break;
    case 1: {
        // The learner's L plate.
        fill(p, rounded(QRectF(24, 18, 66, 78), 6), Qt::white);
        stroke(p, rounded(QRectF(24, 18, 66, 78), 6), palette::ink, 2);
        drawText(p, QRectF(24, 18, 66, 78), QStringLiteral("L"), palette::signRed, 70, true);
        break;
    }
    case 2:
        paintMotorcycleSide(p, icon, QColor(230, 150, 20), true);
        break;
    case 3:
        fill(p, circle({57, 57}, 36), palette::darkBlue);
        drawText(p, QRectF(21, 21, 72, 72), QStringLiteral("A+"), Qt::white, 34, true);
        break;
    default:
        paintTruckSide(p, icon, QColor(30, 90, 170), QColor(236, 238, 242));
        break;
    }
    drawText(p, QRectF(120, 10, 430, 40), QString::fromLatin1(advert.school), Qt::white, 30, true,
             false, Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(120, 52, 430, 24), QString::fromLatin1(advert.offer), QColor(255, 240, 170),
             17, true, false, Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(120, 80, 430, 22), QString::fromLatin1(advert.contact), Qt::white, 15, false,
             false, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage advertPlaceholder()
{
    QImage image = newImage(560, 114);
    QPainter p;
    begin(p, image);
    card(p, QRectF(0, 0, 560, 114), QColor(246, 248, 252), QColor(214, 224, 244), 10);
    QPen dashed(palette::darkBlue, 2, Qt::DashLine);
    p.setPen(dashed);
    // The card is already painted, so the dashed frame is drawn without a brush; with one,
    // drawRoundedRect() would fill over it.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 6, 548, 102), 8, 8);
    paintCarSide(p, QRectF(20, 24, 120, 66), QColor(200, 40, 40));
    drawText(p, QRectF(160, 18, 380, 40), QStringLiteral("Recommended driving schools"),
             palette::darkBlue, 26, true, false, Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(160, 62, 380, 30), QStringLiteral("Schools near you appear here"),
             palette::maroon, 18, false, false, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

// The table must contain the entries 1, 313 and 78, otherwise paintSign() throws and no image is
// returned. Only the caption comes from the caller.
QImage signCard(const SignPainter &signs, const SignTable &table, const QString &text)
{
    QImage image = newImage(560, 230);
    QPainter p;
    begin(p, image);
    card(p, QRectF(0, 0, 560, 230), QColor(248, 250, 254), QColor(224, 232, 248));
    paintSign(p, signs, table, QStringLiteral("1"), QRectF(40, 24, 140, 140));
    paintSign(p, signs, table, QStringLiteral("313"), QRectF(208, 24, 150, 140));
    paintSign(p, signs, table, QStringLiteral("78"), QRectF(386, 24, 140, 140));
    drawText(p, QRectF(10, 178, 540, 36), text, palette::darkBlue, 24, true);
    return image;
}

namespace
{

// A topic banner: the picture on the left, its message on the right.
QImage banner(const QString &message, const std::function<void(QPainter &, const QRectF &)> &art)
{
    QImage image = newImage(596, 194);
    QPainter p;
    begin(p, image);
    card(p, QRectF(0, 0, 596, 194), QColor(250, 251, 254), QColor(222, 230, 246));
    const QRectF frame(8, 8, 330, 178);
    p.save();
    p.setClipPath(rounded(frame, 10));
    p.fillRect(frame, QColor(236, 242, 250));
    // The art gets the frame in image coordinates, so its positions have to start from the frame
    // and not from (0, 0). It may draw past the edges, since the clip cuts that off, and restore()
    // drops the clip and any other painter state it leaves changed. Many art functions use fixed
    // offsets made for this 330 by 178 frame, so resizing it means checking them.
    art(p, frame);
    p.restore();
    stroke(p, rounded(frame, 10), QColor(160, 176, 210), 1.5);
    fill(p, rounded(QRectF(352, 30, 6, 134), 3), palette::maroon);
    drawWrapped(p, QRectF(370, 14, 216, 166), message, palette::darkBlue, 21, true,
                Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

// Draws a question scene scaled into the frame.
void sceneIn(QPainter &p, const QRectF &frame, void (*scene)(QPainter &))
{
    // The larger factor makes the scene cover the frame with no empty strips. For the 330 by 178
    // frame k = 330 / 255, about 1.29, so the scene becomes about 215 high and loses some 18 at
    // the top and bottom, or 14 units of its own canvas. The caller's clip does the cutting.
    const qreal k = qMax(frame.width() / 255, frame.height() / 166);
    p.save();
    p.translate(frame.center().x() - 255 * k / 2, frame.center().y() - 166 * k / 2);
    p.scale(k, k);
    scene(p);
    p.restore();
}

void signsRow(QPainter &p, const QRectF &frame, const SignPainter &signs, const SignTable &table,
              const QStringList &entries)
{
    // Splits the frame into equal columns and gives each sign its column less a margin of 8 at the
    // sides and 20 above and below. Three signs in a frame of 330 by 178 get columns of 110 and
    // boxes of 94 by 138.
    const qreal w = frame.width() / entries.size();
    for (int i = 0; i < entries.size(); ++i)
        paintSign(p, signs, table, entries[i],
                  QRectF(frame.left() + i * w + 8, frame.top() + 20, w - 16, frame.height() - 40));
}

void pictogramIn(QPainter &p, const QRectF &box, const QString &name, const QColor &ink)
{
    // The second colour equals the fill that banner() puts behind the art, so parts of a pictogram
    // drawn in it blend into a plain frame.
    drawPictogram(p, name, box, {ink, QColor(236, 242, 250)});
}

void seatBelt(QPainter &p, const QRectF &f)
{
    const QPointF c = f.center();
    fill(p, rounded(QRectF(c.x() - 70, c.y() - 60, 110, 150), 30), QColor(70, 72, 80));
    fill(p, circle(c + QPointF(-14, -50), 24), QColor(150, 98, 66));
    fill(p, rounded(QRectF(c.x() - 50, c.y() - 24, 72, 100), 20), QColor(52, 110, 170));
    // The belt comes after seat, head and body so that it lies over the chest, and the buckle
    // comes last to cover the end of the lap strap.
    line(p, c + QPointF(20, -26), c + QPointF(-46, 70), QColor(30, 30, 34), 10);
    line(p, c + QPointF(-48, 44), c + QPointF(22, 44), QColor(30, 30, 34), 9);
    fill(p, rounded(QRectF(c.x() + 10, c.y() + 36, 18, 16), 3), QColor(190, 194, 200));
}

void speedometer(QPainter &p, const QRectF &f)
{
    const QPointF c = f.center() + QPointF(0, 16);
    fill(p, circle(c, 100), QColor(24, 24, 28));
    QPainterPath red;
    red.arcMoveTo(QRectF(c.x() - 86, c.y() - 86, 172, 172), 0);
    red.arcTo(QRectF(c.x() - 86, c.y() - 86, 172, 172), 0, 50);
    stroke(p, red, palette::signRed, 12, Qt::FlatCap);
    for (int i = 0; i <= 8; ++i) {
        const qreal a = qDegreesToRadians(180 - i * 22.5);
        // The sine is negated because y grows downwards on the canvas while the angles count
        // counterclockwise.
        const QPointF d(qCos(a), -qSin(a));
        line(p, c + d * 74, c + d * 90, Qt::white, 3);
        drawText(p, QRectF(c.x() + d.x() * 58 - 16, c.y() + d.y() * 58 - 9, 32, 18),
                 QString::number(i * 20), Qt::white, 12, true);
    }
    // The needle's angle converts to (180 - 14) / 22.5 * 20, about 148. That is inside the red
    // arc, which covers 50 degrees and so starts at about 116.
    const qreal a = qDegreesToRadians(14.0);
    line(p, c, c + QPointF(qCos(a), -qSin(a)) * 80, QColor(255, 80, 40), 5);
    fill(p, circle(c, 9), QColor(200, 200, 206));
}

void licenceCard(QPainter &p, const QRectF &f)
{
    const QRectF cardRect(f.center().x() - 120, f.center().y() - 70, 240, 140);
    fill(p, rounded(cardRect.translated(3, 4), 12), QColor(0, 0, 0, 50));
    card(p, cardRect, QColor(220, 236, 255), QColor(170, 200, 240), 12);
    fill(p, rounded(QRectF(cardRect.left(), cardRect.top(), cardRect.width(), 30), 12),
         palette::darkBlue);
    drawText(p, QRectF(cardRect.left(), cardRect.top(), cardRect.width(), 30),
             QStringLiteral("LEARNER'S LICENCE"), Qt::white, 16, true);
    fill(p, rounded(QRectF(cardRect.left() + 14, cardRect.top() + 42, 66, 82), 6),
         QColor(246, 246, 250));
    fill(p, circle({cardRect.left() + 47, cardRect.top() + 70}, 16), QColor(150, 98, 66));
    fill(p, rounded(QRectF(cardRect.left() + 25, cardRect.top() + 90, 44, 34), 14),
         QColor(52, 110, 170));
    // Every second line is 40 shorter, like lines of text. The last one is level with the white L
    // plate, and being short it ends at 60 from the right edge, just before the plate's left side
    // at 56.
    for (int i = 0; i < 4; ++i)
        line(p, {cardRect.left() + 96, cardRect.top() + 52 + i * 20.0},
             {cardRect.right() - 20 - (i % 2) * 40, cardRect.top() + 52 + i * 20.0},
             QColor(90, 110, 150), 5);
    fill(p, rounded(QRectF(cardRect.right() - 56, cardRect.bottom() - 46, 40, 36), 4), Qt::white);
    drawText(p, QRectF(cardRect.right() - 56, cardRect.bottom() - 46, 40, 36), QStringLiteral("L"),
             palette::signRed, 30, true);
}

void roadCrossSection(QPainter &p, const QRectF &f)
{
    p.fillRect(f, kGrass);
    const qreal top = f.top() + 20, bottom = f.bottom() - 20;
    // From the left the bands are sidewalk 20 to 60, shoulder 60 to 90, roadway 90 to 250 and
    // shoulder 250 to 280, with grass left over as verge. The centre line at 170 halves the
    // roadway. The labels below repeat these positions as plain numbers, so both must change
    // together.
    p.fillRect(QRectF(f.left() + 20, top, 40, bottom - top), QColor(200, 196, 186));
    p.fillRect(QRectF(f.left() + 60, top, 30, bottom - top), QColor(120, 120, 126));
    p.fillRect(QRectF(f.left() + 90, top, 160, bottom - top), kRoad);
    p.fillRect(QRectF(f.left() + 250, top, 30, bottom - top), QColor(120, 120, 126));
    line(p, {f.left() + 92, top}, {f.left() + 92, bottom}, palette::signYellow, 3);
    dashes(p, {f.left() + 170, bottom}, {f.left() + 170, top}, 14, 10, 3);
    topCar(p, {f.left() + 130, f.center().y() + 10}, 0, kCarA);
    // Here x is the middle of a label and w its width, both relative to the frame. Labels go in
    // the strip of 20 above or below the road, where a tag of 16 fits; splitting them into two
    // rows keeps neighbours such as sidewalk and shoulder from overlapping.
    const struct {
        qreal x, w;
        bool below;
        const char *name;
    } labels[] = {{42, 60, false, "sidewalk"}, {130, 50, false, "lane"},
                  {210, 50, false, "lane"},    {300, 50, false, "verge"},
                  {75, 60, true, "shoulder"},  {190, 90, true, "roadway"}};
    for (const auto &l : labels) {
        const QRectF tag(f.left() + l.x - l.w / 2, l.below ? bottom + 2 : f.top() + 2, l.w, 16);
        fill(p, rounded(tag, 5), QColor(255, 255, 255, 220));
        drawText(p, tag, QString::fromLatin1(l.name), palette::ink, 11, true);
    }
}

void convoy(QPainter &p, const QRectF &f)
{
    p.fillRect(f, kGrass);
    p.fillRect(QRectF(f.left(), f.top() + 40, f.width(), 100), kRoad);
    dashes(p, {f.left(), f.top() + 90}, {f.right(), f.top() + 90}, 14, 10, 3);
    // The vehicles are 80 long and 110 apart, so they cover 0 to 80, 110 to 190 and 220 to 300.
    // That leaves gaps of 30, and the white marks drawn later, at 86 to 104 and 196 to 214, sit
    // inside them.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(f.left() + 40 + i * 110, f.top() + 65);
        p.rotate(90);
        drawTopCar(p, QRectF(-12, -40, 24, 80), QColor(30, 90, 170));
        p.restore();
    }
    topCar(p, {f.right() - 20, f.top() + 115}, -90, kCarC);
    for (int i = 0; i < 2; ++i)
        line(p, {f.left() + 86 + i * 110.0, f.top() + 46},
             {f.left() + 104 + i * 110.0, f.top() + 46}, Qt::white, 2);
}

void firstAidKit(QPainter &p, const QRectF &f)
{
    const QRectF box(f.center().x() - 80, f.center().y() - 50, 160, 110);
    fill(p, rounded(box.translated(3, 4), 12), QColor(0, 0, 0, 50));
    fill(p, rounded(box, 12), QColor(0, 140, 70));
    fill(p, rounded(QRectF(box.center().x() - 30, box.top() - 16, 60, 22), 8), QColor(0, 100, 50));
    p.fillRect(QRectF(box.center().x() - 12, box.center().y() - 36, 24, 72), Qt::white);
    p.fillRect(QRectF(box.center().x() - 36, box.center().y() - 12, 72, 24), Qt::white);
}

void tanker(QPainter &p, const QRectF &f)
{
    sky(p, f, f.top() + 110);
    p.fillRect(QRectF(f.left(), f.top() + 130, f.width(), 48), kRoad);
    const QRectF truck(f.left() + 20, f.top() + 40, 290, 112);
    paintTruckSide(p, truck, QColor(200, 60, 30), QColor(214, 218, 226));
    // Finds where to put the plate on the truck by treating the truck as a 260 by 100 drawing,
    // scaled to the box width and centred in its height. The plate then belongs at point (100, 42)
    // of that drawing. Here k = 290 / 260, about 1.12, so the offset from the left is about 112.
    // If paintTruckSide() changed its proportions, the plate would sit elsewhere on the truck.
    const qreal k = truck.width() / 260;
    const QPointF d(truck.left() + 100 * k, truck.top() + (truck.height() - 100 * k) / 2 + 42 * k);
    p.save();
    p.translate(d);
    p.rotate(45);
    fill(p, rounded(QRectF(-18, -18, 36, 36), 2), QColor(255, 140, 0));
    stroke(p, rounded(QRectF(-15, -15, 30, 30), 2), palette::ink, 1.5);
    p.restore();
}

void tiredDriver(QPainter &p, const QRectF &f)
{
    const QPointF c = f.center() + QPointF(-50, 0);
    fill(p, circle(c, 60), QColor(246, 206, 150));
    stroke(p, circle(c, 60), QColor(200, 150, 90), 3);
    stroke(p, polyline({{c.x() - 32, c.y() - 12}, {c.x() - 14, c.y() - 8}}), palette::ink, 5);
    stroke(p, polyline({{c.x() + 14, c.y() - 8}, {c.x() + 32, c.y() - 12}}), palette::ink, 5);
    QPainterPath mouth;
    mouth.addEllipse(QPointF(c.x(), c.y() + 26), 14, 18);
    fill(p, mouth, QColor(120, 40, 40));
    drawText(p, QRectF(c.x() + 50, c.y() - 70, 60, 40), QStringLiteral("z z"), palette::darkBlue,
             28, true);
    // A cup of coffee: the break that helps.
    const QRectF cup(f.right() - 110, f.center().y() - 20, 60, 70);
    fill(p, rounded(cup, 8), Qt::white);
    stroke(p, rounded(cup, 8), QColor(120, 80, 40), 3);
    stroke(p, circle({cup.right() + 8, cup.center().y()}, 14), QColor(120, 80, 40), 5);
    for (int i = 0; i < 3; ++i) {
        QPainterPath steam({cup.left() + 14 + i * 16.0, cup.top() - 6});
        // The two control points lie 10 to the left and 10 to the right of the start, which bends
        // the steam into an S while it rises by 38.
        steam.cubicTo(cup.left() + 4 + i * 16.0, cup.top() - 20, cup.left() + 24 + i * 16.0,
                      cup.top() - 30, cup.left() + 14 + i * 16.0, cup.top() - 44);
        stroke(p, steam, QColor(150, 150, 160), 3);
    }
}

// The car faces right, so the triangle on its left in the same lane stands behind it. The lamps
// are at the two ends of the car, 30 either side of its centre, and the measuring line stops at
// its rear, at 90 from the right edge. Two topics share this drawing.
void warningTriangle(QPainter &p, const QRectF &f)
{
    p.fillRect(f, kGrass);
    p.fillRect(QRectF(f.left(), f.top() + 60, f.width(), 80), kRoad);
    dashes(p, {f.left(), f.top() + 100}, {f.right(), f.top() + 100}, 14, 10, 3);
    p.save();
    p.translate(f.right() - 60, f.top() + 80);
    p.rotate(90);
    drawTopCar(p, QRectF(-14, -30, 28, 60), kCarB);
    p.restore();
    for (qreal x : {f.right() - 90, f.right() - 30})
        fill(p, circle({x, f.top() + 68}, 5), QColor(255, 170, 0));
    const QPointF t(f.left() + 70, f.top() + 80);
    stroke(p, polygon({t + QPointF(0, -16), t + QPointF(14, 10), t + QPointF(-14, 10)}),
           palette::signRed, 4);
    line(p, {t.x() + 20, f.top() + 124}, {f.right() - 90, f.top() + 124}, Qt::white, 2);
    fill(p, rounded(QRectF((t.x() + f.right() - 90) / 2 - 40, f.top() + 128, 80, 18), 5),
         palette::darkBlue);
    drawText(p, QRectF((t.x() + f.right() - 90) / 2 - 40, f.top() + 128, 80, 18),
             QStringLiteral("45 m or more"), Qt::white, 11, true);
}

void crashScene(QPainter &p, const QRectF &f)
{
    p.fillRect(f, kGrass);
    p.fillRect(QRectF(f.left(), f.top() + 50, f.width(), 90), kRoad);
    p.fillRect(QRectF(f.center().x() - 45, f.top(), 90, f.height()), kRoad);
    topCar(p, {f.center().x() - 30, f.top() + 100}, 75, kCarA, QString(), 54);
    topCar(p, {f.center().x() + 8, f.top() + 70}, 160, kCarB, QString(), 54);
    QPainterPath star;
    // Sixteen corners at steps of 22.5 degrees alternate between radius 18 and 8, which gives a
    // star with eight points. The first corner opens the path with moveTo() and closeSubpath()
    // joins the last one to it.
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8, r = (i % 2) ? 8 : 18;
        const QPointF pt(f.center().x() - 8 + r * qCos(a), f.top() + 86 + r * qSin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    fill(p, star, QColor(255, 200, 0));
}

void pollution(QPainter &p, const QRectF &f)
{
    sky(p, f, f.top() + 120);
    p.fillRect(QRectF(f.left(), f.top() + 128, f.width(), 50), kRoad);
    paintCarSide(p, QRectF(f.left() + 130, f.top() + 60, 180, 80), QColor(120, 120, 130));
    // The puffs start next to the rear of the car and move left and up while growing: the first is
    // at (120, 118) with radius 10, the last at (32, 86) with radius 26. They are translucent, so
    // overlaps look denser.
    for (int i = 0; i < 5; ++i)
        fill(p, circle({f.left() + 120 - i * 22.0, f.top() + 118 - i * 8.0}, 10 + i * 4),
             QColor(90, 90, 96, 110));
    fill(p, circle({f.left() + 200, f.top() + 150}, 6), QColor(20, 20, 20, 200));
    QPainterPath puddle;
    puddle.addEllipse(QPointF(f.left() + 200, f.top() + 158), 22, 5);
    fill(p, puddle, QColor(20, 20, 30, 160));
}

void parkedHazard(QPainter &p, const QRectF &f)
{
    sky(p, f, f.top() + 100);
    p.fillRect(QRectF(f.left(), f.top() + 120, f.width(), 58), kRoad);
    paintCarSide(p, QRectF(f.left() + 60, f.top() + 56, 200, 86), kCarB);
    for (qreal x : {f.left() + 82, f.left() + 252}) {
        fill(p, circle({x, f.top() + 104}, 9), QColor(255, 170, 0, 200));
        for (int i = 0; i < 6; ++i) {
            // Six rays at 60 degree steps run from 13 to 20 from the lamp's centre, leaving a gap
            // of 4 around the lamp of radius 9.
            const qreal a = i * M_PI / 3;
            line(p, {x + 13 * qCos(a), f.top() + 104 + 13 * qSin(a)},
                 {x + 20 * qCos(a), f.top() + 104 + 20 * qSin(a)}, QColor(255, 170, 0), 2.5);
        }
    }
}

void animalsScene(QPainter &p, const QRectF &f)
{
    sky(p, f, f.top() + 90);
    fill(p,
         polygon({{f.center().x() - 20, f.top() + 90},
                  {f.center().x() + 20, f.top() + 90},
                  {f.right(), f.bottom()},
                  {f.left(), f.bottom()}}),
         kRoad);
    pictogramIn(p, QRectF(f.center().x() - 60, f.top() + 80, 120, 70), QStringLiteral("cow"),
                QColor(90, 60, 40));
    pictogramIn(p, QRectF(f.left() + 20, f.top() + 70, 70, 50), QStringLiteral("cow"),
                QColor(60, 50, 40));
}

void ambulanceScene(QPainter &p, const QRectF &f)
{
    sky(p, f, f.top() + 110);
    p.fillRect(QRectF(f.left(), f.top() + 126, f.width(), 52), kRoad);
    dashes(p, {f.left(), f.top() + 166}, {f.right(), f.top() + 166}, 14, 10, 3);
    paintBusSide(p, QRectF(f.left() + 10, f.top() + 70, 170, 70), QColor(245, 245, 245));
    fill(p, rounded(QRectF(f.left() + 60, f.top() + 70, 40, 8), 3), QColor(220, 30, 30));
    // The two bars of the cross share the centre (80, 107) relative to the frame, so they have to
    // be moved together.
    p.fillRect(QRectF(f.left() + 74, f.top() + 90, 12, 34), QColor(220, 30, 30));
    p.fillRect(QRectF(f.left() + 63, f.top() + 101, 34, 12), QColor(220, 30, 30));
    paintCarSide(p, QRectF(f.left() + 200, f.top() + 86, 120, 54), kCarA);
    arrowAlong(p, polyline({{f.left() + 250, f.top() + 80}, {f.left() + 290, f.top() + 60}}), 5,
               palette::darkBlue);
}

void phoneScene(QPainter &p, const QRectF &f, const SignPainter &signs, const SignTable &table)
{
    paintSign(p, signs, table, QStringLiteral("90"), QRectF(f.left() + 10, f.top() + 14, 150, 150));
    pictogramIn(p, QRectF(f.left() + 190, f.top() + 30, 90, 120), QStringLiteral("phone"),
                palette::darkBlue);
}

void drinkScene(QPainter &p, const QRectF &f)
{
    const QPointF c = f.center();
    const QRectF glass(c.x() - 40, c.y() - 50, 80, 100);
    fill(p,
         polygon({glass.topLeft(),
                  glass.topRight(),
                  {glass.right() - 10, glass.bottom()},
                  {glass.left() + 10, glass.bottom()}}),
         QColor(240, 200, 80));
    // The foam follows the slanted sides of the glass: these close in by 10 over a height of 100,
    // so 20 below the rim each side is 2 further in.
    fill(p,
         polygon({glass.topLeft(),
                  glass.topRight(),
                  {glass.right() - 2, glass.top() + 20},
                  {glass.left() + 2, glass.top() + 20}}),
         Qt::white);
    // Subtracting the inner circle leaves a ring 12 wide, so the glass stays visible in the
    // middle. The bar is as wide as the ring, and its ends are 46 * 1.414, about 65, from the
    // centre, just past the inner radius of 64, so they join the ring.
    fill(p, circle(c, 76).subtracted(circle(c, 64)), palette::signRed);
    line(p, c + QPointF(-46, -46), c + QPointF(46, 46), palette::signRed, 12, Qt::FlatCap);
}

void distractions(QPainter &p, const QRectF &f)
{
    pictogramIn(p, QRectF(f.left() + 30, f.top() + 30, 70, 110), QStringLiteral("phone"),
                palette::darkBlue);
    pictogramIn(p, QRectF(f.left() + 120, f.top() + 40, 90, 100), QStringLiteral("food"),
                palette::darkBlue);
    pictogramIn(p, QRectF(f.left() + 220, f.top() + 40, 90, 100), QStringLiteral("exclaim"),
                palette::signRed);
}

void driverAtWheel(QPainter &p, const QRectF &f)
{
    QRectF box = f.adjusted(10, 6, -10, -6);
    paintControls(p, Controls::Cockpit, box);
}

} // namespace

namespace
{

// One topic banner: its lookup name, the message on the right and the art on the left. The art
// functions all take the sign painter and table, so topicPicture() can call any of them alike even
// if a picture shows no signs.
struct Topic {
    const char *name;
    const char *message;
    std::function<void(QPainter &, const QRectF &, const SignPainter &, const SignTable &)> art;
};

void scene(QPainter &p, const QRectF &f, void (*s)(QPainter &))
{
    sceneIn(p, f, s);
}

const QVector<Topic> &topics()
{
    using S = const SignPainter &;
    using T = const SignTable &;
    // Built once and kept for the life of the program. The lambdas capture nothing and receive the
    // signs and table with each call, so the list never holds a reference to objects of an earlier
    // caller. Parameters without a name are those the picture does not use. A sign entry missing
    // from the table goes unnoticed until that banner is drawn, when paintSign() throws.
    static const QVector<Topic> list = {
        {"cardrule1", "Rules of the road keep every road user safe",
         [](QPainter &p, const QRectF &f, S, T) { scene(p, f, fourWay); }},
        {"cardrule2", "A road: the roadway, its shoulders, verges and sidewalks",
         [](QPainter &p, const QRectF &f, S, T) { roadCrossSection(p, f); }},
        {"cardrule3", "Keep left, keep to the limit, buckle up",
         [](QPainter &p, const QRectF &f, S s, T t) {
             signsRow(p, f, s, t,
                      {QStringLiteral("16"), QStringLiteral("78"), QStringLiteral("32")});
         }},
        {"cardrule4", "Everyone in the vehicle wears a seat belt",
         [](QPainter &p, const QRectF &f, S, T) { seatBelt(p, f); }},
        {"cardrule5", "Keep left: drive in the left lane, overtake on the right",
         [](QPainter &p, const QRectF &f, S, T) { scene(p, f, overtaking); }},
        {"cardrule6", "Obey the signals of a traffic officer",
         [](QPainter &p, const QRectF &f, S s, T t) {
             paintSign(p, s, t, QStringLiteral("264"), f);
         }},
        {"cardrule7", "Speed limits are the most you may drive, not a target",
         [](QPainter &p, const QRectF &f, S s, T t) {
             signsRow(p, f, s, t,
                      {QStringLiteral("78"), QStringLiteral("79"), QStringLiteral("81")});
         }},
        {"cardrule8", "Speeding kills and is never necessary",
         [](QPainter &p, const QRectF &f, S, T) { speedometer(p, f); }},
        {"cardrule9", "Keep at least two seconds behind the vehicle ahead",
         [](QPainter &p, const QRectF &f, S, T) { scene(p, f, followDistance); }},
        {"cardrule10", "In a convoy, leave room for others to overtake",
         [](QPainter &p, const QRectF &f, S, T) { convoy(p, f); }},
        {"res1", "A stopped vehicle must not endanger others: hazard lights on",
         [](QPainter &p, const QRectF &f, S, T) { parkedHazard(p, f); }},
        {"res2", "Keep your eyes and mind on the road",
         [](QPainter &p, const QRectF &f, S, T) { distractions(p, f); }},
        {"res3", "Slow down for animals on or near the road",
         [](QPainter &p, const QRectF &f, S, T) { animalsScene(p, f); }},
        {"res4", "Do not pollute or damage the road",
         [](QPainter &p, const QRectF &f, S, T) { pollution(p, f); }},
        {"res5", "The driver answers for the vehicle, its load and its passengers",
         [](QPainter &p, const QRectF &f, S, T) { driverAtWheel(p, f); }},
        {"res6", "Make way for emergency vehicles",
         [](QPainter &p, const QRectF &f, S, T) { ambulanceScene(p, f); }},
        {"res7", "Rider and passenger wear helmets",
         [](QPainter &p, const QRectF &f, S, T) {
             sky(p, f, f.top() + 130);
             p.fillRect(QRectF(f.left(), f.top() + 140, f.width(), 38), kRoad);
             // The box ends 30 above the bottom of the frame, at 148 of 178, which puts its lower
             // edge on the road band that starts at 140.
             paintMotorcycleSide(p, f.adjusted(40, 10, -40, -30), QColor(230, 150, 20), true);
         }},
        {"res8", "Never drink and drive",
         [](QPainter &p, const QRectF &f, S, T) { drinkScene(p, f); }},
        {"res9", "No hand-held phone while driving",
         [](QPainter &p, const QRectF &f, S s, T t) { phoneScene(p, f, s, t); }},
        {"res10", "Tired? Stop and rest every two hours",
         [](QPainter &p, const QRectF &f, S, T) { tiredDriver(p, f); }},
        {"res11", "Warn other traffic of a crash ahead",
         [](QPainter &p, const QRectF &f, S, T) { warningTriangle(p, f); }},
        {"res12", "Stop for pedestrians on a crossing",
         [](QPainter &p, const QRectF &f, S, T) { scene(p, f, crossing); }},
        {"res13", "Stop at an accident, help and report it",
         [](QPainter &p, const QRectF &f, S, T) { crashScene(p, f); }},
        {"res14", "Place the warning triangle well behind the vehicle",
         [](QPainter &p, const QRectF &f, S, T) { warningTriangle(p, f); }},
        {"res15", "Carry a first-aid kit and know how to use it",
         [](QPainter &p, const QRectF &f, S, T) { firstAidKit(p, f); }},
        {"res16", "Keep clear of vehicles carrying dangerous goods",
         [](QPainter &p, const QRectF &f, S, T) { tanker(p, f); }},
        {"Image20", "The learner's licence: your first step to driving",
         [](QPainter &p, const QRectF &f, S, T) { licenceCard(p, f); }},
        {"Image21", "Defensive driving: observe, signal, brake, steer",
         [](QPainter &p, const QRectF &f, S, T) { scene(p, f, blindSpot); }},
        {"Image22", "Driving rules: lanes, turns, overtaking, parking",
         [](QPainter &p, const QRectF &f, S, T) { scene(p, f, fourWay); }},
        {"Image24", "Cardinal rules: the rules every driver lives by",
         [](QPainter &p, const QRectF &f, S s, T t) {
             signsRow(p, f, s, t, {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("16")});
         }},
    };
    return list;
}

} // namespace

// Returns the names in table order. They come from the same list topicPicture() searches, so each
// of them is accepted there.
QStringList topicPictureNames()
{
    QStringList names;
    for (const Topic &t : topics())
        names << QString::fromLatin1(t.name);
    return names;
}

// Finds the entry by exact name and wraps its art in a lambda that adds the signs and table.
// Capturing by reference is enough, because banner() calls the lambda before it returns and does
// not store it. An unknown name throws, and so does a sign the table lacks.
QImage topicPicture(const QString &name, const SignPainter &signs, const SignTable &table)
{
    for (const Topic &t : topics())
        if (name == QLatin1String(t.name))
            return banner(QString::fromLatin1(t.message),
                          [&](QPainter &p, const QRectF &f) { t.art(p, f, signs, table); });
    throw std::runtime_error("unknown topic picture " + name.toStdString());
}

} // namespace pg
