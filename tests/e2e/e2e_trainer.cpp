// The trainer of the end-to-end update test: the real window in its working folder, which opens
// the Options panel and clicks "Check for updates" as a learner would, then runs as the trainer
// runs until the window closes for the updater. Started again (e2e.started is there), it writes
// its caption into e2e.restarted and ends. With "exit-during-download" in e2e.mode it clicks
// "Exit Program" as soon as the download has begun.

#include "platform/application.h"
#include "platform/message.h"
#include "shell/Unit2.h"

#include <QFile>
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
    if (QFile::exists(QStringLiteral("e2e.started"))) {
        QFile restarted(QStringLiteral("e2e.restarted"));
        if (restarted.open(QIODevice::WriteOnly))
            restarted.write(Form2.windowTitle().toUtf8() + '\n');
        return 0;
    }
    QFile(QStringLiteral("e2e.started")).open(QIODevice::WriteOnly);
    QFile mode(QStringLiteral("e2e.mode"));
    if (mode.open(QIODevice::ReadOnly) && mode.readAll().trimmed() == "exit-during-download") {
        auto *watch = new QTimer(&Form2);
        QObject::connect(watch, &QTimer::timeout, &Form2, [&Form2] {
            if (Form2.ProgressBar1->value() > 0) {
                std::fprintf(stderr, "exit clicked\n");
                std::fflush(stderr);
                Form2.showPage(Form2.MenuT); // Exit is an entry of the menu page
                Form2.TextFader9Click();
            }
        });
        watch->start(10);
    }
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
