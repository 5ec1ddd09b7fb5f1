// The readiness figures: reading a long answer log, the chance of passing for a large bank,
// choosing a Practise now round, and the calibration of the chance on simulated learners.
//
// Usage: bench_readiness [PROGRAM_FOLDER] [--learners N] [--from K]   (default 1,000 simulated
// learners, from the first; --from 1000 takes the next thousand)

#include "bench/benchutil.h"
#include "platform/textlist.h"
#include "practice/randomsource.h"
#include "readiness/answerlog.h"
#include "readiness/knowledgemodel.h"
#include "readiness/practisenow.h"
#include "tests/readiness/learnersim.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <random>

namespace
{

// A course bank of n questions in the shipped bank's proportions of sections, 20 topics each.
CourseBank bigBank(int n)
{
    QList<CourseQuestion> qs;
    for (int i = 0; i < n; ++i) {
        const int s = i < n * 25 / 100 ? 0 : (i < n * 92 / 100 ? 1 : 2);
        qs.append({i + 1, s, QStringLiteral("topic %1").arg(s * 20 + i % 20)});
    }
    return CourseBank(qs);
}

// A log of n answers over the bank's questions, a few minutes apart over some months.
QList<AnswerRecord> history(const CourseBank &bank, int n, quint64 seed)
{
    std::mt19937_64 rng(seed);
    QList<AnswerRecord> log;
    qint64 t = QDate(2026, 3, 1).toJulianDay() * 86400 + 9 * 3600;
    for (int i = 0; i < n; ++i) {
        AnswerRecord r;
        r.time = t += 30 + qint64(rng() % 600);
        r.question = bank.questions().at(int(rng() % quint64(bank.count()))).number;
        r.right = rng() % 100 < 80;
        r.option = r.right ? 1 : 3;
        r.mode = AnswerMode(rng() % 5);
        log.append(r);
    }
    return log;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int learners = 1000;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--learners")));
    if (at > 0 && at + 1 < args.size())
        learners = args.at(at + 1).toInt();
    const int from = int(args.indexOf(QStringLiteral("--from")));
    const int first = from > 0 && from + 1 < args.size() ? args.at(from + 1).toInt() : 0;

    // Reading a 100,000-line log; the floor reads the same file's bytes.
    {
        const CourseBank bank = bigBank(500);
        QStringList lines;
        for (const AnswerRecord &r : history(bank, 100000, 1))
            lines.append(AnswerLog::formatLine(r));
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/learner.ans");
        writeWholeFile(path, TextList::encode(lines, TextEncoding::Ansi));
        int read = 0;
        const double log =
            medianMs(21, [&] { read = int(AnswerLog::readFile(path).records.size()); });
        const double floor = medianMs(21, [&] { (void)readWholeFile(path).size(); });
        if (read != 100000)
            std::fprintf(stderr, "read %d answers of 100000\n", read);
        report("answer log: read 100,000 lines", log, floor, "ms", 40);
    }

    // The chance for a 2,000-question bank; the floor is one pass summing its probabilities.
    const CourseBank bank = bigBank(2000);
    const QList<AnswerRecord> log = history(bank, 20000, 2);
    const qint64 now = log.last().time + 3600;
    const KnowledgeModel model(bank, log, now);
    {
        const auto pools = model.pools();
        double sink = 0;
        const double chance = medianMs(21, [&] { sink += paperPassChance(pools).overall; });
        const double floor = medianMs(21, [&] {
            for (const auto &pool : pools)
                for (double p : pool)
                    sink += p;
        });
        // One DP step per question, filled slot and right answer: about k * k / 2 per question.
        report("chance of passing: 2,000-question bank", chance, floor, "ms", 1500);
        const double fit = medianMs(5, [&] { sink += KnowledgeModel(bank, log, now).evidence(); });
        report("model: fit to 20,000 answers, 2,000 questions", fit, chance, "ms", 0);
        if (sink < 0)
            std::fprintf(stderr, "%f\n", sink);
    }

    // A Practise now round from the fitted model; the floor is one computation of the chance,
    // which the choice makes four times (once as it is, once per section nudged).
    {
        const auto pools = model.pools();
        int chosen = 0;
        RandomSource random(3);
        const double choose =
            medianMs(21, [&] { chosen += int(choosePractice(model, random).size()); });
        const double floor = medianMs(21, [&] { (void)paperPassChance(pools); });
        report("Practise now: choose 20 of 2,000", choose, floor, "ms", 8);
    }

    // Calibration on simulated learners.
    const double start = elapsedMs([] {});
    sim::Summary s;
    const double took = elapsedMs([&] { s = sim::simulate(learners, 20261215, first); });
    (void)start;
    std::fprintf(stderr, "simulated learners: %d (each both ways), %d points, %.0f s\n", s.learners,
                 s.points, took / 1000);
    std::fprintf(stderr, "predicted      points  mean predicted  mean true\n");
    for (size_t b = 0; b < s.bins.size(); ++b)
        std::fprintf(stderr, "%3zu-%3zu %%  %9d  %14.3f  %9.3f\n", b * 10, b * 10 + 10,
                     s.bins[b].count, s.bins[b].predicted, s.bins[b].truth);
    std::fprintf(stderr,
                 "answers until the true chance reaches 0.9 (median), looked at every %d answers: "
                 "in order %.0f (%d never within 60 days), Practise now %.0f (%d never), %.3f\n",
                 sim::kLookEvery, s.medianInOrder, s.unreachedInOrder, s.medianPractise,
                 s.unreachedPractise, s.medianPractise / s.medianInOrder);
    std::fprintf(stderr,
                 "  looked at once a day: in order %.0f (%d never), Practise now %.0f (%d never), "
                 "%.3f\n",
                 s.medianInOrderDaily, s.unreachedInOrderDaily, s.medianPractiseDaily,
                 s.unreachedPractiseDaily, s.medianPractiseDaily / s.medianInOrderDaily);
    report("chance of passing: MAE vs naive estimate", s.mae, s.naiveMae, "", 1);
    report("answers to a 0.9 chance: Practise now vs in order", s.medianPractise, s.medianInOrder,
           "", 0.7);
    return 0;
}
