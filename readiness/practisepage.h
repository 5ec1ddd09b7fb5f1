#pragma once

#include "practice/answerfeedback.h"
#include "readiness/answerlog.h"
#include "readiness/knowledgemodel.h"

#include <QList>
#include <QObject>

class FlatButton;
class PagePanel;
class QFrame;
class QLabel;
class QuestionView;
class ReadinessHost;

// Practise now: a round of questions chosen to raise the learner's chance of passing the most
// (see choosePractice), asked in the question view. After each answer the page shows whether it
// was right, the right answer and its explanation; every answer goes into the answer log and a
// wrong one joins My Mistakes. At the end it shows the chance of passing before and after.
class PractisePage : public QObject
{
    Q_OBJECT
public:
    explicit PractisePage(ReadinessHost *host);

    PagePanel *page() const { return mPage; }
    // The questions of this round, in the order asked.
    const QList<int> &round() const { return mRound.numbers(); }
    int current() const { return mRound.current(); }
    bool isAnswered() const { return mRound.isAnswered(); }
    bool isFinished() const { return mFinished; }

public slots:
    // The menu entry: chooses a round and shows its first question.
    void open();
    void answer(int option);
    // The next question, after the last the chance before and after, then back to the menu.
    void next();

private:
    void showCurrent();
    void finish();

    ReadinessHost *mHost;
    PagePanel *mPage = nullptr;
    QuestionView *mView = nullptr;
    QLabel *mPosition = nullptr;
    AnswerFeedback *mFeedback = nullptr;
    QFrame *mResult = nullptr;
    QLabel *mResultText = nullptr;
    FlatButton *mNext = nullptr;

    QString mLearner;
    CourseBank mBank;
    QList<AnswerRecord> mBefore;
    QList<AnswerRecord> mPractised;
    PracticeRound mRound;
    bool mFinished = false;
};

// "52 % — rules 60 %, signs 90 %, controls 95 %", or that more answers are needed.
QString chanceFigures(const KnowledgeModel &model);
