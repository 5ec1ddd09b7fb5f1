#pragma once

#include "signpainter.h"

#include <QDir>

namespace pg
{

// Writes every picture besides the road signs: question page, topics, controls, adverts and
// the pictures stored with the window. Returns how many it wrote.
int writeExtras(const QString &root, const QDir &program, const QDir &form, const SignTable &table,
                const SignPainter &painter);

} // namespace pg
