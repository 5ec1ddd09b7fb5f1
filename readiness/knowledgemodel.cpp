#include "readiness/knowledgemodel.h"

#include "engine/questionbank.h"
#include "engine/questionnotes.h"
#include "practice/mockpaper.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

constexpr double kPriorChance = 0.40;  // a cautious start: little above guessing
constexpr double kPriorWeight = 8.0;   // first answers it takes to outweigh the prior half
constexpr double kSectionWeight = 8.0; // ... the learner's share over all for a section
constexpr double kTopicWeight = 6.0;   // ... and the section's share for a topic
constexpr int kMaxDoublings = 7;
constexpr double kDay = 86400.0;

// The practice trace.
constexpr double kLiftStep = 1.0;   // what one answer adds to a question's lift, in log-odds
constexpr double kLiftDays = 2.0;   // how long the lift of a question never answered lasts
constexpr double kRightKeeps = 2.0; // a right answer makes it last this many times longer
constexpr double kWrongKeeps = 1.3; // ... and a wrong one, its right answer shown after it
constexpr double kLongestLiftDays = 365.0;
constexpr double kOffsetStep = 1.0;   // how far a surprise moves a question's offset
constexpr double kOffsetSettle = 0.5; // ... divided by 1 + this for each answer before

double logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

// A chance of a right answer as log-odds above guessing, and back.
double logOddsOf(double chance)
{
    const double c = std::clamp((chance - KnowledgeModel::kGuess) / (1.0 - KnowledgeModel::kGuess),
                                1e-4, 1.0 - 1e-4);
    return std::log(c / (1.0 - c));
}

double chanceOfLogOdds(double x)
{
    return KnowledgeModel::kGuess + (1.0 - KnowledgeModel::kGuess) * logistic(x);
}

double chanceOf(double known)
{
    return known * (1.0 - KnowledgeModel::kSlip) + (1.0 - known) * KnowledgeModel::kGuess;
}

double knownOf(double chance)
{
    const double k =
        (chance - KnowledgeModel::kGuess) / (1.0 - KnowledgeModel::kSlip - KnowledgeModel::kGuess);
    return std::clamp(k, 0.0, 1.0);
}

// The belief drifts back to the start over time, slower for each right answer the question has had.
double forget(double known, double start, double seconds, double memoryDays, int rights)
{
    if (seconds <= 0)
        return known;
    const double memory = memoryDays * std::ldexp(1.0, std::min(rights, kMaxDoublings));
    return start + (known - start) * std::exp(-seconds / kDay / memory);
}

struct Pace

{
    double learn;      // the chance the feedback after an answer teaches the question
    double memoryDays; // how long a question never answered right is remembered
};

const double kLearnSteps[] = {0.1, 0.2, 0.35, 0.5, 0.7};
const double kMemorySteps[] = {0.5, 1.5, 4.0, 10.0, 30.0};

// Takes every answer in order: forgetting since the question's last answer, Bayes' rule on the
// answer, the learning after it. Returns the log-likelihood of the answers to questions seen
// before; known, when given, receives each question's belief after its last answer.
double replay(const Pace &pace, const std::vector<std::pair<int, const AnswerRecord *>> &answers,
              const std::vector<double> &start, std::vector<double> *knownOut)
{
    std::vector<double> known = start;
    std::vector<qint64> last(start.size(), 0);
    std::vector<char> answered(start.size(), 0);
    std::vector<int> rights(start.size(), 0);
    double fit = 0;
    for (const auto &[i, r] : answers) {
        double k = known[size_t(i)];
        const bool seen = answered[size_t(i)] != 0;
        if (seen)
            k = forget(k, start[size_t(i)], double(r->time - last[size_t(i)]), pace.memoryDays,
                       rights[size_t(i)]);
        const double pr = chanceOf(k);
        if (seen)
            fit += std::log(r->right ? pr : 1.0 - pr);
        k = r->right ? k * (1.0 - KnowledgeModel::kSlip) / pr
                     : k * KnowledgeModel::kSlip / (1.0 - pr);
        k += (1.0 - k) * pace.learn;
        known[size_t(i)] = k;
        last[size_t(i)] = r->time;
        answered[size_t(i)] = 1;
        rights[size_t(i)] += r->right ? 1 : 0;
    }
    if (knownOut)
        *knownOut = std::move(known);
    return fit;
}

int sectionOfCategory(const QString &category)
{
    const auto &sections = mockSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        if (category == QLatin1String(sections[i].category))
            return int(i);
    }
    return -1;
}

struct Tally

{
    double right = 0;
    double count = 0;
    double share(double prior, double weight) const
    {
        return (right + prior * weight) / (count + weight);
    }
};

} // namespace

CourseBank CourseBank::build(const QList<BankQuestion> &bank, const QuestionNotes &notes,
                             const QString &course)
{
    QList<CourseQuestion> questions;
    QSet<int> seen;
    for (const BankQuestion &q : bank) {
        const int s = sectionOfCategory(q.category);
        if (s < 0 || q.key <= 0 || seen.contains(q.number) ||
            !isQuestionForCourse(q.number, course, notes))
            continue;
        seen.insert(q.number);
        QString topic = notes.topic(q.number);
        if (topic.isEmpty())
            topic = QString::fromLatin1(mockSections()[size_t(s)].name);
        questions.append({q.number, s, topic});
    }
    return CourseBank(questions);
}

CourseBank::CourseBank(const QList<CourseQuestion> &questions) : mQuestions(questions)
{
    for (int i = 0; i < mQuestions.size(); ++i) {
        mIndex.insert(mQuestions.at(i).number, i);
        mSections[size_t(mQuestions.at(i).section)].append(i);
    }
}

KnowledgeModel::KnowledgeModel(const CourseBank &bank, const QList<AnswerRecord> &records,
                               qint64 now)
    : mBank(bank), mNow(now)
{
    const int n = bank.count();
    // The course's answers, oldest first, as indexes into the bank.
    std::vector<std::pair<int, const AnswerRecord *>> answers;
    answers.reserve(size_t(records.size()));
    for (const AnswerRecord &r : records) {
        const int i = bank.indexOf(r.question);
        if (i >= 0)
            answers.emplace_back(i, &r);
    }
    std::stable_sort(answers.begin(), answers.end(),
                     [](const auto &a, const auto &b) { return a.second->time < b.second->time; });
    mEvidence = int(answers.size());

    // The first answers per section and per topic.
    Tally allFirst;
    std::array<Tally, 3> sectionFirst;
    std::map<std::pair<int, QString>, Tally> topicFirst;
    std::vector<char> answered(size_t(n), 0);
    for (const auto &[i, r] : answers) {
        if (answered[size_t(i)])
            continue;
        answered[size_t(i)] = 1;
        const CourseQuestion &q = bank.questions().at(i);
        Tally &s = sectionFirst[size_t(q.section)];
        Tally &t = topicFirst[{q.section, q.topic}];
        s.right += r->right;
        s.count += 1;
        allFirst.right += r->right;
        allFirst.count += 1;
        t.right += r->right;
        t.count += 1;
    }
    mStart.assign(size_t(n), kPriorChance);
    const double overall = allFirst.share(kPriorChance, kPriorWeight);
    for (int i = 0; i < n; ++i) {
        const CourseQuestion &q = bank.questions().at(i);
        const double section = sectionFirst[size_t(q.section)].share(overall, kSectionWeight);
        const auto t = topicFirst.find({q.section, q.topic});
        const double topic =
            t == topicFirst.end() ? section : t->second.share(section, kTopicWeight);
        mStart[size_t(i)] = std::max(kGuess, topic);
    }

    // How fast this learner learns and forgets: the pair that best foretells the learner's own
    // answers to questions seen before.
    std::vector<double> start(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        start[size_t(i)] = knownOf(mStart[size_t(i)]);
    Pace best{kLearnSteps[0], kMemorySteps[0]};
    double bestFit = -1e300;
    for (double learn : kLearnSteps) {
        for (double memory : kMemorySteps) {
            const Pace pace{learn, memory};
            const double fit = replay(pace, answers, start, nullptr);
            if (fit > bestFit) {
                bestFit = fit;
                best = pace;
            }
        }
    }
    mLearn = best.learn;
    mMemoryDays = best.memoryDays;
    std::vector<double> known;
    replay(best, answers, start, &known);

    mStates.assign(size_t(n), QuestionState{});
    for (const auto &[i, r] : answers) {
        QuestionState &st = mStates[size_t(i)];
        ++st.answers;
        st.lastTime = r->time;
        if (r->right) {
            ++st.rightInARow;
            ++st.rights;
        } else {
            st.rightInARow = 0;
            st.everWrong = true;
        }
    }
    trace(answers);
    for (int i = 0; i < n; ++i) {
        QuestionState &st = mStates[size_t(i)];
        double k = known[size_t(i)];
        if (st.answers > 0)
            k = forget(k, start[size_t(i)], double(mNow - st.lastTime), best.memoryDays, st.rights);
        st.p = std::max(kGuess, chanceOf(k));
    }
}

// Every answer in order: the lift fades since the question's last answer, the answer moves the
// offset by its surprise, then lifts the question and lengthens how long the lift lasts.
void KnowledgeModel::trace(const std::vector<std::pair<int, const AnswerRecord *>> &answers)
{
    const size_t n = mStates.size();
    std::vector<int> count(n, 0);
    std::vector<qint64> last(n, 0);
    for (QuestionState &st : mStates)
        st.liftDays = kLiftDays;
    const auto faded = [](const QuestionState &st, qint64 from, qint64 to) {
        return st.lift * std::exp(-double(to - from) / kDay / st.liftDays);
    };
    for (const auto &[i, r] : answers) {
        QuestionState &st = mStates[size_t(i)];
        if (count[size_t(i)] > 0)
            st.lift = faded(st, last[size_t(i)], r->time);
        // The surprise: the slope of the answer's log-likelihood in the offset.
        const double x = logOddsOf(mStart[size_t(i)]) + st.offset + st.lift;
        const double chance = chanceOfLogOdds(x);
        const double slope = (1.0 - kGuess) * logistic(x) * (1.0 - logistic(x));
        const double surprise = r->right ? slope / chance : -slope / (1.0 - chance);
        st.offset += kOffsetStep / (1.0 + kOffsetSettle * count[size_t(i)]) * surprise;
        st.lift += kLiftStep;
        st.liftDays =
            std::min(kLongestLiftDays, st.liftDays * (r->right ? kRightKeeps : kWrongKeeps));
        ++count[size_t(i)];
        last[size_t(i)] = r->time;
    }
    for (size_t i = 0; i < n; ++i) {
        if (count[i] > 0)
            mStates[i].lift = faded(mStates[i], last[i], mNow);
    }
}

double KnowledgeModel::practiceGain(int index, double days) const
{
    const QuestionState &st = mStates[size_t(index)];
    const double base = logOddsOf(mStart[size_t(index)]) + st.offset;
    const auto chanceIn = [&](double lift, double liftDays) {
        return chanceOfLogOdds(base + lift * std::exp(-days / liftDays));
    };
    const double right = chanceIn(st.lift + kLiftStep, st.liftDays * kRightKeeps);
    const double wrong = chanceIn(st.lift + kLiftStep, st.liftDays * kWrongKeeps);
    return st.p * right + (1.0 - st.p) * wrong - chanceIn(st.lift, st.liftDays);
}

double KnowledgeModel::startingChance(int index) const
{
    return mStart[size_t(index)];
}

std::array<std::vector<double>, 3> KnowledgeModel::pools() const
{
    std::array<std::vector<double>, 3> pools;
    for (size_t s = 0; s < pools.size(); ++s) {
        for (int i : mBank.section(int(s)))
            pools[s].push_back(mStates[size_t(i)].p);
    }
    return pools;
}

PassChance KnowledgeModel::passChance() const
{
    return paperPassChance(pools());
}

QStringList KnowledgeModel::weakestTopics(int n) const
{
    QHash<QString, Tally> topics;
    for (int i = 0; i < mBank.count(); ++i) {
        Tally &t = topics[mBank.questions().at(i).topic];
        t.right += mStates[size_t(i)].p;
        t.count += 1;
    }
    QList<QPair<double, QString>> ranked;
    for (auto it = topics.cbegin(); it != topics.cend(); ++it)
        ranked.append({it.value().right / it.value().count, it.key()});
    std::sort(ranked.begin(), ranked.end());
    QStringList out;
    for (int i = 0; i < ranked.size() && i < n; ++i)
        out.append(ranked.at(i).second);
    return out;
}

ChanceChange chanceChange(const CourseBank &bank, const QList<AnswerRecord> &before,
                          const QList<AnswerRecord> &practised, qint64 now)
{
    return {KnowledgeModel(bank, before, now).passChance(),
            KnowledgeModel(bank, before + practised, now).passChance()};
}
