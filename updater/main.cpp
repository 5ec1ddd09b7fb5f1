// TarvidErevuz: puts a downloaded trainer in the place of TarvirUvevavaz.exe and starts it.

#include "updater/updaterform.h"

#include <QApplication>

// Trainers look for this line in the updater's file: an updater that carries it takes the new
// version from doc\newver.txt and writes doc\ver.txt only once the new trainer is in place. The
// updaters of the first releases lack it and read the new version from doc\ver.txt.
extern const char kHandOffMark[];
__attribute__((used)) const char kHandOffMark[] = "TarvidErevuz hand-off: doc\\newver.txt";

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvidErevuzr"));
    QApplication::setApplicationDisplayName(QStringLiteral("TarvidErevuzr"));
    QApplication::setQuitOnLastWindowClosed(true);
    TForm2 Form2;
    Form2.show();
    return app.exec();
}
