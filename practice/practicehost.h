#pragma once

#include "engine/questionnotes.h"
#include "practice/learnercontext.h"
#include "practice/practiceclock.h"
#include "practice/randomsource.h"

#include <QObject>

#include <functional>
#include <memory>

class MistakesPractice;
class MockTest;
class PagePanel;
class TextFader;
class QRect;
class QWidget;

// The practice features on the trainer's window: puts the mock test's and My Mistakes' pages into
// the window's page control and their entries and "Progress report" on the menu page, and tells
// them who is signed in. It sees the window only through its learner context. The window holds
// one of these and connects the question run's wrong answers to answerMissed.
class PracticeHost : public QObject
{
    Q_OBJECT
public:
    PracticeHost(std::unique_ptr<LearnerContext> context, QObject *parent,
                 std::unique_ptr<PracticeClock> clock = nullptr);
    ~PracticeHost() override;

    LearnerContext &context() const { return *mContext; }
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
    // The question notes, read again when the file changes (a missing or unreadable file is no
    // notes).
    QuestionNotes notes() const;

    // Adds a page to the window and shows it / shows the menu; whether a page is the one shown.
    void addPage(PagePanel *page);
    void showPage(QWidget *page);
    void showMenu();
    bool isShown(const QWidget *page) const;

    // The learner's wrong answers join their mistakes (a save that fails throws FileError).
    void answersMissed(const QString &learner, const QList<int> &numbers);

    // Where the report goes: asks the learner for a file (a dialog in the program; tests set
    // their own). An empty answer writes nothing.
    using PathChooser = std::function<QString(const QString &suggested)>;
    void setReportPathChooser(PathChooser chooser) { mChooseReportPath = std::move(chooser); }

    // Adds an entry to the row under the progress chart, on a plate at `plate` (menu page
    // coordinates), in the look of the others; the caller connects its click.
    TextFader *addMenuEntry(const QString &name, const QString &text, const QRect &plate);

    // What the menu says of the learner's chance of passing, for the mock test's start page and
    // the progress report; set by the window (empty when unset).
    using ReadinessText = std::function<QString(const QString &learner, const QString &course)>;
    void setReadinessText(ReadinessText text) { mReadinessText = std::move(text); }
    QString readinessText(const QString &learner, const QString &course) const;

    TextFader *mockEntry() const { return mMockEntry; }
    TextFader *mistakesEntry() const { return mMistakesEntry; }
    TextFader *reportEntry() const { return mReportEntry; }

public slots:
    // A question answered wrong in the question run joins the signed-in learner's mistakes.
    void answerMissed(int number);
    void progressReportClick();

signals:
    // The answers given on the mock paper (once it has ended) and in My Mistakes.
    void mockAnswered(int question, int option, bool right);
    void mistakesAnswered(int question, int option, bool right);

private:
    void buildMenuEntries();

    std::unique_ptr<LearnerContext> mContext;
    std::unique_ptr<PracticeClock> mClock;
    RandomSource mRandom;
    MockTest *mMockTest = nullptr;
    MistakesPractice *mMistakes = nullptr;
    TextFader *mMockEntry = nullptr;
    TextFader *mMistakesEntry = nullptr;
    TextFader *mReportEntry = nullptr;
    PathChooser mChooseReportPath;
    ReadinessText mReadinessText;
};
