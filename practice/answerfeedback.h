#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class AnswerFeedback;
class FlatButton;
class PagePanel;
class PageReader;
class PracticeHost;
class QLabel;
class QuestionView;
struct ReadingParts;

// Where a round of practice questions stands: its questions, the one shown, and whether it has
// been answered. Practice pages show one question at a time and go on only after an answer.
class PracticeRound
{
public:
    void start(QList<int> numbers);
    const QList<int> &numbers() const { return mNumbers; }
    int current() const { return mCurrent; }
    bool isAnswered() const { return mAnswered; }
    bool isEmpty() const { return mNumbers.isEmpty(); }
    bool isLast() const { return mCurrent + 1 >= mNumbers.size(); }
    // The question shown. The round must not be empty.
    int number() const { return mNumbers.at(mCurrent); }

    // Shows the current question: its place in the round ("Question 3 of 20 (question no. 57)")
    // in `position`, the question on the view, the panel asking, and `next` off until an answer.
    void show(QLabel *position, QuestionView *view, AnswerFeedback *feedback, QWidget *next);
    // The learner answers the shown question: `next` comes on. False (and nothing changes)
    // when it was answered already or the round is empty.
    bool answer(QWidget *next);
    // On to the next question; show() shows it.
    void advance() { ++mCurrent; }

private:
    QList<int> mNumbers;
    int mCurrent = 0;
    bool mAnswered = false;
};

// The panel beside a practice question that says, once it is answered, whether the answer was
// right, which option is right and why, and under it a line on where the question stands now.
// Its labels are named after the page's prefix ("Mistakes" gives MistakesFeedback,
// MistakesVerdict, MistakesRightAnswer, MistakesExplanation, MistakesStanding).
class AnswerFeedback : public QFrame
{
    Q_OBJECT
public:
    AnswerFeedback(QWidget *parent, const QString &prefix);

    // Before an answer: the prompt, nothing else.
    void ask();
    // After one: marks the view's options and fills the panel. The right option comes from the
    // question's key (0 when it names none). Returns whether the answer was right.
    bool answered(QuestionView *view, int option, const QString &explanation);
    void setStanding(const QString &text);
    // What the panel says about the answer (verdict, right answer, explanation), for reading
    // aloud; empty before an answer.
    QStringList spokenLines() const;

private:
    QLabel *mVerdict = nullptr;
    QLabel *mRightAnswer = nullptr;
    QLabel *mExplanation = nullptr;
    QLabel *mStanding = nullptr;
};

// The keys of a practice page besides the question keys: Return and Enter go on, Esc goes back
// to the menu. Like the page keys, they act only while the page is shown and run guarded.
void addPracticeKeys(QWidget *page, std::function<void()> next, std::function<void()> menu);

// The frame every practice page shares, built on a new page added to the host's pages: the title
// and the position line on the band, the question view with the answer panel beside it, the key
// help line, Read aloud (F5), Next and Menu, reachable by Tab in that order. Names come from the
// prefix ("Mistakes": MistakesT, MistakesPosition, MistakesNext, MistakesMenu). A click on the
// view or the keys 1-4 call `answer`; Next, Right, Return and Enter call `next`; Menu and Esc go
// back to the menu; all of them run guarded. Read aloud reads the question and, once answered,
// the panel; `reading`, when given and it returns any parts, is read instead (a page's end).
struct PracticeFrame
{
    PagePanel *page = nullptr;
    QLabel *position = nullptr;
    QuestionView *view = nullptr;
    AnswerFeedback *feedback = nullptr;
    FlatButton *next = nullptr;
    FlatButton *menu = nullptr;
    PageReader *reader = nullptr;
};
PracticeFrame buildPracticeFrame(PracticeHost *host, QObject *owner, const QString &prefix,
                                 const QString &title, std::function<void(int)> answer,
                                 std::function<void()> next,
                                 std::function<ReadingParts()> reading = {});
