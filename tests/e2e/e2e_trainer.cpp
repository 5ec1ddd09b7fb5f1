// The trainer of the end-to-end update test: the real window in its working folder, which opens
// the Options panel and clicks "Check for updates" as a learner would, then runs as the trainer
// runs until the window closes for the updater. Started again (e2e.started is there), it writes
// its caption into e2e.restarted and ends. With "exit-during-download" in e2e.mode it clicks
// "Exit Program" as soon as the download has begun. With "mock-paper" it signs Mia in, starts a
// mock paper and answers 5 questions before the check; once the update has been verified and has
// waited 3 s, it writes the page shown and the answers given into e2e.paper, answers the rest,
// hands the paper in and goes back to the menu, where the update may be installed. With "bank" it
// clicks nothing: the question-bank update that a start with an incomplete bank begins runs, and
// its last status goes into e2e.bank.

#include "platform/application.h"
#include "platform/message.h"
#include "practice/mocktest.h"
#include "practice/practicehost.h"
#include "shell/Unit2.h"
#include "tests/support/signin.h"
#include "update/programupdate.h"
#include "update/updatetexts.h"

#include <QElapsedTimer>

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
    QFile modeFile(QStringLiteral("e2e.mode"));
    const QByteArray mode = modeFile.open(QIODevice::ReadOnly) ? modeFile.readAll().trimmed()
                                                               : QByteArray();
    if (mode == "mock-paper") {
        signIn(Form2, QStringLiteral("Mia"));
        MockTest *mock = Form2.practice->mockTest();
        mock->open();
        if (!mock->startPaper())
            return 3;
        for (int i = 0; i < 5; ++i) {
            mock->answer(1 + i % 4);
            mock->next();
        }
        auto *watch = new QTimer(&Form2);
        static QElapsedTimer waited; // lives as long as the program
        QObject::connect(watch, &QTimer::timeout, &Form2, [&Form2, mock, watch] {
            if (!Form2.programUpdate->handOffWaiting())
                return;
            if (!waited.isValid())
                waited.start();
            if (waited.elapsed() < 3000)
                return;
            watch->stop();
            const int size = mock->paper().count();
            QFile paper(QStringLiteral("e2e.paper"));
            if (paper.open(QIODevice::WriteOnly))
                paper.write(QByteArray(Form2.PageControl1->currentWidget() == mock->paperPage()
                                           ? "paper "
                                           : "other ") +
                            QByteArray::number(size - mock->paper().unanswered()) + '\n');
            paper.close();
            for (int i = mock->current(); i < size; ++i) {
                mock->goTo(i);
                mock->answer(1);
            }
            mock->handIn();
            Form2.practice->showMenu();
        });
        watch->start(20);
    } else if (mode == "bank") {
        // Only the question-bank update that the start began; its end goes into e2e.bank.
        auto *watch = new QTimer(&Form2);
        QObject::connect(watch, &QTimer::timeout, &Form2, [&Form2] {
            const QStringList status = Form2.updatestatus->lines();
            if (Form2.dlq.isActive() || Form2.qdowload.isActive() || status.isEmpty() ||
                status == QStringList{updatetext::questionsDownloading()})
                return;
            QFile bank(QStringLiteral("e2e.bank"));
            if (bank.open(QIODevice::WriteOnly))
                bank.write(status.join(QLatin1Char('|')).toUtf8() + '\n');
            bank.close();
            QCoreApplication::exit(0);
        });
        watch->start(20);
    } else if (mode == "exit-during-download") {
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
    if (mode != "bank") {
        QTimer::singleShot(0, &Form2, [&Form2] {
            Form2.TextFader22Click();
            Form2.SpeedButton7->click();
        });
    }
    // A trainer that never hands over ends the test instead of hanging it.
    QTimer::singleShot(40000, &app, [&Form2] {
        std::fprintf(stderr, "status: %s\n",
                     Form2.updatestatus->text().toLocal8Bit().constData());
        QCoreApplication::exit(2);
    });
    return app.exec();
}
