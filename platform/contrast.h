#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QString>

class QWidget;

// Contrast of text as WCAG 2 measures it: relative luminance of sRGB colours, and the ratio
// (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, from 1 (none) to 21 (black on white).
// Normal text needs 4.5:1, large text (24 px, or 18.67 px bold) and focus frames 3:1.

double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);
// The ratio a text of this pixel size and weight needs.
double requiredContrast(int pixelSize, bool bold);

// The colour nearest to `color` (changing only its lightness, darker or lighter, whichever needs
// the smaller change) that stands out from `background` by at least `ratio`. When neither
// direction can reach it, black or white, whichever contrasts more.
QColor adjustForContrast(const QColor &color, const QColor &background, double ratio = 4.5);

// What a rendered text measures against what is behind it.
struct TextContrast {
    bool hasText = false;     // pixels of the text colour were found
    QColor text;              // the colour the text is drawn in
    QColor background;        // the commonest colour behind the text
    double typical = 0;       // ratio of the text to the commonest background
    double worst = 0;         // ratio of the text to the darkest-to-it tenth of the background
};

// Measures an image of rendered text drawn in textColor: the text is the pixels close to that
// colour and the blends of it with the commonest colour around it (the smoothed edges of the
// glyphs); the background the pixels 2 to 5 pixels away from the text (a frame farther off is
// not what the text is read against).
// Pixels in `hidden` (covered by something else; in the coordinates of the widget the image
// shows, scaled by the image's device pixel ratio) count as neither.
TextContrast measureTextContrast(const QImage &image, const QColor &textColor,
                                 const QRegion &hidden = QRegion());

// The same for a widget as it shows in its window (what lies behind a see-through widget
// counts): QLabel and buttons by their palette's text colour, TextFader by its font colour (a
// fading one is measured with its line shown whole). Large text (by its font) needs 3:1.
TextContrast measureWidgetContrast(QWidget *widget, const QRegion &hidden = QRegion());

// One text of a page that misses its ratio.
struct ContrastFinding {
    QString widget;           // objectName, else the class
    QString text;
    TextContrast measured;
    double required = 4.5;
};

// Checks every visible text of a page (labels, buttons, fading texts) as rendered now and lists
// those whose worst ratio is below what their size needs. Texts not drawn in their palette's
// colour (style sheets with rich text, for one) are listed with hasText false. Disabled controls
// and texts whose middle lies under an opaque panel shown over them are left out; of a text
// partly under one, the part that shows is measured.
QList<ContrastFinding> checkPageContrast(QWidget *page);
