// Question step: the median time of one next step on banks of 200, 2,000 and 20,000 question
// files, against the floor of reading one question file and saving the learner's position: a
// step must not grow with the bank.

#include "bench/benchutil.h"
#include "engine/questionbank.h"
#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "platform/textlist.h"
#include "shell/Unit2.h"

#include <QImage>
#include <QRandomGenerator>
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
        const int steps = bank >= 20000 ? 300 : 600;
        // The floor: what every step must do whatever the bank's size: read one question file
        // and save the learner's position (an atomic replace of <name>.sav). The file is one of
        // the bank's, drawn at random as the run draws its questions: always the same file would
        // stay hot in the caches and leave the floor below any real step.
        TextList saver = form.Saver;
        int position = 0;
        QRandomGenerator pick(150);
        const double floor = medianMs(steps, [&] {
            TextList q;
            q.loadFromFile(questionPath(1 + int(pick.bounded(bank))));
            saver.set(1, QString::number(++position));
            saver.saveToFile(QStringLiteral("Bench.sav"));
        });
        const double step = medianMs(steps, [&] { form.SpeedButton2Click(); });
        // The same with a file added to or removed from the bank every 100 steps, so the count
        // is taken again after each change. A mean, not a median: the recounts are the point.
        int n = 0;
        std::vector<double> changing;
        for (int i = 0; i < steps; ++i) {
            if (++n % 100 == 0) {
                const QString extra = QStringLiteral("Questions/extra.tmp");
                if (QFile::exists(extra))
                    QFile::remove(extra);
                else
                    writeFile(extra, "x");
            }
            changing.push_back(elapsedMs([&] { form.SpeedButton2Click(); }));
        }
        QFile::remove(QStringLiteral("Questions/extra.tmp"));
        double mean = 0;
        for (double t : changing)
            mean += t / double(changing.size());
        const QByteArray figure = "question step, bank of " + QByteArray::number(bank);
        report(figure.constData(), step, floor, "ms", 1.5);
        // Shown for what the recounts cost; no target (0).
        report((figure + ", a change every 100 steps (mean)").constData(), mean, floor, "ms", 0);
        QDir::setCurrent(old);
    }
    return 0;
}
