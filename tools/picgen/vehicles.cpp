/*
 * Draws vehicles from shapes with fixed coordinates: side views of car, truck, bus and motorcycle,
 * and three drawings of a driver's controls. For the controls, some functions paint the scene and
 * others list the same parts as shapes with a name and an anchor, both in one logical space that
 * is fitted into the caller's box. paintControls can light up one part by name, and
 * paintControlsDiagram puts numbers on the parts or beside them. Since the coordinates are written
 * twice, moving a part means changing both the painting and its entry in the list.
 */
#include "vehicles.h"

#include "canvas.h"

#include <QPainterPathStroker>
#include <QtMath>

#include <algorithm>
#include <stdexcept>

namespace pg
{

namespace
{

const QColor kGlass(150, 196, 230);
const QColor kTyre(34, 34, 38);
const QColor kRim(190, 194, 200);
const QColor kChrome(205, 210, 216);

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

void wheel(QPainter &p, QPointF c, qreal r)
{
    fill(p, circle(c, r), kTyre);
    fill(p, circle(c, r * 0.58), kRim);
    fill(p, circle(c, r * 0.22), kRim.darker(140));
}

// Fills a body with a gentle top-to-bottom shade of its colour.
void body(QPainter &p, const QPainterPath &path, const QColor &c)
{
    // The gradient spans the path's own top and bottom, so the shade fits a body of any height,
    // with the pure colour in the middle.
    const QRectF r = path.boundingRect();
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(0.5, c);
    g.setColorAt(1, c.darker(125));
    p.fillPath(path, g);
}

} // namespace

// Painted back to front: shadow, shell, glass and trim, then the wheels, which cover the lower
// edge of the body. The coordinates stay inside 230 x 100, in line with the 2.3 given to
// enterSpace. The car faces right, with the pale lamp in front and the red one behind.
void paintCarSide(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.save();
    enterSpace(p, box, 2.3);
    fill(p, rounded(14, 88, 204, 8, 4), QColor(0, 0, 0, 40));
    QPainterPath shell;
    shell.moveTo(8, 82);
    shell.lineTo(8, 62);
    shell.quadTo(10, 50, 30, 47);
    shell.lineTo(62, 44);
    shell.lineTo(88, 22);
    shell.quadTo(92, 19, 100, 19);
    shell.lineTo(150, 19);
    shell.quadTo(158, 19, 164, 25);
    shell.lineTo(186, 45);
    shell.lineTo(212, 50);
    shell.quadTo(224, 54, 224, 66);
    shell.lineTo(224, 82);
    shell.closeSubpath();
    body(p, shell, colour);
    fill(p, polygon({{92, 27}, {124, 27}, {124, 44}, {70, 44}}), kGlass);
    fill(p, polygon({{130, 27}, {156, 27}, {176, 44}, {130, 44}}), kGlass);
    line(p, {127, 22}, {127, 78}, colour.darker(140), 2);
    line(p, {70, 56}, {80, 56}, colour.darker(150), 2.5);
    line(p, {136, 56}, {146, 56}, colour.darker(150), 2.5);
    fill(p, rounded(214, 56, 10, 7, 2), QColor(255, 236, 170));
    fill(p, rounded(6, 58, 7, 8, 2), QColor(210, 30, 30));
    fill(p, rounded(8, 76, 216, 6, 3), colour.darker(160));
    wheel(p, {52, 80}, 16);
    wheel(p, {182, 80}, 16);
    p.restore();
}

void paintTruckSide(QPainter &p, const QRectF &box, const QColor &cab, const QColor &load)
{
    p.save();
    enterSpace(p, box, 2.6);
    fill(p, rounded(10, 90, 244, 7, 3), QColor(0, 0, 0, 40));
    body(p, rounded(6, 12, 170, 64, 3), load);
    for (int i = 1; i < 6; ++i)
        line(p, {6 + i * 28.0, 14}, {6 + i * 28.0, 74}, load.darker(115), 1.5);
    QPainterPath c;
    c.moveTo(182, 80);
    c.lineTo(182, 26);
    c.quadTo(182, 20, 188, 20);
    c.lineTo(226, 20);
    c.quadTo(234, 20, 238, 28);
    c.lineTo(252, 54);
    c.lineTo(254, 80);
    c.closeSubpath();
    body(p, c, cab);
    fill(p, polygon({{192, 28}, {226, 28}, {240, 52}, {192, 52}}), kGlass);
    fill(p, rounded(246, 60, 8, 8, 2), QColor(255, 236, 170));
    fill(p, rounded(4, 74, 252, 8, 2), QColor(60, 60, 64));
    wheel(p, {36, 84}, 13);
    wheel(p, {66, 84}, 13);
    wheel(p, {150, 84}, 13);
    wheel(p, {222, 84}, 13);
    p.restore();
}

void paintBusSide(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.save();
    enterSpace(p, box, 2.6);
    fill(p, rounded(10, 90, 244, 7, 3), QColor(0, 0, 0, 40));
    body(p, rounded(6, 14, 248, 68, 10), colour);
    // Seven windows of 24 with gaps of 6 fill 16 to 220; the taller pane at 230 follows them.
    for (int i = 0; i < 7; ++i)
        fill(p, rounded(16 + i * 30, 24, 24, 24, 3), kGlass);
    fill(p, rounded(230, 24, 18, 40, 3), kGlass);
    fill(p, rounded(6, 56, 248, 5, 2), Qt::white);
    wheel(p, {50, 82}, 13);
    wheel(p, {206, 82}, 13);
    p.restore();
}

void paintMotorcycleSide(QPainter &p, const QRectF &box, const QColor &colour, bool rider)
{
    p.save();
    enterSpace(p, box, 1.7);
    fill(p, rounded(14, 92, 144, 6, 3), QColor(0, 0, 0, 40));
    auto spoked = [&](QPointF c) {
        fill(p, circle(c, 20), kTyre);
        fill(p, circle(c, 14), QColor(236, 238, 240));
        stroke(p, circle(c, 11), kRim, 3);
        fill(p, circle(c, 4), kRim.darker(130));
    };
    spoked({34, 76});
    spoked({136, 76});
    line(p, {34, 76}, {76, 62}, kChrome.darker(120), 5);
    line(p, {124, 34}, {136, 76}, kChrome, 5);
    fill(p, rounded(70, 56, 34, 20, 4), QColor(70, 72, 78));
    stroke(p, polyline({{96, 72}, {120, 80}, {22, 80}}), kChrome, 4);
    QPainterPath tank;
    tank.moveTo(66, 50);
    tank.cubicTo(72, 36, 104, 34, 116, 44);
    tank.lineTo(110, 58);
    tank.lineTo(70, 60);
    tank.closeSubpath();
    body(p, tank, colour);
    fill(p, rounded(36, 46, 38, 9, 4), QColor(40, 40, 44));
    fill(p, polygon({{20, 56}, {40, 52}, {40, 60}, {24, 62}}), colour.darker(120));
    line(p, {120, 32}, {114, 26}, QColor(40, 40, 44), 4);
    fill(p, circle({132, 42}, 6), QColor(255, 236, 170));
    // The rider comes last, on top of the machine; the helmet takes the motorcycle's colour.
    if (rider) {
        const QColor jacket(40, 60, 110);
        line(p, {62, 44}, {84, 16}, jacket, 14);
        line(p, {84, 18}, {110, 30}, jacket, 8);
        line(p, {60, 48}, {84, 56}, QColor(50, 50, 56), 11);
        line(p, {84, 56}, {82, 74}, QColor(50, 50, 56), 9);
        fill(p, circle({88, 6}, 9), colour);
        fill(p, polygon({{90, 2}, {98, 4}, {97, 10}, {90, 10}}), QColor(40, 40, 50));
    }
    p.restore();
}

namespace
{

// One control of a drawing: its shape (lit up when chosen) and where its number points.
struct Control {
    // Key of the control, matched against lit in paintControls and the keys of numbers in
    // paintControlsDiagram.
    QString picture;
    QPainterPath shape;
    // In the drawing's own coordinates, like the shape. It needn't be the shape's centre: the ring
    // of the steering wheel has it on the rim, because the centre belongs to another control.
    QPointF anchor;
};

QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal r = 0)
{
    return rounded(x, y, w, h, r);
}

// Turns a line into a closed outline of the given width, so that thin parts can be filled, joined
// with other shapes and ringed like solid ones.
QPainterPath thick(const QPainterPath &path, qreal width)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(path);
}

// The cockpit of a right-hand-drive car, as the driver sees it.
const QPointF kWheel(470, 298);
const qreal kWheelR = 104;

// Shapes of the controls in the 690 x 483 space of the cockpit. They repeat the coordinates
// paintCockpit uses, and cabControls builds its list from them by name, so a part that moves or is
// renamed has to change in all these places.
QVector<Control> cockpitControls()
{
    // The outer circle less one 18 smaller, so the middle of the wheel isn't part of it and stays
    // dimmed when the ring is lit.
    QPainterPath ring = circle(kWheel, kWheelR).subtracted(circle(kWheel, kWheelR - 18));
    QPainterPath sideMirrors = rect(644, 176, 46, 58, 12);
    // Both mirrors form one shape and light up together, while the number stands on the right one
    // alone.
    sideMirrors.addPath(rect(0, 176, 46, 58, 12));
    return {
        {QStringLiteral("Crear"), rect(276, 30, 138, 42, 14), {345, 52}},
        {QStringLiteral("Cmirror"), sideMirrors, {664, 206}},
        {QStringLiteral("Cflicker"), thick(polyline({{540, 292}, {618, 272}}), 14), {612, 274}},
        {QStringLiteral("Csteer"), ring, {398, 222}},
        {QStringLiteral("Choot"), circle(kWheel, 36), kWheel},
        {QStringLiteral("Cwiper"), thick(polyline({{400, 292}, {322, 272}}), 14), {328, 274}},
        {QStringLiteral("Cgear"),
         thick(polyline({{250, 440}, {262, 372}}), 12).united(circle({263, 366}, 17)),
         {263, 366}},
        {QStringLiteral("Chbrake"), thick(polyline({{150, 478}, {206, 438}}), 16), {190, 448}},
        {QStringLiteral("Cclutch"), rect(384, 428, 44, 40, 6), {406, 448}},
        {QStringLiteral("Cbrake"), rect(446, 424, 52, 44, 6), {472, 446}},
        {QStringLiteral("Cpetrol"), rect(540, 410, 28, 66, 6), {554, 442}},
    };
}

// With cab set, the truck's own controls take the places of the car's: tall mirrors, air
// pressure gauges, the parking brake valve and the exhaust brake switch.
void paintCockpit(QPainter &p, bool cab = false)
{
    // Later steps cover parts of earlier ones, so the order matters: road, window frame,
    // dashboard, console, pedals, stalks and the wheel on top.
    QLinearGradient cabin(0, 0, 0, 483);
    cabin.setColorAt(0, QColor(52, 54, 60));
    cabin.setColorAt(1, QColor(30, 31, 35));
    p.fillRect(QRectF(0, 0, 690, 483), cabin);
    // The road ahead through the windscreen: keep left, the centre line to the right.
    const QPainterPath screen = polygon({{70, 22}, {620, 22}, {652, 236}, {38, 236}});
    p.save();
    // Sky, grass and road are plain shapes that run past the window; the clip cuts them to it, and
    // the thick frame drawn after the restore hides the cut edge.
    p.setClipPath(screen);
    QLinearGradient sky(0, 22, 0, 140);
    sky.setColorAt(0, QColor(120, 170, 226));
    sky.setColorAt(1, QColor(214, 232, 248));
    p.fillRect(QRectF(0, 0, 690, 140), sky);
    p.fillRect(QRectF(0, 138, 690, 110), QColor(120, 158, 90));
    fill(p, polygon({{330, 138}, {356, 138}, {640, 240}, {40, 240}}), QColor(96, 98, 104));
    for (int i = 0; i < 4; ++i) {
        // Perspective for the centre line: t runs from the horizon at (352, 138) to (520, 238),
        // and the width grows with it. The first dash starts at t = 0.1 with width 1.5, the last
        // at 0.82 with width 5.1.
        const qreal t0 = 0.1 + i * 0.24, t1 = t0 + 0.12;
        const auto at = [](qreal t) { return QPointF(352 + (520 - 352) * t, 138 + 100 * t); };
        line(p, at(t0), at(t1), QColor(240, 240, 240), 1 + t0 * 5, Qt::FlatCap);
    }
    fill(p, polygon({{120, 138}, {150, 112}, {180, 138}}), QColor(96, 130, 80));
    fill(p, polygon({{520, 138}, {560, 100}, {610, 138}}), QColor(96, 130, 80));
    p.restore();
    stroke(p, screen, QColor(24, 24, 28), 14);
    p.fillRect(QRectF(0, 0, 690, 18), QColor(40, 41, 46));
    // Side mirrors outside the pillars.
    for (qreal x : {0.0, 644.0}) {
        fill(p, rect(x, 176, 46, 58, 12), QColor(44, 46, 52));
        fill(p, rect(x + 6, 184, 34, 42, 8), QColor(170, 200, 226));
        if (cab) {
            fill(p, rect(x + 4, 116, 38, 56, 8), QColor(44, 46, 52));
            fill(p, rect(x + 9, 122, 28, 44, 6), QColor(170, 200, 226));
        }
    }
    // Rear-view mirror.
    line(p, {345, 14}, {345, 34}, QColor(30, 30, 34), 8);
    fill(p, rect(276, 30, 138, 42, 14), QColor(36, 36, 40));
    fill(p, rect(284, 37, 122, 28, 10), QColor(176, 206, 232));
    fill(p, rect(326, 48, 40, 14, 4), QColor(120, 36, 36));
    // Dashboard, instruments, centre console.
    QPainterPath dash;
    dash.moveTo(0, 250);
    dash.quadTo(345, 214, 690, 250);
    dash.lineTo(690, 340);
    dash.lineTo(0, 340);
    dash.closeSubpath();
    body(p, dash, QColor(66, 68, 76));
    fill(p, rect(396, 224, 148, 62, 18), QColor(20, 20, 24));
    for (qreal x : {436.0, 504.0}) {
        fill(p, circle({x, 256}, 24), QColor(240, 240, 236));
        if (cab)
            drawText(p, QRectF(x - 14, 262, 28, 14), QStringLiteral("AIR"), QColor(40, 40, 44), 9,
                     true);
        line(p, {x, 256}, {x + (cab ? -14 : 14), 244}, QColor(220, 40, 40), 3);
    }
    fill(p, rect(214, 270, 122, 200, 12), QColor(52, 54, 60));
    fill(p, rect(232, 286, 86, 30, 5), QColor(20, 40, 60));
    drawText(p, QRectF(232, 286, 86, 30), QStringLiteral("88.5 FM"), QColor(120, 220, 255), 15,
             true);
    for (qreal x : {236.0, 278.0})
        fill(p, rect(x, 326, 36, 18, 4), QColor(28, 28, 32));
    // Hand brake between the seats (in the cab the parking brake valve in the console, and the
    // exhaust brake switch on the dash), then the gear lever.
    if (cab) {
        // This panel covers the radio and its buttons painted above, so it has to come after them.
        // The knob fills the square from (258, 292) to (294, 328), the same one that cabControls
        // lists.
        fill(p, rect(226, 280, 98, 70, 8), QColor(44, 46, 52));
        QPainterPath knob;
        knob.moveTo(276, 292);
        knob.lineTo(294, 310);
        knob.lineTo(276, 328);
        knob.lineTo(258, 310);
        knob.closeSubpath();
        body(p, knob, QColor(236, 190, 20));
        fill(p, rect(586, 300, 44, 30, 6), QColor(28, 28, 32));
        fill(p, rect(596, 306, 24, 18, 3), QColor(90, 150, 90));
    } else {
        fill(p, rect(130, 430, 110, 60, 14), QColor(40, 40, 44));
        line(p, {150, 478}, {206, 438}, QColor(24, 24, 26), 16);
        line(p, {150, 478}, {206, 438}, QColor(70, 72, 78), 10);
        fill(p, circle({210, 436}, 7), QColor(150, 150, 156));
    }
    fill(p, rect(226, 420, 72, 40, 12), QColor(24, 24, 26));
    line(p, {250, 440}, {262, 372}, QColor(170, 172, 178), 8);
    fill(p, circle({263, 366}, 17), QColor(26, 26, 30));
    drawText(p, QRectF(246, 350, 34, 32), QStringLiteral("1 3 5"), Qt::white, 8, true);
    // Footwell and pedals under the wheel.
    fill(p, rect(360, 392, 232, 100, 18), QColor(22, 22, 25));
    fill(p, rect(384, 428, 44, 40, 6), QColor(110, 112, 118));
    fill(p, rect(446, 424, 52, 44, 6), QColor(110, 112, 118));
    fill(p, rect(540, 410, 28, 66, 6), QColor(110, 112, 118));
    for (const QRectF &r : {QRectF(384, 428, 44, 40), QRectF(446, 424, 52, 44)})
        for (int i = 1; i < 4; ++i)
            line(p, {r.left() + 6, r.top() + i * r.height() / 4},
                 {r.right() - 6, r.top() + i * r.height() / 4}, QColor(80, 82, 88), 2);
    // Stalks behind the wheel, then the wheel itself.
    line(p, {470, 300}, {470, 400}, QColor(40, 40, 44), 34);
    // Both stalks start within the wheel and pass under the ring, which is why they are painted
    // first.
    line(p, {540, 292}, {618, 272}, QColor(56, 58, 64), 12);
    fill(p, circle({618, 272}, 8), QColor(230, 150, 30));
    line(p, {400, 292}, {322, 272}, QColor(56, 58, 64), 12);
    fill(p, circle({322, 272}, 8), QColor(120, 170, 220));
    const QPainterPath ring = circle(kWheel, kWheelR).subtracted(circle(kWheel, kWheelR - 18));
    fill(p, ring, QColor(28, 28, 32));
    stroke(p, circle(kWheel, kWheelR - 4), QColor(70, 72, 78), 2);
    for (qreal a : {180.0, 0.0, 270.0}) {
        // Each spoke starts at 30, under the hub of 36 painted next, and ends at 94, inside the
        // ring that spans 86 to 104, so no gap shows at either end.
        const QPointF d(qCos(qDegreesToRadians(a)), qSin(qDegreesToRadians(a)));
        line(p, kWheel + d * 30, kWheel + d * (kWheelR - 10), QColor(40, 40, 44), 20, Qt::FlatCap);
    }
    fill(p, circle(kWheel, 36), QColor(44, 46, 52));
    fill(p, circle(kWheel, 28), QColor(60, 62, 70));
    p.save();
    p.translate(kWheel - QPointF(16, 10));
    fill(p, polygon({{0, 8}, {12, 8}, {26, 0}, {26, 20}, {12, 12}, {0, 12}}),
         QColor(190, 192, 200));
    p.restore();
}

// The cab of a heavy vehicle: the cockpit's layout with the driver's controls of a truck. The
// hand brake lever gives way to the parking brake valve in the console (a yellow knob that works
// the spring brakes), the instruments to the air pressure gauges, and the exhaust brake has its
// switch right of the wheel.
QVector<Control> cabControls()
{
    QVector<Control> controls;
    // Each control is copied, so renaming it leaves the cockpit's list alone. The first letter of
    // the name is swapped, "Crear" becoming "Hrear", which relies on every name there starting
    // with a prefix of one letter.
    for (Control c : cockpitControls()) {
        if (c.picture == QLatin1String("Chbrake"))
            continue;
        c.picture.replace(0, 1, QLatin1Char('H'));
        controls << c;
    }
    // These three stand where paintCockpit draws its cab variants. The gauges' anchor lies 10
    // above their shape, so the badge leaves more of them in view.
    controls << Control{QStringLiteral("Hpark"), rect(258, 292, 36, 36, 6), {276, 310}}
             << Control{QStringLiteral("Hair"), rect(396, 224, 148, 62, 18), {470, 214}}
             << Control{QStringLiteral("Hexhaust"), rect(586, 300, 44, 30, 6), {608, 315}};
    return controls;
}

void paintCab(QPainter &p)
{
    paintCockpit(p, true);
}

// The motorcycle seen from above, front to the top.
QVector<Control> motorcycleControls()
{
    // The shapes repeat the coordinates of paintMotorcycleTop in its space of 680 x 370. Every
    // anchor lies between x = 200 and 480, the strip that paintControlsDiagram crops to, and new
    // ones have to stay inside it. The side of x = 340 an anchor is on decides the column of its
    // number.
    QPainterPath mirrors = circle({228, 64}, 22);
    mirrors.addPath(circle({452, 64}, 22));
    return {
        {QStringLiteral("m8"), mirrors, {228, 64}},
        {QStringLiteral("m9"), thick(polyline({{268, 106}, {226, 94}}), 9), {236, 97}},
        {QStringLiteral("m4"), rect(262, 110, 18, 20, 4), {271, 120}},
        {QStringLiteral("m3"), thick(polyline({{232, 118}, {448, 118}}), 14), {310, 118}},
        {QStringLiteral("m1"), rect(412, 110, 42, 16, 6), {440, 118}},
        {QStringLiteral("m10"), thick(polyline({{412, 106}, {454, 94}}), 9), {444, 97}},
        {QStringLiteral("m5"), thick(polyline({{292, 236}, {256, 214}}), 10), {258, 214}},
        {QStringLiteral("m6"), thick(polyline({{388, 236}, {424, 214}}), 10), {422, 214}},
    };
}

// The machine is laid out about the line x = 340. Foot controls come before tank and seat, and the
// handlebar with its grips, levers and mirrors after them, so that upper parts cover lower ones.
void paintMotorcycleTop(QPainter &p)
{
    QLinearGradient g(0, 0, 0, 370);
    g.setColorAt(0, QColor(226, 232, 240));
    g.setColorAt(1, QColor(200, 208, 220));
    p.fillRect(QRectF(0, 0, 680, 370), g);
    const QColor red(190, 30, 40);
    fill(p, rect(250, 24, 180, 330, 90), QColor(0, 0, 0, 18));
    fill(p, rect(330, 6, 20, 74, 9), kTyre);
    fill(p, rect(328, 300, 24, 66, 10), kTyre);
    fill(p, rect(326, 22, 28, 40, 10), red);
    line(p, {324, 60}, {324, 100}, kChrome, 6);
    line(p, {356, 60}, {356, 100}, kChrome, 6);
    // Frame, engine and exhaust.
    fill(p, rect(282, 156, 26, 66, 8), QColor(120, 124, 132));
    fill(p, rect(372, 156, 26, 66, 8), QColor(120, 124, 132));
    fill(p, rect(396, 226, 18, 108, 8), kChrome);
    fill(p, rect(330, 300, 20, 52, 6), red);
    fill(p, rect(332, 346, 16, 8, 3), QColor(220, 20, 20));
    for (qreal x : {306.0, 374.0})
        fill(p, circle({x, 344}, 6), QColor(255, 160, 0));
    // Foot controls: the gear selector at the left foot, the brake pedal at the right.
    fill(p, rect(262, 234, 30, 10, 4), QColor(40, 40, 44));
    fill(p, rect(388, 234, 30, 10, 4), QColor(40, 40, 44));
    line(p, {292, 236}, {256, 214}, kChrome.darker(115), 7);
    fill(p, rect(248, 206, 16, 12, 3), QColor(40, 40, 44));
    line(p, {388, 236}, {424, 214}, kChrome.darker(115), 7);
    fill(p, rect(416, 206, 16, 12, 3), QColor(40, 40, 44));
    // Tank and seat.
    QPainterPath tank;
    tank.addEllipse(QPointF(340, 172), 42, 48);
    body(p, tank, red);
    fill(p, rect(324, 140, 16, 30, 8), QColor(255, 255, 255, 60));
    fill(p, rect(312, 212, 56, 92, 24), QColor(36, 36, 40));
    // Headlamp, handlebars, levers, switches and mirrors.
    QPainterPath lamp;
    lamp.addEllipse(QPointF(340, 96), 32, 18);
    body(p, lamp, red);
    fill(p, circle({340, 84}, 10), QColor(255, 240, 190));
    for (qreal x : {298.0, 382.0})
        fill(p, circle({x, 94}, 6), QColor(255, 160, 0));
    line(p, {232, 118}, {448, 118}, kChrome, 8);
    fill(p, rect(226, 110, 36, 16, 6), QColor(36, 36, 40));
    fill(p, rect(412, 110, 42, 16, 6), QColor(36, 36, 40));
    fill(p, rect(262, 110, 18, 20, 4), QColor(60, 62, 68));
    fill(p, polygon({{266, 120}, {274, 114}, {274, 126}}), QColor(255, 160, 0));
    line(p, {268, 106}, {226, 94}, kChrome.darker(110), 5);
    line(p, {412, 106}, {454, 94}, kChrome.darker(110), 5);
    fill(p, circle({340, 126}, 13), QColor(30, 30, 34));
    fill(p, circle({340, 126}, 9), QColor(236, 236, 232));
    line(p, {256, 112}, {232, 76}, QColor(50, 50, 54), 4);
    line(p, {424, 112}, {448, 76}, QColor(50, 50, 54), 4);
    for (qreal x : {228.0, 452.0}) {
        QPainterPath m;
        m.addEllipse(QPointF(x, 64), 22, 13);
        fill(p, m, QColor(44, 46, 52));
        QPainterPath glass;
        glass.addEllipse(QPointF(x, 64), 17, 9);
        fill(p, glass, QColor(170, 200, 226));
    }
}

// Has to tell the drawings apart as paintDrawing and controlsSize do, since the shapes only line
// up with the picture of the same drawing. Motorcycle leaves the switch for the last return, which
// gives every path a result.
QVector<Control> controlsOf(Controls which)
{
    switch (which) {
    case Controls::Cockpit:
        return cockpitControls();
    case Controls::Cab:
        return cabControls();
    case Controls::Motorcycle:
        break;
    }
    return motorcycleControls();
}

void paintDrawing(QPainter &p, Controls which)
{
    switch (which) {
    case Controls::Cockpit:
        paintCockpit(p);
        return;
    case Controls::Cab:
        paintCab(p);
        return;
    case Controls::Motorcycle:
        paintMotorcycleTop(p);
        return;
    }
}

// Maps the logical drawing into the middle of a box.
QTransform placement(Controls which, const QRectF &box)
{
    const QSizeF s = controlsSize(which);
    // One scale for both directions, the smaller, keeps the proportions, and the spare room is
    // split evenly. The cockpit in a box of 345 x 483 gets k = 0.5 and a strip of 120.75 above and
    // below. The move is set before the scale because Qt applies the later call to points first.
    const qreal k = qMin(box.width() / s.width(), box.height() / s.height());
    QTransform t;
    t.translate(box.center().x() - s.width() * k / 2, box.center().y() - s.height() * k / 2);
    t.scale(k, k);
    return t;
}

// Called with points already mapped to the box and without the drawing's transform, so a number
// keeps its size however small the drawing is. Numbers above 9 use narrow text to stay in the
// circle.
void badge(QPainter &p, QPointF at, int number, qreal radius)
{
    fill(p, circle(at + QPointF(0.8, 0.8), radius), QColor(0, 0, 0, 90));
    fill(p, circle(at, radius), palette::signYellow);
    stroke(p, circle(at, radius), palette::ink, 1.4);
    drawText(p, QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius),
             QString::number(number), palette::ink, radius * 1.25, true, number > 9);
}

} // namespace

// Logical size of each drawing, not pixels: placement scales from it, paintControls clips to it,
// and the coordinates above are written for it.
QSizeF controlsSize(Controls which)
{
    return which == Controls::Motorcycle ? QSizeF(680, 370) : QSizeF(690, 483);
}

QStringList controlPictures(Controls which)
{
    QStringList names;
    for (const Control &c : controlsOf(which))
        names << c.picture;
    return names;
}

// With an empty lit the drawing stays plain; otherwise the name must be one that controlPictures
// gives for the same drawing, or this throws.
void paintControls(QPainter &p, Controls which, const QRectF &box, const QString &lit)
{
    const QTransform t = placement(which, box);
    p.save();
    p.setTransform(t, true);
    // Set after the transform, so it is in drawing coordinates; parts that run past the edge, such
    // as the footwell reaching to 492, are cut at 483.
    p.setClipRect(QRectF(QPointF(0, 0), controlsSize(which)));
    paintDrawing(p, which);
    if (!lit.isEmpty()) {
        const QVector<Control> controls = controlsOf(which);
        const auto it = std::find_if(controls.begin(), controls.end(),
                                     [&](const Control &c) { return c.picture == lit; });
        if (it == controls.end())
            throw std::runtime_error("unknown control " + lit.toStdString());
        // Dim everything but the control and ring it with light. No caption names it: questions
        // show these pictures and ask what the control is.
        const QPainterPath spot = it->shape.united(thick(it->shape, 28));
        QPainterPath dim;
        dim.addRect(QRectF(QPointF(0, 0), controlsSize(which)));
        // The halo line is 28 wide and centred on the outline, so 14 units around the control stay
        // bright along with it.
        fill(p, dim.subtracted(spot), QColor(0, 0, 20, 120));
        // Strokes of 24, 16 and 8 overlap, so the faint yellow adds up towards the outline; the
        // widest reaches 12 out, within the 14 left bright.
        for (int i = 3; i >= 1; --i)
            stroke(p, it->shape, QColor(255, 214, 0, 50), 8.0 * i);
        stroke(p, it->shape, QColor(255, 214, 0), 3);
    }
    p.restore();
}

// Controls missing from numbers are painted but get no badge; names in numbers that match no
// control are passed over.
void paintControlsDiagram(QPainter &p, Controls which, const QRectF &box,
                          const QMap<QString, int> &numbers)
{
    const QVector<Control> controls = controlsOf(which);
    if (which != Controls::Motorcycle) {
        // Numbers stand on the controls themselves; the cockpit leaves room between them.
        const QTransform t = placement(which, box);
        p.save();
        p.setTransform(t, true);
        paintDrawing(p, which);
        p.restore();
        for (const Control &c : controls)
            if (numbers.contains(c.picture))
                badge(p, t.map(c.anchor), numbers[c.picture], 8.5);
        return;
    }
    // The motorcycle's controls lie close together: numbers stand in columns at both sides with
    // a line to their control.
    const QSizeF s = controlsSize(which);
    const QRectF crop(200, 0, 280, s.height());
    // 70 units of the width are kept free, at least 35 on each side, for the columns of numbers.
    // In a box of 350 x 370 the scale is 1.
    const qreal k = qMin((box.width() - 70) / crop.width(), box.height() / crop.height());
    QTransform t;
    t.translate(box.center().x() - crop.width() * k / 2, box.center().y() - crop.height() * k / 2);
    t.scale(k, k);
    // Applied to points first, so the strip's left edge at x = 200 becomes 0. In a box of 350 x
    // 370 at the origin, (228, 64) lands at (63, 64).
    t.translate(-crop.left(), 0);
    p.save();
    // Set before the transform because the rectangle is already in box coordinates; it hides the
    // drawing outside the strip.
    p.setClipRect(t.mapRect(crop));
    p.setTransform(t, true);
    paintDrawing(p, which);
    p.restore();
    QVector<const Control *> left, right;
    for (const Control &c : controls)
        if (numbers.contains(c.picture))
            (c.anchor.x() < 340 ? left : right).append(&c);
    for (auto *side : {&left, &right}) {
        // Top to bottom by anchor, so the numbers follow the order of their controls and the lines
        // tangle less.
        std::sort(side->begin(), side->end(),
                  [](const Control *a, const Control *b) { return a->anchor.y() < b->anchor.y(); });
        const bool isLeft = side == &left;
        const qreal x = isLeft ? box.left() + 14 : box.right() - 14;
        // Shares the height less 12 at top and bottom evenly, each number in the middle of its
        // share: five in a box 370 tall are 69.2 apart, the first at 46.6. qMax keeps the divisor
        // above zero for an empty side.
        const qreal step = (box.height() - 24) / qMax(1, int(side->size()));
        for (int i = 0; i < side->size(); ++i) {
            const QPointF at(x, box.top() + 12 + step * (i + 0.5));
            line(p, at, t.map((*side)[i]->anchor), palette::ink, 1.2);
            fill(p, circle(t.map((*side)[i]->anchor), 2.2), palette::ink);
            badge(p, at, numbers[(*side)[i]->picture], 8.5);
        }
    }
}

} // namespace pg
