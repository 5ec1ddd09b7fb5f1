// TarvidErevuz: puts a downloaded trainer in the place of TarvirUvevavaz.exe and starts it.

#include "updater/updaterform.h"

#include <QApplication>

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
