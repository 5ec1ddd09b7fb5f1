/*
 * Drives a timed 68-question mock exam through a whole program session: menu entry, start page,
 * paper, result and review. Each test builds its own PracticeSession, which holds the form, a
 * clock moved by hand and a program folder. A learner signs in and open() shows the start page
 * before startPaper() can lead to answers. Handing in or leaving ends the paper, stores a history
 * record and adds the wrong answers to the mistakes list, so the tests load both from disk into
 * fresh objects. Messages collect in folder.messages, which is cleared before a step whose
 * messages are counted.
 */
#include "tests/practice/practicefixture.h"

#include "practice/mistakespractice.h"

#include "platform/contrast.h"
#include "platform/message.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QDir>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Answers the paper: right in the first `right[s]` questions of each section, wrong in the next
// `wrong[s]`, the rest left open.
void answerPaper(MockTest *mock, std::array<int, 3> right, std::array<int, 3> wrong)
{
    // Counts the questions met so far in each section, so right and wrong apply to places within a
    // section and not within the whole paper.
    std::array<int, 3> seen{0, 0, 0};
    // The walk visits open questions too, so it ends with the last question current. The first
    // test relies on this when it expects "68 / 68".
    for (int i = 0; i < mock->paper().count(); ++i) {
        const MockPaper::Item &item = mock->paper().item(i);
        const int k = seen[size_t(item.section)]++;
        mock->goTo(i);
        // With 24 right and 4 wrong in a section of 30, places 0 to 23 get the key, 24 to 27 a
        // wrong option, and 28 and 29 stay open. A wrong answer is key % 4 + 1, which turns 1, 2,
        // 3, 4 into 2, 3, 4, 1: a valid option that is never the key.
        if (k < right[size_t(item.section)])
            mock->answer(item.key);
        else if (k < right[size_t(item.section)] + wrong[size_t(item.section)])
            mock->answer(item.key % 4 + 1);
    }
}

} // namespace

// Follows one paper from the menu to the stored files. The learner's own record files are read
// before and after, because a mock paper must not change the normal learning progress.
TEST(MockTestPage, AWholePaperScoresKeepsItsHistoryAndLeavesTheLearnerFilesAlone)
{
    PracticeSession s;
    s.signIn("Ann");
    const QByteArray sav = s.folder.read("Ann.sav"), lrn = s.folder.read("doc/Ann.lrn");
    // The count file may or may not exist after sign-in, so the test only asks that the paper does
    // not change that state.
    const bool hadCounts = s.folder.exists("doc/maxcount.lrn");

    emit s.host()->mockEntry()->clicked();
    ASSERT_EQ(s.page(), s.mock()->startPage());
    EXPECT_EQ(s.text("MockLastPaper"), "Press Enter to start your first paper.");
    ASSERT_TRUE(s.mock()->startPaper());
    ASSERT_EQ(s.page(), s.mock()->paperPage());
    EXPECT_EQ(s.text("MockPosition"), "1 / 68");
    EXPECT_EQ(s.text("MockSection"), "Rules of the road");
    EXPECT_EQ(s.text("MockTimeLeft"), "Time left 60:00");

    // Pass marks exactly: 24/30, 24/30, 6/8 with some wrong and some open.
    answerPaper(s.mock(), {24, 24, 6}, {4, 6, 1});
    // The paper has 30 + 30 + 8 questions, and the last of them belongs to the third section.
    EXPECT_EQ(s.text("MockPosition"), "68 / 68");
    EXPECT_EQ(s.text("MockSection"), "Vehicle controls");
    s.clock->advance(34 * 60 + 12);
    s.mock()->tick();
    s.mock()->askHandIn();
    // Open questions: 30 - 24 - 4 = 2 in the first section, none in the second and 8 - 6 - 1 = 1
    // in the third, 3 in all.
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
    // Must stop the test on failure, since at(0) on an empty list is out of range.
    ASSERT_EQ(history.records().size(), 1);
    const MockRecord &r = history.records().at(0);
    EXPECT_EQ(r.scores, (std::array<int, 3>{24, 24, 6}));
    EXPECT_EQ(r.course, "lv");
    EXPECT_EQ(r.secondsUsed, 34 * 60 + 12);
    // The record carries the moment of handing in, not of starting: the session's clock began at
    // 09:00:00 and was moved on by 34:12.
    EXPECT_EQ(r.when, QDateTime(QDate(2026, 12, 15), QTime(9, 34, 12)));
    ASSERT_EQ(r.answers.size(), 68);
    // The stored pairs are question number and chosen option, in the order of the paper, with 0
    // for an open question.
    for (int i = 0; i < 68; ++i) {
        EXPECT_EQ(r.answers.at(i).first, s.mock()->paper().item(i).number);
        EXPECT_EQ(r.answers.at(i).second, s.mock()->paper().item(i).answer);
    }

    // The 11 wrong answers joined My Mistakes; the open ones did not.
    MistakeList mistakes;
    mistakes.load(mistakesPath("Ann"));
    EXPECT_EQ(mistakes.count(), 11);
    // Checks every question both ways: a wrong answer must be in the list, while a right or open
    // one must not. The total of 11 is 4 + 6 + 1.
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

// Each section has to reach its own pass mark. Here 65 of 68 answers are right, yet 5 of 8 in the
// last section fails the whole paper.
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

// Walks the clock over the edges of the last five minutes and then past the end. The warning
// starts at exactly 300 seconds left, not at 301, and rounds up to whole minutes: 221 seconds left
// reads "4 minutes left" and 41 seconds "1 minute left".
TEST(MockTestPage, WarningCountsTheMinutesDownAndTimeUpIsSaidBeforeTheResult)
{
    PracticeSession s;
    s.signIn("Cy");
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    // Gives the first question a known answer, which the end of the test uses to show that a later
    // answer is refused.
    s.mock()->answer(1);
    QLabel *warning = s.child<QLabel>("MockWarning");
    const struct
    {
        int elapsed; // seconds since the start
        const char *timeLeft;
        const char *warning; // nullptr: no warning shown
    } steps[] = {
        {55 * 60 - 1, "Time left 05:01", nullptr},
        {55 * 60, "Time left 05:00", "5 minutes left"},
        {56 * 60 + 19, "Time left 03:41", "4 minutes left"},
        {59 * 60, "Time left 01:00", "1 minute left"},
        {59 * 60 + 19, "Time left 00:41", "1 minute left"},
    };
    // The steps hold seconds since the start, but the clock moves by differences, so this
    // remembers how far it has gone: from 3299 to 3300 it advances by 1.
    int at = 0;
    for (const auto &step : steps) {
        s.clock->advance(step.elapsed - at);
        at = step.elapsed;
        s.mock()->tick();
        EXPECT_EQ(s.text("MockTimeLeft"), step.timeLeft);
        // isVisibleTo() tells whether the label would show if its page were shown, so the check
        // does not need the window on screen.
        EXPECT_EQ(warning->isVisibleTo(s.mock()->paperPage()), step.warning != nullptr)
            << step.timeLeft;
        if (step.warning)
            EXPECT_EQ(warning->text(), step.warning);
    }
    // Leaves the hand-in question open on purpose: the time must run out even while the page waits
    // for an answer to it.
    s.mock()->askHandIn();
    // The notice is shown while the paper is still the page, before the result replaces it.
    QWidget *pageAtNotice = nullptr;
    setMessageSink([&](const QString &text) {
        // The sink still fills the message list, because the checks below count the notices there.
        s.folder.messages.append(text);
        pageAtNotice = s.page();
    });
    s.folder.messages.clear();
    // Goes to 3559 + 300 = 3859 seconds, well past the limit. The time used must still be held at
    // 3600 seconds, on the page and in the record.
    s.clock->advance(5 * 60);
    s.mock()->tick();
    ASSERT_EQ(s.folder.messages, QStringList{"Time is up: your paper has been handed in"});
    EXPECT_EQ(pageAtNotice, s.mock()->paperPage());
    ASSERT_EQ(s.page(), s.mock()->resultPage());
    EXPECT_FALSE(s.mock()->isRunning());
    EXPECT_EQ(s.text("MockTimeUsed"), "Time used 60:00 of 60:00");
    MockHistory history;
    history.load(mockHistoryPath("Cy"));
    ASSERT_EQ(history.records().size(), 1);
    EXPECT_EQ(history.records().at(0).secondsUsed, 3600);
    // A paper ended by the clock counts as handed in, unlike one the learner leaves.
    EXPECT_TRUE(history.records().at(0).handedIn);
    // After the hand-in the paper takes no more answers, and no second notice comes.
    s.mock()->answer(2);
    s.mock()->tick();
    EXPECT_EQ(s.mock()->paper().item(0).answer, 1);
    EXPECT_EQ(s.folder.messages.size(), 1);
}

// A paper that is left still produces a record and still feeds the mistakes list, but it has no
// pass or fail. Nothing is written until the learner confirms.
TEST(MockTestPage, ALeftPaperIsKeptAsNotHandedInWithItsAnswers)
{
    PracticeSession s;
    s.signIn("Lou");
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    s.mock()->answer(s.mock()->paper().item(0).key);
    s.mock()->goTo(1);
    s.mock()->answer(s.mock()->paper().item(1).key % 4 + 1);
    s.clock->advance(95);

    // Asked first; Esc keeps the paper going.
    s.mock()->askLeave();
    EXPECT_TRUE(s.text("MockConfirmText").startsWith("Leave this paper without handing it in?"));
    // While it asks, the paper takes no answer.
    s.mock()->goTo(2);
    s.mock()->answer(3);
    // The current question is still 1, so goTo() was ignored as well as the answer.
    EXPECT_EQ(s.mock()->current(), 1);
    EXPECT_EQ(s.mock()->paper().item(1).answer, s.mock()->paper().item(1).key % 4 + 1);
    // The same call withdraws both questions, handing in and leaving.
    s.mock()->cancelHandIn();
    EXPECT_TRUE(s.mock()->isRunning());
    EXPECT_FALSE(s.folder.exists("doc/Lou.mock"));

    s.mock()->askLeave();
    // confirm() carries out whichever question was asked last, here the leaving, so the start page
    // follows and not the result page.
    s.mock()->confirm();
    EXPECT_FALSE(s.mock()->isRunning());
    EXPECT_EQ(s.page(), s.mock()->startPage());
    MockHistory history;
    history.load(mockHistoryPath("Lou"));
    ASSERT_EQ(history.records().size(), 1);
    const MockRecord &r = history.records().at(0);
    EXPECT_FALSE(r.handedIn);
    EXPECT_FALSE(r.passed());
    EXPECT_EQ(r.secondsUsed, 95);
    ASSERT_EQ(r.answers.size(), 68);
    EXPECT_EQ(r.answers.at(0).second, s.mock()->paper().item(0).key);
    // Questions never reached are stored too, with answer 0, so the record keeps all 68 entries.
    EXPECT_EQ(r.answers.at(2).second, 0);
    // The one right answer was given to the first question, which is in the first section, hence
    // 1/30. The 95 seconds read as 01:35.
    EXPECT_TRUE(s.text("MockLastPaper").contains("NOT HANDED IN (1/30, 0/30, 0/8) in 01:35"))
        << s.text("MockLastPaper").toStdString();
    EXPECT_FALSE(s.text("MockLastPaper").contains("FAIL"));
    // Its wrong answer is a mistake like any other.
    MistakeList mistakes;
    mistakes.load(mistakesPath("Lou"));
    EXPECT_EQ(mistakes.numbers(), QList<int>{s.mock()->paper().item(1).number});
}

// The mistakes list must be saved even when writing the history fails, and the learner still gets
// the result along with one message that says what was lost and what was kept.
TEST(MockTestPage, AHistoryThatCannotBeWrittenStillKeepsTheMistakes)
{
    PracticeSession s;
    s.signIn("Max");
    // A folder stands where the history file must be.
    QDir(s.folder.path()).mkpath("doc/Max.mock/x");
    // The blocking folder holds a subfolder, so it is not empty and cannot simply be removed or
    // replaced by a file.
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    answerPaper(s.mock(), {25, 25, 6}, {3, 2, 1});
    s.folder.messages.clear();
    s.mock()->handIn();
    EXPECT_EQ(s.page(), s.mock()->resultPage());
    EXPECT_EQ(s.text("MockOverall"), "PASSED");
    // Exactly one message: the failed write is reported once.
    ASSERT_EQ(s.folder.messages.size(), 1);
    const QString message = s.folder.messages.at(0);
    EXPECT_TRUE(message.contains(nativePath("doc/Max.mock"))) << message.toStdString();
    EXPECT_TRUE(message.contains("could not be written")) << message.toStdString();
    EXPECT_TRUE(message.contains("in My Mistakes")) << message.toStdString();
    MistakeList mistakes;
    mistakes.load(mistakesPath("Max"));
    // The wrong answers given above are 3 + 2 + 1 = 6.
    EXPECT_EQ(mistakes.count(), 6);
}

// The copied text has to make sense away from the program, so it must carry the name, course and
// date besides the scores. The date is the hand-in time, 20 minutes after 09:00.
TEST(MockTestPage, StartPageAndCopiedResultSayWhoWhenAndWhichCourse)
{
    PracticeSession s;
    s.signIn("Nia", 1);
    s.mock()->open();
    // The chart says there is no paper yet; the line under it does not say it again.
    EXPECT_FALSE(s.text("MockLastPaper").contains("No paper handed in yet"));
    ASSERT_TRUE(s.mock()->startPaper());
    answerPaper(s.mock(), {30, 30, 8}, {0, 0, 0});
    s.clock->advance(20 * 60);
    s.mock()->handIn();
    const QString copied = s.mock()->resultText();
    for (const char *expected : {"Mock Test result: PASSED", "Learner: Nia",
                                 "Course: Heavy motor vehicle", "Date: 2026-12-15 09:20",
                                 "Rules of the road: 30 / 30 (pass mark 24) PASS",
                                 "Time used 20:00 of 60:00"})
        EXPECT_TRUE(copied.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                    << copied.toStdString();
}

// Sends real mouse events to the labels. These need a window on screen, which is why the form is
// shown and waited for first.
TEST(MockTestPage, ClicksOnTheCirclesAndOnTheTextsAnswer)
{
    PracticeSession s;
    s.signIn("Ola");
    s.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.form.get()));
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    QWidget *view = s.mock()->paperPage()->findChild<QWidget *>("QuestionView");
    ASSERT_NE(view, nullptr);
    // Each click picks a different option from the one before, so a click that does nothing cannot
    // pass on an old answer.
    const struct
    {
        const char *target;
        int option;
    } clicks[] = {{"Mark2", 2}, {"Option3", 3}, {"Mark4", 4}, {"Option1", 1}};
    for (const auto &c : clicks) {
        auto *target = view->findChild<QLabel *>(QString::fromLatin1(c.target));
        ASSERT_NE(target, nullptr) << c.target;
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(s.mock()->paper().item(0).answer, c.option) << c.target;
    }
    // A release without its press on the circle (a drag from elsewhere) is no click.
    auto *mark3 = view->findChild<QLabel *>("Mark3");
    QTest::mouseRelease(mark3, Qt::LeftButton);
    // Option 1 is left from the last click of the loop; a lone release on circle 3 must not
    // replace it.
    EXPECT_EQ(s.mock()->paper().item(0).answer, 1);
}

// Drives the page by keys sent to the form itself, so the form has to pass them on to the page
// that is showing. The form must be the active window before the first key.
TEST(MockTestPage, KeysAnswerMoveFlagAndHandIn)
{
    PracticeSession s;
    s.signIn("Dee");
    TForm2 &f = *s.form;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Remembers where the normal question run stands, because both pages use the same form and its
    // keys must not move that run.
    const int position = f.Qnumber.value();
    s.mock()->open();
    // Return on the start page starts a paper, as startPaper() does elsewhere.
    QTest::keyClick(&f, Qt::Key_Return);
    ASSERT_EQ(s.page(), s.mock()->paperPage());
    QTest::keyClick(&f, Qt::Key_3);
    EXPECT_EQ(s.mock()->paper().item(0).answer, 3);
    QTest::keyClick(&f, Qt::Key_1); // changed before handing in
    EXPECT_EQ(s.mock()->paper().item(0).answer, 1);
    QTest::keyClick(&f, Qt::Key_Right);
    QTest::keyClick(&f, Qt::Key_PageDown);
    // Right and PageDown each go one question forward, from 0 to 2. Left and PageUp go back in the
    // same way.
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
    // Palette buttons are numbered from 1 and questions from 0, so button 40 leads to question 39.
    EXPECT_EQ(s.mock()->current(), 39);
    QTest::keyClick(&f, Qt::Key_H);
    EXPECT_TRUE(s.child<QFrame>("MockConfirm")->isVisible());
    QTest::keyClick(&f, Qt::Key_2); // waits while the confirmation shows
    EXPECT_EQ(s.mock()->paper().item(39).answer, 0);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(s.child<QFrame>("MockConfirm")->isVisible());
    EXPECT_TRUE(s.mock()->isRunning());
    QTest::keyClick(&f, Qt::Key_H);
    // The same key that starts a paper accepts the confirmation while it is open.
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(s.page(), s.mock()->resultPage());
    EXPECT_TRUE(s.folder.exists("doc/Dee.mock"));
    // The question run's keys stayed off while the paper was shown.
    EXPECT_EQ(f.Qnumber.value(), position);
}

// The review lists every question with its right answer, the learner's answer and an explanation,
// or a standing line where the notes have none. The filter then reduces it to the one wrong
// question.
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
    // Only question 1 has an explanation, and the draw may or may not include it. The two counts
    // therefore add up to 68 either way, as 67 + 1 or 68 + 0.
    EXPECT_EQ(all.count("No explanation for this question yet.") +
                  all.count("Why: Stop means stop. See Driving Rules."),
              68);
    auto *filter = s.child<QCheckBox>("MockWrongOnly");
    filter->setChecked(true);
    const QString wrong = s.child<QTextBrowser>("MockReview")->toPlainText();
    EXPECT_EQ(wrong.count("the right answer"), 1);
    EXPECT_TRUE(wrong.contains("Wrong")) << wrong.toStdString();

    // The tick stands out from its white box (3:1, as for any part of a control).
    QStyleOptionButton option;
    option.initFrom(filter);
    const QImage box =
        filter->grab(filter->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, filter))
            .toImage();
    // A contrast ratio of 1 means equal colours, the lowest possible value. The loop keeps the
    // strongest contrast with white found in any pixel of the indicator.
    double best = 1;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            best = std::max(best, contrastRatio(box.pixelColor(x, y), Qt::white));
    EXPECT_GE(best, 3.0);
}

TEST(MockTestPage, ReviewShowsTheSignsAndMarksTheFlaggedQuestions)
{
    PracticeSession s;
    // Every sign question (46-80) shows a sign.
    s.folder.writePicture("sign");
    for (int n = 46; n <= 80; ++n)
        s.folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n),
                            questionLines(n, "c1", "3", "sign"));
    s.signIn("Pat");
    s.mock()->open();
    ASSERT_TRUE(s.mock()->startPaper());
    // Counted from 0, question 3 lies in the first section and question 40 in the second, which
    // starts at 30. One flagged question therefore has no picture and the other has a sign.
    for (int i : {3, 40}) {
        s.mock()->goTo(i);
        s.mock()->toggleFlag();
    }
    s.mock()->handIn();
    auto *review = s.child<QTextBrowser>("MockReview");
    const QString html = review->toHtml();
    // A paper draws 30 sign questions, and only those have a picture here.
    EXPECT_EQ(html.count("src=\"question:"), 30) << html.toStdString().substr(0, 2000);
    const QString text = review->toPlainText();
    EXPECT_EQ(text.count("flagged"), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("4. Not answered — Rules of the road (question no. %1) "
                                             "\u2691 flagged")
                                  .arg(s.mock()->paper().item(3).number)))
        << text.toStdString().substr(0, 600);
    // The pictures themselves, as the review draws them: the sign, fitted.
    const int sign = s.mock()->paper().item(40).number;
    // The browser asks its document for images by address, so the test fetches the picture the
    // same way, by question number.
    const QVariant picture = review->document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("question:%1").arg(sign)));
    ASSERT_TRUE(picture.canConvert<QPixmap>());
    EXPECT_FALSE(picture.value<QPixmap>().isNull());
}

// A paper needs 8 controls questions. When the course in force cannot supply them, open() names
// the section and the number available and stays on the page it was called from.
TEST(MockTestPage, TooFewQuestionsForTheCourseAreNamedAtTheEntry)
{
    // Seven of ten controls questions are for motorcycles only: the heavy course has three.
    PracticeSession s(35, 10, 35);
    QStringList notes;
    // A note naming only "m" takes a question away from the other courses, while one without a
    // note is for every course. Of questions 36 to 45 that leaves 43, 44 and 45 for the heavy
    // course.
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
    // The session and the notes are the same, so the questions are counted for the course chosen
    // at this moment.
    s.mock()->open();
    EXPECT_EQ(s.page(), s.mock()->startPage());
}

// No one signs in here. Each of the three entries must answer with exactly one message and must
// not open the start page.
TEST(MockTestPage, EntriesNeedASignedInLearnerWithACourse)
{
    PracticeSession s;
    for (TextFader *entry : {s.host()->mockEntry(), s.host()->mistakesEntry(),
                             s.host()->reportEntry()}) {
        // Cleared for each entry, so that one entry's message cannot stand in for another's.
        s.folder.messages.clear();
        emit entry->clicked();
        EXPECT_EQ(s.folder.messages.size(), 1);
        EXPECT_NE(s.page(), s.mock()->startPage());
    }
}

// Compares the place of each entry's plate with the rest of the menu page, so a control moved or
// added later cannot cover an entry unnoticed.
TEST(MockTestPage, MenuEntriesLieClearOfTheMenuControls)
{
    PracticeSession s;
    const QWidget *menu = s.form->MenuT;
    QList<QWidget *> plates;
    for (TextFader *entry : {s.host()->mockEntry(), s.host()->mistakesEntry(),
                             s.host()->reportEntry()})
        plates.append(entry->parentWidget());
    for (QWidget *plate : plates) {
        // geometry() is relative to the parent, so the rectangles can be compared only while
        // plates and controls are direct children of the same page.
        EXPECT_EQ(plate->parentWidget(), menu);
        EXPECT_TRUE(QRect(0, 0, 1008, 730).contains(plate->geometry()));
        // Every other control of the page, hidden ones (the Options panel, the introduction)
        // included.
        for (QWidget *w : menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The plates are children of the menu too, and each would overlap itself.
            if (plates.contains(w))
                continue;
            EXPECT_FALSE(w->geometry().intersects(plate->geometry()))
                << w->objectName().toStdString() << " overlaps a practice entry";
        }
    }
}
