// Hand signals (a driver's arm out of the window, a traffic officer, a cyclist) and traffic
// signal heads with the right lamp lit.

#include "canvas.h"
#include "pictograms.h"
#include "signpainter.h"

#include <QRadialGradient>

#include <QtMath>
#include <functional>

#include <stdexcept>

namespace pg
{

namespace
{

bool is(const QString &s, const char *name)
{
    return s == QLatin1String(name);
}

const QColor kSkin(150, 98, 66);
const QColor kShirt(52, 110, 170);
const QColor kUniform(30, 44, 86);
const QColor kMotion(200, 16, 46);

// The stops at 0.72 and 0.721 nearly coincide, which turns the gradient into a hard horizon: at a
// height of 232 the sky ends and the road begins at about y = 167.
void scenery(QPainter &p, const QRectF &r)
{
    QLinearGradient sky(0, r.top(), 0, r.bottom());
    sky.setColorAt(0, QColor(206, 226, 246));
    sky.setColorAt(0.72, QColor(236, 244, 252));
    sky.setColorAt(0.721, QColor(150, 152, 158));
    sky.setColorAt(1, QColor(112, 114, 120));
    p.fillPath(
        [&] {
            QPainterPath path;
            path.addRoundedRect(r, 10, 10);
            return path;
        }(),
        sky);
}

// An arm from shoulder through elbow to hand: sleeve, forearm and an open hand.
void arm(QPainter &p, QPointF shoulder, QPointF elbow, QPointF hand, const QColor &sleeve)
{
    // The order matters: the forearm covers the end of the sleeve at the elbow, and the hand
    // covers the end of the forearm.
    line(p, shoulder, elbow, sleeve, 17);
    line(p, elbow, hand, kSkin, 13);
    fill(p, circle(hand, 10), kSkin);
}

void motionArrow(QPainter &p, const QPainterPath &spine)
{
    arrowAlong(p, spine, 5, kMotion, 1.3);
}

// y grows downwards, so the first arrow runs up and the second down, starting 8 lower to leave a
// gap. From y = 110 they span 110 to 76 and 118 to 152.
void upDownArrow(QPainter &p, QPointF at)
{
    arrowAlong(p, polyline({at, at + QPointF(0, -34)}), 5, kMotion, 1.3);
    arrowAlong(p, polyline({at + QPointF(0, 8), at + QPointF(0, 42)}), 5, kMotion, 1.3);
}

// Coordinates are absolute in the 380 x 232 space of the scenery. The car is painted first, so the
// arm lies over it, and an unknown pose throws only after the car is drawn.
void driver(QPainter &p, const QString &pose)
{
    // The rear of a right-hand-drive car; the driver's arm comes out of the right window.
    QPainterPath body;
    // The outline mirrors about x = 150, so a point moved on one side needs its partner moved too,
    // such as 82 and 218. It ends at y = 206, where the wheels start.
    body.moveTo(40, 206);
    body.lineTo(40, 130);
    body.quadTo(42, 116, 62, 112);
    body.lineTo(82, 58);
    body.quadTo(86, 48, 100, 48);
    body.lineTo(200, 48);
    body.quadTo(214, 48, 218, 58);
    body.lineTo(238, 112);
    body.quadTo(258, 116, 260, 130);
    body.lineTo(260, 206);
    body.closeSubpath();
    shadow(p, body, 3);
    fill(p, body, QColor(70, 120, 60));
    fill(p, polygon({{94, 62}, {206, 62}, {224, 108}, {76, 108}}), QColor(60, 74, 92));
    // The head and shoulders are darkened so that they read as being behind the rear window.
    fill(p, circle({188, 82}, 11), kSkin.darker(120));
    fill(p, polygon({{176, 92}, {200, 92}, {204, 108}, {172, 108}}), kShirt.darker(120));
    fill(p, circle({110, 84}, 9), QColor(90, 90, 90));
    p.fillRect(QRectF(52, 128, 30, 14), QColor(220, 40, 40));
    p.fillRect(QRectF(218, 128, 30, 14), QColor(220, 40, 40));
    p.fillRect(QRectF(116, 150, 68, 22), QColor(236, 236, 226));
    drawText(p, QRectF(116, 150, 68, 22), QStringLiteral("TK 123"), palette::ink, 15, true);
    p.fillRect(QRectF(46, 206, 36, 16), QColor(30, 30, 30));
    p.fillRect(QRectF(218, 206, 36, 16), QColor(30, 30, 30));
    // At this height the sloping side of the body is at about x = 232, so the shoulder sits just
    // outside it and the arm seems to leave the window.
    const QPointF shoulder(236, 96);
    if (is(pose, "right")) {
        arm(p, shoulder, {290, 96}, {346, 96}, kShirt);
    } else if (is(pose, "left")) {
        arm(p, shoulder, {286, 98}, {330, 100}, kShirt);
        QPainterPath circleArrow;
        // The ring is centred on (332, 100), next to the hand. Qt counts angles anticlockwise from
        // three o'clock, so the arrow starts at the lower right, passes over the top and ends at
        // 220 degrees, lower left, with an 80 degree gap below.
        const QRectF ring(300, 68, 64, 64);
        // Without this move the arc would be joined to the path's start at (0, 0) by a straight
        // line.
        circleArrow.arcMoveTo(ring, 300);
        circleArrow.arcTo(ring, 300, 280);
        motionArrow(p, circleArrow);
    } else if (is(pose, "slow")) {
        arm(p, shoulder, {288, 104}, {334, 112}, kShirt);
        upDownArrow(p, {356, 110});
    } else if (is(pose, "stop")) {
        arm(p, shoulder, {300, 96}, {302, 40}, kShirt);
        // The fingers rise from the centre of the hand to y = 18, above the circle that arm()
        // draws, whose top is at 30.
        fill(p, polygon({{294, 40}, {310, 40}, {312, 18}, {292, 18}}), kSkin);
    } else if (is(pose, "overtake")) {
        arm(p, shoulder, {290, 100}, {336, 92}, kShirt);
        // The curve climbs from y = 116 to y = 40 and bulges to about x = 365, clear of the hand.
        QPainterPath wave({346, 116});
        wave.cubicTo(372, 100, 372, 60, 340, 40);
        motionArrow(p, wave);
    } else {
        throw std::runtime_error("unknown hand signal driver:" + pose.toStdString());
    }
}

// Everything is placed from the centre line cx, so the figure moves as a whole. Later shapes cover
// earlier ones: the sash lies on the torso, the cap on the head and the arms on top of all.
void officer(QPainter &p, const QString &pose)
{
    const qreal cx = 190;
    fill(p, polygon({{cx - 30, 206}, {cx - 26, 150}, {cx + 26, 150}, {cx + 30, 206}}), kUniform);
    p.fillRect(QRectF(cx - 30, 206, 24, 16), QColor(20, 20, 20));
    p.fillRect(QRectF(cx + 6, 206, 24, 16), QColor(20, 20, 20));
    QPainterPath torso;
    torso.addRoundedRect(QRectF(cx - 36, 80, 72, 76), 14, 14);
    fill(p, torso, kUniform);
    fill(p, polygon({{cx - 36, 110}, {cx + 36, 86}, {cx + 36, 98}, {cx - 36, 122}}),
         QColor(250, 250, 250));
    fill(p, circle({cx, 58}, 19), kSkin);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(cx - 22, 30, 44, 16), 6, 6);
    fill(p, cap, kUniform);
    p.fillRect(QRectF(cx - 26, 43, 52, 5), QColor(20, 20, 20));
    p.fillRect(QRectF(cx - 22, 38, 44, 4), QColor(240, 200, 40));
    // Left and right are sides of the picture, not of the officer's body.
    const QPointF left(cx - 32, 92), right(cx + 32, 92);
    if (is(pose, "front")) {
        arm(p, left, {cx - 56, 62}, {cx - 58, 20}, kUniform);
        arm(p, right, {cx + 44, 130}, {cx + 40, 166}, kUniform);
    } else if (is(pose, "both")) {
        arm(p, left, {cx - 58, 62}, {cx - 62, 20}, kUniform);
        arm(p, right, {cx + 58, 62}, {cx + 62, 20}, kUniform);
    } else if (is(pose, "proceed")) {
        arm(p, left, {cx - 44, 130}, {cx - 40, 166}, kUniform);
        arm(p, right, {cx + 80, 92}, {cx + 128, 92}, kUniform);
        // The arrow starts beyond the outstretched hand, dips below the arm and ends nearer the
        // body, so it points inwards.
        QPainterPath beckon({cx + 140, 120});
        beckon.quadTo(cx + 110, 140, cx + 56, 128);
        motionArrow(p, beckon);
    } else {
        throw std::runtime_error("unknown hand signal officer:" + pose.toStdString());
    }
}

void rider(QPainter &p, const QString &pose)
{
    // A cyclist seen from behind.
    const qreal cx = 190;
    fill(
        p,
        [&] {
            QPainterPath tyre;
            tyre.addRoundedRect(QRectF(cx - 7, 150, 14, 72), 7, 7);
            return tyre;
        }(),
        QColor(30, 30, 30));
    // Drawn before the torso, which hides the middle: the bar reaches 44 to each side and the
    // torso 30, so the ends show.
    line(p, {cx - 44, 96}, {cx + 44, 96}, QColor(60, 60, 60), 5);
    fill(p, polygon({{cx - 20, 150}, {cx + 20, 150}, {cx + 10, 200}, {cx - 10, 200}}),
         QColor(40, 40, 60));
    QPainterPath torso;
    torso.addRoundedRect(QRectF(cx - 30, 84, 60, 72), 16, 16);
    fill(p, torso, QColor(230, 120, 30));
    fill(p, circle({cx, 66}, 18), kSkin);
    QPainterPath helmet;
    helmet.moveTo(cx - 22, 66);
    // The control points at y = 36 are not reached; the crown peaks at 43.5, just above the head's
    // top at 48, and the closing edge runs level with the head's centre.
    helmet.cubicTo(cx - 22, 36, cx + 22, 36, cx + 22, 66);
    helmet.closeSubpath();
    fill(p, helmet, QColor(220, 30, 40));
    const QPointF left(cx - 26, 96), right(cx + 26, 96);
    const QColor sleeve(230, 120, 30);
    // The resting arm. The side is -1 for the left and 1 for the right and must match the shoulder
    // passed, or the arm would cross the body; the hand ends beside the bar's end at 44.
    auto onBars = [&](QPointF s, qreal side) {
        arm(p, s, {cx + side * 40, 120}, {cx + side * 42, 100}, sleeve);
    };
    if (is(pose, "left")) {
        arm(p, left, {cx - 80, 96}, {cx - 140, 96}, sleeve);
        onBars(right, 1);
    } else if (is(pose, "right")) {
        arm(p, right, {cx + 80, 96}, {cx + 140, 96}, sleeve);
        onBars(left, -1);
    } else if (is(pose, "slow")) {
        arm(p, right, {cx + 74, 104}, {cx + 126, 112}, sleeve);
        onBars(left, -1);
        upDownArrow(p, {cx + 150, 112});
    } else if (is(pose, "stop")) {
        arm(p, right, {cx + 62, 86}, {cx + 64, 36}, sleeve);
        onBars(left, -1);
    } else {
        throw std::runtime_error("unknown hand signal rider:" + pose.toStdString());
    }
}

} // namespace

// The painters above use fixed coordinates, so this size and the scenery rectangle in
// paintHandSignal have to change together.
QSizeF handSignalSize()
{
    return {380, 232};
}

// Only the top left corner of the area is used. Nothing is scaled to its size, so a caller wanting
// another size has to scale the painter.
void paintHandSignal(QPainter &p, const QString &kind, const QRectF &area)
{
    p.save();
    p.translate(area.topLeft());
    scenery(p, QRectF(0, 0, 380, 232));
    const QString who = kind.section(QLatin1Char(':'), 0, 0);
    // Takes all that follows the first colon: "driver:left" gives "left". A kind without a colon
    // gives an empty pose, which the figure's painter rejects with an exception.
    const QString pose = kind.section(QLatin1Char(':'), 1);
    if (is(who, "driver"))
        driver(p, pose);
    else if (is(who, "officer"))
        officer(p, pose);
    else if (is(who, "rider"))
        rider(p, pose);
    else
        throw std::runtime_error("unknown hand signal " + kind.toStdString());
    p.restore();
}

namespace
{

const QColor kRed(235, 28, 36);
const QColor kAmber(255, 176, 0);
const QColor kGreen(0, 200, 110);

// A lamp: lit with a bright core and a glow, or dark with the colour of its unlit lens.
void lamp(QPainter &p, QPointF c, qreal r, const QColor &colour, bool lit)
{
    // The black rim is 5 wider than the lens and is painted first, so only a ring of it remains.
    fill(p, circle(c, r + 5), QColor(16, 16, 16));
    if (lit) {
        QRadialGradient g(c, r);
        g.setColorAt(0, colour.lighter(170));
        g.setColorAt(0.55, colour);
        g.setColorAt(1, colour.darker(115));
        p.fillPath(circle(c, r), g);
    } else {
        // The highlight is shifted up and left, and the radius is enlarged to 1.3 r to carry the
        // shading on towards the far edge of the lens.
        QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
        g.setColorAt(0, colour.darker(330));
        g.setColorAt(1, colour.darker(600));
        p.fillPath(circle(c, r), g);
    }
    // Visor over the lamp.
    QPainterPath visor;
    visor.arcMoveTo(QRectF(c.x() - r - 6, c.y() - r - 6, 2 * r + 12, 2 * r + 12), 200);
    // The negative sweep runs clockwise from 200 to -20 degrees, over the top, so the visor is
    // open below.
    visor.arcTo(QRectF(c.x() - r - 6, c.y() - r - 6, 2 * r + 12, 2 * r + 12), 200, -220);
    stroke(p, visor, QColor(8, 8, 8), 5, Qt::FlatCap);
}

void rays(QPainter &p, QPointF c, qreal r, const QColor &colour)
{
    for (int i = 0; i < 8; ++i) {
        // The extra eighth of pi turns the rays off the axes. At radius 40 a tip is 62 from the
        // centre but only about 57 sideways, inside a housing that is 60 wide on each side.
        const qreal a = i * M_PI / 4 + M_PI / 8;
        const QPointF d(qCos(a), qSin(a));
        line(p, c + d * (r + 10), c + d * (r + 22), colour, 4);
    }
}

void housing(QPainter &p, const QRectF &r)
{
    QPainterPath board;
    board.addRoundedRect(r, 10, 10);
    fill(p, board.translated(2, 2), QColor(0, 0, 0, 60));
    fill(p, board, palette::signYellow);
    QPainterPath inner;
    inner.addRoundedRect(r.adjusted(6, 6, -6, -6), 7, 7);
    fill(p, inner, QColor(28, 28, 28));
}

// A lens with a symbol: the symbol glows in the lamp's colour on black when lit.
void symbolLamp(QPainter &p, QPointF c, qreal r, const QColor &colour, bool lit,
                const std::function<void(const QRectF &, const QColor &)> &symbol)
{
    // The lens is drawn dark even when lit; only the symbol changes brightness. Its square box has
    // a side of 1.5 r, so 40.5 for a radius of 27.
    lamp(p, c, r, QColor(20, 20, 20), false);
    symbol(QRectF(c.x() - r * 0.75, c.y() - r * 0.75, r * 1.5, r * 1.5),
           lit ? colour.lighter(115) : colour.darker(500));
}

} // namespace

// Kinds not named here, unknown ones included, get the size of the plain three-lamp head; it is
// paintSignalHead that rejects them. The sizes have to hold the fixed coordinates used there: the
// "redfilter" head ends at 85 + 120 = 205 of 210.
QSizeF signalHeadSize(const QString &kind)
{
    if (is(kind, "redfilter"))
        return {210, 238};
    if (is(kind, "flashred"))
        return {260, 150};
    if (is(kind, "pedred") || is(kind, "pedgreen") || is(kind, "pedflash"))
        return {170, 238};
    if (is(kind, "laneopen") || is(kind, "laneclosed"))
        return {200, 200};
    return {150, 238};
}

void paintSignalHead(QPainter &p, const QString &kind, const QRectF &area)
{
    p.save();
    p.translate(area.topLeft());
    const QSizeF sz = signalHeadSize(kind);
    // Lamp centres are 75 apart, at y = 44, 119 and 194. A litIndex of -1 matches no lamp, which
    // is how "dark" is drawn.
    auto three = [&](qreal x, int litIndex, bool flash) {
        housing(p, QRectF(x, 4, 120, 230));
        const QColor colours[] = {kRed, kAmber, kGreen};
        for (int i = 0; i < 3; ++i) {
            const QPointF c(x + 60, 44 + i * 75);
            lamp(p, c, 27, colours[i], i == litIndex);
            if (flash && i == litIndex)
                rays(p, c, 27, colours[i]);
        }
    };
    auto arrowLens = [&](const QString &dir) {
        // The direction is copied because the returned function is used after this call ends; the
        // painter is held by reference.
        return [&p, dir](const QRectF &box, const QColor &c) {
            drawArrow(p, dir, box, {c, Qt::transparent});
        };
    };
    if (is(kind, "red") || is(kind, "amber") || is(kind, "green") || is(kind, "dark")) {
        three(15, is(kind, "red") ? 0 : is(kind, "amber") ? 1 : is(kind, "green") ? 2 : -1, false);
    } else if (is(kind, "flashamber")) {
        three(15, 1, true);
    } else if (is(kind, "redfilter")) {
        // The main head moves right to x = 85 to make room for the extra box. The arrow's centre
        // at y = 194 is level with the unlit green lamp, and red stays lit beside it.
        three(85, 0, false);
        housing(p, QRectF(4, 154, 80, 80));
        symbolLamp(p, {44, 194}, 27, kGreen, true, arrowLens(QStringLiteral("left")));
    } else if (is(kind, "rightarrow")) {
        housing(p, QRectF(15, 4, 120, 230));
        // Drawn singly because three() cannot put an arrow in the bottom lens; the centres are the
        // same as there.
        lamp(p, {75, 44}, 27, kRed, false);
        lamp(p, {75, 119}, 27, kAmber, false);
        symbolLamp(p, {75, 194}, 27, kGreen, true, arrowLens(QStringLiteral("right")));
    } else if (is(kind, "flashred")) {
        housing(p, QRectF(10, 30, 240, 90));
        // Only the left lamp is lit and given rays, so the still picture shows one lamp of the
        // pair on.
        lamp(p, {70, 75}, 28, kRed, true);
        rays(p, {70, 75}, 28, kRed);
        lamp(p, {190, 75}, 28, kRed, false);
        fill(p, polygon({{120, 120}, {140, 120}, {136, 150}, {124, 150}}), QColor(60, 60, 60));
    } else if (is(kind, "pedred") || is(kind, "pedgreen") || is(kind, "pedflash")) {
        housing(p, QRectF(25, 4, 120, 230));
        // False for "pedflash" as well as "pedred", so both light the red figure, and the rays
        // added below are what tells them apart.
        const bool green = is(kind, "pedgreen");
        symbolLamp(p, {85, 64}, 40, kRed, !green, [&](const QRectF &box, const QColor &c) {
            // Standing figure.
            const QPointF m = box.center();
            fill(p, circle(m + QPointF(0, -22), 7), c);
            QPainterPath b;
            b.addRoundedRect(QRectF(m.x() - 10, m.y() - 12, 20, 26), 5, 5);
            fill(p, b, c);
            // The legs start at 12, inside the body that ends at 14, so no gap shows. These
            // offsets are fixed for a lens of radius 40 and do not follow the box.
            line(p, m + QPointF(-5, 12), m + QPointF(-5, 32), c, 8);
            line(p, m + QPointF(5, 12), m + QPointF(5, 32), c, 8);
        });
        symbolLamp(p, {85, 170}, 40, kGreen, green, [&](const QRectF &box, const QColor &c) {
            drawWalker(p, box.adjusted(4, 0, -4, 0), c);
        });
        if (is(kind, "pedflash"))
            rays(p, {85, 64}, 40, kRed);
    } else if (is(kind, "laneopen") || is(kind, "laneclosed")) {
        housing(p, QRectF(10, 10, 180, 180));
        const QRectF lens(36, 36, 128, 128);
        if (is(kind, "laneopen"))
            drawArrow(p, QStringLiteral("down"), lens, {kGreen, Qt::transparent});
        else {
            // The 14 inset keeps the thick strokes off the dark panel's edge: the cross runs
            // between 50 and 150 on both axes.
            line(p, lens.topLeft() + QPointF(14, 14), lens.bottomRight() - QPointF(14, 14), kRed,
                 18);
            line(p, lens.topRight() + QPointF(-14, 14), lens.bottomLeft() + QPointF(14, -14), kRed,
                 18);
        }
    } else if (is(kind, "cyclegreen") || is(kind, "cyclered")) {
        housing(p, QRectF(15, 4, 120, 230));
        const QColor colours[] = {kRed, kAmber, kGreen};
        // These two kinds light the top or the bottom lens; the amber bicycle is always dark.
        const int litIndex = is(kind, "cyclered") ? 0 : 2;
        for (int i = 0; i < 3; ++i)
            symbolLamp(
                p, {75, 44.0 + i * 75}, 27, colours[i], i == litIndex,
                [&](const QRectF &box, const QColor &c) {
                    drawPictogram(p, QStringLiteral("bicycle"), box, {c, QColor(20, 20, 20)});
                });
    } else {
        // Undoes the save and the translation before throwing, so the caller gets its painter back
        // unchanged.
        p.restore();
        throw std::runtime_error("unknown signal head " + kind.toStdString());
    }
    Q_UNUSED(sz);
    p.restore();
}

} // namespace pg
