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
class QTextBrowser;
class QToolButton;
class QuestionView;

// The mock test: its three pages (the start page with the last results, the paper, the result
// and review), the paper being answered and its count-down. Handed-in papers go to the learner's
// history and their wrong answers to My Mistakes.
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
    void cancelHandIn();
    void handIn();
    // The count-down's tick: the time left, the warning, the hand-in at 0:00.
    void tick();
    void setReviewFilter(bool wrongOnly);
    void copyResult();

private:
    void buildStartPage();
    void buildPaperPage();
    void buildResultPage();
    void showCurrent();
    void updatePalette();
    void showResult();
    void fillReview();

    PracticeHost *mHost;
    MockPaper mPaper;
    int mCurrent = 0;
    bool mRunning = false;
    bool mWarned = false;
    std::unique_ptr<Countdown> mCountdown;
    QTimer mTick;
    QString mCourse;
    QString mLearner;
    int mSecondsUsed = 0;

    PagePanel *mStartPage = nullptr;
    PagePanel *mPaperPage = nullptr;
    PagePanel *mResultPage = nullptr;
    // Start page.
    HistoryChart *mChart = nullptr;
    QLabel *mLastPaper = nullptr;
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
    // Result page.
    QLabel *mOverall = nullptr;
    QLabel *mTimeUsed = nullptr;
    QList<QLabel *> mSectionLines;
    QCheckBox *mWrongOnly = nullptr;
    QTextBrowser *mReview = nullptr;
};
