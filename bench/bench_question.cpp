// Question step: the median time of one next step on banks of 200, 2,000 and 20,000 question
// files, against the floor of counting the folder's entries once and reading one question file.

#include "bench/benchutil.h"
#include "engine/questionbank.h"
#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "platform/textlist.h"
#include "shell/Unit2.h"

#include <QImage>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    setMessageSink([](const QString &) {});
    setLaunchHook([](const QString &) { return false; });
    const QString old = QDir::currentPath();
    // TARVIK_BENCH_BANKS="2000" times one bank size alone, for a profiler.
    QList<int> banks{200, 2000, 20000};
    if (qEnvironmentVariableIsSet("TARVIK_BENCH_BANKS")) {
        banks.clear();
        for (const QString &n : qEnvironmentVariable("TARVIK_BENCH_BANKS").split(QLatin1Char(',')))
            banks << n.toInt();
    }
    for (int bank : std::as_const(banks)) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("doc"));
        QDir().mkpath(QStringLiteral("images"));
        for (const char *pic : {"quest", "dot", "dot2", "correct", "incorrect", "test", "55"}) {
            QImage img(64, 64, QImage::Format_ARGB32);
            img.fill(Qt::darkBlue);
            img.save(QStringLiteral("images/%1.png").arg(QLatin1String(pic)));
        }
        for (int i = 1; i <= bank; ++i) {
            writeFile(QStringLiteral("Questions/%1.lrn").arg(i),
                      TextList::encode(benchQuestionLines(i), TextEncoding::Ansi));
        }
        writeFile(QStringLiteral("doc/maxcount.lrn"), "10\r\n10\r\n10\r\n");
        TForm2 form;
        form.edit2->setText(QStringLiteral("Bench"));
        form.SpeedButton21Click();
        form.chooseCourse(2);
        form.SpeedButton22Click();
        form.TextFader11Click();
        const int steps = bank >= 20000 ? 60 : 150;
        const double step = medianMs(steps, [&] { form.SpeedButton2Click(); });
        const double floor = medianMs(steps, [&] {
            CountFiles();
            TextList q;
            q.loadFromFile(questionPath(150));
        });
        // Every step must also save the learner's position (an atomic replace of <name>.sav),
        // which the floor leaves out; timed alone here, it shows how much of the step it is.
        TextList saver = form.Saver;
        int position = 0;
        const double save = medianMs(steps, [&] {
            saver.set(1, QString::number(++position));
            saver.saveToFile(QStringLiteral("Bench.sav"));
        });
        const QByteArray figure = "question step, bank of " + QByteArray::number(bank);
        report(figure.constData(), step, floor, "ms", 1.5);
        report((figure + ", floor + position save").constData(), step, floor + save, "ms", 1.5);
        QDir::setCurrent(old);
    }
    return 0;
}
