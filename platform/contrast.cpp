/*
 * Renders a text widget as its window shows it, sorts the pixels into text and background by
 * colour and distance, and computes the contrast between the two. checkPageContrast walks a page,
 * gets from hiddenPart what covers each widget and hands that to measureWidgetContrast, which
 * finds the text colour with textOf, grabs the image and passes both to measureTextContrast. The
 * colour arithmetic underneath, from channel up to contrastRatio, also serves adjustForContrast,
 * which needs no image.
 */
#include "platform/contrast.h"

#include "platform/textfader.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve of one 0 to 255 component, giving linear light from 0 to 1. Values up to
// 10 take the straight part, the rest the power curve: 128 gives about 0.216, not 0.5.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Colour distance small enough that a pixel is taken for the text itself.
bool nearColor(QRgb a, const QColor &b)
{
    // The three differences are summed: for black text a grey of 16, 16, 16 (48) still counts as
    // text, 17, 17, 17 (51) does not.
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
               std::abs(qBlue(a) - b.blue()) <=
           48;
}

bool isLargeText(const QFont &font)
{
    // pixelSize() is -1 for a font set in points, which is then converted at 96 dpi: 18 pt gives
    // 24 px. The bold limit is a little under 18.67 so that 14 pt bold, 18.666… px, passes.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return px >= 24.0 || (font.bold() && px >= 18.66);
}

struct Measured {
    QColor color;
    bool large = false;
    QString text;
};

// Fills in colour, text and size class for the kinds of widget it knows. False means there is
// nothing to measure: another kind of widget, or blank text.
bool textOf(QWidget *w, Measured *m)
{
    if (auto *fader = qobject_cast<TextFader *>(w)) {
        m->color = fader->fontColor();
        m->text = fader->text();
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        m->color = label->palette().color(label->foregroundRole());
        m->text = label->text();
        if (Qt::mightBeRichText(m->text))
            m->text = QTextDocumentFragment::fromHtml(m->text).toPlainText();
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        m->color = button->palette().color(QPalette::ButtonText);
        m->text = button->text();
    } else {
        return false;
    }
    m->large = isLargeText(w->font());
    return !m->text.trimmed().isEmpty();
}

// Grabs the window's area rather than the widget alone, so that whatever lies behind a see-through
// widget is in the picture. Widgets stacked above are in it too, which is why the callers pass a
// hidden region along.
QImage renderInWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor c = color.toRgb();
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The order of the arguments does not matter, and the 0.05 keeps the division defined for
    // black: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double requiredContrast(int pixelSize, bool bold)
{
    // In whole pixels 19 is the first bold size past the limit of 18.66 used by isLargeText.
    return pixelSize >= 24 || (bold && pixelSize >= 19) ? 3.0 : 4.5;
}

QColor adjustForContrast(const QColor &color, const QColor &background, double ratio)
{
    if (contrastRatio(color, background) >= ratio)
        return color;
    const QColor hsl = color.toHsl();
    const int h = hsl.hslHue(), s = hsl.hslSaturation(), l = hsl.lightness();
    // Step the lightness both ways; the first step that reaches the ratio is the least change.
    for (int step = 1; step <= 255; ++step) {
        // The darker candidate comes first, so it wins when both directions reach the ratio at the
        // same step: from lightness 100 the order is 99, 101, 98, 102. A side that has run out of
        // range is skipped while the other goes on.
        for (int lightness : {l - step, l + step}) {
            if (lightness < 0 || lightness > 255)
                continue;
            const QColor candidate = QColor::fromHsl(h, s, lightness).toRgb();
            if (contrastRatio(candidate, background) >= ratio)
                return candidate;
        }
    }
    // Reached only when neither black nor white meets the ratio, since the steps end at both.
    // Their two ratios against one background multiply to 21, so the better is at least about 4.58
    // and the default of 4.5 never gets here.
    return contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

TextContrast measureTextContrast(const QImage &source, const QColor &textColor,
                                 const QRegion &hidden)
{
    TextContrast result;
    result.text = textColor;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return result;
    auto at = [&](int x, int y) {
        // The top byte is forced to opaque so that equal colours are equal keys when the pixels
        // are counted below.
        return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] | 0xff000000u;
    };
    // Dilates the marked pixels: 1 within `inner` pixels of one, 2 within `outer`.
    auto zonesAround = [&](const std::vector<char> &marked, int inner, int outer) {
        // Distance is measured as a square, not a circle. A pixel near several marked ones keeps
        // the 1 of the nearest: a 2 is written only over a 0, whatever the order of the scan. With
        // inner equal to outer no 2 occurs.
        std::vector<char> zone(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!marked[size_t(y) * size_t(w) + size_t(x)])
                    continue;
                for (int dy = -outer; dy <= outer; ++dy)
                    for (int dx = -outer; dx <= outer; ++dx) {
                        const int yy = y + dy, xx = x + dx;
                        if (yy < 0 || yy >= h || xx < 0 || xx >= w)
                            continue;
                        char &z = zone[size_t(yy) * size_t(w) + size_t(xx)];
                        if (std::abs(dx) <= inner && std::abs(dy) <= inner)
                            z = 1;
                        else if (z == 0)
                            z = 2;
                    }
            }
        return zone;
    };
    std::vector<char> shown(size_t(w) * size_t(h), 1);
    // `hidden` is in the widget's coordinates; an image grabbed at a scale has more pixels.
    const qreal scale = source.devicePixelRatio();
    for (const QRect &logical : hidden) {
        // Rounded outwards so a partly covered pixel counts as hidden. QRect's right and bottom
        // are inclusive, hence the + 1 before scaling and the - 1 after: at scale 1.25 the columns
        // 3 to 4 become 3 to 6.
        const QRect r(QPoint(int(std::floor(logical.left() * scale)),
                             int(std::floor(logical.top() * scale))),
                      QPoint(int(std::ceil((logical.right() + 1) * scale)) - 1,
                             int(std::ceil((logical.bottom() + 1) * scale)) - 1));
        for (int y = std::max(0, r.top()); y <= std::min(h - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(w - 1, r.right()); ++x)
                shown[size_t(y) * size_t(w) + size_t(x)] = 0;
    }
    std::vector<char> glyph(size_t(w) * size_t(h), 0);
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shown[size_t(y) * size_t(w) + size_t(x)] && nearColor(at(x, y), textColor))
                glyph[size_t(y) * size_t(w) + size_t(x)] = any = true;
    result.hasText = any;
    if (!any)
        return result;

    // First guess of the background: the commonest colour more than 2 pixels from the text.
    QHash<QRgb, int> counts;
    {
        // Keeping 2 pixels away leaves most smoothed edges out of the count, which would otherwise
        // compete with the real background.
        const std::vector<char> zone = zonesAround(glyph, 2, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (const size_t i = size_t(y) * size_t(w) + size_t(x); !zone[i] && shown[i])
                    ++counts[at(x, y)];
    }
    if (counts.isEmpty())
        return result; // nothing but the text's own colour: unreadable, worst stays 0
    QRgb guess = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(guess))
            guess = it.key();

    // The smoothed edges of the glyphs are blends of the text and that background: they belong
    // to the text, however far from a pixel of its pure colour (thin small text has few).
    const double tr = textColor.red(), tg = textColor.green(), tb = textColor.blue();
    // Each pixel is projected onto the line from the text colour (t = 0) to the guessed background
    // (t = 1); er, eg and eb are what is left over, its distance from that line. The span test
    // below guards the division.
    const double dr = qRed(guess) - tr, dg = qGreen(guess) - tg, db = qBlue(guess) - tb;
    const double span = dr * dr + dg * dg + db * db;
    if (span > 0)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb px = at(x, y);
                const double pr = qRed(px) - tr, pg = qGreen(px) - tg, pb = qBlue(px) - tb;
                const double t = (pr * dr + pg * dg + pb * db) / span;
                const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
                // A blend may lie at most 20 units off the line (400 is the square) and 85 percent
                // of the way to the background. For black on white, grey 200 (t = 0.78) joins the
                // text, while grey 230 (t = 0.90) stays background.
                if (t >= 0 && t <= 0.85 && er * er + eg * eg + eb * eb <= 400)
                    glyph[size_t(y) * size_t(w) + size_t(x)] = 1;
            }

    // What the text is read against: the pixels 2 to 5 pixels from it. Farther ones (a frame
    // around a square, say) are not behind it.
    const std::vector<char> zone = zonesAround(glyph, 1, 5);
    counts.clear();
    std::vector<double> ratios;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const size_t i = size_t(y) * size_t(w) + size_t(x); zone[i] == 2 && shown[i])
                ++counts[at(x, y)];
    // No visible pixel surrounds the text: hasText is true but worst stays 0, so checkPageContrast
    // lists it.
    if (counts.isEmpty())
        return result;
    QRgb commonest = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(commonest))
            commonest = it.key();
        const double r = contrastRatio(textColor, QColor::fromRgb(it.key()));
        // One entry for each pixel, not for each colour, so the tenth taken below is a tenth of
        // the area.
        ratios.insert(ratios.end(), size_t(it.value()), r);
    }
    result.background = QColor::fromRgb(commonest);
    result.typical = contrastRatio(textColor, result.background);
    // Skipping the lowest tenth keeps a few stray pixels from deciding the result. Of 200 pixels,
    // 10 at ratio 2 and 190 at 7, index 20 is taken and worst is 7. With fewer than 10 pixels the
    // index is 0, the lowest ratio.
    const size_t tenth = ratios.size() / 10;
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(tenth), ratios.end());
    result.worst = ratios[tenth];
    return result;
}

TextContrast measureWidgetContrast(QWidget *widget, const QRegion &hidden)
{
    Measured m;
    if (!textOf(widget, &m))
        return {};
    auto *fader = qobject_cast<TextFader *>(widget);
    // An active fader is stopped only for the grab and started again afterwards; one that was idle
    // is left untouched.
    const bool wasActive = fader && fader->active();
    if (wasActive)
        fader->setActive(false); // shows the first line whole
    const TextContrast measured = measureTextContrast(renderInWindow(widget), m.color, hidden);
    if (wasActive)
        fader->setActive(true);
    return measured;
}

namespace {

// The part of `widget` hidden by opaque widgets stacked above it (a panel or a dialog shown over
// the page), in its own coordinates.
QRegion hiddenPart(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    QRegion hidden;
    // Climbs from the widget to its window, because something stacked over a parent covers the
    // widget as well. Qt keeps children in stacking order, so at each level only the siblings
    // after the node lie above it.
    for (QWidget *node = widget; node && node != window; node = node->parentWidget()) {
        QWidget *parent = node->parentWidget();
        if (!parent)
            break;
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(node) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(siblings.at(i));
            // Filled by its palette or by a style sheet's background.
            if (!above || above->isWindow() || !above->isVisible() ||
                !(above->autoFillBackground() || above->testAttribute(Qt::WA_StyledBackground)))
                continue;
            // Both positions are taken in the window and subtracted, which gives the cover's place
            // relative to the widget even when the two have different parents.
            hidden += QRect(above->mapTo(window, QPoint(0, 0)) - origin, above->size());
        }
    }
    return hidden & widget->rect();
}

} // namespace

QList<ContrastFinding> checkPageContrast(QWidget *page)
{
    QList<ContrastFinding> findings;
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    // findChildren leaves out the page itself, which may be a text too.
    widgets.prepend(page);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(page->window()) || w->size().isEmpty())
            continue;
        // Text of a control that cannot be used now needs no ratio, as WCAG has it.
        const QRegion hidden = hiddenPart(w);
        // Only the centre point decides: a label covered on its left third is still measured on
        // what shows, one covered across its middle is skipped.
        if (!w->isEnabled() || hidden.contains(w->rect().center()))
            continue;
        Measured m;
        if (!textOf(w, &m))
            continue;
        ContrastFinding f;
        f.widget = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
        f.text = m.text;
        f.required = m.large ? 3.0 : 4.5;
        f.measured = measureWidgetContrast(w, hidden);
        // Text whose colour was not found is listed as well, since nothing could be measured for
        // it.
        if (!f.measured.hasText || f.measured.worst < f.required)
            findings.append(f);
    }
    return findings;
}
