// Saves a learner's files over and over through the trainer's own handlers until it is killed:
// course confirmations rewrite the progress file, and each round rewrites the learner record by
// the load-replace-save protocol. Usage: killsave PROGRAM_FOLDER NAME

#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "shell/Unit2.h"

#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    TrainerApplication app(argc, argv);
    setMessageSink([](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    setLaunchHook([](const QString &) { return false; });
    TForm2 form;
    form.qdowload.stop();
    form.edit2->setText(QString::fromLocal8Bit(argv[2]));
    form.SpeedButton21Click();
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned round = 0;; ++round) {
        form.chooseCourse(int(round % 3));
        form.Button1->show();
        form.SpeedButton22Click();
        form.ListBox1.loadFromFile(QStringLiteral("doc\\") + form.edit2->text() +
                                   QStringLiteral(".lrn"));
        form.ListBox1.set(1 + int(round % 3), QString::number(round));
        form.ListBox1.saveToFile(QStringLiteral("doc\\") + form.edit2->text() +
                                 QStringLiteral(".lrn"));
    }
}
