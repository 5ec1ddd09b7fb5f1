// The trainer of the end-to-end update test: the real window in its working folder, which opens
// the Options panel and clicks "Check for updates" as a learner would, then runs as the trainer
// runs until the window closes for the updater.

#include "platform/application.h"
#include "platform/message.h"
#include "shell/Unit2.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    QApplication::setQuitOnLastWindowClosed(true);
    // A message box would wait for a click no one makes; the test reads the messages instead.
    setMessageSink([](const QString &text) {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    });

    TForm2 Form2;
    Form2.show();
    QTimer::singleShot(0, &Form2, [&Form2] {
        Form2.TextFader22Click();
        Form2.SpeedButton7->click();
    });
    // A trainer that never hands over ends the test instead of hanging it.
    QTimer::singleShot(40000, &app, [&Form2] {
        std::fprintf(stderr, "status: %s\n",
                     Form2.updatestatus->text().toLocal8Bit().constData());
        QCoreApplication::exit(2);
    });
    return app.exec();
}
