#pragma once

#include "practice/mockpaper.h"
#include "practice/practiceclock.h"

#include <QObject>
#include <QTimer>

#include <memory>

class FlatButton;
class HistoryChart;
class PagePanel;
class PracticeHost;
class QCheckBox;
class QFrame;
class QLabel;
class ReviewBrowser;
class QToolButton;
class QuestionView;

// The mock test: its three pages (the start page with the last results, the paper, the result
// and review), the paper being answered and its count-down. Handed-in papers go to the learner's
// history and their wrong answers to My Mistakes; a paper left before it is handed in is kept in
// the history as not handed in.
class MockTest : public QObject
{
    Q_OBJECT
public:
    explicit MockTest(PracticeHost *host);
    ~MockTest() override;

    PagePanel *startPage() const { return mStartPage; }
    PagePanel *paperPage() const { return mPaperPage; }
    PagePanel *resultPage() const { return mResultPage; }
    const MockPaper &paper() const { return mPaper; }
    int current() const { return mCurrent; }
    bool isRunning() const { return mRunning; }
    const Countdown *countdown() const { return mCountdown.get(); }
    // The result of the last paper handed in, as the result page shows it in text.
    QString resultText() const;

public slots:
    // The menu entry: checks the learner and the bank, then shows the start page.
    void open();
    // Draws a paper and shows its first question; false (after a message) when it cannot.
    bool startPaper();
    void goTo(int index);
    void next();
    void previous();
    void answer(int option);
    void toggleFlag();
    // "Hand in": the confirmation with the number of unanswered questions.
    void askHandIn();
    // "Leave paper": the confirmation that the paper is kept as not handed in.
    void askLeave();
    // Closes either confirmation; the paper goes on.
    void cancelHandIn();
    void handIn();
    // Ends the paper without handing it in: kept as not handed in, back to the start page.
    void leavePaper();
    // The confirmation's own button or Enter: hands in or leaves, as it asked.
    void confirm();
    // The count-down's tick: the time left, the warning with the minutes left, and at 0:00 the
    // notice that the paper has been handed in.
    void tick();
    void setReviewFilter(bool wrongOnly);
    void copyResult();

signals:
    // One answer of a paper that has ended (handed in or left): the option chosen, right or not.
    // Open questions are no answer.
    void answered(int question, int option, bool right);

private:
    void buildStartPage();
    void buildPaperPage();
    void buildResultPage();
    void showCurrent();
    void updatePalette();
    void showResult();
    void fillReview();
    void showConfirmation(const QString &text, const QString &yes);
    // Stops the paper and its count-down.
    void finishPaper();
    // Writes the paper to the history and its wrong answers to My Mistakes, each save on its
    // own, so the mistakes are kept even when the history cannot be written.
    void keepPaper(bool handedIn);

    PracticeHost *mHost;
    MockPaper mPaper;
    int mCurrent = 0;
    bool mRunning = false;
    enum class Confirming { Nothing, HandIn, Leave };
    Confirming mConfirming = Confirming::Nothing;
    std::unique_ptr<Countdown> mCountdown;
    QTimer mTick;
    QString mCourse;
    QString mLearner;
    int mSecondsUsed = 0;
    QDateTime mFinishedAt;

    PagePanel *mStartPage = nullptr;
    PagePanel *mPaperPage = nullptr;
    PagePanel *mResultPage = nullptr;
    // Start page.
    HistoryChart *mChart = nullptr;
    QLabel *mLastPaper = nullptr;
    QLabel *mReadiness = nullptr;
    // Paper page.
    QuestionView *mView = nullptr;
    QLabel *mPosition = nullptr;
    QLabel *mSection = nullptr;
    QLabel *mTimeLeft = nullptr;
    QLabel *mWarning = nullptr;
    QList<QToolButton *> mPalette;
    FlatButton *mFlagButton = nullptr;
    QFrame *mConfirm = nullptr;
    QLabel *mConfirmText = nullptr;
    FlatButton *mConfirmYes = nullptr;
    // Result page.
    QLabel *mOverall = nullptr;
    QLabel *mResultHeader = nullptr;
    QLabel *mTimeUsed = nullptr;
    QList<QLabel *> mSectionLines;
    QCheckBox *mWrongOnly = nullptr;
    ReviewBrowser *mReview = nullptr;
};
