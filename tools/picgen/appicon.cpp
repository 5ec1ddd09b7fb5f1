// The program's icon for desktop menus and software centres. It is drawn on a 256 x 256 canvas
// and scaled, so every size comes from the same shapes; below 32 pixels the road would be a few
// grey pixels, so small icons show the learner plate alone, larger.

#include "appicon.h"

#include "canvas.h"

#include <QDir>

#include <stdexcept>

namespace pg
{

namespace
{

const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The red "L" of a learner plate, drawn as a shape so it does not depend on the fonts installed.
QPainterPath learnerL(const QRectF &plate)
{
    const qreal u = plate.width() / 16.0;
    const qreal x = plate.left() + 4.5 * u;
    const qreal y = plate.top() + 3 * u;
    return polygon({{x, y},
                    {x + 3 * u, y},
                    {x + 3 * u, y + 7 * u},
                    {x + 7.5 * u, y + 7 * u},
                    {x + 7.5 * u, y + 10 * u},
                    {x, y + 10 * u}});
}

} // namespace

QImage appIcon(int size)
{
    QImage image = newImage(size, size);
    QPainter p;
    begin(p, image);
    p.scale(size / 256.0, size / 256.0);
    const bool small = size < 32;

    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    QLinearGradient sky(0, 8, 0, 248);
    sky.setColorAt(0, palette::lightBlue);
    sky.setColorAt(0.55, palette::darkBlue);
    p.fillPath(tile, sky);

    if (!small) {
        p.save();
        p.setClipPath(tile);
        // A road running to the horizon, with its dashed centre line.
        fill(p, polygon({{112, 150}, {144, 150}, {236, 248}, {20, 248}}), palette::asphalt);
        fill(p, polygon({{8, 150}, {112, 150}, {20, 248}, {8, 248}}), palette::green);
        fill(p, polygon({{144, 150}, {248, 150}, {248, 248}, {236, 248}}), palette::green);
        for (const qreal y : {156.0, 180.0, 212.0})
            fill(p,
                 polygon({{127 - (y - 150) * 0.06, y},
                          {129 + (y - 150) * 0.06, y},
                          {130 + (y - 150) * 0.08, y + 14 + (y - 150) * 0.1},
                          {126 - (y - 150) * 0.08, y + 14 + (y - 150) * 0.1}}),
                 Qt::white);
        p.restore();
    }

    const QRectF plate = small ? QRectF(40, 40, 176, 176) : QRectF(72, 26, 112, 112);
    QPainterPath platePath;
    platePath.addRoundedRect(plate, plate.width() / 10, plate.width() / 10);
    if (!small)
        shadow(p, platePath, 5);
    fill(p, platePath, Qt::white);
    stroke(p, platePath, palette::ink, small ? 10 : 4);
    fill(p, learnerL(plate), palette::signRed);
    p.end();
    return image;
}

int writeAppIcons(const QString &folder)
{
    int count = 0;
    for (const int size : kSizes) {
        const QString sub = QStringLiteral("%1x%1/apps").arg(size);
        if (!QDir(folder).mkpath(sub))
            throw std::runtime_error("cannot create " +
                                     (folder + QLatin1Char('/') + sub).toStdString());
        savePng(appIcon(size),
                folder + QLatin1Char('/') + sub + QStringLiteral("/tarvik-vuzurira.png"));
        ++count;
    }
    return count;
}

} // namespace pg
