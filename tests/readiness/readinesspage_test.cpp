/*
 * Drives the main form through a PracticeSession, answers questions on its different pages, then
 * compares the answer log on disk with the text on screen. The first test is one long run whose
 * log grows from 44 records to 47, 48 and 68, so an extra answer early on shifts every later index
 * and count. The chance line gets its text when the menu is shown, so a test goes to the menu and
 * lets pending events run before it expects a new text. Tests that answer questions sign in under
 * a name of their own, which keeps their logs apart.
 */
#include "tests/practice/practicefixture.h"

#include "engine/questionview.h"
#include "platform/textfader.h"
#include "practice/mockpaper.h"
#include "practice/mistakespractice.h"
#include "readiness/answerlog.h"
#include "readiness/practisepage.h"
#include "readiness/readinesshost.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The modes of the learner's log, in the order written.
QStringList loggedModes(const QString &learner)
{
    QStringList modes;
    for (const AnswerRecord &r : AnswerLog::read(learner).records)
        modes.append(answerModeName(r.mode));
    return modes;
}

// Answers `count` questions of the question page in learn mode: right on even steps, wrong on odd
// ones.
void answerQuestionPage(PracticeSession &s, int count)
{
    s.form->TextFader11Click();
    for (int i = 0; i < count; ++i) {
        const int flags[] = {s.form->a, s.form->b, s.form->c, s.form->d};
        // The first flag equal to 1 marks the right option: 0, 0, 1, 0 gives 3. For a wrong answer
        // key % 4 + 1 takes the next option round, 4 after 3 and 1 after 4, so it stays within 1
        // to 4 and differs from the key.
        const int key = int(std::find(std::begin(flags), std::end(flags), 1) - std::begin(flags)) + 1;
        s.form->chooseOption(i % 2 == 0 ? key : key % 4 + 1);
        s.form->SpeedButton2Click();
    }
}

} // namespace

TEST(ReadinessWindow, EveryPageLogsItsAnswersAndTheMenuShowsTheChanceWhenShown)
{
    PracticeSession s;
    s.signIn("Ann");
    QCoreApplication::processEvents();
    ReadinessHost *readiness = s.form->readiness;
    QLabel *line = readiness->menuLine();
    EXPECT_EQ(line->text(), "answer at least 40 questions for an estimate");

    // Four answers more than the 40 the line asks for, so the next showing of the menu has to give
    // a chance.
    answerQuestionPage(s, 44);
    ASSERT_EQ(AnswerLog::read("Ann").records.size(), 44);
    EXPECT_EQ(loggedModes("Ann"), QStringList(44, "learn"));
    // Worked out when the menu is shown, not on every answer.
    EXPECT_EQ(line->text(), "answer at least 40 questions for an estimate");
    s.form->SpeedButton3Click();
    ASSERT_EQ(s.page(), s.form->MenuT);
    QCoreApplication::processEvents();
    EXPECT_TRUE(line->text().startsWith("Chance of passing today: ")) << line->text().toStdString();
    EXPECT_TRUE(line->text().contains(" — rules ")) << line->text().toStdString();
    const QString menuLine = line->text();

    // The mock test's start page says the same; a paper left after three answers logs those three.
    s.mock()->open();
    EXPECT_EQ(s.text("MockReadiness"), menuLine);
    ASSERT_TRUE(s.mock()->startPaper());
    for (int i = 0; i < 3; ++i) {
        s.mock()->goTo(i);
        // The paper's own key is the answer, which is why all three records must come back as
        // right.
        s.mock()->answer(s.mock()->paper().item(i).key);
    }
    s.mock()->leavePaper();
    const QList<AnswerRecord> afterMock = AnswerLog::read("Ann").records;
    ASSERT_EQ(afterMock.size(), 47);
    for (int i = 0; i < 3; ++i) {
        // Records keep the order of answering, so the mock answers follow the 44 learn answers at
        // indexes 44 to 46.
        EXPECT_EQ(afterMock[44 + i].mode, AnswerMode::Mock);
        EXPECT_EQ(afterMock[44 + i].question, s.mock()->paper().item(i).number);
        EXPECT_TRUE(afterMock[44 + i].right);
    }

    // My Mistakes: one answer, one line.
    s.host()->mistakes()->open();
    // Option 1 may be right or wrong for this question; the checks rest only on the mode and on
    // the count, 44 + 3 + 1 = 48.
    s.host()->mistakes()->answer(1);
    EXPECT_EQ(loggedModes("Ann").last(), "mistakes");
    EXPECT_EQ(loggedModes("Ann").size(), 48);

    // Practise now from its menu entry: 20 questions, each logged, wrong ones to My Mistakes, then
    // the chance before and after.
    s.form->SpeedButton3Click();
    emit readiness->practiseEntry()->clicked();
    PractisePage *practise = readiness->practisePage();
    ASSERT_EQ(s.page(), practise->page());
    ASSERT_EQ(practise->round().size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(s.text("PractisePosition"),
                  QStringLiteral("Question %1 of 20 (question no. %2)")
                      .arg(i + 1)
                      .arg(practise->round().at(i)));
        const int key =
            answerOption(practise->page()->findChild<QuestionView *>()->question().answerKey);
        // The first five answers are wrong and the other 15 right, which gives the "15 of 20"
        // below and lets the check of My Mistakes use round positions 0 to 4.
        practise->answer(i < 5 ? key % 4 + 1 : key);
        EXPECT_EQ(s.text("PractiseVerdict"), i < 5 ? "Wrong" : "Right");
        practise->next();
    }
    ASSERT_TRUE(practise->isFinished());
    const QString result = s.text("PractiseResultText");
    EXPECT_TRUE(result.contains("You answered 15 of 20 questions right.")) << result.toStdString();
    EXPECT_TRUE(result.contains("Chance of passing before this practice: ")) << result.toStdString();
    EXPECT_TRUE(result.contains("Chance of passing now: ")) << result.toStdString();
    const QStringList modes = loggedModes("Ann");
    EXPECT_EQ(modes.size(), 68);
    EXPECT_EQ(modes.mid(48), QStringList(20, "practise"));
    MistakeList mistakes;
    mistakes.load(mistakesPath("Ann"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(mistakes.contains(practise->round().at(i))) << practise->round().at(i);
    // The result is on show after the twentieth next(); one more call leaves it for the menu.
    practise->next();
    EXPECT_EQ(s.page(), s.form->MenuT);
}

TEST(ReadinessWindow, ALogThatCannotBeWrittenIsSaidOnceAndNeverStopsAnAnswer)
{
    PracticeSession s;
    s.signIn("Bo");
    // A folder where the log must be: no line can be added.
    s.folder.write("doc/Bo.ans/blocker", "");
    answerQuestionPage(s, 3);
    QCoreApplication::processEvents();
    // Three answers failed to reach the log, yet just one message may appear.
    ASSERT_EQ(s.folder.messages.size(), 1) << s.folder.messages.join('\n').toStdString();
    EXPECT_TRUE(s.folder.messages[0].contains("Bo.ans")) << s.folder.messages[0].toStdString();
    // The answers were marked all the same: the wrong one is in My Mistakes.
    MistakeList mistakes;
    mistakes.load(mistakesPath("Bo"));
    // Of steps 0, 1 and 2 only step 1 was answered wrongly.
    EXPECT_EQ(mistakes.count(), 1);
    s.form->SpeedButton3Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.form->readiness->menuLine()->text(), "answer at least 40 questions for an estimate");
}

TEST(ReadinessWindow, TheProgressReportCarriesTheMenusLine)
{
    PracticeSession s;
    s.signIn("Cy");
    // Exactly 40 answers, the smallest number for which the line gives a chance.
    answerQuestionPage(s, 40);
    QString written;
    // Supplies the path in place of a user's choice and notes it. If the report never asks for a
    // path, `written` stays empty and the check that the file exists fails.
    s.host()->setReportPathChooser([&](const QString &) {
        written = s.folder.path() + "/cy.pdf";
        return written;
    });
    s.host()->progressReportClick();
    ASSERT_TRUE(QFile::exists(written));
    const QString expected = s.form->readiness->chanceLine("Cy", "lv");
    EXPECT_TRUE(expected.startsWith("Chance of passing today: "));
    // The report holds the line as text.
    QProcess text;
    text.start(TARVIK_PDFTOTEXT, {written, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // Line breaks and runs of spaces become single spaces, so the line is found even where the
    // page wraps it.
    const QString pdfText = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(pdfText.contains(expected)) << pdfText.toStdString();
}

TEST(ReadinessWindow, PractiseNowAndTheChanceLineLieClearOfTheMenuControls)
{
    PracticeSession s;
    QWidget *menu = s.form->MenuT;
    const QList<QWidget *> ours{s.form->readiness->practiseEntry()->parentWidget(),
                                s.form->readiness->menuLine()};
    for (QWidget *mine : ours) {
        EXPECT_EQ(mine->parentWidget(), menu);
        EXPECT_TRUE(QRect(0, 0, 1008, 730).contains(mine->geometry()));
        // A widget's geometry is relative to its parent, so only direct children of the menu can
        // be compared with these two. Hidden children count as well.
        for (QWidget *w : menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!ours.contains(w))
                EXPECT_FALSE(w->geometry().intersects(mine->geometry()))
                    << w->objectName().toStdString() << " overlaps " << mine->objectName().toStdString();
        }
    }
}
