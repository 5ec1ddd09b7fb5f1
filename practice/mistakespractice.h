#pragma once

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
    const QList<int> &round() const { return mRound; }
    int current() const { return mCurrent; }
    bool isAnswered() const { return mAnswered; }

public slots:
    // The menu entry.
    void open();
    void answer(int option);
    void next();

private:
    void showCurrent();

    PracticeHost *mHost;
    PagePanel *mPage = nullptr;
    QuestionView *mView = nullptr;
    QLabel *mPosition = nullptr;
    QLabel *mVerdict = nullptr;
    QLabel *mRightAnswer = nullptr;
    QLabel *mExplanation = nullptr;
    QLabel *mStanding = nullptr;
    FlatButton *mNext = nullptr;
    QString mLearner;
    QList<int> mRound;
    int mCurrent = 0;
    bool mAnswered = false;
};
