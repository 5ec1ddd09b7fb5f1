#pragma once

// The pictures besides the signs and the controls drawings: answer feedback, course pictures,
// question pictures, topic banners, adverts and placeholders. Each paints a whole picture.

#include "signpainter.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace pg
{

QImage questionMark();
QImage answerDot(bool chosen);
QImage feedback(const QString &kind); // "correct", "incorrect" or "test"

enum class CourseState { Base, Hover, Selected };
QImage coursePicture(const QString &course, CourseState state); // "lv", "hv" or "m"

// A question picture (255 x 166) by name; throws for a name it cannot draw.
QImage questionPicture(const QString &name);

// Topic banners (596 x 194): cardrule1..10, res1..16 and the fixed topic pictures.
QStringList topicPictureNames();
QImage topicPicture(const QString &name, const SignPainter &signs, const SignTable &table);

struct Advert {
    const char *school;
    const char *offer;
    const char *contact;
};
const QVector<Advert> &adverts();
QImage advertBanner(const Advert &advert, int index);
QImage advertPlaceholder();

// A card showing a few signs with a line of text, for the sign picture box.
QImage signCard(const SignPainter &signs, const SignTable &table, const QString &text);

} // namespace pg
