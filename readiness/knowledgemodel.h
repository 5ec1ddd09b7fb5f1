#pragma once

#include "readiness/answerlog.h"
#include "readiness/passchance.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <vector>

class QuestionNotes;
struct BankQuestion;

// One question a paper for the course can ask.
struct CourseQuestion {
    int number = 0;
    int section = 0; // index into mockSections()
    QString topic;   // from the notes; the section's name when the notes give none
};

// The questions a mock paper for a course is drawn from: those of the course whose key names an
// option, by section.
class CourseBank
{
public:
    CourseBank() = default;
    static CourseBank build(const QList<BankQuestion> &bank, const QuestionNotes &notes,
                            const QString &course);
    // A bank given question by question (the tests and the benchmark make their own).
    explicit CourseBank(const QList<CourseQuestion> &questions);

    const QList<CourseQuestion> &questions() const { return mQuestions; }
    int count() const { return int(mQuestions.size()); }
    // The index of question number n, -1 when the course's papers never ask it.
    int indexOf(int number) const { return mIndex.value(number, -1); }
    // The indexes of the section's questions.
    const QList<int> &section(int s) const { return mSections[size_t(s)]; }

private:
    QList<CourseQuestion> mQuestions;
    QHash<int, int> mIndex;
    std::array<QList<int>, 3> mSections;
};

// What the model holds of one question of the course.
struct QuestionState {
    double p = 0;        // the chance of a right answer today
    int answers = 0;     // how often it was answered
    int rightInARow = 0; // right answers since the last wrong one
    int rights = 0;      // right answers in all
    bool everWrong = false;
    qint64 lastTime = 0; // when it was last answered (AnswerRecord time), 0 never
    // The practice trace, in log-odds of a right answer over the question's start: how much the
    // question's own answers lift it now, how many days that lift takes to fade to a third, and
    // how much easier (+) or harder (-) than its start the question has proved for the learner.
    double lift = 0;
    double liftDays = 0;
    double offset = 0;
};

// The model of what a learner knows: for every question of the course the chance that the
// learner answers it right today.
//
// A question is known or not known. Known, it is answered right but for a slip (5 %); not known,
// it is a guess among four options (25 %). What the learner did before with it is taken in order:
// each answer moves the belief that it is known by Bayes' rule (a right answer is weaker evidence
// than a wrong one, since a guess can be right), then the feedback after the answer teaches it
// with a chance of its own. Between answers, and from the last answer until now, the belief
// drifts back to where the learner started with it, the faster the fewer times it has been
// answered right in a row (each right answer doubles how long it is remembered). So recent answers
// weigh more than old ones, a right answer after a wrong one counts for less than two right in a
// row, and what is not practised is forgotten.
//
// Where the learner starts with a question, and the whole estimate for a question never seen, is
// the share of first answers that were right among the learner's questions of the same topic,
// shrunk towards the share in the section while there are few of them, that towards the share
// over all sections, and that towards a cautious prior of 40 %. First answers only: a second
// answer shows what was learnt, not what a new question will find. No estimate goes below the
// guess rate.
//
// How fast the learner learns and forgets is fitted to the learner: of a few paces, the one that
// best foretells the learner's own answers to questions seen before.
//
// Beside the chance, each question keeps a practice trace, for choosing what to practise: every
// answer lifts the question by one step in log-odds, and the lift fades; a right answer doubles
// how long it lasts, a wrong one (with the right answer shown after it) lengthens it a little.
// Each answer also moves the question's offset from its start by how much it surprised the
// trace (a wrong answer where a right one was likely moves it down), less with each answer the
// question had before, so a question that keeps being missed shows as harder than its topic.
class KnowledgeModel
{
public:
    static constexpr double kGuess = 0.25;
    static constexpr double kSlip = 0.05;

    // records: the learner's answers in any order (answers to questions of other courses are
    // passed over); now: the moment the estimate is for, an AnswerRecord time.
    KnowledgeModel(const CourseBank &bank, const QList<AnswerRecord> &records, qint64 now);

    const CourseBank &bank() const { return mBank; }
    const std::vector<QuestionState> &questions() const { return mStates; }
    double probability(int index) const { return mStates[size_t(index)].p; }
    // Answers given to the course's questions.
    int evidence() const { return mEvidence; }
    bool enoughEvidence() const { return mEvidence >= kMinimumAnswersForEstimate; }
    qint64 now() const { return mNow; }

    // The probabilities of each section's questions, in the order of CourseBank::section().
    std::array<std::vector<double>, 3> pools() const;
    PassChance passChance() const;

    // The topics with the lowest mean chance, weakest first (topics the course has no question
    // of are not listed).
    QStringList weakestTopics(int n) const;

    // The chance of a right answer for a question never seen: how the learner starts with it.
    double startingChance(int index) const;
    // The pace fitted to the learner: the chance an answer's feedback teaches a question, and how
    // many days a question never answered right is remembered (doubled for each right answer).
    double learnRate() const { return mLearn; }
    double memoryDays() const { return mMemoryDays; }

    // What one more answer to the question now is expected to add to its chance the given
    // number of days on, by its practice trace: right with its chance today, or wrong; without
    // the answer the lift fades on.
    double practiceGain(int index, double days) const;

private:
    void trace(const std::vector<std::pair<int, const AnswerRecord *>> &answers);

    CourseBank mBank;
    qint64 mNow = 0;
    int mEvidence = 0;
    std::vector<QuestionState> mStates;
    std::vector<double> mStart;
    double mLearn = 0;
    double mMemoryDays = 0;
};

// The chance a paper is passed when the learner's answers are the ones given; for Practise now's
// page, before and after a practice.
struct ChanceChange {
    PassChance before;
    PassChance after;
};
ChanceChange chanceChange(const CourseBank &bank, const QList<AnswerRecord> &before,
                          const QList<AnswerRecord> &practised, qint64 now);
