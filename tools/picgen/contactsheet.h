#pragma once

#include "signpainter.h"

#include <QImage>

namespace pg
{

// One picture of every sign of the table with its entry and name, for review.
QImage contactSheet(const SignTable &table, const SignPainter &painter);

} // namespace pg
