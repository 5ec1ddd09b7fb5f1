#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/displayscale.h"
#include "practice/progressreport.h"
#include "readiness/classreport.h"
#include "readiness/readinesshost.h"
#include "shell/Unit2.h"
#include "update/handoff.h"

#include <QTimer>

int main(int argc, char **argv)
{
    // A driving school prints a learner's report without opening the window.
    if (isReportCommand(argc, argv))
        return runReportCommand(argc, argv, readinessReportLine);
    if (isClassReportCommand(argc, argv))
        return runClassReportCommand(argc, argv);
    // Larger text: the whole window grows by [Display] Scale, or less when the screen is too
    // small for it.
    const auto app = createScaledApplication(
        argc, argv, QSize(1008, 730), displayScaleSetting(),
        [](int &c, char **v) -> QApplication * { return new TrainerApplication(c, v); });
    installAccessibility();
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    QApplication::setQuitOnLastWindowClosed(true);
    TForm2 Form2;
    Form2.show();
    // A waiting updater learns that the new program runs once its window is on screen.
    QTimer::singleShot(0, &Form2, [&Form2] {
        const QString version = Form2.v1->line(0);
        reportTrainerStarted(version.isEmpty() ? defaultVersion() : version);
    });
    return app->exec();
}
