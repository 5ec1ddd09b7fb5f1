#pragma once

#include <QImage>
#include <QString>

namespace pg
{

// The program's icon, a learner plate over a road, at `size` x `size` pixels.
QImage appIcon(int size);

// Writes the icon in the sizes a desktop's icon theme asks for, as
// <folder>/<n>x<n>/apps/tarvik-vuzurira.png (the hicolor layout). Returns how many it wrote.
int writeAppIcons(const QString &folder);

} // namespace pg
