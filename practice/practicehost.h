#pragma once

#include "practice/practiceclock.h"
#include "practice/questionnotes.h"
#include "practice/randomsource.h"

#include <QObject>

#include <functional>
#include <memory>

class MistakesPractice;
class MockTest;
class PagePanel;
class TForm2;
class TextFader;
class QWidget;

// The practice features on the trainer's window: puts the mock test's and My Mistakes' pages into
// the window's page control and their entries and "Progress report" on the menu page, and tells
// them who is signed in. The window holds one of these and calls answerMissed when the question
// run marks an answer wrong.
class PracticeHost : public QObject
{
    Q_OBJECT
public:
    explicit PracticeHost(TForm2 *form, std::unique_ptr<PracticeClock> clock = nullptr);
    ~PracticeHost() override;

    TForm2 *form() const { return mForm; }
    const PracticeClock &clock() const { return *mClock; }
    // Only while no paper runs: the running paper's count-down reads the clock it started with.
    void setClock(std::unique_ptr<PracticeClock> clock) { mClock = std::move(clock); }
    RandomSource &random() { return mRandom; }
    void setRandomSource(const RandomSource &random) { mRandom = random; }
    // Made with their pages on first use (the menu entry, or a test): a learner who never opens
    // them pays nothing for them at start-up.
    MockTest *mockTest();
    MistakesPractice *mistakes();

    // The learner whose files the practice features use: signed in with a progress file.
    bool signedIn() const;
    QString learner() const;
    QString course() const;
    // The guard of the entries: a signed-in learner with a course (after its message, false).
    bool checkLearner() const;
    // The question notes, read afresh (a missing or unreadable file is no notes).
    QuestionNotes notes() const;

    // Adds a page to the window and shows it / shows the menu.
    void addPage(PagePanel *page);
    void showPage(QWidget *page);
    void showMenu();

    // A question answered wrong joins the signed-in learner's mistakes.
    void answerMissed(int number);
    void answersMissed(const QString &learner, const QList<int> &numbers);

    // Where the report goes: asks the learner for a file (a dialog in the program; tests set
    // their own). An empty answer writes nothing.
    using PathChooser = std::function<QString(const QString &suggested)>;
    void setReportPathChooser(PathChooser chooser) { mChooseReportPath = std::move(chooser); }

    TextFader *mockEntry() const { return mMockEntry; }
    TextFader *mistakesEntry() const { return mMistakesEntry; }
    TextFader *reportEntry() const { return mReportEntry; }

public slots:
    void progressReportClick();

private:
    void buildMenuEntries();

    TForm2 *mForm;
    std::unique_ptr<PracticeClock> mClock;
    RandomSource mRandom;
    MockTest *mMockTest = nullptr;
    MistakesPractice *mMistakes = nullptr;
    TextFader *mMockEntry = nullptr;
    TextFader *mMistakesEntry = nullptr;
    TextFader *mReportEntry = nullptr;
    PathChooser mChooseReportPath;
};
