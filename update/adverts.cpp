// Advert rotation: every tick of Timer2 shows a picture of the folder "adds", chosen at random.

#include "shell/Unit2.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "update/adverts.h"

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

void TForm2::Timer2Timer()
{
    const int n = Countadds();
    if (n == 0)
        return;
    // The global generator is seeded once per run, so the order differs from run to run.
    const int r = int(QRandomGenerator::global()->bounded(n));
    try {
        advert->loadFromFile(QStringLiteral("adds\\a%1.png").arg(r));
    } catch (const FileError &) {
        // Any file besides a0.png .. a(N-1).png raises N, so a number can name no picture.
        // The banner keeps its picture and the next tick draws again; a message every five
        // seconds would only bury the window.
    }
}
