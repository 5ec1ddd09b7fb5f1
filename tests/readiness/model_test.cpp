#include "engine/questionnotes.h"
#include "practice/mockpaper.h"
#include "practice/randomsource.h"
#include "readiness/knowledgemodel.h"
#include "readiness/practisenow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{

// The chance by brute force: every k-subset of a small pool, every answer pattern.
double bruteForce(const std::vector<double> &p, int k, int pass)
{
    const int n = int(p.size());
    double total = 0;
    int subsets = 0;
    for (int mask = 0; mask < (1 << n); ++mask) {
        if (__builtin_popcount(unsigned(mask)) != k)
            continue;
        ++subsets;
        std::vector<double> dist(size_t(k + 1), 0.0);
        dist[0] = 1;
        for (int i = 0; i < n; ++i) {
            if (!(mask >> i & 1))
                continue;
            for (int r = k; r >= 0; --r)
                dist[size_t(r)] = dist[size_t(r)] * (1 - p[size_t(i)]) +
                                  (r > 0 ? dist[size_t(r - 1)] * p[size_t(i)] : 0.0);
        }
        for (int r = pass; r <= k; ++r)
            total += dist[size_t(r)];
    }
    return total / subsets;
}

const qint64 kDay = 86400;
const qint64 kStart = QDate(2026, 12, 1).toJulianDay() * kDay + 9 * 3600;

// Option 1 is the right one.
AnswerRecord rec(qint64 time, int q, bool right, AnswerMode mode = AnswerMode::Learn)
{
    return AnswerRecord::make(q, right ? 1 : 2, right, mode, time);
}

// 40 rules (topics A and B), 40 signs, 10 controls, numbered in that order.
CourseBank smallBank()
{
    QList<CourseQuestion> qs;
    int n = 1;
    for (int i = 0; i < 40; ++i)
        qs.append({n++, 0, i < 20 ? QStringLiteral("A") : QStringLiteral("B")});
    for (int i = 0; i < 40; ++i)
        qs.append({n++, 1, QStringLiteral("Road signs")});
    for (int i = 0; i < 10; ++i)
        qs.append({n++, 2, QStringLiteral("Vehicle controls")});
    return CourseBank(qs);
}

} // namespace

TEST(PassChance, MatchesEveryDrawAndEveryAnswerCountedOut)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    const struct {
        int n, k, pass;
    } cases[] = {{12, 5, 4}, {10, 10, 7}, {14, 3, 0}, {9, 4, 4}, {11, 6, 1}};
    for (const auto &c : cases) {
        std::vector<double> p(size_t(c.n));
        for (double &x : p)
            x = u(rng);
        EXPECT_NEAR(sectionPassChance(p, c.k, c.pass), bruteForce(p, c.k, c.pass), 1e-12)
            << c.n << " " << c.k << " " << c.pass;
    }
    // A pool too small for the paper cannot be passed; certain answers give certain results.
    EXPECT_EQ(sectionPassChance({1, 1, 1}, 4, 1), 0.0);
    EXPECT_NEAR(sectionPassChance(std::vector<double>(50, 1.0), 30, 24), 1.0, 1e-12);
    EXPECT_NEAR(sectionPassChance(std::vector<double>(50, 0.0), 30, 24), 0.0, 1e-12);
    // 24 right of 30 and every section on its own: the paper's chance is the product.
    const PassChance c =
        paperPassChance({std::vector<double>(60, 0.85), std::vector<double>(90, 0.9),
                         std::vector<double>(20, 0.8)});
    EXPECT_NEAR(c.overall, c.sections[0] * c.sections[1] * c.sections[2], 1e-15);
}

TEST(PassChance, MenuLineShowsEverySectionOrAsksForMoreAnswers)
{
    PassChance c;
    c.sections = {0.814, 0.916, 0.858};
    c.overall = 0.6449;
    EXPECT_EQ(
        chanceMenuLine(c, true),
        QStringLiteral("Chance of passing today: 64 % — rules 81 %, signs 92 %, controls 86 %"));
    EXPECT_EQ(chanceMenuLine(c, false),
              QStringLiteral("answer at least 40 questions for an estimate"));
}

TEST(KnowledgeModel, RecentAnswersWeighMoreAndTimeForgets)
{
    const CourseBank bank = smallBank();
    // Some history so the starting chances are the learner's own.
    QList<AnswerRecord> base;
    for (int q = 10; q <= 90; q += 2)
        base.append(rec(kStart, q, q % 4 == 0));
    const qint64 t = kStart + kDay;
    const qint64 now = t + 3600;
    auto chanceAfter = [&](std::initializer_list<bool> answers, qint64 at) {
        QList<AnswerRecord> log = base;
        qint64 when = t;
        for (bool right : answers)
            log.append(rec(when += 60, 1, right));
        return KnowledgeModel(bank, log, at).probability(bank.indexOf(1));
    };
    const double never = chanceAfter({}, now);
    const double rr = chanceAfter({true, true}, now);
    const double wr = chanceAfter({false, true}, now);
    const double rw = chanceAfter({true, false}, now);
    EXPECT_GT(rr, wr);
    EXPECT_GT(wr, rw); // the latest answer counts most
    EXPECT_GT(rr, never);
    EXPECT_LT(rw, never);
    // Forgetting: a month later the two right answers count for less, but not below the start.
    const double later = chanceAfter({true, true}, now + 30 * kDay);
    EXPECT_LT(later, rr);
    EXPECT_GE(later, never - 1e-9);
    const KnowledgeModel model(bank, base, now);
    for (const QuestionState &s : model.questions())
        EXPECT_GE(s.p, KnowledgeModel::kGuess);
}

TEST(KnowledgeModel, NeverSeenQuestionsTakeTheirTopicsFirstAnswersShrunkToACautiousPrior)
{
    const CourseBank bank = smallBank();
    // Nothing known: the cautious prior.
    const KnowledgeModel empty(bank, {}, kStart);
    EXPECT_NEAR(empty.probability(0), 0.40, 1e-9);
    EXPECT_FALSE(empty.enoughEvidence());
    // Topic A answered right at first every time, topic B wrong: unseen questions follow their
    // topic, and later answers to seen questions do not move what a new one finds.
    QList<AnswerRecord> log;
    for (int q = 1; q <= 15; ++q)
        log.append(rec(kStart + q, q, true));
    for (int q = 21; q <= 35; ++q)
        log.append(rec(kStart + q, q, false));
    for (int q = 21; q <= 35; ++q) // learnt afterwards
        log.append(rec(kStart + 100 + q, q, true));
    const KnowledgeModel m(bank, log, kStart + 3600);
    const double a = m.probability(bank.indexOf(18)), b = m.probability(bank.indexOf(38));
    EXPECT_GT(a, 0.75);
    EXPECT_LT(b, 0.45);
    EXPECT_GE(b, KnowledgeModel::kGuess);
    // A section without any answer yet leans on the learner's share over all.
    EXPECT_GT(m.probability(bank.indexOf(85)), 0.40 - 1e-9);
    EXPECT_EQ(m.evidence(), 45);
    EXPECT_TRUE(m.enoughEvidence());
    const QStringList weakest = m.weakestTopics(4);
    EXPECT_LT(weakest.indexOf(QStringLiteral("B")), weakest.indexOf(QStringLiteral("A")));
}

TEST(KnowledgeModel, PracticeTraceLiftsFadesAndFindsTheQuestionsThatStayHard)
{
    const CourseBank bank = smallBank();
    QList<AnswerRecord> log;
    for (int q = 10; q <= 40; ++q) // topic A and B about two in three right at first
        log.append(rec(kStart, q, q % 3 != 0));
    // In topic A, question 1 missed on three days, question 2 right on three days.
    for (int day = 1; day <= 3; ++day) {
        log.append(rec(kStart + day * kDay, 1, false));
        log.append(rec(kStart + day * kDay + 60, 2, true));
    }
    const qint64 now = kStart + 4 * kDay;
    const KnowledgeModel m(bank, log, now);
    const QuestionState &missed = m.questions()[size_t(bank.indexOf(1))];
    const QuestionState &known = m.questions()[size_t(bank.indexOf(2))];
    const QuestionState &fresh = m.questions()[size_t(bank.indexOf(3))];
    EXPECT_LT(missed.offset, -0.5);
    EXPECT_GT(known.offset, 0.0);
    EXPECT_EQ(fresh.offset, 0.0);
    EXPECT_EQ(fresh.lift, 0.0);
    EXPECT_GT(known.liftDays, missed.liftDays); // right answers are kept longer
    EXPECT_GT(missed.lift, 0.0);
    // The lift fades, the offset stays.
    const KnowledgeModel later(bank, log, now + 20 * kDay);
    EXPECT_LT(later.questions()[size_t(bank.indexOf(1))].lift, missed.lift / 4);
    EXPECT_EQ(later.questions()[size_t(bank.indexOf(1))].offset, missed.offset);
    // The missed question gains most from a practice, the never-seen one more than the known.
    const double gMissed = m.practiceGain(bank.indexOf(1), 3.0);
    const double gKnown = m.practiceGain(bank.indexOf(2), 3.0);
    const double gFresh = m.practiceGain(bank.indexOf(3), 3.0);
    EXPECT_GT(gMissed, gFresh);
    EXPECT_GT(gFresh, gKnown);
    EXPECT_GT(gKnown, 0.0);
}

TEST(CourseBank, TakesTheCoursesQuestionsWithAKeyAndTopicsFromTheNotes)
{
    const QuestionNotes notes =
        QuestionNotes::parse({QStringLiteral("1\tlv\tWhy.\ttopic=Overtaking"),
                              QStringLiteral("2\thv\tWhy."), QStringLiteral("3\tlv,hv,m\t")});
    const QList<BankQuestion> bank{{1, QStringLiteral("1"), 1}, {2, QStringLiteral("1"), 2},
                                   {3, QStringLiteral("3"), 3}, {4, QStringLiteral("2"), 0},
                                   {5, QStringLiteral("9"), 1}, {110, QStringLiteral("2"), 4}};
    const CourseBank lv = CourseBank::build(bank, notes, QStringLiteral("lv"));
    ASSERT_EQ(lv.count(), 2); // 2 is heavy only, 4 has no key, 5 no section, 110 a jumped range
    EXPECT_EQ(lv.questions()[0].topic, QStringLiteral("Overtaking"));
    EXPECT_EQ(lv.questions()[1].topic, QStringLiteral("Road signs"));
    EXPECT_EQ(lv.section(1), QList<int>{1});
    EXPECT_EQ(lv.indexOf(2), -1);
}

TEST(PractiseNow, ChoosesTheWeakSectionsDueQuestionsAndSomeNeverSeen)
{
    const CourseBank bank = smallBank();
    QList<AnswerRecord> log;
    qint64 t = kStart;
    // Signs and controls known well; rules answered, many wrong.
    for (int q = 41; q <= 90; ++q)
        for (int k = 0; k < 3; ++k)
            log.append(rec(t + k * 3 * kDay + q, q, true));
    for (int q = 1; q <= 30; ++q)
        log.append(rec(t + 9 * kDay + q, q, q % 3 == 0));
    // Question 3 was right a moment ago: not due for a day.
    log.append(rec(t + 10 * kDay, 2, true));
    const qint64 now = t + 10 * kDay + 600;
    const KnowledgeModel model(bank, log, now);
    RandomSource random(42);
    const QList<int> round = choosePractice(model, random);
    ASSERT_EQ(round.size(), kPractiseRound);
    EXPECT_EQ(QSet<int>(round.begin(), round.end()).size(), kPractiseRound);
    int rules = 0, unseen = 0;
    for (int q : round) {
        rules += q <= 40;
        unseen += q > 30 && q <= 40;
        EXPECT_NE(q, 2) << "answered right a moment ago";
    }
    EXPECT_GE(rules, 15);
    EXPECT_GE(unseen, 1); // 10 of 40 rules never seen: at least a quarter of their share
    EXPECT_LE(unseen, 8);
    // Given the same random source, the same round.
    RandomSource again(42);
    EXPECT_EQ(choosePractice(model, again), round);

    // Spacing: right answers in a row push a question further out.
    QuestionState s;
    s.answers = 3;
    s.lastTime = now;
    s.rightInARow = 1;
    EXPECT_EQ(dueTime(s), now + kDay);
    s.rightInARow = 3;
    EXPECT_EQ(dueTime(s), now + 4 * kDay);
    s.rightInARow = 0;
    EXPECT_LT(dueTime(s), now + kDay);

    // Practising the round raises the chance, right answers more than wrong.
    QList<AnswerRecord> right, wrong;
    for (int i = 0; i < round.size(); ++i) {
        right.append(rec(now + 60 * i, round[i], true, AnswerMode::Practise));
        wrong.append(rec(now + 60 * i, round[i], false, AnswerMode::Practise));
    }
    const ChanceChange up = chanceChange(bank, log, right, now + 3600);
    const ChanceChange down = chanceChange(bank, log, wrong, now + 3600);
    EXPECT_GT(up.after.overall, up.before.overall);
    EXPECT_LT(down.after.overall, up.after.overall);
}
