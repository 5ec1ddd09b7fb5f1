#include "extras.h"

#include "canvas.h"
#include "illustrations.h"
#include "vehicles.h"

#include <QMap>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace pg
{

namespace
{

// The numbered diagrams, in the order of their drawings: lvpic (cockpit), hvpic (cab), MCpic.
const char *const kDiagramNames[] = {"lvpic", "hvpic", "MCpic"};

struct Diagrams {
    QMap<QString, int> numbers[3]; // picture name to number, per drawing
};

Diagrams readDiagrams(const QString &path)
{
    Diagrams d;
    for (const QStringList &row : readTable(path, 4)) {
        const auto it = std::find(std::begin(kDiagramNames), std::end(kDiagramNames), row[0]);
        if (it == std::end(kDiagramNames))
            throw std::runtime_error("unknown diagram " + row[0].toStdString());
        d.numbers[it - std::begin(kDiagramNames)].insert(row[3], row[1].toInt());
    }
    return d;
}

QImage controlsPicture(Controls which, const QSize &size, const QString &lit)
{
    QImage image = newImage(size.width(), size.height());
    QPainter p;
    begin(p, image);
    paintControls(p, which, QRectF(QPointF(0, 0), QSizeF(size)), lit);
    return image;
}

// An overview stored with the window: the drawing with a title band asking the learner to point.
QImage overview(Controls which, const QSize &size, const QString &title)
{
    QImage image = controlsPicture(which, size, QString());
    QPainter p;
    begin(p, image);
    const QRectF band(0, size.height() - 48, size.width(), 48);
    p.fillRect(band, QColor(20, 30, 80, 200));
    drawText(p, band, title, Qt::white, 22, true);
    return image;
}

QImage diagram(Controls which, const QMap<QString, int> &numbers)
{
    QImage image = newImage(255, 166);
    QPainter p;
    begin(p, image);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, 255, 166), 8, 8);
    p.setClipPath(frame);
    p.fillRect(QRectF(0, 0, 255, 166), QColor(236, 240, 248));
    paintControlsDiagram(p, which, QRectF(0, 0, 255, 166), numbers);
    return image;
}

} // namespace

int writeExtras(const QString &root, const QDir &program, const QDir &form, const SignTable &table,
                const SignPainter &signs)
{
    int count = 0;
    const auto image = [&](const QString &name, const QImage &picture) {
        savePng(picture,
                program.filePath(QStringLiteral("images/") + name + QStringLiteral(".png")));
        ++count;
    };
    const auto stored = [&](const QString &name, const QImage &picture) {
        savePng(picture, form.filePath(name + QStringLiteral(".png")));
        ++count;
    };

    // Question page.
    image(QStringLiteral("rs"),
          signCard(signs, table, QStringLiteral("Choose a sign from the list")));
    image(QStringLiteral("quest"), questionMark());
    image(QStringLiteral("dot"), answerDot(false));
    image(QStringLiteral("dot2"), answerDot(true));
    for (const char *kind : {"correct", "incorrect", "test"})
        image(QString::fromLatin1(kind), feedback(QString::fromLatin1(kind)));
    for (const QStringList &row :
         readTable(root + QStringLiteral("/content/pictures/question-pictures.tsv"), 2))
        image(row[0], questionPicture(row[0]));

    // Controls explorer and the built-in diagrams.
    const Diagrams d = readDiagrams(root + QStringLiteral("/content/pictures/diagrams.tsv"));
    const QSize cockpit(690, 483), bike(680, 370);
    // The lit control carries no name: questions ask what it is.
    image(QStringLiteral("defpic"), controlsPicture(Controls::Cockpit, cockpit, {}));
    for (const QString &c : controlPictures(Controls::Cockpit))
        image(c, controlsPicture(Controls::Cockpit, cockpit, c));
    // The heavy vehicle's cab: the same controls explorer page shows these for the hv course.
    image(QStringLiteral("Hdefpic"), controlsPicture(Controls::Cab, cockpit, {}));
    for (const QString &c : controlPictures(Controls::Cab))
        image(c, controlsPicture(Controls::Cab, cockpit, c));
    image(QStringLiteral("m0"), controlsPicture(Controls::Motorcycle, bike, {}));
    for (const QString &c : controlPictures(Controls::Motorcycle))
        image(c, controlsPicture(Controls::Motorcycle, bike, c));
    stored(QStringLiteral("Image15"),
           overview(Controls::Cockpit, cockpit, QStringLiteral("Point at a control on the right")));
    stored(QStringLiteral("Image15hv"),
           overview(Controls::Cab, cockpit, QStringLiteral("Point at a control on the right")));
    stored(QStringLiteral("Image3"),
           overview(Controls::Motorcycle, bike, QStringLiteral("Point at a control on the right")));
    stored(QStringLiteral("lvpic"), diagram(Controls::Cockpit, d.numbers[0]));
    stored(QStringLiteral("MCpic"), diagram(Controls::Motorcycle, d.numbers[2]));
    // The cab diagram has no code of its own in a question file: questions name it as a picture.
    image(QStringLiteral("hvpic"), diagram(Controls::Cab, d.numbers[1]));

    // Topic pictures: the ones that follow the topic ship as files, the fixed ones are stored.
    for (const QString &name : topicPictureNames()) {
        const QImage picture = topicPicture(name, signs, table);
        if (name.startsWith(QLatin1String("Image")))
            stored(name, picture);
        else
            image(name, picture);
    }

    // Course page, menu advert and the sign box's first picture.
    const struct {
        const char *course;
        const char *names[3]; // base, hover, selected
    } courses[] = {{"lv", {"Image34", "Image31", "Image35"}},
                   {"hv", {"Image36", "Image32", "Image37"}},
                   {"m", {"Image38", "Image33", "Image39"}}};
    for (const auto &c : courses)
        for (int s = 0; s < 3; ++s)
            stored(QString::fromLatin1(c.names[s]),
                   coursePicture(QString::fromLatin1(c.course), CourseState(s)));
    stored(QStringLiteral("advert"), advertPlaceholder());
    stored(QStringLiteral("Sign"),
           signCard(signs, table, QStringLiteral("Road signs and signals")));
    for (int i = 0; i < adverts().size(); ++i) {
        savePng(advertBanner(adverts()[i], i),
                program.filePath(QStringLiteral("adds/a%1.png").arg(i)));
        ++count;
    }
    return count;
}

} // namespace pg
