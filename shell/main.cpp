#include "platform/application.h"
#include "shell/Unit2.h"

int main(int argc, char **argv)
{
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    QApplication::setQuitOnLastWindowClosed(true);
    TForm2 Form2;
    Form2.show();
    return app.exec();
}
