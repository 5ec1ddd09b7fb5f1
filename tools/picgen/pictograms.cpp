/*
 * Draws road-sign artwork from vector shapes: named pictograms, arrows, road layouts, measure
 * signs and a car seen from above. Coordinates are laid out in a space 100 units high and 100 x
 * aspect wide. A name is first looked up in a table, which gives the aspect and also decides
 * whether the name is known; the painter is then saved, enterSpace is called with the target box
 * and that aspect, the shapes are painted and the painter is restored. Shapes overlap on purpose,
 * so the order of painting matters nearly everywhere. Most kinds take their colours from the Inks
 * passed in, while a few parts have fixed colours.
 */
#include "pictograms.h"

#include "canvas.h"

#include <QtMath>

namespace pg
{

namespace
{

// A pictogram draws in a W x 100 space (W = 100 x aspect) with the ink and ground of its sign.
struct Ctx {
    // A reference to the caller's painter, so the const methods below still change its transform
    // and paint on it. A Ctx must not outlive that painter; here each one lives only as long as a
    // single drawing call.
    QPainter &p;
    Inks c;

    void F(const QPainterPath &path) const { p.fillPath(path, c.ink); }
    // Paints the ground colour over what is already there; it does not cut a hole. It therefore
    // has to come after the ink it opens up, and with a fully transparent ground, under normal
    // composition, the ink below stays whole.
    void G(const QPainterPath &path) const { p.fillPath(path, c.ground); }
    void S(const QPainterPath &path, qreal w) const { stroke(p, path, c.ink, w); }
    void L(qreal x1, qreal y1, qreal x2, qreal y2, qreal w) const
    {
        line(p, {x1, y1}, {x2, y2}, c.ink, w);
    }
    void Lg(qreal x1, qreal y1, qreal x2, qreal y2, qreal w) const
    {
        line(p, {x1, y1}, {x2, y2}, c.ground, w);
    }
    void C(qreal x, qreal y, qreal r) const { F(circle({x, y}, r)); }
    void Cg(qreal x, qreal y, qreal r) const { G(circle({x, y}, r)); }
    // The radius is in the units of the drawing space, and the default of 0 gives square corners.
    void R(qreal x, qreal y, qreal w, qreal h, qreal radius = 0) const
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
        F(path);
    }
    void Rg(qreal x, qreal y, qreal w, qreal h, qreal radius = 0) const
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
        G(path);
    }
    // A wheel: a ground ring that parts it from the body, the tyre and a hub.
    void wheel(qreal x, qreal y, qreal r) const
    {
        // The three discs must be painted from largest to smallest, since each covers the middle
        // of the one before. For r = 13 the ground disc has radius 15.86, the tyre 13 and the hub
        // 4.94. Callers draw the body first, so that the outer ring bites into it.
        Cg(x, y, r * 1.22);
        C(x, y, r);
        Cg(x, y, r * 0.38);
    }
    // A walking figure in a 60 x 100 box at (x, y), scaled.
    void walker(qreal x, qreal y, qreal s) const
    {
        // The save and restore keep the figure's transform away from whatever the caller draws
        // next. Translating before scaling keeps x and y in the caller's units: at (48, 30) with s
        // = 0.7 the head centre (34, 10) lands on (71.8, 37).
        p.save();
        p.translate(x, y);
        p.scale(s, s);
        C(34, 10, 9.5);
        L(32, 24, 28, 54, 14);
        L(29, 54, 40, 74, 11);
        L(40, 74, 44, 97, 10);
        L(27, 55, 18, 76, 11);
        L(18, 76, 6, 93, 10);
        L(32, 28, 44, 43, 9);
        L(44, 43, 52, 54, 8);
        L(30, 28, 19, 44, 9);
        L(19, 44, 13, 56, 8);
        p.restore();
    }
};

using Fn = void (*)(const Ctx &);

// One table row. The aspect is the width of the drawing space divided by 100 and has to agree with
// the coordinates used in the draw function. That function is a plain pointer, so all its state
// arrives through the Ctx.
struct Picto {
    const char *name;
    qreal aspect;
    Fn draw;
};

// Also the building block for slippery, gravel, water, crash and quay, most of which turn and
// scale it about the point (90, 50). Changing its size or position shifts the car in all of those
// signs.
void car(const Ctx &c)
{
    QPainterPath body;
    body.moveTo(10, 80);
    body.lineTo(10, 60);
    body.quadTo(11, 50, 26, 48);
    body.lineTo(46, 46);
    body.lineTo(64, 25);
    body.quadTo(66, 23, 72, 23);
    body.lineTo(116, 23);
    body.quadTo(121, 23, 124, 27);
    body.lineTo(142, 46);
    body.lineTo(162, 50);
    body.quadTo(172, 53, 172, 62);
    body.lineTo(172, 80);
    body.closeSubpath();
    c.F(body);
    c.G(polygon({{68, 31}, {96, 31}, {96, 45}, {56, 45}}));
    c.G(polygon({{102, 31}, {117, 31}, {132, 45}, {102, 45}}));
    // The wheels follow the body and windows because their ground rings have to cut the arches out
    // of the finished body.
    c.wheel(46, 80, 13);
    c.wheel(138, 80, 13);
}

// Queue paints this three times at different scales and relies on the drawing staying within x 8
// to 92 and y 12 to 96.
void carRear(const Ctx &c)
{
    QPainterPath body;
    body.moveTo(8, 84);
    body.lineTo(8, 52);
    body.quadTo(9, 44, 18, 42);
    body.lineTo(26, 18);
    body.quadTo(28, 12, 36, 12);
    body.lineTo(64, 12);
    body.quadTo(72, 12, 74, 18);
    body.lineTo(82, 42);
    body.quadTo(91, 44, 92, 52);
    body.lineTo(92, 84);
    body.closeSubpath();
    c.F(body);
    c.G(polygon({{31, 20}, {69, 20}, {75, 40}, {25, 40}}));
    c.Rg(14, 52, 14, 8, 2);
    c.Rg(72, 52, 14, 8, 2);
    c.Rg(36, 64, 28, 9, 2);
    c.R(12, 84, 16, 12, 3);
    c.R(72, 84, 16, 12, 3);
}

void truckRear(const Ctx &c)
{
    c.R(10, 6, 80, 74, 3);
    c.Lg(50, 12, 50, 74, 3);
    c.Rg(16, 64, 10, 8, 1);
    c.Rg(74, 64, 10, 8, 1);
    c.R(8, 80, 20, 16, 3);
    c.R(72, 80, 20, 16, 3);
    c.R(20, 80, 60, 6);
}

void bus(const Ctx &c)
{
    c.R(8, 16, 176, 64, 9);
    // Six windows at a pitch of 24: the first starts at x = 18, the last at 138 and ends at 156,
    // which leaves 8 units before the separate pane at 164.
    for (int i = 0; i < 6; ++i)
        c.Rg(18 + i * 24, 26, 18, 20, 2);
    c.Rg(164, 26, 14, 30, 2);
    c.Rg(14, 58, 168, 3);
    c.wheel(42, 80, 12);
    c.wheel(152, 80, 12);
}

void minibus(const Ctx &c)
{
    QPainterPath body;
    body.moveTo(8, 80);
    body.lineTo(8, 28);
    body.quadTo(8, 18, 18, 18);
    body.lineTo(116, 18);
    body.quadTo(124, 18, 130, 24);
    body.lineTo(148, 44);
    body.lineTo(160, 48);
    body.quadTo(166, 51, 166, 58);
    body.lineTo(166, 80);
    body.closeSubpath();
    c.F(body);
    // Four windows at a pitch of 26, the last ending at x = 114, so 6 units of ink remain before
    // the slanted front pane at 120.
    for (int i = 0; i < 4; ++i)
        c.Rg(16 + i * 26, 26, 20, 18, 2);
    c.G(polygon({{120, 26}, {126, 26}, {142, 44}, {120, 44}}));
    c.wheel(40, 80, 12);
    c.wheel(134, 80, 12);
}

void truck(const Ctx &c)
{
    c.R(8, 12, 118, 58, 2);
    QPainterPath cab;
    cab.moveTo(132, 70);
    cab.lineTo(132, 28);
    cab.quadTo(132, 24, 136, 24);
    cab.lineTo(162, 24);
    cab.lineTo(182, 48);
    cab.lineTo(182, 70);
    cab.closeSubpath();
    c.F(cab);
    c.G(polygon({{140, 31}, {160, 31}, {173, 47}, {140, 47}}));
    // The bar overlaps the lower edge of both the load box and the cab and bridges the 6 units
    // between them. It comes before the wheels so that their rings cut into it too.
    c.R(8, 68, 174, 8);
    c.wheel(32, 80, 11);
    c.wheel(60, 80, 11);
    c.wheel(160, 80, 11);
}

void ambulance(const Ctx &c)
{
    QPainterPath body;
    body.moveTo(8, 80);
    body.lineTo(8, 26);
    body.quadTo(8, 20, 14, 20);
    body.lineTo(124, 20);
    body.lineTo(150, 46);
    body.lineTo(168, 50);
    body.quadTo(174, 53, 174, 60);
    body.lineTo(174, 80);
    body.closeSubpath();
    c.F(body);
    c.G(polygon({{128, 28}, {134, 28}, {150, 46}, {128, 46}}));
    // Two ground bars crossing at (53, 49) make the emblem: the upright covers y 32 to 66 and the
    // level one x 36 to 70, so both are 34 long and 10 thick.
    c.Rg(48, 32, 10, 34);
    c.Rg(36, 44, 34, 10);
    c.R(100, 10, 14, 10, 3);
    c.wheel(40, 80, 12);
    c.wheel(144, 80, 12);
}

void motorcycle(const Ctx &c)
{
    c.S(circle({32, 74}, 19), 7);
    c.S(circle({128, 74}, 19), 7);
    c.F(polygon({{54, 48}, {110, 44}, {118, 56}, {100, 68}, {64, 68}, {48, 58}}));
    c.L(32, 74, 66, 60, 7);
    c.L(113, 38, 128, 74, 7);
    c.L(104, 38, 120, 36, 6);
    c.C(90, 11, 9.5);
    c.L(86, 24, 70, 46, 15);
    c.L(86, 28, 108, 40, 8);
    c.L(70, 48, 94, 58, 11);
    c.L(94, 58, 90, 76, 9);
}

void bicycle(const Ctx &c)
{
    c.S(circle({34, 68}, 24), 6.5);
    c.S(circle({126, 68}, 24), 6.5);
    // The frame is one path with two parts, stroked once at an even width. The closed triangle and
    // the open part meet at (62, 34) and (74, 68), so moving either joint means changing it in
    // both.
    QPainterPath frame;
    frame.moveTo(34, 68);
    frame.lineTo(74, 68);
    frame.lineTo(62, 34);
    frame.closeSubpath();
    frame.moveTo(62, 34);
    frame.lineTo(112, 34);
    frame.lineTo(74, 68);
    frame.moveTo(112, 34);
    frame.lineTo(126, 68);
    c.S(frame, 6.5);
    c.L(52, 27, 70, 27, 7);
    c.L(108, 34, 106, 22, 6);
    c.L(100, 21, 116, 21, 6);
    c.C(74, 68, 6);
}

void pedestrian(const Ctx &c)
{
    c.walker(0, 0, 1);
}

void children(const Ctx &c)
{
    c.walker(0, 0, 1);
    // At scale 0.7 and 30 units down, the smaller figure's front foot ends at 30 + 97 x 0.7 =
    // 97.9, level with the taller one's at 97. A new scale needs a new offset to keep both on the
    // same ground.
    c.walker(48, 30, 0.7);
    // Joins the pair: it starts near the taller figure's forward hand at (52, 54) and ends near
    // the smaller one's rear elbow, which its transform puts at about (61, 61).
    c.L(50, 54, 62, 62, 7);
}

void elderly(const Ctx &c)
{
    c.C(40, 12, 9.5);
    c.L(38, 24, 26, 54, 14);
    c.L(27, 55, 36, 76, 11);
    c.L(36, 76, 38, 97, 10);
    c.L(25, 56, 18, 78, 11);
    c.L(18, 78, 10, 95, 10);
    c.L(36, 30, 52, 46, 8);
    c.L(54, 44, 58, 98, 5);
    c.L(52, 44, 60, 44, 5);
}

void worker(const Ctx &c)
{
    QPainterPath pile;
    pile.moveTo(56, 100);
    pile.quadTo(80, 66, 100, 100);
    pile.closeSubpath();
    c.F(pile);
    c.C(30, 16, 9.5);
    c.L(34, 28, 46, 56, 15);
    c.L(46, 57, 36, 78, 11);
    c.L(36, 78, 34, 98, 10);
    c.L(47, 58, 62, 76, 11);
    c.L(62, 76, 60, 98, 10);
    c.L(38, 32, 58, 44, 8);
    c.L(38, 34, 66, 58, 8);
    c.L(52, 28, 80, 82, 5);
    c.F(polygon({{72, 78}, {86, 70}, {94, 86}, {82, 92}}));
}

void flagman(const Ctx &c)
{
    c.C(36, 12, 9.5);
    c.L(36, 26, 36, 58, 16);
    c.L(32, 58, 28, 98, 11);
    c.L(40, 58, 46, 98, 11);
    c.L(32, 30, 24, 60, 8);
    c.L(40, 30, 62, 20, 8);
    c.L(64, 24, 64, 2, 4);
    c.F(polygon({{66, 2}, {90, 6}, {66, 20}}));
}

void horse(const Ctx &c)
{
    QPainterPath body;
    body.addEllipse(QRectF(26, 36, 62, 30));
    c.F(body);
    c.F(polygon({{78, 44}, {94, 22}, {104, 14}, {116, 24}, {112, 30}, {100, 30}, {90, 52}}));
    c.L(34, 60, 28, 96, 7);
    c.L(46, 62, 46, 96, 7);
    c.L(74, 62, 78, 96, 7);
    c.L(84, 58, 92, 94, 7);
    c.L(28, 44, 12, 70, 6);
    c.C(60, 8, 8);
    c.L(58, 18, 56, 40, 12);
    c.L(58, 24, 82, 32, 6);
    c.L(56, 40, 66, 56, 8);
}

void cow(const Ctx &c)
{
    c.R(28, 30, 90, 40, 14);
    c.F(polygon({{30, 34}, {10, 30}, {4, 44}, {8, 56}, {20, 58}, {34, 52}}));
    c.L(12, 30, 4, 18, 5);
    c.L(20, 30, 24, 18, 5);
    c.L(38, 66, 36, 96, 8);
    c.L(52, 66, 54, 96, 8);
    c.L(100, 66, 98, 96, 8);
    c.L(112, 64, 114, 96, 8);
    c.L(118, 36, 132, 64, 4);
    c.Cg(74, 44, 7);
}

void buck(const Ctx &c)
{
    QPainterPath body;
    body.addEllipse(QRectF(24, 34, 58, 26));
    c.F(body);
    c.F(polygon({{72, 40}, {84, 20}, {96, 14}, {104, 22}, {96, 26}, {84, 46}}));
    QPainterPath horns;
    horns.moveTo(90, 16);
    horns.quadTo(84, 4, 92, 0);
    horns.moveTo(94, 15);
    horns.quadTo(94, 4, 102, 2);
    c.S(horns, 4);
    c.L(30, 52, 8, 74, 6);
    c.L(8, 74, 2, 90, 5);
    c.L(36, 56, 24, 82, 6);
    c.L(72, 54, 92, 74, 6);
    c.L(92, 74, 106, 80, 5);
    c.L(76, 50, 100, 60, 6);
    c.L(26, 40, 16, 34, 5);
}

void tractor(const Ctx &c)
{
    c.F(polygon({{22, 48}, {92, 46}, {96, 66}, {22, 70}}));
    QPainterPath cab;
    cab.moveTo(84, 14);
    cab.lineTo(126, 14);
    c.S(cab, 6);
    c.L(88, 14, 88, 50, 6);
    c.L(122, 14, 122, 40, 6);
    c.L(44, 48, 44, 26, 6);
    // The wheels come last and cover the lower ends of the body and the cab posts, parting
    // themselves from both with their ground rings.
    c.wheel(112, 66, 28);
    c.wheel(34, 80, 15);
}

void trailer(const Ctx &c)
{
    c.L(2, 68, 22, 68, 6);
    c.R(20, 28, 76, 44, 3);
    c.wheel(62, 80, 12);
}

void wheelchair(const Ctx &c)
{
    c.C(36, 10, 9.5);
    c.L(36, 26, 38, 56, 13);
    c.L(38, 56, 64, 56, 11);
    c.L(64, 56, 74, 84, 10);
    c.L(74, 84, 86, 84, 8);
    c.L(36, 34, 58, 40, 8);
    QPainterPath wheel;
    // Qt measures arc angles in degrees anticlockwise from three o'clock. Starting at 70 and
    // sweeping 290 ends at 360, so the ring stays open over the upper right, where the seated
    // figure's legs pass. arcMoveTo must use the same rectangle and start angle, or arcTo would
    // add a straight line leading up to the arc.
    wheel.arcMoveTo(QRectF(12, 48, 52, 52), 70);
    wheel.arcTo(QRectF(12, 48, 52, 52), 70, 290);
    c.S(wheel, 7);
}

void headlight(const Ctx &c)
{
    QPainterPath lamp;
    lamp.moveTo(48, 18);
    lamp.cubicTo(4, 18, 4, 82, 48, 82);
    lamp.closeSubpath();
    c.F(lamp);
    for (int i = 0; i < 5; ++i)
        c.L(60, 24 + i * 13, 114, 24 + i * 13, 7);
}

void horn(const Ctx &c)
{
    c.F(polygon({{6, 42}, {42, 42}, {84, 16}, {84, 84}, {42, 58}, {6, 58}}));
    c.R(82, 12, 8, 76, 3);
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        // Each rectangle grows as it moves right, yet stays centred on y = 50: 32 + 36 / 2 for the
        // first and 20 + 60 / 2 for the second. The arcs run from -40 to 40 degrees, so they bulge
        // to the right, away from the mouth.
        const QRectF r(84 + i * 14, 32 - i * 12, 30 + i * 8, 36 + i * 24);
        wave.arcMoveTo(r, -40);
        wave.arcTo(r, -40, 80);
        c.S(wave, 5);
    }
}

void parking(const Ctx &c)
{
    drawText(c.p, QRectF(0, 0, 100, 100), QStringLiteral("P"), c.c.ink, 120, true);
}

void cross(const Ctx &c)
{
    c.L(18, 18, 82, 82, 14);
    c.L(82, 18, 18, 82, 14);
}

void hazmat(const Ctx &c)
{
    // The diamond is only stroked, so its inside keeps whatever was painted before and the flame
    // stands on that.
    c.S(polygon({{50, 4}, {96, 50}, {50, 96}, {4, 50}}), 7);
    QPainterPath flame;
    flame.moveTo(50, 74);
    flame.cubicTo(30, 74, 28, 54, 40, 42);
    flame.cubicTo(42, 52, 48, 52, 48, 46);
    flame.cubicTo(46, 36, 52, 28, 58, 22);
    flame.cubicTo(58, 36, 72, 44, 68, 60);
    flame.cubicTo(66, 70, 58, 74, 50, 74);
    c.F(flame);
}

void phone(const Ctx &c)
{
    c.R(16, 4, 44, 92, 8);
    c.Rg(22, 14, 32, 58, 2);
    c.Cg(38, 84, 5);
}

void litter(const Ctx &c)
{
    // A waste bin with its lid, a can and a crumpled paper thrown down beside it. No figure, so
    // that the sign is not read as the pedestrian's.
    QPainterPath bin;
    bin.moveTo(10, 40);
    bin.lineTo(56, 40);
    bin.lineTo(50, 98);
    bin.lineTo(16, 98);
    bin.closeSubpath();
    c.F(bin);
    c.R(4, 30, 58, 8, 2);
    c.R(25, 22, 16, 8, 3);
    for (qreal x : {22.0, 33.0, 44.0})
        c.Lg(x, 48, x + (x - 33) * 0.15, 90, 3);
    c.R(66, 78, 12, 20, 2);
    c.C(82, 58, 8);
    c.L(72, 40, 78, 50, 3);
}

void axle(const Ctx &c)
{
    c.R(6, 14, 24, 72, 6);
    c.R(110, 14, 24, 72, 6);
    c.R(28, 44, 84, 12, 2);
    c.Rg(12, 22, 12, 56, 3);
    c.Rg(116, 22, 12, 56, 3);
}

void letterH(const Ctx &c)
{
    drawText(c.p, QRectF(0, 0, 100, 100), QStringLiteral("H"), c.c.ink, 118, true);
}

void info(const Ctx &c)
{
    c.C(50, 14, 11);
    c.R(38, 34, 24, 62, 3);
    c.R(30, 34, 14, 10);
    c.R(30, 86, 40, 10);
}

void fuel(const Ctx &c)
{
    c.R(8, 8, 44, 88, 4);
    c.Rg(16, 18, 28, 22, 2);
    QPainterPath hose;
    hose.moveTo(52, 30);
    hose.lineTo(66, 30);
    hose.lineTo(70, 36);
    hose.lineTo(70, 74);
    hose.quadTo(70, 80, 64, 80);
    hose.lineTo(58, 80);
    c.S(hose, 6);
    c.R(2, 90, 56, 8, 2);
}

void bed(const Ctx &c)
{
    c.R(6, 26, 10, 70, 3);
    c.R(6, 64, 132, 12, 2);
    c.L(134, 76, 134, 94, 8);
    c.C(32, 52, 11);
    c.R(46, 44, 88, 20, 6);
}

void food(const Ctx &c)
{
    // The four tines stand at x = 18, 26, 34 and 42 and run down to y = 34, inside the bar that
    // starts at 30, so no gap shows where they join.
    for (int i = 0; i < 4; ++i)
        c.L(18 + i * 8, 6, 18 + i * 8, 34, 4.5);
    c.R(16, 30, 28, 10, 5);
    c.R(26, 34, 8, 62, 4);
    QPainterPath blade;
    blade.moveTo(66, 58);
    blade.lineTo(66, 10);
    blade.quadTo(84, 20, 80, 58);
    blade.closeSubpath();
    c.F(blade);
    c.R(68, 56, 10, 40, 4);
}

void camp(const Ctx &c)
{
    c.F(polygon({{60, 8}, {116, 92}, {4, 92}}));
    c.G(polygon({{60, 46}, {78, 92}, {42, 92}}));
    c.L(60, 8, 54, 0, 4);
}

void picnic(const Ctx &c)
{
    c.R(14, 36, 102, 9, 2);
    c.L(40, 44, 20, 94, 7);
    c.L(90, 44, 110, 94, 7);
    c.L(40, 44, 56, 94, 6);
    c.L(90, 44, 74, 94, 6);
    c.R(4, 64, 122, 7, 2);
}

void plane(const Ctx &c)
{
    // The outline is mirrored about y = 50: 44 pairs with 56, 8 with 92 and 28 with 72. A change
    // to one wing or tail half needs the same change in its twin.
    QPainterPath body;
    body.moveTo(10, 50);
    body.quadTo(14, 44, 30, 44);
    body.lineTo(56, 44);
    body.lineTo(86, 8);
    body.lineTo(98, 8);
    body.lineTo(80, 44);
    body.lineTo(108, 44);
    body.lineTo(120, 28);
    body.lineTo(128, 28);
    body.lineTo(122, 50);
    body.lineTo(128, 72);
    body.lineTo(120, 72);
    body.lineTo(108, 56);
    body.lineTo(80, 56);
    body.lineTo(98, 92);
    body.lineTo(86, 92);
    body.lineTo(56, 56);
    body.lineTo(30, 56);
    body.quadTo(14, 56, 10, 50);
    c.F(body);
}

void train(const Ctx &c)
{
    c.R(8, 36, 104, 36, 12);
    c.R(20, 18, 14, 20, 2);
    c.R(16, 14, 22, 6, 2);
    c.R(102, 14, 50, 58, 3);
    c.Rg(112, 22, 30, 20, 2);
    c.F(polygon({{2, 72}, {12, 60}, {12, 76}}));
    c.R(6, 72, 148, 6);
    c.wheel(34, 84, 11);
    c.wheel(64, 84, 11);
    c.wheel(94, 84, 11);
    c.wheel(132, 84, 11);
}

void ship(const Ctx &c)
{
    c.F(polygon({{4, 56}, {146, 56}, {130, 80}, {18, 80}}));
    c.R(34, 36, 80, 20, 3);
    c.R(48, 22, 44, 14, 2);
    c.R(96, 12, 12, 24, 2);
    for (int i = 0; i < 5; ++i)
        c.Rg(40 + i * 14, 42, 8, 7, 1);
    QPainterPath waves;
    // Each turn draws a crest and then a trough 30 units long, ending at x = 34 + i * 30, which is
    // where the next turn moves to. The parts therefore read as one unbroken line.
    for (int i = 0; i < 5; ++i) {
        waves.moveTo(4 + i * 30, 92);
        waves.quadTo(11 + i * 30, 84, 19 + i * 30, 92);
        waves.quadTo(26 + i * 30, 100, 34 + i * 30, 92);
    }
    c.S(waves, 4);
}

void bridge(const Ctx &c)
{
    c.R(4, 30, 152, 10);
    QPainterPath arch;
    arch.moveTo(20, 86);
    // A quadratic curve reaches only halfway towards its control point. With ends at y = 86 and
    // the control at -6 the top lies at 21.5 - 3 + 21.5 = 40, just at the underside of the deck.
    arch.quadTo(80, -6, 140, 86);
    c.S(arch, 9);
    for (int i = 0; i < 5; ++i) {
        const qreal x = 44 + i * 18;
        c.L(x, 40, x, 52 - qAbs(x - 80) * 0.35 + 18, 4);
    }
    QPainterPath water;
    water.moveTo(4, 94);
    for (int i = 0; i < 6; ++i)
        water.quadTo(17 + i * 26, 86, 30 + i * 26, 94);
    c.S(water, 4);
}

void freeway(const Ctx &c)
{
    c.F(polygon({{12, 100}, {50, 30}, {56, 30}, {48, 100}}));
    c.F(polygon({{72, 100}, {64, 30}, {70, 30}, {108, 100}}));
    c.R(0, 18, 120, 14, 2);
    c.L(12, 32, 12, 60, 7);
    c.L(108, 32, 108, 60, 7);
}

void rocks(const Ctx &c)
{
    c.F(polygon({{0, 0}, {46, 0}, {40, 20}, {46, 36}, {34, 60}, {38, 80}, {26, 100}, {0, 100}}));
    c.F(polygon({{52, 20}, {66, 16}, {72, 28}, {58, 34}}));
    c.F(polygon({{62, 48}, {80, 42}, {88, 58}, {70, 64}}));
    c.F(polygon({{50, 78}, {64, 72}, {72, 86}, {58, 92}}));
    c.F(polygon({{78, 84}, {94, 80}, {98, 94}, {82, 98}}));
}

void slippery(const Ctx &c)
{
    // The last call acts on the points first: the car's (90, 50) goes to the origin, is halved in
    // size, tilted with its right end up, and then placed at (50, 34). Another order would swing
    // the car about a different point. Restoring before the tracks lets those use the sign's own
    // units.
    c.p.save();
    c.p.translate(50, 34);
    c.p.rotate(-12);
    c.p.scale(0.5, 0.5);
    c.p.translate(-90, -50);
    car(c);
    c.p.restore();
    QPainterPath tracks;
    tracks.moveTo(26, 98);
    tracks.cubicTo(6, 84, 46, 76, 30, 62);
    tracks.moveTo(70, 98);
    tracks.cubicTo(50, 84, 90, 76, 74, 62);
    c.S(tracks, 5);
}

void hump(const Ctx &c)
{
    QPainterPath path;
    path.moveTo(0, 84);
    path.lineTo(30, 84);
    // Both halves have level tangents at their ends, so the bump rises smoothly from the road,
    // peaks at x = 70, the middle of the 140 wide space, and settles again without a kink.
    path.cubicTo(50, 84, 54, 40, 70, 40);
    path.cubicTo(86, 40, 90, 84, 110, 84);
    path.lineTo(140, 84);
    path.lineTo(140, 96);
    path.lineTo(0, 96);
    path.closeSubpath();
    c.F(path);
}

void dip(const Ctx &c)
{
    QPainterPath path;
    path.moveTo(0, 40);
    path.lineTo(30, 40);
    path.cubicTo(50, 40, 54, 82, 70, 82);
    path.cubicTo(86, 82, 90, 40, 110, 40);
    path.lineTo(140, 40);
    // Stroked, not filled: filling would join the open ends with a straight line and paint the
    // hollow solid.
    c.S(path, 12);
}

void gravel(const Ctx &c)
{
    c.p.save();
    // Puts the car's (90, 50) at (60, 40) at 0.55 of its size, so the tyres end at about y = 64
    // and the chips can lie around and below them.
    c.p.translate(60, 40);
    c.p.scale(0.55, 0.55);
    c.p.translate(-90, -50);
    car(c);
    c.p.restore();
    const QPointF chips[] = {{8, 78}, {20, 64}, {14, 92}, {30, 86}, {4, 58}, {26, 98}, {40, 94}};
    // Every chip is a small four-cornered shape about its listed point. The right corner sits 1
    // unit lower than the left, which keeps it from being a regular diamond.
    for (const QPointF &pt : chips)
        c.F(polygon(
            {pt + QPointF(-4, 0), pt + QPointF(0, -4), pt + QPointF(4, 1), pt + QPointF(0, 4)}));
}

void windsock(const Ctx &c)
{
    c.L(12, 8, 12, 98, 6);
    c.F(polygon({{14, 10}, {110, 26}, {110, 40}, {14, 42}}));
    c.Rg(44, 10, 14, 36);
    c.Rg(78, 10, 12, 36);
}

void water(const Ctx &c)
{
    c.p.save();
    c.p.translate(64, 30);
    c.p.scale(0.6, 0.6);
    c.p.translate(-90, -50);
    car(c);
    c.p.restore();
    // Wipes the full width of the 130 wide space from y = 50 down. The car's tyres reach 30 + (93
    // - 50) * 0.6 = 55.8, so their lower part vanishes as if under water. It has to run after the
    // car and before the waves.
    c.Rg(0, 50, 130, 50);
    QPainterPath waves;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 5; ++i) {
            const qreal y = 60 + row * 16;
            waves.moveTo(4 + i * 26, y);
            waves.quadTo(11 + i * 26, y - 8, 17 + i * 26, y);
            waves.quadTo(23 + i * 26, y + 8, 30 + i * 26, y);
        }
    c.S(waves, 4.5);
}

void tunnel(const Ctx &c)
{
    QPainterPath portal;
    portal.addRect(4, 10, 112, 88);
    QPainterPath opening;
    opening.moveTo(24, 98);
    opening.lineTo(24, 56);
    opening.cubicTo(24, 22, 96, 22, 96, 56);
    opening.lineTo(96, 98);
    opening.closeSubpath();
    // Subtracting gives a real hole, unlike the ground fills used elsewhere: what was painted
    // earlier shows through the opening. The two dashes that follow are then inked inside it.
    c.F(portal.subtracted(opening));
    c.L(60, 66, 60, 74, 4);
    c.L(60, 84, 60, 96, 4);
}

void rumble(const Ctx &c)
{
    for (int i = 0; i < 5; ++i) {
        const qreal y = 14 + i * 18;
        const qreal half = 16 + i * 8;
        // The bars widen and thicken downwards, as if coming nearer. The first spans x 34 to 66
        // and is 6 high; the last spans 2 to 98, is 12 high and ends at y = 98, still within the
        // space.
        c.R(50 - half, y, half * 2, 6 + i * 1.5, 1);
    }
}

void queue(const Ctx &c)
{
    // Three cars one behind the other, seen from behind, the nearest the largest.
    const struct {
        qreal x, y, s;
    } cars[] = {{62, 6, 0.42}, {42, 22, 0.56}, {18, 42, 0.72}};
    // The list must run from farthest to nearest, because each car is painted over those before
    // it.
    for (const auto &k : cars) {
        c.p.save();
        c.p.translate(k.x, k.y);
        c.p.scale(k.s, k.s);
        // A ground patch reaching 6 units past the car on every side first blanks out the part of
        // the farther car behind it. Without it the equal inks would merge into one blot.
        c.Rg(2, 6, 96, 96, 12);
        carRear(c);
        c.p.restore();
    }
}

void crash(const Ctx &c)
{
    c.p.save();
    c.p.translate(0, 36);
    c.p.scale(0.42, 0.42);
    car(c);
    c.p.restore();
    c.p.save();
    c.p.translate(140, 30);
    c.p.rotate(30);
    // The negative x scale mirrors the car so that it faces the first one and stretches left from
    // x = 140. The 30 degree turn then lifts its left end towards the point of impact.
    c.p.scale(-0.42, 0.42);
    car(c);
    c.p.restore();
    QPainterPath star;
    // Sixteen corners at steps of 22.5 degrees alternate between radius 20 and 8, which makes a
    // star of eight points. Corner 0 lies at (96, 26) and has to start the path with moveTo; a
    // lineTo there would begin from the origin.
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal r = (i % 2) ? 8 : 20;
        const QPointF pt(76 + r * qCos(a), 26 + r * qSin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    c.F(star);
}

void fog(const Ctx &c)
{
    const qreal spans[][2] = {{10, 100}, {30, 118}, {2, 86}, {22, 110}, {8, 96}};
    for (int i = 0; i < 5; ++i)
        c.L(spans[i][0], 14 + i * 18, spans[i][1], 14 + i * 18, 8);
}

void gate(const Ctx &c)
{
    c.R(8, 20, 10, 78, 2);
    c.R(102, 20, 10, 78, 2);
    for (int i = 0; i < 2; ++i) {
        c.R(18, 34 + i * 30, 84, 12, 1);
        for (int k = 0; k < 3; ++k)
            c.Rg(30 + k * 26, 36 + i * 30, 12, 8);
    }
}

void saltire(const Ctx &c)
{
    c.p.save();
    c.p.translate(50, 50);
    // With the origin already at the centre, each bar turns about its own middle. The inner save
    // and restore undo the turn after each bar; otherwise 45 and -45 would add up to 0 and the
    // second bar would lie level.
    for (int a : {45, -45}) {
        c.p.save();
        c.p.rotate(a);
        QPainterPath bar;
        bar.addRect(-52, -9, 104, 18);
        c.F(bar);
        c.p.restore();
    }
    c.p.restore();
}

void quay(const Ctx &c)
{
    c.R(0, 40, 56, 60);
    // Puts the car's (90, 50) at (74, 36) and turns it 38 degrees clockwise, so its right end dips
    // past the edge of the quay at x = 56 towards the waves.
    c.p.save();
    c.p.translate(74, 36);
    c.p.rotate(38);
    c.p.scale(0.45, 0.45);
    c.p.translate(-90, -50);
    car(c);
    c.p.restore();
    QPainterPath waves;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i) {
            const qreal y = 82 + row * 12;
            waves.moveTo(62 + i * 20, y);
            waves.quadTo(67 + i * 20, y - 6, 72 + i * 20, y);
            waves.quadTo(77 + i * 20, y + 6, 82 + i * 20, y);
        }
    c.S(waves, 4);
}

void uneven(const Ctx &c)
{
    QPainterPath path;
    path.moveTo(0, 84);
    path.cubicTo(14, 84, 18, 56, 34, 56);
    path.cubicTo(50, 56, 52, 84, 70, 84);
    path.cubicTo(88, 84, 90, 56, 106, 56);
    path.cubicTo(122, 56, 126, 84, 140, 84);
    path.lineTo(140, 96);
    path.lineTo(0, 96);
    path.closeSubpath();
    c.F(path);
}

void trafficLights(const Ctx &c)
{
    c.R(4, 2, 42, 96, 10);
    c.C(25, 20, 10);
    c.C(25, 50, 10);
    c.C(25, 80, 10);
    // The lamps ignore the ink and keep the same colours on any sign. They go on last, above the
    // housing.
    fill(c.p, circle({25, 20}, 9), colour(QStringLiteral("red")));
    fill(c.p, circle({25, 50}, 9), colour(QStringLiteral("amber")));
    fill(c.p, circle({25, 80}, 9), QColor(0, 150, 70));
}

void exclaim(const Ctx &c)
{
    c.F(polygon({{8, 4}, {32, 4}, {26, 70}, {14, 70}}));
    c.C(20, 88, 10);
}

void deadend(const Ctx &c)
{
    c.R(24, 24, 22, 76);
    // The bar is red whatever the ink is. It is painted after the stem and overlaps its top by 2
    // units, from y = 24 to 26, so the two join without a gap.
    fill(c.p, QPainterPath([] {
             QPainterPath bar;
             bar.addRect(0, 4, 70, 22);
             return bar;
         }()),
         colour(QStringLiteral("red")));
}

void crossing(const Ctx &c)
{
    c.F(polygon({{50, 2}, {98, 90}, {2, 90}}));
    // Swapping ink and ground lets the ordinary walker appear in the ground colour on the inked
    // triangle. Both contexts share one painter, so the translate and scale below apply to this
    // one as well and must be restored before the stripes.
    Ctx inner{c.p, {c.c.ground, c.c.ink}};
    c.p.save();
    c.p.translate(36, 30);
    c.p.scale(0.5, 0.52);
    inner.walker(0, 0, 1);
    c.p.restore();
    for (int i = 0; i < 5; ++i)
        c.R(6 + i * 19, 93, 12, 7);
}

// The lookup key, the aspect and the drawing function for every pictogram; a new one needs a row
// here to be reachable. The key may differ from the function's name, as with "hospital" and
// letterH or "signals" and trafficLights. An aspect such as 1.92 for the bus means a space 192
// wide, so it must change together with the coordinates.
const Picto kPictos[] = {
    {"car", 1.82, car},
    {"carrear", 1.0, carRear},
    {"truckrear", 1.0, truckRear},
    {"bus", 1.92, bus},
    {"minibus", 1.74, minibus},
    {"truck", 1.9, truck},
    {"ambulance", 1.82, ambulance},
    {"motorcycle", 1.6, motorcycle},
    {"bicycle", 1.6, bicycle},
    {"pedestrian", 0.6, pedestrian},
    {"children", 0.92, children},
    {"elderly", 0.66, elderly},
    {"worker", 1.0, worker},
    {"flagman", 0.92, flagman},
    {"horse", 1.18, horse},
    {"cow", 1.36, cow},
    {"buck", 1.08, buck},
    {"tractor", 1.44, tractor},
    {"trailer", 1.0, trailer},
    {"wheelchair", 0.92, wheelchair},
    {"headlight", 1.2, headlight},
    {"horn", 1.3, horn},
    {"parking", 1.0, parking},
    {"cross", 1.0, cross},
    {"hazmat", 1.0, hazmat},
    {"phone", 0.76, phone},
    {"litter", 0.9, litter},
    {"axle", 1.4, axle},
    {"hospital", 1.0, letterH},
    {"info", 1.0, info},
    {"fuel", 0.76, fuel},
    {"bed", 1.4, bed},
    {"food", 0.92, food},
    {"camp", 1.2, camp},
    {"picnic", 1.3, picnic},
    {"plane", 1.3, plane},
    {"train", 1.56, train},
    {"ship", 1.5, ship},
    {"bridge", 1.6, bridge},
    {"freeway", 1.2, freeway},
    {"rocks", 1.0, rocks},
    {"slippery", 1.0, slippery},
    {"hump", 1.4, hump},
    {"dip", 1.4, dip},
    {"gravel", 1.2, gravel},
    {"windsock", 1.12, windsock},
    {"water", 1.3, water},
    {"tunnel", 1.2, tunnel},
    {"rumble", 1.0, rumble},
    {"queue", 1.36, queue},
    {"crash", 1.4, crash},
    {"fog", 1.2, fog},
    {"gate", 1.2, gate},
    {"saltire", 1.0, saltire},
    {"quay", 1.2, quay},
    {"uneven", 1.4, uneven},
    {"signals", 0.5, trafficLights},
    {"exclaim", 0.4, exclaim},
    {"deadend", 0.7, deadend},
    {"crossing", 1.0, crossing},
};

// A linear search with an exact, case-sensitive match; the first row would win if a name appeared
// twice. The pointer refers to the static table, so it stays valid and is not for the caller to
// free. An unknown name gives null.
const Picto *findPicto(const QString &name)
{
    for (const Picto &p : kPictos)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

} // namespace

// Returns width over height, or 0 for an unknown name, so callers have to check for 0 before
// dividing by it.
qreal pictogramAspect(const QString &name)
{
    const Picto *p = findPicto(name);
    return p ? p->aspect : 0;
}

// Returns false for an unknown name before touching the painter. Otherwise the save and restore
// also undo the change of space, and the caller gets its painter state back.
bool drawPictogram(QPainter &p, const QString &name, const QRectF &box, const Inks &inks)
{
    const Picto *picto = findPicto(name);
    if (!picto)
        return false;
    p.save();
    enterSpace(p, box, picto->aspect);
    picto->draw(Ctx{p, inks});
    p.restore();
    return true;
}

// The names come in table order, not sorted, and each can be passed to pictogramAspect and
// drawPictogram.
QStringList pictogramNames()
{
    QStringList names;
    for (const Picto &p : kPictos)
        names << QString::fromLatin1(p.name);
    return names;
}

void drawWalker(QPainter &p, const QRectF &box, const QColor &ink)
{
    p.save();
    // The 0.6 matches the 60 x 100 box the walker is drawn in, the same as the "pedestrian" row.
    // The ground may be transparent here because the walker uses ink alone.
    enterSpace(p, box, 0.6);
    Ctx{p, {ink, Qt::transparent}}.walker(0, 0, 1);
    p.restore();
}

// Works in a 50 x 100 space with the front at the top, where the two lamps sit at y = 6. The
// layers build upwards: shadow, shell, glass, roof and lamps. Only the shell and roof follow the
// given colour; the roof is a slightly lighter shade of it, and glass and lamps are fixed.
void drawTopCar(QPainter &p, const QRectF &box, const QColor &body)
{
    p.save();
    enterSpace(p, box, 0.5);
    QPainterPath shell;
    shell.addRoundedRect(QRectF(2, 2, 46, 96), 12, 12);
    shadow(p, shell, 2);
    fill(p, shell, body);
    const QColor glass(40, 50, 66);
    fill(p, polygon({{8, 30}, {42, 30}, {38, 44}, {12, 44}}), glass);
    fill(p, polygon({{10, 74}, {40, 74}, {42, 84}, {8, 84}}), glass);
    QPainterPath roof;
    roof.addRoundedRect(QRectF(11, 46, 28, 26), 4, 4);
    fill(p, roof, body.lighter(112));
    fill(p, circle({9, 6}, 3), QColor(255, 240, 180));
    fill(p, circle({41, 6}, 3), QColor(255, 240, 180));
    p.restore();
}

// Strokes the spine and sets a triangular head on its far end, pointing the way the spine arrives
// there. The head lies beyond the spine, so a spine has to stop short by about 1.7 x width x
// headScale. For "up", width 15 and an end at y = 34 put the point at y = 9.
void arrowAlong(QPainter &p, const QPainterPath &spine, qreal width, const QColor &ink,
                qreal headScale)
{
    // The flat cap ends the shaft exactly at the spine's end, so nothing sticks out beside the
    // head.
    stroke(p, spine, ink, width, Qt::FlatCap, Qt::RoundJoin);
    const QPointF tip = spine.pointAtPercent(1);
    const qreal angle = qDegreesToRadians(spine.angleAtPercent(1));
    // Qt gives the path angle anticlockwise with y pointing up, while the painter's y points down,
    // hence the minus. A spine going up has the angle 90 and gives the direction (0, -1).
    const QPointF dir(qCos(angle), -qSin(angle));
    const QPointF normal(-dir.y(), dir.x());
    const qreal half = width * 1.25 * headScale;
    const qreal len = width * 1.7 * headScale;
    // Sets the head half a unit back into the shaft, so that no hairline shows between the two
    // fills.
    const QPointF base = tip - dir * 0.5;
    fill(p, polygon({base + normal * half, base + dir * len, base - normal * half}), ink);
}

namespace
{

// A spine that runs straight, turns through a quarter circle and runs on.
QPainterPath bend(QPointF from, QPointF corner, QPointF to, qreal radius)
{
    const QPointF a = corner + (from - corner) / QLineF(from, corner).length() * radius;
    const QPointF b = corner + (to - corner) / QLineF(to, corner).length() * radius;
    QPainterPath path(from);
    path.lineTo(a);
    path.quadTo(corner, b);
    path.lineTo(to);
    return path;
}

struct ArrowKind {
    const char *name;
    qreal aspect;
};

// Decides which kinds drawArrow accepts and how wide their space is. It must be kept in step with
// the branches there: a kind listed only here would draw nothing and still return true, and a
// branch without a row would never be reached.
const ArrowKind kArrows[] = {
    {"up", 0.8},         {"down", 0.8},       {"left", 1.3},       {"right", 1.3},
    {"turnleft", 1.0},   {"turnright", 1.0},  {"uturn", 1.0},      {"keepleft", 1.0},
    {"keepright", 1.0},  {"eitherside", 1.0}, {"upleft", 1.0},     {"upright", 1.0},
    {"leftright", 1.3},  {"bearleft", 1.0},   {"bearright", 1.0},  {"three", 1.3},
    {"roundabout", 1.0}, {"oncoming", 1.0},   {"mergeright", 0.8}, {"mergeleft", 0.8},
    {"twoway", 1.0},     {"gainleft", 1.0},
};

void roundabout(QPainter &p, const QColor &ink, qreal w)
{
    // Three arrows chasing each other clockwise round the circle, as traffic keeping left goes.
    const QRectF ring(20, 20, 60, 60);
    for (int i = 0; i < 3; ++i) {
        QPainterPath arc;
        // The arcs start at 98, -22 and -142 degrees, and the negative sweep of 78 runs clockwise.
        // That leaves 42 degrees between arcs, about 22 units on this radius of 30, for a head
        // that is 19.4 long at width 12. A wider stroke or a longer sweep would push the head into
        // the next arc.
        const qreal start = 90 - i * 120 + 8;
        arc.arcMoveTo(ring, start);
        arc.arcTo(ring, start, -78);
        arrowAlong(p, arc, w, ink, 0.95);
    }
}

} // namespace

qreal arrowAspect(const QString &kind)
{
    for (const ArrowKind &k : kArrows)
        if (kind == QLatin1String(k.name))
            return k.aspect;
    return 0;
}

// Returns false for an unknown kind with the painter untouched. The branches place spines in a
// space 100 high and leave the heads to arrowAlong; kinds with several arrows mostly use a
// narrower stroke than the single ones so that the heads have room.
bool drawArrow(QPainter &p, const QString &kind, const QRectF &box, const Inks &inks)
{
    const qreal aspect = arrowAspect(kind);
    if (aspect == 0)
        return false;
    p.save();
    enterSpace(p, box, aspect);
    const QColor &k = inks.ink;
    const qreal w = 15;
    const QString &a = kind;
    if (a == QLatin1String("up"))
        arrowAlong(p, polyline({{40, 98}, {40, 34}}), w, k);
    else if (a == QLatin1String("down"))
        arrowAlong(p, polyline({{40, 2}, {40, 66}}), w, k);
    else if (a == QLatin1String("left"))
        arrowAlong(p, polyline({{126, 50}, {36, 50}}), w, k);
    else if (a == QLatin1String("right"))
        arrowAlong(p, polyline({{4, 50}, {94, 50}}), w, k);
    else if (a == QLatin1String("turnleft"))
        arrowAlong(p, bend({64, 98}, {64, 40}, {36, 40}, 24), w, k);
    else if (a == QLatin1String("turnright"))
        arrowAlong(p, bend({36, 98}, {36, 40}, {64, 40}, 24), w, k);
    else if (a == QLatin1String("uturn")) {
        // Traffic keeps left, so a U-turn leaves the left of the road and comes back round to
        // the right: up on the left, over, down on the right.
        QPainterPath s({32, 98});
        s.lineTo(32, 44);
        // Both control points lie straight above the ends, so the curve meets the two upright legs
        // without a kink. Its top is at 44 / 4 + 10 * 3 / 4 = 18.5, well below the control points.
        s.cubicTo(32, 10, 74, 10, 74, 44);
        s.lineTo(74, 58);
        arrowAlong(p, s, w, k);
    } else if (a == QLatin1String("keepleft"))
        arrowAlong(p, polyline({{78, 20}, {38, 60}}), w, k);
    else if (a == QLatin1String("keepright"))
        arrowAlong(p, polyline({{22, 20}, {62, 60}}), w, k);
    else if (a == QLatin1String("eitherside")) {
        // Both arrows share the first leg from (50, 6) to (50, 26), so they overlap there and look
        // like one stem that splits.
        arrowAlong(p, polyline({{50, 6}, {50, 26}, {24, 58}}), 13, k);
        arrowAlong(p, polyline({{50, 6}, {50, 26}, {76, 58}}), 13, k);
    } else if (a == QLatin1String("upleft") || a == QLatin1String("upright")) {
        const bool left = a == QLatin1String("upleft");
        const qreal x = left ? 64 : 36;
        arrowAlong(p, polyline({{x, 98}, {x, 32}}), 14, k);
        // The side arrow begins on the upright shaft at y = 80 and so grows out of it. The
        // decimals in 30.0 and 70.0 are needed: a conditional between integers inside the braces
        // would be a narrowing conversion to qreal and would not compile.
        arrowAlong(p, bend({x, 80}, {x, 56}, {left ? 30.0 : 70.0, 56}, 20), 14, k);
    } else if (a == QLatin1String("gainleft")) {
        // One lane becoming two: a branch leaves the straight arrow to the left and runs on
        // beside it.
        arrowAlong(p, polyline({{78, 98}, {78, 32}}), 14, k);
        // The branch starts on the straight shaft and ends at the same height of 32, so the heads
        // stand side by side. Each is 17.5 to either side of its spine, at 22 and 78, which leaves
        // 21 units between them.
        QPainterPath branch({78, 90});
        branch.cubicTo(78, 66, 22, 74, 22, 50);
        branch.lineTo(22, 32);
        arrowAlong(p, branch, 14, k);
    } else if (a == QLatin1String("leftright")) {
        arrowAlong(p, bend({65, 98}, {65, 46}, {26, 46}, 20), 14, k);
        arrowAlong(p, bend({65, 98}, {65, 46}, {104, 46}, 20), 14, k);
    } else if (a == QLatin1String("three")) {
        arrowAlong(p, polyline({{65, 98}, {65, 32}}), 14, k);
        arrowAlong(p, bend({65, 98}, {65, 58}, {26, 58}, 20), 14, k);
        arrowAlong(p, bend({65, 98}, {65, 58}, {104, 58}, 20), 14, k);
    } else if (a == QLatin1String("bearleft"))
        arrowAlong(p, polyline({{66, 98}, {66, 72}, {38, 44}}), w, k);
    else if (a == QLatin1String("bearright"))
        arrowAlong(p, polyline({{34, 98}, {34, 72}, {62, 44}}), w, k);
    else if (a == QLatin1String("roundabout"))
        roundabout(p, k, 12);
    else if (a == QLatin1String("oncoming")) {
        // This arrow is red whatever the ink is, and thinner than the one pointing down beside it.
        arrowAlong(p, polyline({{32, 98}, {32, 40}}), 11, colour(QStringLiteral("red")));
        arrowAlong(p, polyline({{68, 2}, {68, 62}}), 15, k);
    } else if (a == QLatin1String("mergeright") || a == QLatin1String("mergeleft")) {
        const bool right = a == QLatin1String("mergeright");
        QPainterPath s({right ? 16.0 : 64.0, 98});
        s.lineTo(right ? 16 : 64, 74);
        // The first control point is above the start and the second below the end, so the shaft
        // leaves and arrives upright and the head points straight up in its new lane.
        s.cubicTo(right ? 16 : 64, 52, right ? 64 : 16, 56, right ? 64 : 16, 36);
        arrowAlong(p, s, 13, k);
    } else if (a == QLatin1String("twoway")) {
        arrowAlong(p, polyline({{32, 98}, {32, 36}}), 13, k);
        arrowAlong(p, polyline({{68, 2}, {68, 64}}), 13, k);
    }
    p.restore();
    return true;
}

// Every road layout is square, so the result only tells a known kind (1.0) from an unknown one
// (0), and drawRoad uses it as its check. A new kind needs both an entry here and a branch there.
// "mergeleft" and "mergeright" are arrow kinds as well, so the function called decides which
// picture appears.
qreal roadAspect(const QString &kind)
{
    static const char *const kinds[] = {"crossroad", "tjunction",  "sideleft",   "sideright",
                                        "yjunction", "circle",     "curveleft",  "curveright",
                                        "winding",   "narrow",     "narrowleft", "narrowbridge",
                                        "mergeleft", "mergeright", "laneends"};
    for (const char *k : kinds)
        if (kind == QLatin1String(k))
            return 1.0;
    return 0;
}

bool drawRoad(QPainter &p, const QString &kind, const QRectF &box, const Inks &inks)
{
    if (roadAspect(kind) == 0)
        return false;
    p.save();
    enterSpace(p, box, 1.0);
    const QColor &k = inks.ink;
    // Draws one road or road edge. Flat caps end it exactly at its last point, and mitred joins
    // keep the kinks of narrowing edges sharp.
    auto road = [&](std::initializer_list<QPointF> pts, qreal w) {
        stroke(p, polyline(pts), k, w, Qt::FlatCap, Qt::MiterJoin);
    };
    const QString &a = kind;
    if (a == QLatin1String("crossroad")) {
        road({{50, 100}, {50, 0}}, 16);
        road({{6, 50}, {94, 50}}, 14);
    } else if (a == QLatin1String("tjunction")) {
        road({{50, 100}, {50, 30}}, 16);
        road({{4, 30}, {96, 30}}, 16);
    } else if (a == QLatin1String("sideleft")) {
        road({{56, 100}, {56, 0}}, 16);
        road({{56, 52}, {8, 52}}, 12);
    } else if (a == QLatin1String("sideright")) {
        road({{44, 100}, {44, 0}}, 16);
        road({{44, 52}, {92, 52}}, 12);
    } else if (a == QLatin1String("yjunction")) {
        road({{50, 100}, {50, 56}}, 16);
        // The arms start at y = 60 although the stem runs up to 56; the overlap hides the gap that
        // slanted flat ends would leave at the fork.
        road({{50, 60}, {16, 8}}, 14);
        road({{50, 60}, {84, 8}}, 14);
    } else if (a == QLatin1String("circle")) {
        roundabout(p, k, 11);
    } else if (a == QLatin1String("curveleft") || a == QLatin1String("curveright")) {
        // Mirrors the shape about x = 50. With m = 1 the road starts at x = 62 and ends at 24;
        // with m = -1 it starts at 38 and ends at 76.
        const qreal m = a == QLatin1String("curveleft") ? 1 : -1;
        QPainterPath s({50 + 12 * m, 100});
        s.lineTo(50 + 12 * m, 62);
        s.cubicTo(50 + 12 * m, 40, 50 - 26 * m, 40, 50 - 26 * m, 22);
        arrowAlong(p, s, 14, k);
    } else if (a == QLatin1String("winding")) {
        QPainterPath s({40, 100});
        s.cubicTo(40, 76, 70, 76, 70, 56);
        s.cubicTo(70, 36, 38, 40, 38, 22);
        arrowAlong(p, s, 12, k);
    } else if (a == QLatin1String("narrow") || a == QLatin1String("narrowleft") ||
               a == QLatin1String("narrowbridge")) {
        // Only "narrowleft" keeps its right edge straight, at x = 70; the other two kinds bring
        // both edges in.
        const bool both = a != QLatin1String("narrowleft");
        road({{24, 100}, {24, 64}, {38, 44}, {38, 0}}, 10);
        if (both)
            road({{76, 100}, {76, 64}, {62, 44}, {62, 0}}, 10);
        else
            road({{70, 100}, {70, 0}}, 10);
        if (a == QLatin1String("narrowbridge"))
            for (qreal y : {12.0, 30.0})
                for (qreal x : {30.0, 70.0})
                    road({{x, y}, {x + (x < 50 ? 0 : 0), y + 10}}, 4);
    } else if (a == QLatin1String("mergeleft") || a == QLatin1String("mergeright")) {
        const qreal m = a == QLatin1String("mergeleft") ? 1 : -1;
        road({{50 + 10 * m, 100}, {50 + 10 * m, 0}}, 16);
        // The joining road ends inside the main one. For m = 1 the main road covers x 52 to 68 and
        // the slanted one runs from x = 12 to 54, so its flat end is hidden in the ink.
        road({{50 - 38 * m, 100}, {50 + 4 * m, 44}}, 11);
    } else if (a == QLatin1String("laneends")) {
        road({{22, 100}, {22, 64}, {46, 40}, {46, 0}}, 10);
        road({{78, 100}, {78, 0}}, 10);
        // Three lane dashes, each 12 long with gaps of 10: y 96 to 84, 74 to 62 and 52 to 40. They
        // stop about where the left edge has finished moving in.
        for (int i = 0; i < 3; ++i)
            road({{50, 96 - i * 22.0}, {50, 84 - i * 22.0}}, 6);
    }
    p.restore();
    return true;
}

// Sets a legend between two triangles whose points face it. Just "height" stacks them above and
// below; any other kind, known or not, gets the sideways layout, so nothing is rejected here and
// no result is returned.
void drawMeasure(QPainter &p, const QString &kind, const QString &legend, const QRectF &box,
                 const Inks &inks)
{
    const bool vertical = kind == QLatin1String("height");
    p.save();
    enterSpace(p, box, vertical ? 1.0 : 1.4);
    const QColor &k = inks.ink;
    if (vertical) {
        fill(p, polygon({{32, 2}, {68, 2}, {50, 20}}), k);
        fill(p, polygon({{32, 98}, {68, 98}, {50, 80}}), k);
        drawText(p, QRectF(0, 26, 100, 48), legend, k, 40, true);
    } else {
        fill(p, polygon({{2, 32}, {2, 68}, {20, 50}}), k);
        fill(p, polygon({{138, 32}, {138, 68}, {120, 50}}), k);
        // The text box runs from x = 22 to 118, 2 units clear of the triangle points at 20 and
        // 120. The size of 40 is the same for every legend passed in.
        drawText(p, QRectF(22, 24, 96, 52), legend, k, 40, true);
        // A length sign adds a level line with a tick at each end at y = 84, below the text box,
        // which ends at 76.
        if (kind == QLatin1String("length")) {
            line(p, {10, 84}, {130, 84}, k, 4);
            line(p, {10, 78}, {10, 90}, k, 4);
            line(p, {130, 78}, {130, 90}, k, 4);
        }
    }
    p.restore();
}

} // namespace pg
