#include "tests/practice/practicefixture.h"

#include "practice/mistakespractice.h"

#include <QCheckBox>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Answers the paper: right in the first `right[s]` questions of each section, wrong in the next
// `wrong[s]`, the rest left open.
void answerPaper(MockTest *mock, std::array<int, 3> right, std::array<int, 3> wrong)
{
    std::array<int, 3> seen{0, 0, 0};
    for (int i = 0; i < mock->paper().count(); ++i) {
        const MockPaper::Item &item = mock->paper().item(i);
        const int k = seen[size_t(item.section)]++;
        mock->goTo(i);
        if (k < right[size_t(item.section)])
            mock->answer(item.key);
        else if (k < right[size_t(item.section)] + wrong[size_t(item.section)])
            mock->answer(item.key % 4 + 1);
    }
}

} // namespace

TEST(MockTestPage, AWholePaperScoresKeepsItsHistoryAndLeavesTheLearnerFilesAlone)
{
    PracticeSession s;
    s.signIn("Ann");
    const QByteArray sav = s.folder.read("Ann.sav"), lrn = s.folder.read("doc/Ann.lrn");
    const bool hadCounts = s.folder.exists("doc/maxcount.lrn");

    emit s.host()->mockEntry()->clicked();
    ASSERT_EQ(s.page(), s.mock()->startPage());
    EXPECT_TRUE(s.text("MockLastPaper").startsWith("No paper handed in yet"));
    ASSERT_TRUE(s.mock()->startPaper());
    ASSERT_EQ(s.page(), s.mock()->paperPage());
    EXPECT_EQ(s.text("MockPosition"), "1 / 68");
    EXPECT_EQ(s.text("MockSection"), "Rules of the road");
    EXPECT_EQ(s.text("MockTimeLeft"), "Time left 60:00");

    // Pass marks exactly: 24/30, 24/30, 6/8 with some wrong and some open.
    answerPaper(s.mock(), {24, 24, 6}, {4, 6, 1});
    EXPECT_EQ(s.text("MockPosition"), "68 / 68");
    EXPECT_EQ(s.text("MockSection"), "Vehicle controls");
    s.clock->advance(34 * 60 + 12);
    s.mock()->tick();
    s.mock()->askHandIn();
    EXPECT_EQ(s.text("MockConfirmText"), "Hand in your paper? 3 of 68 questions are unanswered.");
    s.mock()->handIn();

    ASSERT_EQ(s.page(), s.mock()->resultPage());
    EXPECT_EQ(s.text("MockOverall"), "PASSED");
    EXPECT_EQ(s.text("MockSectionResult1"), "Rules of the road: 24 / 30 (pass mark 24) PASS");
    EXPECT_EQ(s.text("MockSectionResult2"), "Road signs: 24 / 30 (pass mark 24) PASS");
    EXPECT_EQ(s.text("MockSectionResult3"), "Vehicle controls: 6 / 8 (pass mark 6) PASS");
    EXPECT_EQ(s.text("MockTimeUsed"), "Time used 34:12 of 60:00");

    MockHistory history;
    history.load(mockHistoryPath("Ann"));
    ASSERT_EQ(history.records().size(), 1);
    const MockRecord &r = history.records().at(0);
    EXPECT_EQ(r.scores, (std::array<int, 3>{24, 24, 6}));
    EXPECT_EQ(r.course, "lv");
    EXPECT_EQ(r.secondsUsed, 34 * 60 + 12);
    EXPECT_EQ(r.when, QDateTime(QDate(2026, 12, 15), QTime(9, 34, 12)));
    ASSERT_EQ(r.answers.size(), 68);
    for (int i = 0; i < 68; ++i) {
        EXPECT_EQ(r.answers.at(i).first, s.mock()->paper().item(i).number);
        EXPECT_EQ(r.answers.at(i).second, s.mock()->paper().item(i).answer);
    }

    // The 11 wrong answers joined My Mistakes; the open ones did not.
    MistakeList mistakes;
    mistakes.load(mistakesPath("Ann"));
    EXPECT_EQ(mistakes.count(), 11);
    for (const MockPaper::Item &item : s.mock()->paper().items())
        EXPECT_EQ(mistakes.contains(item.number), item.answer != 0 && item.answer != item.key);

    EXPECT_EQ(s.folder.read("Ann.sav"), sav);
    EXPECT_EQ(s.folder.read("doc/Ann.lrn"), lrn);
    EXPECT_EQ(s.folder.exists("doc/maxcount.lrn"), hadCounts);

    // Opened again, the entry shows the last results first.
    emit s.host()->mockEntry()->clicked();
    EXPECT_TRUE(s.text("MockLastPaper").startsWith("Last paper 2026-12-15 09:34: PASSED (24/30, "
                                                   "24/30, 6/8) in 34:12"))
        << s.text("MockLastPaper").toStdString();
}

TEST(MockTestPage, OneBelowAPassMarkFailsThePaper)
{
    PracticeSession s;
    s.signIn("Ben", 1);
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    answerPaper(s.mock(), {30, 30, 5}, {0, 0, 3});
    s.mock()->handIn();
    EXPECT_EQ(s.text("MockOverall"), "FAILED");
    EXPECT_EQ(s.text("MockSectionResult3"), "Vehicle controls: 5 / 8 (pass mark 6) FAIL");
    EXPECT_EQ(s.text("MockSectionResult1"), "Rules of the road: 30 / 30 (pass mark 24) PASS");
}

TEST(MockTestPage, WarnsAtFiveMinutesAndHandsInAtZero)
{
    PracticeSession s;
    s.signIn("Cy");
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    s.mock()->answer(1);
    s.clock->advance(55 * 60 - 1);
    s.mock()->tick();
    EXPECT_FALSE(s.child<QLabel>("MockWarning")->isVisibleTo(s.mock()->paperPage()));
    EXPECT_EQ(s.text("MockTimeLeft"), "Time left 05:01");
    s.clock->advance(1);
    s.mock()->tick();
    EXPECT_TRUE(s.child<QLabel>("MockWarning")->isVisibleTo(s.mock()->paperPage()));
    s.mock()->askHandIn();
    s.clock->advance(5 * 60);
    s.mock()->tick();
    ASSERT_EQ(s.page(), s.mock()->resultPage());
    EXPECT_FALSE(s.mock()->isRunning());
    EXPECT_EQ(s.text("MockTimeUsed"), "Time used 60:00 of 60:00");
    MockHistory history;
    history.load(mockHistoryPath("Cy"));
    ASSERT_EQ(history.records().size(), 1);
    EXPECT_EQ(history.records().at(0).secondsUsed, 3600);
    // After the hand-in the paper takes no more answers.
    s.mock()->answer(2);
    EXPECT_EQ(s.mock()->paper().item(0).answer, 1);
}

TEST(MockTestPage, KeysAnswerMoveFlagAndHandIn)
{
    PracticeSession s;
    s.signIn("Dee");
    TForm2 &f = *s.form;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const int position = f.Qnumber.value();
    s.mock()->open();
    QTest::keyClick(&f, Qt::Key_Return);
    ASSERT_EQ(s.page(), s.mock()->paperPage());
    QTest::keyClick(&f, Qt::Key_3);
    EXPECT_EQ(s.mock()->paper().item(0).answer, 3);
    QTest::keyClick(&f, Qt::Key_1); // changed before handing in
    EXPECT_EQ(s.mock()->paper().item(0).answer, 1);
    QTest::keyClick(&f, Qt::Key_Right);
    QTest::keyClick(&f, Qt::Key_PageDown);
    EXPECT_EQ(s.mock()->current(), 2);
    QTest::keyClick(&f, Qt::Key_F);
    EXPECT_TRUE(s.mock()->paper().item(2).flagged);
    QTest::keyClick(&f, Qt::Key_Left);
    EXPECT_EQ(s.mock()->current(), 1);
    QTest::keyClick(&f, Qt::Key_PageUp);
    QTest::keyClick(&f, Qt::Key_PageUp); // stays on the first
    EXPECT_EQ(s.mock()->current(), 0);
    // The palette jumps.
    s.child<QAbstractButton>("MockPalette40")->click();
    EXPECT_EQ(s.mock()->current(), 39);
    QTest::keyClick(&f, Qt::Key_H);
    EXPECT_TRUE(s.child<QFrame>("MockConfirm")->isVisible());
    QTest::keyClick(&f, Qt::Key_2); // waits while the confirmation shows
    EXPECT_EQ(s.mock()->paper().item(39).answer, 0);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(s.child<QFrame>("MockConfirm")->isVisible());
    EXPECT_TRUE(s.mock()->isRunning());
    QTest::keyClick(&f, Qt::Key_H);
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(s.page(), s.mock()->resultPage());
    EXPECT_TRUE(s.folder.exists("doc/Dee.mock"));
    // The question run's keys stayed off while the paper was shown.
    EXPECT_EQ(f.Qnumber.value(), position);
}

TEST(MockTestPage, ReviewShowsAnswersExplanationsAndFilters)
{
    PracticeSession s;
    s.folder.writeLines("doc/notes.txt", {"1\tlv,hv,m\tStop means stop. See Driving Rules."});
    s.signIn("Eve");
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    answerPaper(s.mock(), {29, 30, 8}, {1, 0, 0});
    s.mock()->handIn();
    const QString all = s.child<QTextBrowser>("MockReview")->toPlainText();
    EXPECT_EQ(all.count("the right answer"), 68);
    EXPECT_EQ(all.count("your answer"), 68 - 0); // 67 right ones and one wrong
    EXPECT_EQ(all.count("No explanation for this question yet.") +
                  all.count("Why: Stop means stop. See Driving Rules."),
              68);
    s.child<QCheckBox>("MockWrongOnly")->setChecked(true);
    const QString wrong = s.child<QTextBrowser>("MockReview")->toPlainText();
    EXPECT_EQ(wrong.count("the right answer"), 1);
    EXPECT_TRUE(wrong.contains("Wrong")) << wrong.toStdString();
}

TEST(MockTestPage, TooFewQuestionsForTheCourseAreNamedAtTheEntry)
{
    // Seven of ten controls questions are for motorcycles only: the heavy course has three.
    PracticeSession s(35, 10, 35);
    QStringList notes;
    for (int n = 36; n <= 42; ++n)
        notes.append(QStringLiteral("%1\tm\tRiders only.").arg(n));
    s.folder.writeLines("doc/notes.txt", notes);
    s.signIn("Fay", 1);
    s.form->showPage(s.form->MenuT);
    s.folder.messages.clear();
    s.mock()->open();
    EXPECT_EQ(s.page(), s.form->MenuT);
    ASSERT_EQ(s.folder.messages.size(), 1);
    EXPECT_TRUE(s.folder.messages.at(0).contains("Vehicle controls: the question bank holds 3"))
        << s.folder.messages.at(0).toStdString();
    // The motorcycle course has all ten.
    s.form->chooseCourse(2);
    s.form->SpeedButton22Click();
    s.mock()->open();
    EXPECT_EQ(s.page(), s.mock()->startPage());
}

TEST(MockTestPage, EntriesNeedASignedInLearnerWithACourse)
{
    PracticeSession s;
    for (TextFader *entry : {s.host()->mockEntry(), s.host()->mistakesEntry(),
                             s.host()->reportEntry()}) {
        s.folder.messages.clear();
        emit entry->clicked();
        EXPECT_EQ(s.folder.messages.size(), 1);
        EXPECT_NE(s.page(), s.mock()->startPage());
    }
}

TEST(MockTestPage, MenuEntriesLieClearOfTheMenuControls)
{
    PracticeSession s;
    const QWidget *menu = s.form->MenuT;
    QList<QWidget *> plates;
    for (TextFader *entry : {s.host()->mockEntry(), s.host()->mistakesEntry(),
                             s.host()->reportEntry()})
        plates.append(entry->parentWidget());
    for (QWidget *plate : plates) {
        EXPECT_EQ(plate->parentWidget(), menu);
        EXPECT_TRUE(QRect(0, 0, 1008, 730).contains(plate->geometry()));
        // Every other control of the page, hidden ones (the Options panel, the introduction)
        // included.
        for (QWidget *w : menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (plates.contains(w))
                continue;
            EXPECT_FALSE(w->geometry().intersects(plate->geometry()))
                << w->objectName().toStdString() << " overlaps a practice entry";
        }
    }
}
