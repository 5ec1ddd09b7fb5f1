#pragma once

#include <QColor>
#include <QString>

class PictureBox;
class QLabel;

// Shows a picture file of the working folder; throws FileError naming a missing file. A box that
// already shows the file keeps it, so a step does not decode the same picture again.
void showPictureFile(PictureBox *box, const QString &path);

// Draws a label's text in the colour.
void setTextColor(QLabel *label, const QColor &color);
