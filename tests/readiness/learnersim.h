#pragma once

// Simulated learners for checking the readiness model against a known truth. Each learner has a
// true chance for every question, drawn per learner, section and topic around the question's own
// difficulty; answering a question (and seeing the right answer after it) raises that chance, and
// the gain fades over days, slower each time the question is answered right. The learners answer
// as the trainer lets them: learn mode in order, mock papers, My Mistakes, Practise now.

#include "practice/mistakes.h"
#include "practice/mockpaper.h"
#include "practice/randomsource.h"
#include "readiness/knowledgemodel.h"
#include "readiness/practisenow.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace sim
{

constexpr qint64 kDay = 86400;

// A bank of 500 questions: a light-vehicle course's sections as the shipped bank has them (111
// rules of the road in 8 topics, 305 road signs in 28 sign categories, 36 vehicle controls in 4
// topics) and 48 questions of other courses, which no paper of this course asks.
struct Bank
{
    CourseBank course;
    std::vector<double> difficulty; // by course index
    std::vector<int> topic;         // by course index, numbered over all sections
    int size = 500;

    static Bank make(quint64 seed)
    {
        std::mt19937_64 rng(seed);
        std::normal_distribution<double> diff(0.0, 0.8);
        const int sizes[3] = {111, 305, 36};
        const int topics[3] = {8, 28, 4};
        QList<CourseQuestion> qs;
        Bank b;
        int number = 1, topicBase = 0;
        for (int s = 0; s < 3; ++s) {
            for (int i = 0; i < sizes[s]; ++i, ++number) {
                const int t = topicBase + i * topics[s] / sizes[s];
                qs.append({number, s, QStringLiteral("topic %1").arg(t)});
                b.difficulty.push_back(diff(rng));
                b.topic.push_back(t);
            }
            topicBase += topics[s];
        }
        b.course = CourseBank(qs);
        return b;
    }
};

// One learner's true knowledge and how it changes.
class Learner
{
public:
    Learner(const Bank &bank, quint64 seed) : mBank(bank), mRng(seed)
    {
        std::normal_distribution<double> n01(0.0, 1.0);
        const double ability = 0.9 + 0.8 * n01(mRng);
        std::array<double, 3> section{};
        for (double &s : section)
            s = ability + 0.5 * n01(mRng);
        std::vector<double> topic(40);
        for (double &t : topic)
            t = 0.4 * n01(mRng);
        const int n = bank.course.count();
        mBase.resize(size_t(n));
        mBoost.assign(size_t(n), 0.0);
        mMemory.assign(size_t(n), 2.0);
        mLast.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const int s = bank.course.questions().at(i).section;
            mBase[size_t(i)] = section[size_t(s)] + topic[size_t(bank.topic[size_t(i)])] -
                               bank.difficulty[size_t(i)] + 0.5 * n01(mRng);
        }
    }

    double trueChance(int i, qint64 t) const
    {
        return 0.25 + 0.75 / (1.0 + std::exp(-(mBase[size_t(i)] + boostAt(i, t))));
    }

    std::array<std::vector<double>, 3> truePools(qint64 t) const
    {
        std::array<std::vector<double>, 3> pools;
        for (int s = 0; s < 3; ++s) {
            for (int i : mBank.course.section(s))
                pools[size_t(s)].push_back(trueChance(i, t));
        }
        return pools;
    }

    // Answers question i at time t: right with its true chance; then the learner sees the right
    // answer and learns from it.
    bool answer(int i, qint64 t)
    {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const bool right = u(mRng) < trueChance(i, t);
        mBoost[size_t(i)] = boostAt(i, t) + (right ? 0.8 : 1.2);
        mMemory[size_t(i)] *= right ? 2.2 : 1.3;
        mLast[size_t(i)] = t;
        return right;
    }

    std::mt19937_64 &rng() { return mRng; }

private:
    double boostAt(int i, qint64 t) const
    {
        if (mBoost[size_t(i)] == 0.0)
            return 0.0;
        return mBoost[size_t(i)] *
               std::exp(-double(t - mLast[size_t(i)]) / double(kDay) / mMemory[size_t(i)]);
    }

    const Bank &mBank;
    std::mt19937_64 mRng;
    std::vector<double> mBase, mBoost, mMemory;
    std::vector<qint64> mLast;
};

enum class Way { InOrder, PractiseNow };

// One point along a learner's way: what the model says, what is true, what the naive estimate
// (the share of right answers so far for every question) says.
struct Point
{
    int answers = 0;
    double predicted = 0, truth = 0, naive = 0;
};

struct Journey

{
    std::vector<Point> points;
    // Answers until the true chance first reached the goal, -1 never: looked at every
    // kLookEvery answers, and once a day (the day's total).
    int answersToReady = -1;
    int answersToReadyDaily = -1;
};

// How often the true chance is looked at on the way, the same for both ways: every this many
// answers. Once a day only, a learner's answers to the goal would be a whole day's total.
constexpr int kLookEvery = 10;

// A learner's days: once a week a mock paper, every fourth day a round of My Mistakes as
// well, every other day 40 questions of the main way (learn mode in order, or two rounds of
// Practise now). The model is compared with the truth after each day.
inline Journey travel(const Bank &bank, quint64 seed, Way way, int days = 60, double goal = 0.9)
{
    Learner learner(bank, seed);
    RandomSource random(seed ^ 0x5eed);
    QList<AnswerRecord> log;
    MistakeList mistakes;
    Journey journey;
    int cursor = 0;
    const CourseBank &course = bank.course;
    qint64 t = QDate(2026, 1, 5).toJulianDay() * kDay;

    auto ask = [&](int index, AnswerMode mode) {
        const int number = course.questions().at(index).number;
        const bool right = learner.answer(index, t);
        log.append(AnswerRecord::make(number, right ? 1 : 2, right, mode, t));
        if (mode == AnswerMode::Mistakes) {
            if (!right)
                mistakes.missed(number);
            else
                mistakes.answeredRight(number);
        } else if (!right) {
            mistakes.missed(number);
        }
        t += 40;
        if (journey.answersToReady < 0 && log.size() % kLookEvery == 0 &&
            paperPassChance(learner.truePools(t)).overall >= goal)
            journey.answersToReady = int(log.size());
    };

    for (int day = 0; day < days; ++day) {
        t = (QDate(2026, 1, 5).toJulianDay() + day) * kDay + 18 * 3600;
        if (day % 7 == 6) {
            for (int s = 0; s < 3; ++s) {
                QList<int> pool = course.section(s);
                for (int k = 0; k < mockSections()[size_t(s)].count; ++k) {
                    pool.swapItemsAt(k, k + random.bounded(int(pool.size()) - k));
                    ask(pool.at(k), AnswerMode::Mock);
                }
            }
        } else if (way == Way::InOrder) {
            for (int k = 0; k < 40; ++k) {
                ask(cursor, AnswerMode::Learn);
                cursor = (cursor + 1) % course.count();
            }
        } else {
            for (int round = 0; round < 2; ++round) {
                const KnowledgeModel model(course, log, t);
                for (int number : choosePractice(model, random))
                    ask(course.indexOf(number), AnswerMode::Practise);
            }
        }
        if (day % 4 == 3) {
            const QList<int> due = mistakes.numbers().mid(0, 20);
            for (int number : due)
                ask(course.indexOf(number), AnswerMode::Mistakes);
        }

        const KnowledgeModel model(course, log, t);
        Point p;
        p.answers = int(log.size());
        p.truth = paperPassChance(learner.truePools(t)).overall;
        if (model.enoughEvidence()) {
            p.predicted = model.passChance().overall;
            int right = 0;
            for (const AnswerRecord &r : log)
                right += r.right;
            const double share = double(right) / double(log.size());
            std::array<std::vector<double>, 3> naive;
            for (int s = 0; s < 3; ++s)
                naive[size_t(s)].assign(size_t(course.section(s).size()), share);
            p.naive = paperPassChance(naive).overall;
            journey.points.push_back(p);
        }
        if (journey.answersToReadyDaily < 0 && p.truth >= goal)
            journey.answersToReadyDaily = p.answers;
    }
    return journey;
}

// What many journeys add up to.
struct Summary
{
    int learners = 0;
    int points = 0;
    double mae = 0, naiveMae = 0;
    struct Bin
    {
        int count = 0;
        double predicted = 0, truth = 0;
    };
    std::array<Bin, 10> bins{};
    // Answers to reach the goal (unreached count as more than any reached), the true chance looked
    // at every kLookEvery answers; and looked at once a day.
    double medianInOrder = 0, medianPractise = 0;
    double medianInOrderDaily = 0, medianPractiseDaily = 0;
    int unreachedInOrder = 0, unreachedPractise = 0;
    int unreachedInOrderDaily = 0, unreachedPractiseDaily = 0;
};

inline double medianAnswers(std::vector<int> v)
{
    for (int &x : v) {
        if (x < 0)
            x = 1 << 30;
    }
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0)
        return 0;
    return n % 2 ? v[n / 2] : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2.0;
}

// Each learner travels both ways from the same true knowledge. first: the number of the first
// learner of the seed's line, so another run can take the learners after these.
inline Summary simulate(int learners, quint64 seed, int first = 0)
{
    const Bank bank = Bank::make(seed);
    Summary sum;
    sum.learners = learners;
    std::vector<int> inOrder, practise, inOrderDaily, practiseDaily;
    for (int l = 0; l < learners; ++l) {
        const quint64 learnerSeed = seed * 1000003ULL + quint64(first + l);
        for (Way way : {Way::InOrder, Way::PractiseNow}) {
            const Journey j = travel(bank, learnerSeed, way);
            (way == Way::InOrder ? inOrder : practise).push_back(j.answersToReady);
            (way == Way::InOrder ? inOrderDaily : practiseDaily).push_back(j.answersToReadyDaily);
            for (const Point &p : j.points) {
                ++sum.points;
                sum.mae += std::abs(p.predicted - p.truth);
                sum.naiveMae += std::abs(p.naive - p.truth);
                Summary::Bin &b = sum.bins[size_t(std::min(9, int(p.predicted * 10)))];
                ++b.count;
                b.predicted += p.predicted;
                b.truth += p.truth;
            }
        }
    }
    if (sum.points > 0) {
        sum.mae /= sum.points;
        sum.naiveMae /= sum.points;
    }
    for (Summary::Bin &b : sum.bins) {
        if (b.count > 0) {
            b.predicted /= b.count;
            b.truth /= b.count;
        }
    }
    sum.medianInOrder = medianAnswers(inOrder);
    sum.medianPractise = medianAnswers(practise);
    sum.medianInOrderDaily = medianAnswers(inOrderDaily);
    sum.medianPractiseDaily = medianAnswers(practiseDaily);
    sum.unreachedInOrder = int(std::count(inOrder.begin(), inOrder.end(), -1));
    sum.unreachedPractise = int(std::count(practise.begin(), practise.end(), -1));
    sum.unreachedInOrderDaily = int(std::count(inOrderDaily.begin(), inOrderDaily.end(), -1));
    sum.unreachedPractiseDaily = int(std::count(practiseDaily.begin(), practiseDaily.end(), -1));
    return sum;
}

} // namespace sim
