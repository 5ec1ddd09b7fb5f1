#pragma once

#include "practice/answerfeedback.h"

#include <QList>
#include <QObject>

class FlatButton;
class PagePanel;
class PracticeHost;
class QLabel;
class QuestionView;

// My Mistakes: a practice over the learner's mistakes, most recently missed first. After each
// answer the page shows whether it was right, the right answer and its explanation; two right
// answers in a row take a question out of the list, a wrong one brings it back to the front.
class MistakesPractice : public QObject
{
    Q_OBJECT
public:
    explicit MistakesPractice(PracticeHost *host);

    PagePanel *page() const { return mPage; }
    // The questions of this round, in the order asked.
    const QList<int> &round() const { return mRound.numbers(); }
    int current() const { return mRound.current(); }
    bool isAnswered() const { return mRound.isAnswered(); }

public slots:
    // The menu entry.
    void open();
    void answer(int option);
    void next();

signals:
    // Each answer given here: the option chosen, right or not.
    void answered(int question, int option, bool right);

private:
    void showCurrent();

    PracticeHost *mHost;
    PagePanel *mPage = nullptr;
    QuestionView *mView = nullptr;
    QLabel *mPosition = nullptr;
    AnswerFeedback *mFeedback = nullptr;
    FlatButton *mNext = nullptr;
    QString mLearner;
    PracticeRound mRound;
};
