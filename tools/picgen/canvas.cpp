/*
 * Turns text, shapes and finished images into the parts of a picture. Single-line text is outlined
 * and measured at a fixed 100 pixels, scaled to the wanted size, placed by its cap height and
 * filled as a path, while wrapped text is set by Qt at its real size. An image is created filled,
 * a painter is begun on it, and savePng encodes it in memory before touching the disk. Unknown
 * colour names and failed PNG output raise std::runtime_error.
 */
#include "canvas.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QTextOption>

#include <stdexcept>

namespace pg
{

QColor colour(const QString &name)
{
    static const struct {
        const char *name;
        QColor colour;
    } table[] = {
        {"red", palette::signRed},      {"white", Qt::white},
        {"black", palette::ink},        {"blue", palette::signBlue},
        {"green", palette::signGreen},  {"yellow", palette::signYellow},
        {"brown", palette::signBrown},  {"grey", palette::asphalt},
        {"amber", QColor(255, 170, 0)}, {"orange", palette::orange},
        {"none", Qt::transparent},
    };
    // The match is exact and case-sensitive, so "Red" or an empty name falls through to the
    // exception.
    for (const auto &t : table)
        if (name == QLatin1String(t.name))
            return t.colour;
    throw std::runtime_error("unknown colour " + name.toStdString());
}

QFont font(qreal pixelSize, bool bold, bool narrow)
{
    QFont f(narrow ? QStringLiteral("Liberation Sans Narrow") : QStringLiteral("Liberation Sans"));
    // Qt accepts only pixel sizes above zero, so 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

// Outlines are made at a fixed size and scaled, so every size keeps the same proportions.
static const qreal kOutlineSize = 100;

QPainterPath textPath(const QString &text, qreal pixelSize, bool bold, bool narrow)
{
    QPainterPath path;
    path.addText(0, 0, font(kOutlineSize, bold, narrow), text);
    QTransform t;
    t.scale(pixelSize / kOutlineSize, pixelSize / kOutlineSize);
    return t.map(path);
}

qreal textWidth(const QString &text, qreal pixelSize, bool bold, bool narrow)
{
    // The advance is scaled just as textPath scales the outline, so both agree: 250 units at size
    // 100 become 60 at size 24.
    return QFontMetricsF(font(kOutlineSize, bold, narrow)).horizontalAdvance(text) * pixelSize /
           kOutlineSize;
}

static qreal capHeight(qreal pixelSize, bool bold, bool narrow)
{
    return QFontMetricsF(font(kOutlineSize, bold, narrow)).capHeight() * pixelSize / kOutlineSize;
}

void drawText(QPainter &p, const QRectF &box, const QString &text, const QColor &ink,
              qreal pixelSize, bool bold, bool narrow, Qt::Alignment align)
{
    qreal size = pixelSize;
    qreal w = textWidth(text, size, bold, narrow);
    // Width grows in proportion to size, so one correction is exact: text 140 wide at size 24 in a
    // box of 112 is drawn at 19.2. Height is not checked.
    if (w > box.width()) {
        size *= box.width() / w;
        w = box.width();
    }
    // Taken after the shrink, because the baseline depends on the final size.
    const qreal cap = capHeight(size, bold, narrow);
    qreal x = box.left() + (box.width() - w) / 2;
    if (align & Qt::AlignLeft)
        x = box.left();
    else if (align & Qt::AlignRight)
        x = box.right() - w;
    // y is the baseline. In a box from 0 to 34 with capitals 17 high it is 25.5, leaving 8.5 above
    // and below; descenders are not counted.
    qreal y = box.top() + (box.height() + cap) / 2;
    if (align & Qt::AlignTop)
        y = box.top() + cap;
    else if (align & Qt::AlignBottom)
        y = box.bottom();
    fill(p, textPath(text, size, bold, narrow).translated(x, y), ink);
}

void drawWrapped(QPainter &p, const QRectF &box, const QString &text, const QColor &ink,
                 qreal pixelSize, bool bold, Qt::Alignment align)
{
    p.save();
    p.setPen(ink);
    p.setFont(font(pixelSize, bold));
    QTextOption o(align);
    o.setWrapMode(QTextOption::WordWrap);
    p.drawText(box, text, o);
    p.restore();
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

// Changes the painter's transform without saving it, so the caller has to save and restore around
// it. The aspect must not be zero.
void enterSpace(QPainter &p, const QRectF &box, qreal aspect)
{
    qreal h = box.height();
    qreal w = h * aspect;
    // Height decides first, and width takes over when it is too large: a 50 x 100 box with aspect
    // 2 gives 50 x 25, a scale of 0.25.
    if (w > box.width()) {
        w = box.width();
        h = w / aspect;
    }
    p.translate(box.center().x() - w / 2, box.center().y() - h / 2);
    p.scale(h / 100, h / 100);
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

void fill(QPainter &p, const QPainterPath &path, const QColor &c)
{
    p.fillPath(path, c);
}

void stroke(QPainter &p, const QPainterPath &path, const QColor &c, qreal width,
            Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    p.strokePath(path, QPen(c, width, Qt::SolidLine, cap, join));
}

void line(QPainter &p, QPointF a, QPointF b, const QColor &c, qreal width, Qt::PenCapStyle cap)
{
    QPainterPath path(a);
    path.lineTo(b);
    stroke(p, path, c, width, cap);
}

QImage newImage(int w, int h, const QColor &fillColour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even for a transparent picture.
    image.fill(fillColour);
    return image;
}

void begin(QPainter &p, QImage &image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void shadow(QPainter &p, const QPainterPath &path, qreal offset)
{
    // Three faint copies overlap, so the shadow is darkest near the shape: offset 4 puts them 6, 4
    // and 2 away. The shape itself has to be filled afterwards, or the shadow would lie on top of
    // it.
    for (int i = 3; i >= 1; --i)
        fill(p, path.translated(offset * i / 2.0, offset * i / 2.0), QColor(0, 0, 0, 18));
}

void savePng(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Light compression: nearly as small as the default and several times faster to write.
    writer.setQuality(70);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        throw std::runtime_error("cannot encode " + path.toStdString());
    QFile file(path);
    // A missing file fails to open here and goes on to be written like a changed one.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
        return;
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

} // namespace pg
