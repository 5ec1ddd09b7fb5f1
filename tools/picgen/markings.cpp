// Road markings drawn as they lie on the road, seen from above: a road running up the picture,
// traffic keeping left, so the learner's own lane is the left one and the markings stand where
// a driver meets them.

#include "canvas.h"
#include "pictograms.h"
#include "signpainter.h"

#include <QtMath>

namespace pg
{

namespace
{

// All coordinates below are in units of this 420 by 230 picture. y grows downwards, so H is the
// end nearest the learner and 0 the far end.
const qreal W = 420, H = 230;
// The default road is 220 wide and centred on W / 2, which gives two lanes of 110. paintLanes
// works out its own edges from the number of lanes and shares just kCentre with the other
// pictures.
const qreal kLeft = 100, kRight = 320, kCentre = 210;
// Slightly off pure white. paintMarking swaps an ink of Qt::white for this, so that a white
// marking matches the fixed white lines around it.
const QColor kWhite(246, 246, 242);

bool is(const QString &s, const char *name)
{
    return s == QLatin1String(name);
}

// Drawing helpers in picture coordinates. The painter is borrowed by reference, so a Scene must
// not outlive it, and a helper that changes the painter's state saves and restores it itself.
struct Scene {
    QPainter &p;
    QColor ink;

    void rect(qreal x, qreal y, qreal w, qreal h, const QColor &c) const
    {
        p.fillRect(QRectF(x, y, w, h), c);
    }
    // x is the middle of the line, not its left side: a double line at x - 6 and x + 6, each 5
    // wide, leaves a gap of 7.
    void solid(qreal x, qreal y0, qreal y1, qreal w, const QColor &c) const
    {
        rect(x - w / 2, y0, w, y1 - y0, c);
    }
    // The pattern is laid from the near end y1 upwards, so a full dash always starts at y1 when
    // the stretch is long enough, and a leftover falls at the far end y0.
    void dashes(qreal x, qreal y0, qreal y1, qreal dash, qreal gap, qreal w, const QColor &c) const
    {
        // Running on to y0 - dash lets a dash that straddles y0 be drawn in part. From 72 to 230
        // with dashes of 56 and gaps of 14, y takes 174, 104 and 34; the last is cut to start at
        // 72 and is 18 long. dash + gap must be above zero or the loop would not end.
        for (qreal y = y1 - dash; y > y0 - dash; y -= dash + gap)
            rect(x - w / 2, qMax(y, y0), w, qMin(dash, y + dash - y0), c);
    }
    void across(qreal y, qreal x0, qreal x1, qreal h, const QColor &c) const
    {
        rect(x0, y - h / 2, x1 - x0, h, c);
    }
    // Laid from x0 to the right, with the last dash cut at x1: from 108 to 206 with dashes of 14
    // and gaps of 8, the fifth starts at 196 and is 10 wide.
    void acrossDashed(qreal y, qreal x0, qreal x1, qreal dash, qreal gap, qreal h,
                      const QColor &c) const
    {
        for (qreal x = x0; x < x1; x += dash + gap)
            rect(x, y - h / 2, qMin(dash, x1 - x), h, c);
    }
    // Tied to kLeft and kRight, so it fits the default road alone; paintLanes draws its outer
    // lines from its own edges.
    void edges() const
    {
        solid(kLeft + 6, 0, H, 4, kWhite);
        solid(kRight - 6, 0, H, 4, kWhite);
    }
    // cx and cy are the middle of the car, which is why the half turn for a car coming down leaves
    // it in the same place.
    void car(qreal cx, qreal cy, bool up, const QColor &body = QColor(200, 40, 40)) const
    {
        p.save();
        p.translate(cx, cy);
        if (!up)
            p.rotate(180);
        drawTopCar(p, QRectF(-20, -40, 40, 80), body);
        p.restore();
    }
    // A painted arrow, stretched along the road as road arrows are.
    void arrow(const QString &kind, qreal cx, qreal cy, qreal h, const QColor &c) const
    {
        p.save();
        p.translate(cx, cy);
        // Scaling after the translation narrows the arrow about its own middle and leaves its
        // length alone: h = 170 gives an arrow box 93.5 wide and 170 long, which fits a lane of
        // 110.
        p.scale(0.55, 1.0);
        drawArrow(p, kind, QRectF(-h * 0.5, -h / 2, h, h), {c, Qt::transparent});
        p.restore();
    }
    // Painted words, stretched along the road; the first word is the one nearest the driver.
    void words(const QString &text, qreal cx, qreal bottom, qreal width, const QColor &c) const
    {
        const QStringList lines = text.split(QLatin1Char(' '));
        qreal y = bottom;
        for (const QString &w : lines) {
            p.save();
            p.translate(cx, y);
            // The text box ends at the origin, so the stretch grows it away from the driver while
            // its bottom stays at y. A box 30 high becomes 78 on the road.
            p.scale(1.0, 2.6);
            drawText(p, QRectF(-width / 2, -30, width, 30), w, c, 40, true, true,
                     Qt::AlignHCenter | Qt::AlignBottom);
            p.restore();
            // One word takes 78, so 92 leaves 14 between words. paintLanes reserves the same 92
            // for a lane's word; change the two together.
            y -= 92;
        }
    }
    void hatch(const QPainterPath &area, qreal step, qreal w, const QColor &c,
               bool cross = false) const
    {
        p.save();
        p.setClipPath(area);
        // Each line climbs the full height H while moving H to the right, so the loop has to start
        // H to the left of the picture to reach its top left corner.
        for (qreal x = -H; x < W + H; x += step) {
            line(p, {x, H}, {x + H, 0}, c, w, Qt::FlatCap);
            if (cross)
                line(p, {x, 0}, {x + H, H}, c, w, Qt::FlatCap);
        }
        // The clip must be gone before the outline is stroked, or the outer half of its width
        // would be cut off.
        p.restore();
        stroke(p, area, c, 4);
    }
};

// Covers the whole picture with opaque grass first, so a second call replaces an earlier ground.
// paintLanes relies on this, because paintMarking has already painted the default road by then.
void paintGround(QPainter &p, qreal left = kLeft, qreal right = kRight)
{
    p.fillRect(QRectF(0, 0, W, H), QColor(118, 150, 86));
    p.fillRect(QRectF(left - 24, 0, 24, H), QColor(196, 192, 182));
    p.fillRect(QRectF(right, 0, 24, H), QColor(196, 192, 182));
    // The kerbs lie over the pavements, outside left and right, so the asphalt fills exactly the
    // width between the two.
    p.fillRect(QRectF(left - 3, 0, 3, H), QColor(150, 146, 138));
    p.fillRect(QRectF(right, 0, 3, H), QColor(150, 146, 138));
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0, palette::asphalt.darker(108));
    g.setColorAt(0.5, palette::asphalt);
    g.setColorAt(1, palette::asphalt.darker(108));
    p.fillRect(QRectF(left, 0, right - left, H), g);
    // Speckles of the asphalt from a fixed sequence, so every run draws the same grain.
    quint32 seed = 12345;
    for (int i = 0; i < 900; ++i) {
        // The unsigned product wraps at 32 bits, which is well defined and the same on each
        // platform. The positions come from the bits above the lowest eight, as the low bits of
        // such a generator repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        const qreal x = left + (seed >> 8) % int(right - left);
        seed = seed * 1664525u + 1013904223u;
        // 230 is H as a whole number for the remainder; it has to follow H if the height changes.
        const qreal y = (seed >> 8) % 230;
        const int shade = int((seed >> 4) % 2);
        p.fillRect(QRectF(x, y, 1.5, 1.5), shade ? QColor(255, 255, 255, 22) : QColor(0, 0, 0, 28));
    }
}

// A road of lanes as the table describes it, for the lane markings and arrows: "lanes:", then
// line, lane, line, ..., lane, line separated by commas, then words for what stands around it.
//   line   one letter, or two for a line that changes half-way (near half, then far half):
//          e edge, y yellow edge, w solid, d double solid, b broken, s short dashes,
//          f long freeway dashes, h painted island, n none
//   lane   u (going up the picture, away from the driver) or d (coming down); "^" when the lane
//          opens on the way (a taper), "v" when it ends; then ":" the arrow painted in it (or
//          "car" for a car in it) and ":" a word painted under the arrow
//   words  junction (a cross street at the top), circle (a traffic circle at the top), stop,
//          yield (a line across the lanes going up), signal, stopsign, yieldsign (beside the
//          road at the line), repeat (arrows one after another), long (elongated arrows)
struct Lane {
    bool up = true;
    // Null for a lane that runs the whole way, otherwise '^' or 'v'.
    QChar taper;
    QString arrow, word;
    // Left and right bounds of the lane in picture coordinates, filled in by paintLanes.
    qreal x0 = 0, x1 = 0;
};

// Paints one arrow, or a car, centred on at. h is the length along the road and stretch the
// narrowing across it; lane serves just to vary the colour of cars going up.
void paintRoadArrow(QPainter &p, const QString &kind, QPointF at, qreal h, qreal stretch, bool up,
                    const QColor &c, int lane)
{
    p.save();
    p.translate(at);
    if (!up)
        p.rotate(180);
    if (kind == QLatin1String("car")) {
        const QColor bodies[] = {QColor(200, 40, 40), QColor(40, 130, 80), QColor(230, 140, 30)};
        // A car has a fixed size and ignores h and stretch. Cars coming down are all blue, so they
        // stand apart from those going the learner's way.
        drawTopCar(p, QRectF(-20, -40, 40, 80), up ? bodies[lane % 3] : QColor(40, 90, 190));
    } else {
        p.scale(stretch, 1.0);
        // The box is at least as wide as it is long, and wider for kinds whose aspect is above 1:
        // h = 100 with an aspect of 1.5 gives 150, or 82.5 on the road at a stretch of 0.55.
        const qreal w = h * qMax(1.0, arrowAspect(kind));
        if (!drawArrow(p, kind, QRectF(-w / 2, -h / 2, w, h), {c, Qt::transparent})) {
            // The state is restored before throwing, because paintMarking's handler undoes its own
            // save and no other.
            p.restore();
            throw std::runtime_error("unknown road arrow " + kind.toStdString());
        }
    }
    p.restore();
}

// Reads and checks the lanes and words first, then paints from the ground up: street or circle,
// lines along the road, tapers, lines across, the sign, and last the arrows. Later steps cover
// earlier ones, so the order matters. An unknown line letter or arrow is found while painting,
// when part of the picture is already drawn.
void paintLanes(QPainter &p, const QString &layout, const QColor &ink)
{
    const QStringList parts = layout.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The lane list is the first word, so it cannot hold spaces. An empty layout gives a single
    // empty token here and is refused by the size check below.
    const QStringList tokens = parts.value(0).split(QLatin1Char(','));
    const QStringList words = parts.mid(1);
    const auto has = [&](const char *w) { return words.contains(QLatin1String(w)); };
    // Lines and lanes alternate and both ends are lines, so the count is odd: "e,u,b,u,e" has five
    // tokens, which makes two lanes and three lines.
    if (tokens.size() < 3 || tokens.size() % 2 == 0)
        throw std::runtime_error("lanes need line, lane, line, ...: " + layout.toStdString());
    // A misspelt word would silently drop a part of the picture.
    static const QStringList known = {
        QStringLiteral("junction"),  QStringLiteral("circle"), QStringLiteral("stop"),
        QStringLiteral("yield"),     QStringLiteral("signal"), QStringLiteral("stopsign"),
        QStringLiteral("yieldsign"), QStringLiteral("repeat"), QStringLiteral("long")};
    for (const QString &w : words)
        if (!known.contains(w))
            throw std::runtime_error("unknown word " + w.toStdString() + " in lanes " +
                                     layout.toStdString());
    const int n = int(tokens.size() / 2);
    // Lanes are 110 wide until the road would pass 340. Two lanes span 100 to 320, the default
    // road; four lanes shrink to 85 and span 40 to 380.
    const qreal laneW = qMin(110.0, 340.0 / n);
    const qreal left = kCentre - n * laneW / 2, right = kCentre + n * laneW / 2;
    QVector<Lane> lanes;
    for (int i = 0; i < n; ++i) {
        const QStringList f = tokens[2 * i + 1].split(QLatin1Char(':'));
        static const QStringList kinds = {QStringLiteral("u"),  QStringLiteral("u^"),
                                          QStringLiteral("uv"), QStringLiteral("d"),
                                          QStringLiteral("d^"), QStringLiteral("dv")};
        // Checking against the full list means that a second character, where there is one, can
        // only be '^' or 'v' in the code below.
        if (!kinds.contains(f[0]))
            throw std::runtime_error("unknown lane " + tokens[2 * i + 1].toStdString());
        Lane l;
        l.up = f[0].startsWith(QLatin1Char('u'));
        l.taper = f[0].size() > 1 ? f[0][1] : QChar();
        // value() gives an empty string for a part that was left out, so "u" and "u:up" are both
        // accepted.
        l.arrow = f.value(1);
        l.word = f.value(2);
        l.x0 = left + i * laneW;
        l.x1 = l.x0 + laneW;
        lanes.append(l);
    }

    paintGround(p, left, right);
    const Scene s{p, ink};
    const QColor kerb(150, 146, 138);
    const bool circle = has("circle");
    // top is where the road ends at the cross street or circle, and the lines along the road stop
    // there. It is 0 when the road runs off the picture. If both words are given, the junction's
    // height is used.
    const qreal top = has("junction") ? 48 : circle ? 66 : 0;
    if (has("junction")) {
        p.fillRect(QRectF(0, 0, W, top), palette::asphalt);
        p.fillRect(QRectF(0, top, left - 24, 3), kerb);
        p.fillRect(QRectF(right + 24, top, W - right - 24, 3), kerb);
    }
    if (circle) {
        // Traffic keeping left goes round the island clockwise.
        p.fillRect(QRectF(0, 0, W, 30), palette::asphalt);
        // The centre is 30 above the picture, so a radius of 96 reaches down to y = 66, the value
        // of top for a circle. The pg:: is needed because the local bool hides the function of
        // that name.
        fill(p, pg::circle({kCentre, -30}, 96), palette::asphalt);
        fill(p, pg::circle({kCentre, -30}, 54), QColor(118, 150, 86));
        stroke(p, pg::circle({kCentre, -30}, 54), QColor(196, 192, 182), 6);
        // A radius of 75 is midway between the island's 54 and the outer 96, so the arrow runs in
        // the middle of the roadway.
        const QRectF ring(kCentre - 75, -105, 150, 150);
        QPainterPath round;
        // Qt measures angles anticlockwise from three o'clock. 325 is at the lower right, and a
        // sweep of -110 goes through the bottom to 215 at the lower left, which is clockwise on
        // the picture.
        round.arcMoveTo(ring, 325);
        round.arcTo(ring, 325, -110);
        arrowAlong(p, round, 8, ink);
    }

    // Lines, the outer ones just inside the kerb.
    const qreal mid = (top + H) / 2;
    for (int b = 0; b <= n; ++b) {
        const QString t = tokens[2 * b];
        const qreal x = b == 0 ? left + 6 : b == n ? right - 6 : left + b * laneW;
        // The near half comes first, then the far half. A single letter serves for both; "wb" is
        // solid from the near end to the middle and broken beyond it. Dashes start afresh in each
        // half.
        for (int half = 0; half < 2; ++half) {
            const char c = t.at(qMin(half, int(t.size()) - 1)).toLatin1();
            const qreal y0 = half ? top : mid, y1 = half ? mid : H;
            switch (c) {
            case 'e':
                s.solid(x, y0, y1, 4, kWhite);
                break;
            case 'y':
                s.solid(x, y0, y1, 6, colour(QStringLiteral("yellow")));
                break;
            case 'w':
                s.solid(x, y0, y1, 6, ink);
                break;
            case 'd':
                s.solid(x - 6, y0, y1, 5, ink);
                s.solid(x + 6, y0, y1, 5, ink);
                break;
            case 'b':
                s.dashes(x, y0, y1, 34, 30, 5, ink);
                break;
            case 's':
                s.dashes(x, y0, y1, 12, 10, 5, ink);
                break;
            case 'f':
                s.dashes(x, y0, y1, 64, 40, 6, ink);
                break;
            case 'h': {
                QPainterPath island;
                island.addRect(x - 14, y0, 28, y1 - y0);
                // Bare asphalt under the hatching keeps the speckled road from showing between its
                // lines.
                p.fillRect(island.boundingRect(), palette::asphalt);
                s.hatch(island, 14, 3, ink);
                break;
            }
            // Has to be listed although it draws nothing, or a boundary without a line would be
            // refused as unknown.
            case 'n':
                break;
            default:
                throw std::runtime_error("unknown lane line " + t.toStdString());
            }
        }
    }

    // A lane that opens or ends: where it is not yet (or no more) a lane, a painted taper on
    // the side away from the lane beside it that goes the same way.
    for (int i = 0; i < n; ++i) {
        const Lane &l = lanes[i];
        if (l.taper.isNull())
            continue;
        // Only a left neighbour going the same way counts. With two lanes going up, the right one
        // has its neighbour on the left, so a is its right side at 320 and o its left side at 210.
        const bool besideLeft = i > 0 && lanes[i - 1].up == l.up;
        const qreal a = besideLeft ? l.x1 : l.x0, o = besideLeft ? l.x0 : l.x1;
        // For '^' the near end is closed, and the free part widens from the neighbour's side as
        // the driver goes up: the slanted edge runs from 212 at o to 150 at a and crosses the
        // lane's middle at 181. For 'v' the far end is closed, with the crossing at 49.
        const QPainterPath area = l.taper == QLatin1Char('^')
                                      ? polygon({{a, 150}, {o, 212}, {o, H + 5}, {a, H + 5}})
                                      : polygon({{a, 80}, {o, 18}, {o, -5}, {a, -5}});
        // The asphalt hides the stretch of lane lines that falls inside the closed part before the
        // hatching goes over it.
        fill(p, area, palette::asphalt);
        s.hatch(area, 16, 4, ink);
    }

    // Lines across the lanes going up, and what stands beside them.
    qreal upL = right, upR = left;
    for (const Lane &l : lanes)
        if (l.up) {
            upL = qMin(upL, l.x0);
            upR = qMax(upR, l.x1);
        }
    // The outer lines are centred 6 inside the kerb and 4 wide when they are edge lines, so
    // starting 8 in meets them without covering them. The further 3 on the right keeps clear of
    // the line beside the last lane.
    upL = qMax(upL, left + 8);
    upR = qMin(upR, right - 8) - 3;
    const qreal lineY = top + (top > 0 ? 6 : 24);
    // A stop sign or signal brings its solid line with it, and a yield sign or circle its broken
    // one, so the table need not name the line as well.
    if (has("stop") || has("stopsign") || has("signal"))
        s.across(lineY, upL, upR, 12, ink);
    if (has("yield") || has("yieldsign") || circle)
        s.acrossDashed(lineY, upL, upR, 16, 10, 10, ink);
    // In the middle of the left pavement, which is 24 wide, and a little nearer the driver than
    // the line. One sign at most is drawn there: the signal goes before the stop sign, and that
    // before the yield sign.
    const QPointF post(left - 12, lineY + 34);
    if (has("signal")) {
        line(p, post + QPointF(0, 20), post + QPointF(0, 40), QColor(90, 90, 90), 4);
        const QRectF head(post.x() - 9, post.y() - 30, 18, 50);
        QPainterPath box;
        box.addRoundedRect(head, 4, 4);
        fill(p, box, QColor(20, 20, 20));
        // Red is lit and the other two are dark. The lamps lie 9, 25 and 41 below the top of a
        // head 50 high.
        const QColor lamps[] = {palette::signRed, QColor(90, 70, 20), QColor(20, 70, 40)};
        for (int i = 0; i < 3; ++i)
            fill(p, pg::circle({post.x(), head.top() + 9 + i * 16}, 6), lamps[i]);
    } else if (has("stopsign")) {
        QPainterPath octagon;
        for (int i = 0; i < 8; ++i) {
            // The offset of 22.5 degrees, half a corner step, gives the octagon a flat top and
            // bottom instead of points.
            const qreal a = qDegreesToRadians(22.5 + 45 * i);
            const QPointF c = post + QPointF(16 * qCos(a), 16 * qSin(a));
            i ? octagon.lineTo(c) : octagon.moveTo(c);
        }
        octagon.closeSubpath();
        fill(p, octagon, palette::signRed);
        stroke(p, octagon, Qt::white, 2);
        drawText(p, QRectF(post.x() - 14, post.y() - 6, 28, 12), QStringLiteral("STOP"), Qt::white,
                 10, true, true);
    } else if (has("yieldsign")) {
        const QPainterPath tri =
            polygon({post + QPointF(-17, -14), post + QPointF(17, -14), post + QPointF(0, 16)});
        fill(p, tri, Qt::white);
        stroke(p, tri, palette::signRed, 4, Qt::RoundCap, Qt::RoundJoin);
    }

    // Arrows (or cars) in the lanes, and their words.
    const bool repeat = has("repeat"), elongated = has("long");
    for (int i = 0; i < n; ++i) {
        const Lane &l = lanes[i];
        if (l.arrow.isEmpty())
            continue;
        // y0 to y1 is the free length of the lane. Behind a junction or circle a lane going up
        // starts 12 past the middle of the line, clear of its half thickness of 6.
        qreal y0 = (l.up && top > 0) ? lineY + 12 : top + 8, y1 = H - 6;
        if (l.taper == QLatin1Char('^'))
            y1 = 176; // where the taper crosses the middle of the lane
        else if (l.taper == QLatin1Char('v'))
            y0 = 54;
        if (!l.word.isEmpty()) {
            // The word stands at the near end, and the arrow is then fitted into what is left. The
            // word goes with an arrow: a lane without one is skipped above.
            s.words(l.word, (l.x0 + l.x1) / 2, y1 - 6, laneW - 20, ink);
            y1 -= 92;
        }
        const int count = repeat ? 2 : 1;
        const qreal step = (y1 - y0) / count;
        const qreal aspect = qMax(1.0, arrowAspect(l.arrow));
        const qreal stretch = elongated ? 0.34 : 0.55;
        // The arrow is limited by its share of the length and by the lane's width less 16. In a
        // free lane of 110 the length is 216: a normal arrow of aspect 1 could be 172.8 long, but
        // the width allows 94 / 0.55 = 170.9, while a long one is held by the length, at 207.4.
        const qreal h = qMin(step * (elongated ? 0.96 : 0.8), (laneW - 16) / (stretch * aspect));
        for (int k = 0; k < count; ++k)
            paintRoadArrow(p, l.arrow, {(l.x0 + l.x1) / 2, y0 + step * (k + 0.5)}, h, stretch, l.up,
                           ink, i);
    }
}

} // namespace

// The natural size of a marking, for callers to scale by: paintMarking itself draws at this size.
QSizeF markingSize()
{
    return {W, H};
}

// Paints the ground and then the marking called kindIn. Only the top left corner of area is used,
// so another size needs a painter scaled beforehand. An unknown kind throws, with the painter's
// state restored but the ground already painted.
void paintMarking(QPainter &p, const QString &kindIn, const QColor &inkIn, const QRectF &area)
{
    p.save();
    p.translate(area.topLeft());
    // Several shapes run past the picture on purpose, so that their ends do not show; the clip
    // keeps them off whatever lies next to it.
    p.setClipRect(QRectF(0, 0, W, H));
    paintGround(p);
    const QColor ink = inkIn == Qt::white ? kWhite : inkIn;
    const Scene s{p, ink};
    if (kindIn.startsWith(QLatin1String("lanes:"))) {
        try {
            paintLanes(p, kindIn.mid(6), inkIn == Qt::white ? kWhite : inkIn);
        } catch (...) {
            // The painter belongs to the caller, so its state is put back before the error goes
            // on.
            p.restore();
            throw;
        }
        p.restore();
        return;
    }
    QString kind = kindIn;
    QString word;
    if (kind.startsWith(QLatin1String("word:"))) {
        word = kind.mid(5);
        // The text is kept apart and the kind shortened, so that painted words share the branch of
        // the stop and yield lines. "word:STOP" gives the word STOP and the kind word.
        kind = QStringLiteral("word");
    }
    // The middles of the two default lanes, 155 and 265.
    const qreal laneL = (kLeft + kCentre) / 2, laneR = (kCentre + kRight) / 2;

    if (is(kind, "lanebroken") || is(kind, "lanedrop")) {
        s.edges();
        if (is(kind, "lanedrop"))
            s.dashes(kCentre, 0, H, 22, 12, 10, ink);
        else
            s.dashes(kCentre, 0, H, 34, 30, 5, ink);
        s.car(laneL, 150, true);
        // Both cars go up here, since this line parts lanes of the same direction. The centre line
        // kinds further down turn the second car round instead.
        s.car(laneR, 70, true, QColor(40, 90, 190));
    } else if (is(kind, "edge") || is(kind, "nostopedge") || is(kind, "noparkedge")) {
        // edges() is not used, as the left edge line is the marking being shown and is drawn in
        // ink.
        s.solid(kRight - 6, 0, H, 4, kWhite);
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        if (is(kind, "noparkedge"))
            s.dashes(kLeft + 8, 0, H, 22, 14, 6, ink);
        else
            s.solid(kLeft + 8, 0, H, is(kind, "edge") ? 6 : 7, ink);
        s.car(laneL, 120, true);
    } else if (is(kind, "continuity")) {
        s.solid(kRight - 6, 0, H, 4, kWhite);
        s.dashes(kCentre + 40, 0, H, 34, 30, 5, kWhite);
        // The short dashes mark off a lane 60 wide on the left, and the arrow is centred in it;
        // the through lane lies between them and the line at kCentre + 40.
        s.dashes(kLeft + 60, 0, H, 12, 10, 5, ink);
        s.solid(kLeft + 6, 0, H, 4, kWhite);
        s.arrow(QStringLiteral("bearleft"), kLeft + 30, 70, 90, ink);
        s.car(kLeft + 110, 150, true);
    } else if (is(kind, "turnguide") || is(kind, "box")) {
        // The cross street is laid over kerbs and pavements alike, and its edge lines stop at the
        // road so that the crossing stays open.
        p.fillRect(QRectF(0, 70, W, 90), palette::asphalt);
        s.across(70, 0, kLeft, 3, kWhite);
        s.across(160, 0, kLeft, 3, kWhite);
        s.across(70, kRight, W, 3, kWhite);
        s.across(160, kRight, W, 3, kWhite);
        if (is(kind, "box")) {
            QPainterPath boxArea;
            boxArea.addRect(kLeft + 6, 76, kRight - kLeft - 12, 78);
            s.hatch(boxArea, 26, 4, ink, true);
            // The cars wait on either side: one reaches from 165 downwards and the other ends at
            // 70, while the box lies between 76 and 154.
            s.car(laneL, 205, true);
            s.car(laneR, 30, false, QColor(40, 90, 190));
        } else {
            QPainterPath turn;
            turn.moveTo(laneL - 10, 160);
            turn.quadTo(laneL, 86, kRight + 10, 100);
            QPainterPath turn2;
            turn2.moveTo(laneL + 40, 160);
            turn2.quadTo(laneL + 44, 116, kRight + 10, 126);
            QPen dotted(ink, 4, Qt::DashLine, Qt::FlatCap);
            // Qt counts dash lengths in pen widths, so 3 and 3 with a pen of 4 give 12 drawn and
            // 12 left open.
            dotted.setDashPattern({3, 3});
            p.strokePath(turn, dotted);
            p.strokePath(turn2, dotted);
            s.across(162, kLeft, kCentre, 8, ink);
            s.car(laneL + 6, 202, true);
        }
    } else if (is(kind, "arrowup") || is(kind, "arrowleft") || is(kind, "arrowright")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        const QString k = is(kind, "arrowup")     ? QStringLiteral("up")
                          : is(kind, "arrowleft") ? QStringLiteral("turnleft")
                                                  : QStringLiteral("turnright");
        s.arrow(k, laneL, 110, 170, ink);
    } else if (is(kind, "yieldahead")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        p.save();
        p.translate(laneL, 130);
        // Stretched along the road like the arrows, with the point towards the driver. The stroke
        // is stretched too, so the bar across the top comes out thicker than the sides.
        p.scale(1, 1.8);
        stroke(p, polygon({{-38, -34}, {38, -34}, {0, 30}}), ink, 8, Qt::FlatCap, Qt::MiterJoin);
        p.restore();
        s.acrossDashed(20, kLeft + 8, kCentre - 4, 14, 8, 8, ink);
    } else if (is(kind, "gore")) {
        // Widens the road to the left at the far end, for the lane that splits off beside the
        // gore.
        p.fillRect(QRectF(kLeft - 70, 0, 70, 130), palette::asphalt);
        s.solid(kRight - 6, 0, H, 4, kWhite);
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        QPainterPath gore;
        gore.moveTo(kLeft + 6, 200);
        gore.lineTo(kLeft - 44, 0);
        gore.lineTo(kLeft + 6, 0);
        gore.closeSubpath();
        p.save();
        p.setClipPath(gore);
        for (int i = 0; i < 8; ++i) {
            const qreal y = 20 + i * 26;
            stroke(p, polyline({{kLeft - 60, y + 20}, {kLeft - 20, y}, {kLeft + 20, y + 20}}), ink,
                   6);
        }
        // Drops the clip that trims the chevrons to the gore, so the outline keeps its full width.
        p.restore();
        stroke(p, gore, ink, 5, Qt::FlatCap, Qt::MiterJoin);
        s.solid(kLeft - 64, 0, 130, 4, kWhite);
        s.car(laneL, 150, true);
    } else if (is(kind, "arrowset")) {
        const qreal third = (kRight - kLeft) / 3;
        s.edges();
        // The lane lines stop at 40, short of the line across, which covers 25 to 35.
        s.dashes(kLeft + third, 40, H, 26, 20, 5, kWhite);
        s.dashes(kLeft + 2 * third, 40, H, 26, 20, 5, kWhite);
        s.across(30, kLeft + 6, kRight - 6, 10, kWhite);
        const char *kinds[] = {"turnleft", "up", "turnright"};
        for (int i = 0; i < 3; ++i)
            s.arrow(QString::fromLatin1(kinds[i]), kLeft + third * (i + 0.5), 140, 130, ink);
    } else if (is(kind, "nopass") || is(kind, "double") || is(kind, "solidbroken") ||
               is(kind, "centrebroken") || is(kind, "warningline")) {
        s.edges();
        if (is(kind, "nopass"))
            s.solid(kCentre, 0, H, 6, ink);
        else if (is(kind, "double")) {
            s.solid(kCentre - 6, 0, H, 5, ink);
            s.solid(kCentre + 6, 0, H, 5, ink);
        } else if (is(kind, "solidbroken")) {
            // The solid line is on the learner's side and the broken one on the side of the
            // oncoming car.
            s.solid(kCentre - 6, 0, H, 5, ink);
            s.dashes(kCentre + 6, 0, H, 34, 30, 5, ink);
        } else if (is(kind, "warningline")) {
            // Going up, the driver meets long dashes with short gaps first and then the solid line
            // they warn of.
            s.solid(kCentre, 0, 60, 6, ink);
            s.dashes(kCentre, 72, H, 56, 14, 6, ink);
        } else
            s.dashes(kCentre, 0, H, 34, 30, 5, ink);
        s.car(laneL, 150, true);
        s.car(laneR, 60, false, QColor(40, 90, 190));
    } else if (is(kind, "island") || is(kind, "median")) {
        s.edges();
        QPainterPath island;
        if (is(kind, "island")) {
            island.moveTo(kCentre, 230);
            island.lineTo(kCentre - 24, 120);
            island.lineTo(kCentre - 24, 0);
            island.lineTo(kCentre + 24, 0);
            island.lineTo(kCentre + 24, 120);
            island.closeSubpath();
        } else {
            // Runs 10 past the picture at both ends, so the outline of the short sides falls
            // outside and the median looks endless.
            island.addRect(kCentre - 22, -10, 44, H + 20);
        }
        s.hatch(island, 22, 5, ink);
        if (is(kind, "median")) {
            s.solid(kCentre - 22, 0, H, 5, ink);
            s.solid(kCentre + 22, 0, H, 5, ink);
        }
        s.car(laneL - 10, 150, true);
        s.car(laneR + 10, 60, false, QColor(40, 90, 190));
    } else if (is(kind, "buslane") || is(kind, "cyclelane")) {
        s.edges();
        const bool bus = is(kind, "buslane");
        const qreal x = bus ? kCentre : kLeft + 60;
        s.solid(x, 0, H, bus ? 9 : 6, ink);
        if (bus)
            s.words(QStringLiteral("BUS"), (kLeft + x) / 2, 200, 90, ink);
        else {
            p.save();
            p.translate(kLeft + 33, 120);
            p.rotate(-90);
            drawPictogram(p, QStringLiteral("bicycle"), QRectF(-40, -20, 80, 40),
                          {ink, Qt::transparent});
            p.restore();
            s.arrow(QStringLiteral("up"), kLeft + 33, 40, 50, ink);
            s.car(kCentre + 10, 150, true);
        }
    } else if (is(kind, "channel")) {
        s.edges();
        // The line between the two left lanes is broken at the far end and turns solid from 110 to
        // the near end. The two arrows stand in the middle of the lanes either side of it.
        s.dashes(kCentre - 40, 0, 110, 34, 30, 5, kWhite);
        s.solid(kCentre - 40, 110, H, 6, ink);
        s.solid(kCentre + 30, 0, H, 6, kWhite);
        s.arrow(QStringLiteral("up"), kLeft + 50, 150, 90, ink);
        s.arrow(QStringLiteral("turnright"), kCentre - 5, 150, 90, ink);
    } else if (is(kind, "bays")) {
        s.solid(kRight - 6, 0, H, 4, kWhite);
        s.dashes(kCentre + 30, 0, H, 34, 30, 5, kWhite);
        s.solid(kLeft + 80, 0, H, 4, ink);
        for (qreal y = 5; y < H; y += 56)
            s.across(y, kLeft, kLeft + 80, 4, ink);
        p.save();
        // The lines fall at 5, 61, 117, 173 and 229, so 89 is the middle of the second bay. The
        // quarter turn sets the car across the road, with its front to the traffic.
        p.translate(kLeft + 40, 89);
        p.rotate(90);
        drawTopCar(p, QRectF(-19, -38, 38, 76), QColor(40, 120, 80));
        p.restore();
        s.car(kCentre - 10, 160, true);
    } else if (is(kind, "loading") || is(kind, "busstop") || is(kind, "taxistop")) {
        s.solid(kRight - 6, 0, H, 4, kWhite);
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        QPainterPath bay;
        bay.addRect(kLeft + 6, 14, 80, 200);
        stroke(p, bay, ink, 5, Qt::FlatCap, Qt::MiterJoin);
        const QString label = is(kind, "loading")   ? QStringLiteral("LOAD")
                              : is(kind, "busstop") ? QStringLiteral("BUS")
                                                    : QStringLiteral("TAXI");
        s.words(label, kLeft + 46, 190, 70, ink);
        s.dashes(kLeft + 8, 0, H, 10, 8, 4, ink);
    } else if (is(kind, "zigzag") || is(kind, "zebra") || is(kind, "crossinglines")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        if (is(kind, "zebra")) {
            // Wipes the edge and centre lines from the crossing, so this has to come after them
            // and before the stripes.
            p.fillRect(QRectF(kLeft, 40, kRight - kLeft, 70), palette::asphalt);
            for (qreal x = kLeft + 8; x < kRight - 10; x += 26)
                s.rect(x, 40, 14, 70, ink);
            drawWalker(p, QRectF(kRight + 2, 40, 22, 40), QColor(40, 40, 40));
        } else if (is(kind, "crossinglines")) {
            p.fillRect(QRectF(kLeft, 40, kRight - kLeft, 70), palette::asphalt);
            s.across(40, kLeft, kRight, 6, ink);
            s.across(110, kLeft, kRight, 6, ink);
            drawWalker(p, QRectF(kCentre - 12, 52, 26, 46), QColor(60, 60, 60));
        } else {
            for (qreal x0 : {kLeft + 10, kCentre - 2, kRight - 14}) {
                QPainterPath z;
                z.moveTo(x0, H);
                // Eight steps of 18 take the zigzag from 230 up to 86, just short of the line
                // across at 76 and the crossing beyond it.
                for (int i = 1; i <= 8; ++i)
                    z.lineTo(x0 + ((i % 2) ? 8 : 0), H - i * 18);
                stroke(p, z, ink, 4, Qt::FlatCap, Qt::MiterJoin);
            }
            p.fillRect(QRectF(kLeft, 0, kRight - kLeft, 60), palette::asphalt);
            for (qreal x = kLeft + 8; x < kRight - 10; x += 26)
                s.rect(x, 8, 14, 48, kWhite);
            s.across(76, kLeft + 6, kCentre, 5, kWhite);
        }
        if (!is(kind, "zigzag"))
            s.car(laneL, 190, true);
    } else if (is(kind, "hump")) {
        s.edges();
        // The gradient spans exactly the band painted below; light in the middle and dark at both
        // sides, it makes the flat strip look raised.
        QLinearGradient g(0, 80, 0, 150);
        g.setColorAt(0, palette::asphalt.darker(120));
        g.setColorAt(0.5, palette::asphalt.lighter(120));
        g.setColorAt(1, palette::asphalt.darker(120));
        p.fillRect(QRectF(kLeft, 80, kRight - kLeft, 70), g);
        for (qreal x = kLeft + 16; x < kRight - 20; x += 48)
            fill(p, polygon({{x, 140}, {x + 32, 140}, {x + 16, 92}}), ink);
        s.car(laneL, 200, true);
    } else if (is(kind, "stopline") || is(kind, "yieldline") || is(kind, "word")) {
        s.edges();
        s.solid(kCentre, 0, 90, 6, kWhite);
        s.dashes(kCentre, 90, H, 34, 30, 5, kWhite);
        if (is(kind, "stopline"))
            s.across(40, kLeft + 8, kCentre - 3, 14, ink);
        else if (is(kind, "yieldline"))
            s.acrossDashed(40, kLeft + 8, kCentre - 3, 16, 10, 12, ink);
        if (is(kind, "word")) {
            // Only the single word STOP gets a line across; "STOP AHEAD" does not match and is
            // painted without one.
            if (word == QLatin1String("STOP"))
                s.across(20, kLeft + 8, kCentre - 3, 14, ink);
            const bool two = word.contains(QLatin1Char(' '));
            // Two words need the lower start: from 214 the first covers 136 to 214 and the second
            // 44 to 122. A single word from 170 covers 92 to 170.
            s.words(word, laneL, two ? 214 : 170, kCentre - kLeft - 16, ink);
        } else {
            s.car(laneL, 150, true);
        }
    } else if (is(kind, "diamond")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        stroke(p, polygon({{laneL, 36}, {laneL + 30, 115}, {laneL, 194}, {laneL - 30, 115}}), ink,
               7, Qt::FlatCap, Qt::MiterJoin);
    } else if (is(kind, "returnarrow")) {
        s.edges();
        s.solid(kCentre, 0, 70, 6, kWhite);
        s.dashes(kCentre, 80, H, 34, 30, 5, kWhite);
        QPainterPath spine({kCentre - 14, 210});
        // The control points lie straight ahead of the start and straight behind the end, so the
        // arrow leaves and arrives along the road while it moves from the centre line to the
        // middle of the left lane.
        spine.cubicTo(kCentre - 14, 150, laneL, 150, laneL, 100);
        p.save();
        p.translate(0, 0);
        arrowAlong(p, spine, 12, ink);
        p.restore();
    } else if (is(kind, "rumblebars")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        qreal y = 16;
        for (int i = 0; i < 9; ++i) {
            s.across(y, kLeft + 10, kCentre - 6, 6, ink);
            // The gaps grow towards the near end, from 12 to 34.4 between the last two bars, so a
            // driver going up meets the bars closer and closer together.
            y += 12 + i * 3.2;
        }
    } else if (is(kind, "lookright")) {
        // Painted at the kerb for pedestrians, who meet the nearest traffic from their right.
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        p.fillRect(QRectF(kLeft, 40, kRight - kLeft, 70), palette::asphalt);
        for (qreal x = kLeft + 8; x < kRight - 10; x += 26)
            s.rect(x, 40, 14, 70, kWhite);
        drawText(p, QRectF(kLeft + 8, 124, kCentre - kLeft - 14, 40), QStringLiteral("LOOK RIGHT"),
                 ink, 30, true, true);
        arrowAlong(p, polyline({{laneL, 168}, {laneL, 196}}), 8, ink);
    } else if (is(kind, "railx")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        s.words(QStringLiteral("RX"), laneL, 180, 90, ink);
    } else if (is(kind, "mergearrows")) {
        s.edges();
        s.dashes(kCentre, 0, H, 22, 12, 8, kWhite);
        for (int i = 0; i < 2; ++i) {
            // Two equal arrows 110 apart along the road, each moving from 16 left of the lane's
            // middle to 30 right of it, towards the next lane.
            QPainterPath spine({laneL - 16, 205 - i * 110.0});
            spine.cubicTo(laneL - 16, 175 - i * 110.0, laneL + 30, 170 - i * 110.0, laneL + 30,
                          140 - i * 110.0);
            arrowAlong(p, spine, 10, ink);
        }
    } else if (is(kind, "chevrons")) {
        s.edges();
        s.dashes(kCentre, 0, H, 34, 30, 5, kWhite);
        for (int i = 0; i < 3; ++i) {
            const qreal y = 50 + i * 70;
            stroke(p, polyline({{laneL - 40, y + 24}, {laneL, y}, {laneL + 40, y + 24}}), ink, 9,
                   Qt::FlatCap, Qt::MiterJoin);
        }
        s.car(laneL, 270, true);
    } else {
        // Matches the save at the top before throwing, so a caller that catches the error can go
        // on with its painter.
        p.restore();
        throw std::runtime_error("unknown road marking " + kindIn.toStdString());
    }
    p.restore();
}

} // namespace pg
