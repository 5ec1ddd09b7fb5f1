#include "platform/application.h"
#include "practice/progressreport.h"
#include "shell/Unit2.h"

int main(int argc, char **argv)
{
    // A driving school prints a learner's report without opening the window.
    if (isReportCommand(argc, argv))
        return runReportCommand(argc, argv);
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    QApplication::setQuitOnLastWindowClosed(true);
    TForm2 Form2;
    Form2.show();
    return app.exec();
}
