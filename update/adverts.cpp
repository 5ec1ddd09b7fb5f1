// Advert rotation: every step picks a picture of the folder "adds" at random.

#include "update/adverts.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QRandomGenerator>

int Countadds()
{
    const QString folder = resolvePath(QStringLiteral("adds"));
    if (!folderExists(folder))
        return 0;
    return int(QDir(folder)
                   .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

QString nextAdvert(QRandomGenerator *random)
{
    const int n = Countadds();
    // Zero is answered before the draw, since bounded() needs a range with at least one value in
    // it.
    if (n == 0)
        return QString();
    if (!random)
        random = QRandomGenerator::global();
    // bounded(n) leaves n itself out: 3 files give a0.png, a1.png or a2.png.
    return QStringLiteral("adds\\a%1.png").arg(int(random->bounded(n)));
}
