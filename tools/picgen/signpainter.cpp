/*
 * Turns a parsed sign into a picture. The family picks the size and the background shape, and
 * where it shows rows of items they are fitted into an area inside that shape. Layout has two
 * passes that must agree: itemWidth and rowsSize measure in multiples of a text unit, then
 * paintRows picks the unit that fits and hands each measured box to paintItem. A ref item sends
 * both passes back into size and paint for another sign of the table, so chains of refs have to
 * end. The painter holds only a reference to the table, which must outlive it.
 */
#include "signpainter.h"

#include "canvas.h"
#include "pictograms.h"

#include <QtMath>

#include <stdexcept>

namespace pg
{

namespace
{

const qreal kDisc = 220;
const qreal kPlateHeight = 50;
// Limits for a panel with its padding; both stay inside the 585 x 246 picture box. A disc with a
// plate also takes kMaxHeight as its full height.
const qreal kMaxWidth = 556;
const qreal kMaxHeight = 238;

bool is(const QString &s, const char *name)
{
    return s == QLatin1String(name);
}

// A stop sign isn't listed because its outline is an octagon, yet it shares the disc's size and
// plate layout, so size and paint test for it separately.
bool isDisc(const QString &family)
{
    return is(family, "prohibit") || is(family, "restrict") || is(family, "noentry") ||
           is(family, "derestrict") || is(family, "command");
}

bool isTriangle(const QString &family)
{
    return is(family, "warning") || is(family, "tempwarning");
}

// size throws for a family it doesn't know, so a new kind of board has to be listed here.
// paintItem also asks, for the blue square behind a parking symbol.
bool isPanel(const QString &family)
{
    static const char *const panels[] = {"information", "direction",    "guidance",    "location",
                                         "plate",       "combination",  "reservation", "temporary",
                                         "tourism",     "comprehensive"};
    for (const char *f : panels)
        if (is(family, f))
            return true;
    return false;
}

// How tall a row is, in text units: legends are one unit, symbols larger.
qreal rowFactor(const Row &row)
{
    bool text = false, graphic = false, ref = false, number = false;
    for (const Item &item : row.items) {
        if (is(item.kind, "text"))
            text = true;
        else if (is(item.kind, "ref"))
            ref = true;
        else if (is(item.kind, "num"))
            number = true;
        else
            graphic = true;
    }
    // The first match wins: a ref makes the row 3 units tall whatever stands beside it, and lanes
    // beat the mix of items. A number beside a pictogram counts as a graphic row and gives 2.0,
    // beside text alone it gives 1.0.
    if (ref)
        return 3.0;
    if (row.lanes)
        return 2.1;
    if (number && !text && !graphic)
        return 1.9;
    if (graphic && text)
        return 1.4;
    if (graphic)
        return 2.0;
    return 1.0;
}

const qreal kItemGap = 0.3;
const qreal kLaneGap = 0.7;
const qreal kRowGap = 0.24;

qreal textPixels(qreal rowHeight, qreal unit)
{
    return 0.8 * qMin(rowHeight, 1.4 * unit);
}

// Measuring and drawing must both ask this, or the measured width wouldn't fit the drawn text. 15
// characters still count as normal, 16 as narrow.
bool narrowText(const QString &text)
{
    return text.size() > 15;
}

// A regular octagon with flat top and sides, filling a square.
QPainterPath octagon(const QRectF &r)
{
    QPainterPath path;
    const QPointF c = r.center();
    // Half the width is the distance to a flat side; dividing by the cosine of 22.5 degrees gives
    // the distance to a corner. For a box 100 wide that is 54.1, and the first corner lands 50
    // right of the centre, on the edge.
    const qreal radius = r.width() / 2 / qCos(M_PI / 8);
    for (int i = 0; i < 8; ++i) {
        const qreal a = M_PI / 8 + i * M_PI / 4;
        const QPointF pt(c.x() + radius * qCos(a), c.y() + radius * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A triangle with rounded corners, point up or down, in a box.
QPainterPath triangle(const QRectF &r, bool pointUp, qreal radius)
{
    const QPointF apex =
        pointUp ? QPointF(r.center().x(), r.top()) : QPointF(r.center().x(), r.bottom());
    const QPointF left = pointUp ? r.bottomLeft() : r.topLeft();
    const QPointF right = pointUp ? r.bottomRight() : r.topRight();
    const QPointF pts[] = {apex, right, left};
    QPainterPath path;
    for (int i = 0; i < 3; ++i) {
        // Each corner is cut radius units back along both of its sides, and a quadratic curve with
        // the corner as control point joins the cuts. The radius has to stay below half the
        // shortest side, or neighbouring curves would overlap.
        const QPointF prev = pts[(i + 2) % 3], cur = pts[i], next = pts[(i + 1) % 3];
        const QPointF a = cur + (prev - cur) / QLineF(prev, cur).length() * radius;
        const QPointF b = cur + (next - cur) / QLineF(next, cur).length() * radius;
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.quadTo(cur, b);
    }
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void paintPlate(QPainter &p, const QRectF &r, const QString &legend)
{
    fill(p, roundedRect(r, 6), palette::ink);
    fill(p, roundedRect(r.adjusted(2, 2, -2, -2), 5), Qt::white);
    stroke(p, roundedRect(r.adjusted(5, 5, -5, -5), 3), palette::ink, 2.5);
    drawText(p, r.adjusted(14, 8, -14, -8), legend, palette::ink, r.height() * 0.56, true,
             narrowText(legend));
}

// Diagonal slash of an ended sign across a panel.
void paintSlash(QPainter &p, const QRectF &area, qreal width)
{
    // Both ends are pulled in by one full width, so the round caps, which reach half a width
    // further, stay inside the area.
    line(p, area.bottomLeft() + QPointF(width, -width), area.topRight() + QPointF(-width, width),
         palette::signRed, width, Qt::RoundCap);
}

} // namespace

const Sign &SignPainter::referenced(const Item &item) const
{
    const Sign *s = mTable.find(item.arg);
    if (!s)
        throw std::runtime_error("ref to unknown sign " + item.arg.toStdString());
    return *s;
}

// Width divided by height. Chevron boards and level stripes lie flat, other stripes stand upright;
// size tells the two cases apart by whether this is above 1.
qreal hazardAspect(const QString &kind, const QString &arg)
{
    if (is(kind, "chevrons"))
        return 2.9;
    return is(arg, "level") ? 4.2 : 0.42;
}

void paintHazard(QPainter &p, const QString &kind, const QString &arg, const QRectF &box,
                 const QColor &ground, const QColor &ink)
{
    p.save();
    p.setClipPath(roundedRect(box, 4));
    p.fillRect(box, ground);
    const qreal h = box.height();
    if (is(kind, "chevrons")) {
        // Chevrons point where the road goes; "both" splits the board in two.
        const qreal w = box.width();
        const int n = is(arg, "both") ? 4 : 3;
        // The extra 0.6 leaves equal margins at both ends. In a box 360 wide with three chevrons
        // the step is 100 and the centres stand at 80, 180 and 280.
        const qreal step = w / (n + 0.6);
        for (int i = 0; i < n; ++i) {
            bool left = is(arg, "left") || (is(arg, "both") && i < n / 2);
            qreal x = box.left() + step * (i + 0.3) + step * 0.5;
            const qreal d = h * 0.34, t = step * 0.32;
            const qreal sx = left ? -1 : 1;
            fill(p,
                 polygon({{x - sx * d * 0.5, box.top() + h * 0.14},
                          {x - sx * d * 0.5 + sx * t, box.top() + h * 0.14},
                          {x + sx * d * 0.5 + sx * t, box.center().y()},
                          {x - sx * d * 0.5 + sx * t, box.bottom() - h * 0.14},
                          {x - sx * d * 0.5, box.bottom() - h * 0.14},
                          {x + sx * d * 0.5, box.center().y()}}),
                 ink);
        }
    } else {
        // Stripes slope down towards the side on which traffic passes.
        const bool level = is(arg, "level");
        const qreal band = level ? h * 0.5 : box.width() * 0.34;
        const qreal len = level ? h : box.width();
        // The range starts well before the box and ends well after it, because a slanted stripe
        // that begins outside can still cross the box; the clip trims the rest.
        for (int i = -12; i < 24; ++i) {
            const qreal offset = i * band * 2;
            if (is(arg, "both")) {
                const QPointF top(box.center().x(), box.top() + offset);
                fill(p,
                     polygon({top, top + QPointF(-len, len), top + QPointF(-len, len + band),
                              top + QPointF(0, band), top + QPointF(len, len + band),
                              top + QPointF(len, len)}),
                     ink);
            } else if (level) {
                const QPointF a(box.left() + offset, box.top());
                fill(p,
                     polygon({a, a + QPointF(band, 0), a + QPointF(band - len, len),
                              a + QPointF(-len, len)}),
                     ink);
            } else {
                // For left the stripe starts at the left edge and climbs to the right, so it falls
                // towards the left; the other case mirrors it from the right edge.
                const qreal s = is(arg, "left") ? 1 : -1;
                const QPointF a(s > 0 ? box.left() : box.right(), box.top() + offset);
                fill(p,
                     polygon({a, a + QPointF(s * len, -len * 0.9),
                              a + QPointF(s * len, -len * 0.9 + band), a + QPointF(0, band)}),
                     ink);
            }
        }
    }
    p.restore();
    stroke(p, roundedRect(box.adjusted(1, 1, -1, -1), 4), ink.darker(130), 2);
}

// Width an item takes in a row h tall. Font sizes and narrow tests must stay the same as in
// paintItem, which draws into a box of this width. A symbol without a branch here is looked up as
// a pictogram, where an aspect of 0 means unknown and throws.
qreal SignPainter::itemWidth(const Item &item, qreal h, qreal unit) const
{
    const QString &k = item.kind;
    if (is(k, "text"))
        return textWidth(item.arg, textPixels(h, unit), true, narrowText(item.arg));
    if (is(k, "num"))
        return textWidth(item.arg, h * 0.78, true, item.arg.size() > 3);
    if (is(k, "arrow"))
        return h * arrowAspect(item.arg);
    if (is(k, "road"))
        return h * roadAspect(item.arg);
    if (is(k, "height"))
        return h;
    if (is(k, "width") || is(k, "length") || is(k, "gradient"))
        return h * 1.4;
    // Each comma-separated arrow gets a lane 0.62 of the height wide, so three lanes make 1.86 h.
    if (is(k, "lanes"))
        return h * 0.62 * item.arg.split(QLatin1Char(',')).size();
    if (is(k, "chevrons") || is(k, "stripes"))
        return h * hazardAspect(k, item.arg);
    if (is(k, "ref")) {
        const QSizeF s = size(referenced(item));
        return h * s.width() / s.height();
    }
    const qreal aspect = pictogramAspect(k);
    if (aspect == 0)
        throw std::runtime_error("unknown symbol " + k.toStdString());
    return h * aspect;
}

// Size of all rows at the given unit: the widest row by the sum of the heights, with gaps only
// between rows. Two text rows at unit 1 are 1 + 1 + 0.24 = 2.24 tall.
QSizeF SignPainter::rowsSize(const QVector<Row> &rows, qreal unit) const
{
    qreal w = 0, h = 0;
    for (const Row &row : rows) {
        const qreal rh = rowFactor(row) * unit;
        qreal rw = 0;
        for (int i = 0; i < row.items.size(); ++i)
            rw += itemWidth(row.items[i], rh, unit) +
                  (i ? (row.lanes ? kLaneGap : kItemGap) * unit : 0);
        w = qMax(w, rw);
        h += rh;
    }
    h += (rows.size() - 1) * kRowGap * unit;
    return {w, h};
}

void SignPainter::paintRows(QPainter &p, const QVector<Row> &rows, const QRectF &area,
                            qreal maxUnit, const Sign &sign, const QColor &ink,
                            const QColor &ground) const
{
    // No rows would measure zero wide and give a meaningless unit.
    if (rows.isEmpty())
        return;
    const QSizeF natural = rowsSize(rows, 1);
    // The layout is measured at unit 1 and scaled to the tighter of width and height, never above
    // maxUnit. A lone square symbol measures 2 x 2; in an area of 138 x 134 with a cap of 200 the
    // unit becomes 67 and the symbol 134 tall.
    const qreal unit =
        qMin(maxUnit, qMin(area.width() / natural.width(), area.height() / natural.height()));
    const QSizeF used = natural * unit;
    qreal y = area.center().y() - used.height() / 2;
    for (const Row &row : rows) {
        const qreal rh = rowFactor(row) * unit;
        qreal rw = 0;
        QVector<qreal> widths;
        for (const Item &item : row.items)
            widths.append(itemWidth(item, rh, unit));
        for (int i = 0; i < widths.size(); ++i)
            rw += widths[i] + (i ? (row.lanes ? kLaneGap : kItemGap) * unit : 0);
        qreal x = area.center().x() - rw / 2;
        for (int i = 0; i < row.items.size(); ++i) {
            if (i) {
                const qreal gap = (row.lanes ? kLaneGap : kItemGap) * unit;
                if (row.lanes)
                    line(p, {x + gap / 2, y}, {x + gap / 2, y + rh}, ink, unit * 0.09, Qt::FlatCap);
                x += gap;
            }
            paintItem(p, row.items[i], QRectF(x, y, widths[i], rh), unit, sign, ink, ground);
            x += widths[i];
        }
        y += rh + kRowGap * unit;
    }
}

void SignPainter::paintItem(QPainter &p, const Item &item, const QRectF &box, qreal unit,
                            const Sign &sign, const QColor &signInk, const QColor &ground) const
{
    // A red modifier overrides the sign's ink for this item alone.
    const QColor ink = is(item.mod, "red") ? palette::signRed : signInk;
    const Inks inks{ink, ground};
    const QString &k = item.kind;
    if (is(k, "text")) {
        drawText(p, box, item.arg, ink, textPixels(box.height(), unit), true, narrowText(item.arg));
    } else if (is(k, "num")) {
        drawText(p, box, item.arg, ink, box.height() * 0.78, true, item.arg.size() > 3);
    } else if (is(k, "arrow")) {
        drawArrow(p, item.arg, box, inks);
    } else if (is(k, "road")) {
        drawRoad(p, item.arg, box, inks);
    } else if (is(k, "height") || is(k, "width") || is(k, "length")) {
        drawMeasure(p, k, item.arg, box, inks);
    } else if (is(k, "gradient")) {
        const bool down = is(item.arg, "down");
        const QRectF r = box.adjusted(box.width() * 0.04, box.height() * 0.1, -box.width() * 0.04,
                                      -box.height() * 0.04);
        fill(p,
             polygon({down ? r.topLeft() : r.bottomLeft(), r.bottomRight(),
                      down ? r.bottomLeft() : r.topRight()}),
             ink);
    } else if (is(k, "lanes")) {
        const QStringList arrows = item.arg.split(QLatin1Char(','));
        const qreal lw = box.width() / arrows.size();
        for (int i = 0; i < arrows.size(); ++i) {
            const QRectF lane(box.left() + i * lw, box.top(), lw, box.height());
            drawArrow(p, arrows[i], lane.adjusted(lw * 0.12, box.height() * 0.08, -lw * 0.12, 0),
                      inks);
            if (i) {
                // Dashes and gaps are equally long: at a height of 90, dashes of 10 start at 0,
                // 20, 40, 60 and 80, and the last ends at the bottom.
                for (qreal y = box.top(); y < box.bottom(); y += box.height() / 4.5)
                    line(p, {lane.left(), y},
                         {lane.left(), qMin(y + box.height() / 9, box.bottom())}, ink, unit * 0.1,
                         Qt::FlatCap);
            }
        }
        line(p, box.topLeft(), box.bottomLeft(), ink, unit * 0.12, Qt::FlatCap);
        line(p, box.topRight(), box.bottomRight(), ink, unit * 0.12, Qt::FlatCap);
    } else if (is(k, "chevrons") || is(k, "stripes")) {
        paintHazard(p, k, item.arg, box, ground, ink);
    } else if (is(k, "ref")) {
        const Sign &ref = referenced(item);
        const QSizeF s = size(ref);
        p.save();
        p.translate(box.topLeft());
        // The box has the proportions of the other sign, since itemWidth derived it from the same
        // size, so both scales match. paint then draws at natural size through this transform,
        // which must be undone for the next item.
        p.scale(box.width() / s.width(), box.height() / s.height());
        paint(p, ref, is(item.mod, "temp"));
        p.restore();
    } else if (is(k, "parking") && isPanel(sign.family) && ground != palette::signBlue) {
        // On a light panel the parking letter stands on its own blue square.
        const qreal side = qMin(box.width(), box.height());
        const QRectF sq(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        fill(p, roundedRect(sq, side * 0.1), palette::signBlue);
        drawPictogram(p, k, sq.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1),
                      {Qt::white, palette::signBlue});
    } else if (!drawPictogram(p, k, box, inks)) {
        throw std::runtime_error("unknown symbol " + k.toStdString());
    }
}

qreal SignPainter::panelUnit(const Sign &sign) const
{
    // Plates and the large comprehensive boards carry few, big symbols; other panels hold
    // legends of road-sign size.
    if (is(sign.family, "plate"))
        return 62;
    return is(sign.family, "comprehensive") ? 90 : 40;
}

// Picks the largest unit, up to the family's, at which the rows and 0.55 units of padding per side
// fit the limits, then rounds up to whole pixels. Rows measuring 5 x 1 on a direction sign keep
// unit 40 and give 244 x 84; rows of 20 x 1 drop to about 26.4 and a height of 56. Short legends
// still get a width of 150.
QSizeF SignPainter::panelSize(const Sign &sign) const
{
    const QSizeF natural = rowsSize(sign.rows, 1);
    const qreal pad = 0.55;
    const qreal unit = qMin(panelUnit(sign), qMin(kMaxWidth / (natural.width() + 2 * pad),
                                                  kMaxHeight / (natural.height() + 2 * pad)));
    const qreal w = qMax((natural.width() + 2 * pad) * unit, 150.0);
    return {qreal(qCeil(w)), qreal(qCeil((natural.height() + 2 * pad) * unit))};
}

// The natural size per family; paint calls it first, so an unknown family throws before anything
// is drawn. value(0) yields an empty item when a sign has no rows, which keeps the lookups valid.
QSizeF SignPainter::size(const Sign &sign) const
{
    const QString &f = sign.family;
    if (isDisc(f) || is(f, "stop"))
        return {kDisc, sign.plate.isEmpty() ? kDisc : kMaxHeight};
    if (isTriangle(f))
        return {240, 212};
    if (is(f, "yield"))
        return {240, 210};
    if (is(f, "route"))
        return {200, 200};
    if (is(f, "marking"))
        return markingSize();
    if (is(f, "hand"))
        return handSignalSize();
    if (is(f, "signal"))
        return signalHeadSize(sign.rows.value(0).items.value(0).arg);
    if (is(f, "hazard")) {
        const Item item = sign.rows.value(0).items.value(0);
        const qreal aspect = hazardAspect(item.kind, item.arg);
        // An aspect above 1 fixes the width: chevrons give 380 / 2.9 = 131 of height, level
        // stripes 90.
        return aspect > 1 ? QSizeF(380, qRound(380 / aspect)) : QSizeF(100, 238);
    }
    if (isPanel(f))
        return panelSize(sign);
    throw std::runtime_error("unknown sign family " + f.toStdString());
}

void SignPainter::paint(QPainter &p, const Sign &sign, bool temporary) const
{
    const QString &f = sign.family;
    const QSizeF sz = size(sign);
    QColor ground = colour(sign.ground);
    if (temporary && ground == Qt::white)
        ground = palette::signYellow;
    const QColor border = colour(sign.border);
    const QColor ink = colour(sign.ink);

    if (isDisc(f) || is(f, "stop")) {
        // A plate shrinks the disc so that both fit in 238: 238 - 50 - 6 leaves a disc of 182, and
        // the plate starts 6 below it at 188.
        const qreal d = sign.plate.isEmpty() ? kDisc : kMaxHeight - kPlateHeight - 6;
        const QRectF disc((sz.width() - d) / 2, 0, d, d);
        if (!sign.plate.isEmpty())
            paintPlate(p, QRectF(14, d + 6, sz.width() - 28, kPlateHeight), sign.plate);
        if (is(f, "stop")) {
            const QPainterPath outer = octagon(disc.adjusted(2, 2, -2, -2));
            fill(p, outer, border);
            fill(p, octagon(disc.adjusted(4, 4, -4, -4)), palette::ink.lighter(300));
            fill(p, octagon(disc.adjusted(5, 5, -5, -5)), border);
            fill(p, octagon(disc.adjusted(d * 0.06, d * 0.06, -d * 0.06, -d * 0.06)), ground);
            paintRows(p, sign.rows, disc.adjusted(d * 0.15, d * 0.3, -d * 0.15, -d * 0.3), 200,
                      sign, ink, ground);
            return;
        }
        const QPointF c = disc.center();
        const qreal r = d / 2 - 2;
        fill(p, circle(c, r + 1), QColor(0, 0, 0, 60));
        if (is(f, "command")) {
            fill(p, circle(c, r), Qt::white);
            fill(p, circle(c, r - d * 0.025), ground);
            paintRows(p, sign.rows, QRectF(c.x() - r * 0.64, c.y() - r * 0.62, r * 1.28, r * 1.24),
                      200, sign, ink, ground);
            return;
        }
        if (is(f, "noentry")) {
            fill(p, circle(c, r), Qt::white);
            fill(p, circle(c, r - d * 0.02), ground);
            fill(p, roundedRect(QRectF(c.x() - r * 0.72, c.y() - r * 0.17, r * 1.44, r * 0.34), 3),
                 ink);
            return;
        }
        // The symbol turns grey whatever ink the table gives, and lies under five parallel strokes
        // from upper right to lower left, clipped so that they stop short of the rim.
        if (is(f, "derestrict")) {
            fill(p, circle(c, r), ground);
            stroke(p, circle(c, r - 2), palette::ink, 3);
            paintRows(p, sign.rows, QRectF(c.x() - r * 0.6, c.y() - r * 0.56, r * 1.2, r * 1.12),
                      200, sign, QColor(150, 150, 150), ground);
            p.save();
            p.setClipPath(circle(c, r - 3));
            for (int i = -2; i <= 2; ++i) {
                const QPointF off(i * r * 0.1, i * r * 0.1);
                line(p, c + off + QPointF(r, -r), c + off + QPointF(-r, r), palette::ink, r * 0.05,
                     Qt::FlatCap);
            }
            p.restore();
            return;
        }
        // A red ring on white; prohibitions add the slash over their symbol.
        fill(p, circle(c, r), border);
        fill(p, circle(c, r - d * 0.11), ground);
        const qreal inner = r - d * 0.11;
        // The area's corners lie 0.96 of the inner radius from the centre, so symbols stay off the
        // ring.
        paintRows(p, sign.rows,
                  QRectF(c.x() - inner * 0.7, c.y() - inner * 0.66, inner * 1.4, inner * 1.32), 200,
                  sign, ink, ground);
        if (is(f, "prohibit")) {
            const qreal a = qDegreesToRadians(45.0);
            const QPointF dir(qCos(a) * inner, qSin(a) * inner);
            // Drawn after the rows so that it crosses the symbol; it shares the ring's colour, so
            // its ends merge with the ring.
            line(p, c - dir, c + dir, border, d * 0.09, Qt::FlatCap);
        }
        return;
    }

    if (isTriangle(f) || is(f, "yield")) {
        const bool up = !is(f, "yield");
        const QRectF r(2, 2, sz.width() - 4, sz.height() - 4);
        const QPainterPath outer = triangle(r, up, 16);
        fill(p, outer.translated(1.5, 1.5), QColor(0, 0, 0, 50));
        fill(p, outer, Qt::white);
        fill(p, triangle(r.adjusted(3, up ? 3 : 2.5, -3, up ? -2 : -3), up, 14), border);
        // Insetting an equilateral triangle by a band moves the tip by two bands, the base by one
        // and the other corners sideways by 1.73. Following this keeps the border about equally
        // wide on all three sides; the band is 25.2 at a width of 240.
        const qreal band = sz.width() * 0.105;
        const QRectF inner =
            r.adjusted(band * 1.73, up ? band * 2 : band, -band * 1.73, up ? -band : -band * 2);
        fill(p, triangle(inner, up, 6), ground);
        const QRectF area =
            up ? QRectF(inner.left() + inner.width() * 0.22, inner.top() + inner.height() * 0.32,
                        inner.width() * 0.56, inner.height() * 0.63)
               : QRectF(inner.left() + inner.width() * 0.27, inner.top() + inner.height() * 0.06,
                        inner.width() * 0.46, inner.height() * 0.48);
        paintRows(p, sign.rows, area, 200, sign, ink, ground);
        return;
    }

    if (is(f, "route")) {
        QPainterPath shield;
        const qreal w = sz.width(), h = sz.height();
        shield.moveTo(10, 14);
        shield.quadTo(w / 2, 0, w - 10, 14);
        shield.lineTo(w - 10, h * 0.55);
        shield.cubicTo(w - 10, h * 0.8, w / 2 + 20, h * 0.9, w / 2, h - 4);
        shield.cubicTo(w / 2 - 20, h * 0.9, 10, h * 0.8, 10, h * 0.55);
        shield.closeSubpath();
        fill(p, shield.translated(2, 2), QColor(0, 0, 0, 50));
        fill(p, shield, ground);
        // Scales about the centre: Qt applies the last call to points first, so they move to the
        // origin, shrink and move back. (10, 14) becomes (19, 22.6).
        QTransform t;
        t.translate(w / 2, h / 2);
        t.scale(0.9, 0.9);
        t.translate(-w / 2, -h / 2);
        stroke(p, t.map(shield), border, 5);
        paintRows(p, sign.rows, QRectF(30, 46, w - 60, h * 0.44), 200, sign, ink, ground);
        return;
    }

    if (is(f, "marking")) {
        paintMarking(p, sign.rows.value(0).items.value(0).arg, ink, QRectF(QPointF(0, 0), sz));
        return;
    }
    if (is(f, "hand")) {
        const Item item = sign.rows.value(0).items.value(0);
        // Joins kind and argument back into the written form; without an argument the colon still
        // stands at the end.
        paintHandSignal(p, item.kind + QLatin1Char(':') + item.arg, QRectF(QPointF(0, 0), sz));
        return;
    }
    if (is(f, "signal")) {
        paintSignalHead(p, sign.rows.value(0).items.value(0).arg, QRectF(QPointF(0, 0), sz));
        return;
    }
    if (is(f, "hazard")) {
        const Item item = sign.rows.value(0).items.value(0);
        // A border named red colours the stripes or chevrons red in place of the sign's ink.
        paintHazard(p, item.kind, item.arg, QRectF(QPointF(1, 1), sz - QSizeF(2, 2)), ground,
                    is(sign.border, "red") ? palette::signRed : ink);
        return;
    }

    // Panels: a rounded board with an inner border line, legends and symbols in rows.
    const QRectF board(1, 1, sz.width() - 2, sz.height() - 2);
    const qreal radius = qMin(14.0, sz.height() * 0.1);
    fill(p, roundedRect(board.translated(1.5, 1.5), radius), QColor(0, 0, 0, 50));
    fill(p, roundedRect(board, radius), ground);
    const bool heavyBorder = is(f, "reservation");
    const qreal inset = heavyBorder ? 6 : 5;
    stroke(p, roundedRect(board.adjusted(inset, inset, -inset, -inset), radius * 0.6), border,
           heavyBorder ? 6 : 3);
    if (ground == Qt::white || ground == palette::signYellow)
        stroke(p, roundedRect(board, radius), QColor(0, 0, 0, 90), 1);
    // The same cap that panelSize started from; without it the smaller padding here would let
    // legends grow. On a board of 244 x 84 the area is about 222 x 64, which has room for a unit
    // of 44 with rows of 5 x 1, but they stay at 40.
    const qreal unit = panelUnit(sign);
    const qreal pad = qMin(sz.height(), sz.width()) * 0.12;
    const QRectF area = board.adjusted(pad, pad * 0.9, -pad, -pad * 0.9);
    paintRows(p, sign.rows, area, unit, sign, ink, ground);
    // The slash comes last so that it crosses the legends; in this function only panels look at
    // it.
    if (sign.slash)
        paintSlash(p, board.adjusted(inset, inset, -inset, -inset), qMin(12.0, sz.height() * 0.07));
}

QImage SignPainter::render(const Sign &sign) const
{
    const QSizeF s = size(sign);
    QImage image = newImage(qCeil(s.width()), qCeil(s.height()));
    QPainter p;
    begin(p, image);
    paint(p, sign);
    return image;
}

} // namespace pg
