/*
 * Lays the signs of a table out in a grid of ten columns under a title that gives their number.
 * Each cell is a white card with the sign scaled into its upper part, then its entry and its
 * wrapped name.
 */
#include "contactsheet.h"

#include "canvas.h"

namespace pg
{

QImage contactSheet(const SignTable &table, const SignPainter &painter)
{
    const int columns = 10, cellW = 200, cellH = 236, pictureH = 156, margin = 16;
    // Rounds up: 95 signs give 104 / 10 = 10 rows, and an empty table gives none, leaving the
    // title alone.
    const int rows = int((table.signs().size() + columns - 1) / columns);
    QImage sheet = newImage(columns * cellW + 2 * margin, rows * cellH + 2 * margin + 40,
                            QColor(236, 238, 242));
    QPainter p;
    begin(p, sheet);
    drawText(p, QRectF(margin, 6, sheet.width() - 2 * margin, 34),
             QStringLiteral("Road-sign set: %1 pictures").arg(table.signs().size()),
             palette::darkBlue, 24, true, false, Qt::AlignLeft | Qt::AlignVCenter);
    int i = 0;
    for (const Sign &sign : table.signs()) {
        // Sign 23 falls in column 3, row 2, at x = 616 and y = 528.
        const QRectF cell(margin + (i % columns) * cellW, margin + 40 + (i / columns) * cellH,
                          cellW - 8, cellH - 8);
        p.fillRect(cell, Qt::white);
        const QSizeF s = painter.size(sign);
        // The smaller ratio keeps the proportions: a 100 x 100 sign in 180 x 148 is scaled by
        // 1.48.
        const qreal scale = qMin((cell.width() - 12) / s.width(), (pictureH - 8) / s.height());
        p.save();
        p.translate(cell.center().x() - s.width() * scale / 2,
                    cell.top() + 4 + (pictureH - 8 - s.height() * scale) / 2);
        p.scale(scale, scale);
        painter.paint(p, sign);
        p.restore();
        drawText(p, QRectF(cell.left() + 6, cell.top() + pictureH, cell.width() - 12, 16),
                 sign.entry, palette::maroon, 14, true, false, Qt::AlignLeft | Qt::AlignVCenter);
        drawWrapped(p, QRectF(cell.left() + 6, cell.top() + pictureH + 17, cell.width() - 12, 52),
                    sign.name, palette::ink, 11, false, Qt::AlignLeft | Qt::AlignTop);
        ++i;
    }
    return sheet;
}

} // namespace pg
