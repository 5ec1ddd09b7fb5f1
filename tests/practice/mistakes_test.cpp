/*
 * Follows a learner's missed questions from the answer to the saved list and back into practice.
 * Wrong answers in the question run on TForm2, or reported through answerMissed(), go to the front
 * of the signed-in learner's list. MistakesPractice takes a round from that list, allows one
 * answer per question and saves the outcome at once. The tests sign a learner in first, as nothing
 * is recorded without one.
 */
#include "tests/practice/practicefixture.h"

#include "platform/errors.h"
#include "practice/mistakespractice.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Loads the list afresh from the learner's file, so the checks see what was saved and not what the
// program holds in memory.
QList<int> mistakesOf(const QString &name)
{
    MistakeList list;
    list.load(mistakesPath(name));
    return list.numbers();
}

} // namespace

TEST(MistakesHook, WrongAnswersOfTheQuestionRunJoinInBothModes)
{
    PracticeSession s(5, 0, 0);
    s.signIn("Ann");
    TForm2 &f = *s.form;

    f.TextFader11Click(); // learn mode, question 1 (key a1)
    f.A2bClick();
    f.A1aClick(); // right: nothing more
    f.SpeedButton2Click();
    f.A1aClick();
    // Question 1 was missed and then put right, and stays: a right answer in the question run does
    // not clear a mistake.
    EXPECT_EQ(mistakesOf("Ann"), QList<int>({1}));

    f.showPage(f.MenuT);
    f.TextFader12Click(); // test mode
    // The number is read from the form before answering, to know which question should now stand
    // in front of 1.
    const int number = f.Qnumber.value();
    f.A4dClick();
    EXPECT_EQ(mistakesOf("Ann"), QList<int>({number, 1}));
}

TEST(MistakesHook, NoKeyOrNoLearnerRecordsNothing)
{
    PracticeSession s(0, 0, 0);
    s.folder.writeLines("Questions/1.lrn", questionLines(1, "none"));
    s.folder.writeLines("Questions/2.lrn", questionLines(2));
    TForm2 &f = *s.form;
    // Nobody signed in: the run shows its question (and fails to save its place), nothing of the
    // learner's mistakes is written.
    guardEvent([&] { f.TextFader11Click(); });
    f.A2bClick();
    EXPECT_FALSE(QDir("doc").entryList({"*.miss"}).size() > 0);

    s.signIn("Ann");
    // Puts the run back to its start, so the next click shows question 1 again.
    f.Qnumber.setValue(0);
    f.TextFader11Click(); // question 1 names no answer
    f.A2bClick();
    EXPECT_FALSE(s.folder.exists("doc/Ann.miss"));
}

TEST(MistakesPage, PracticeMostRecentFirstUntilTwoRightInARow)
{
    PracticeSession s(5, 0, 0);
    s.folder.writeLines("doc/notes.txt", {"2\tlv\tBecause the rule says so. See Driving Rules."});
    s.signIn("Ann");
    MistakesPractice *m = s.host()->mistakes();

    // Drops whatever was shown so far, so the count below is of this click's messages alone.
    s.folder.messages.clear();
    emit s.host()->mistakesEntry()->clicked();
    ASSERT_EQ(s.folder.messages.size(), 1); // nothing to practise yet
    EXPECT_TRUE(s.folder.messages.at(0).startsWith("You have no mistakes"));

    s.host()->answerMissed(3);
    s.host()->answerMissed(2);
    emit s.host()->mistakesEntry()->clicked();
    ASSERT_EQ(s.page(), m->page());
    // The question missed last comes first, not the lowest number.
    EXPECT_EQ(m->round(), QList<int>({2, 3}));
    EXPECT_EQ(s.text("MistakesPosition"), "Question 1 of 2 (question no. 2)");

    m->next(); // not before an answer
    EXPECT_EQ(m->current(), 0);
    // Right for the first time: question 2 stays in the list and now needs one more.
    m->answer(1);
    EXPECT_EQ(s.text("MistakesVerdict"), "Right");
    EXPECT_EQ(s.text("MistakesRightAnswer"), "The right answer: 1. A is the correct answer");
    EXPECT_EQ(s.text("MistakesExplanation"), "Because the rule says so. See Driving Rules.");
    m->answer(2); // one answer per question
    EXPECT_EQ(s.text("MistakesVerdict"), "Right");
    m->next();
    m->answer(3);
    EXPECT_EQ(s.text("MistakesVerdict"), "Wrong");
    EXPECT_EQ(s.text("MistakesExplanation"), "No explanation for this question yet.");
    // Question 3 was missed again: now first.
    EXPECT_EQ(mistakesOf("Ann"), QList<int>({3, 2}));
    m->next();
    EXPECT_EQ(s.page(), s.form->MenuT);

    emit s.host()->mistakesEntry()->clicked();
    // The new round takes the order as saved, with question 3 in front after its second miss.
    EXPECT_EQ(m->round(), QList<int>({3, 2}));
    m->answer(1);
    m->next();
    // The first right answer was given in the round before, so the run of right answers is kept
    // between rounds. Question 3 has just one since its miss and stays.
    m->answer(1); // second right in a row for question 2
    EXPECT_EQ(s.text("MistakesStanding"), "Two right in a row: it leaves My Mistakes.");
    EXPECT_EQ(mistakesOf("Ann"), QList<int>({3}));
}

TEST(MistakesPage, AClickOnAnAnswersCircleAnswersAndADirectQuestionHasNoCombinationLine)
{
    PracticeSession s(5, 0, 0);
    QStringList direct = questionLines(4, "c1", "1");
    // Empties the three lines after the first, which leaves the question without statements to
    // combine.
    direct[1] = direct[2] = direct[3] = QString();
    s.folder.writeLines("Questions/4.lrn", direct);
    s.signIn("Bo");
    s.form->show();
    // A child of a hidden window is not visible in any case, so the check on the combination line
    // means something only once the window is up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.form.get()));
    s.host()->answerMissed(4);
    MistakesPractice *m = s.host()->mistakes();
    m->open();
    ASSERT_EQ(s.page(), m->page());
    QWidget *view = m->page()->findChild<QWidget *>("QuestionView");
    EXPECT_FALSE(view->findChild<QLabel *>("Combination")->isVisible());
    // The key c1 stands for the third answer, so its circle gives a right one.
    QTest::mouseClick(view->findChild<QLabel *>("Mark3"), Qt::LeftButton);
    EXPECT_TRUE(m->isAnswered());
    EXPECT_EQ(s.text("MistakesVerdict"), "Right");
}
