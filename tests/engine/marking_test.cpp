/*
 * Checks how an answer is marked, first by the score rule alone, then through the form's click
 * handlers. In learn mode an answer shows right or wrong and writes nothing. In test mode it moves
 * the score of the question's category, then the learner record, then the gauge and its label, so
 * a failed write leaves the chart behind the score. The record's bytes tell whether a write took
 * place, because the form writes CRLF endings.
 */
#include "engine/marking.h"
#include "platform/errors.h"
#include "tests/engine/runfixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A signed-in learner on question 1 of a one-question bank with the given key and category, the
// learner record holding the given lines (LF endings, so that any rewrite shows in its bytes).
struct Marking : Session
{
    Marking(const QString &key, const QString &category, bool testMode,
            const QByteArray &record = "Ann\n5\n6\n7\n1\n2\n3\n")
        : Session(1)
    {
        // Session(1) has already written question 1 with the key a1 and category 1; this replaces
        // it before the form opens the question.
        folder.writeLines("Questions/1.lrn", questionLines(1, key, category));
        // One count for each category, in order. The last, 8, is the gauge maximum that
        // ScoreAboveTheGaugeMaximum runs into.
        folder.writeLines("doc/maxcount.lrn", {"60", "20", "8"});
        signIn("Ann");
        folder.write("doc/Ann.lrn", record);
        if (testMode)
            form->TextFader12Click();
        else
            form->TextFader11Click();
        // Starting test mode sets the three scores in the record to 0 and writes CRLF endings, so
        // the record is put back. Without this second write the byte comparisons could not show
        // whether an answer caused a write.
        folder.write("doc/Ann.lrn", record);
    }
    QByteArray record() const { return folder.read("doc/Ann.lrn"); }
};

} // namespace

TEST(Marking, ScoreRule)
{
    EXPECT_EQ(markedScore(0, true), 1);
    EXPECT_EQ(markedScore(4, false), 3);
    EXPECT_EQ(markedScore(0, false), 0);
    // A wrong answer takes a point only from a score above 0; a negative score is neither lowered
    // nor lifted to 0.
    EXPECT_EQ(markedScore(-2, false), -2);
}

TEST(Marking, LearnModeShowsRightOrWrongAndWritesNothing)
{
    Marking m("c1", "1", false);
    TForm2 &f = *m.form;
    f.A3cClick();
    EXPECT_EQ(f.info->text(), "Correct");
    EXPECT_EQ(f.displayit->pictureSource(), "images\\correct.png");
    EXPECT_EQ(f.Image13->pictureSource(), "images\\dot2.png");
    for (PictureBox *dot : {f.Image11, f.Image12, f.Image14})
        EXPECT_EQ(dot->pictureSource(), "images\\dot.png");

    // The dot and the text of an option are one and the same.
    for (PictureBox *dot : {f.Image11, f.Image12, f.Image14}) {
        emit dot->clicked();
        EXPECT_EQ(f.info->text(), "Incorrect");
        EXPECT_EQ(f.displayit->pictureSource(), "images\\incorrect.png");
        EXPECT_EQ(dot->pictureSource(), "images\\dot2.png");
        EXPECT_EQ(f.Image13->pictureSource(), "images\\dot.png");
    }
    emit f.Image13->clicked();
    EXPECT_EQ(f.info->text(), "Correct");
    EXPECT_EQ(f.rrscore, 0);
    EXPECT_EQ(m.record(), QByteArray("Ann\n5\n6\n7\n1\n2\n3\n"));
    EXPECT_TRUE(m.folder.messages.isEmpty());
}

TEST(Marking, PointerClicksOnTheCirclesAndTheTextsAnswer)
{
    Marking m("c1", "1", false);
    TForm2 &f = *m.form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The expected texts alternate, so a click that does nothing fails on the text left by the one
    // before. The last click chooses option 3, which the check after the stray releases relies on.
    const struct
    {
        QWidget *target;
        PictureBox *dot;
        const char *info;
    } clicks[] = {{f.A2b, f.Image12, "Incorrect"},
                  {f.Image13, f.Image13, "Correct"},
                  {f.Image14, f.Image14, "Incorrect"},
                  {f.A3c, f.Image13, "Correct"}};
    for (const auto &c : clicks) {
        QTest::mouseClick(c.target, Qt::LeftButton);
        EXPECT_EQ(c.dot->pictureSource(), "images\\dot2.png") << qPrintable(c.target->objectName());
        EXPECT_EQ(f.info->text(), c.info) << qPrintable(c.target->objectName());
    }
    // A release that follows no press there (a drag from elsewhere) answers nothing.
    QTest::mouseRelease(f.A1a, Qt::LeftButton);
    QTest::mouseRelease(f.Image11, Qt::LeftButton);
    EXPECT_EQ(f.Image11->pictureSource(), "images\\dot.png");
    EXPECT_EQ(f.Image13->pictureSource(), "images\\dot2.png");
}

TEST(Marking, KeyNamingNoOption)
{
    // x1 matches none of the four keys, so no option counts as right in either mode.
    for (bool testMode : {false, true}) {
        Marking m("x1", "1", testMode);
        TForm2 &f = *m.form;
        for (void (TForm2::*click)() :
             {&TForm2::A1aClick, &TForm2::A2bClick, &TForm2::A3cClick, &TForm2::A4dClick}) {
            (f.*click)();
            // Learn mode calls every answer wrong; test mode shows nothing but the dots.
            EXPECT_EQ(f.info->text(), testMode ? "" : "Incorrect");
            EXPECT_EQ(f.displayit->pictureSource(),
                      testMode ? "images\\quest.png" : "images\\incorrect.png");
        }
        EXPECT_EQ(f.Image14->pictureSource(), "images\\dot2.png");
        EXPECT_EQ(f.rrscore, 0);
        // The LF endings are still there, so no click wrote the record, not even in test mode.
        // With a valid key and category even a wrong answer at 0 writes it.
        EXPECT_EQ(m.record(), QByteArray("Ann\n5\n6\n7\n1\n2\n3\n"));
    }
}

TEST(Marking, TestYourselfResetsScoresChartAndRecord)
{
    Session run(2);
    run.signIn("Ann");
    run.folder.write("doc/Ann.lrn", "Ann\n5\n6\n7\n1\n2\n3\n");
    TForm2 &f = *run.form;
    f.SpinRS.setValue(7);
    f.rsscore = 7;
    f.RichEdit2->show();
    f.TextFader12Click();
    EXPECT_EQ(run.folder.read("doc/Ann.lrn"), QByteArray("Ann\r\n0\r\n0\r\n0\r\n1\r\n2\r\n3\r\n"));
    EXPECT_EQ(f.mode.itemIndex(), 0);
    EXPECT_EQ(run.page(), f.QuestionT);
    EXPECT_EQ(run.stem(), "Question 1 stem");
    EXPECT_FALSE(f.RichEdit2->isVisibleTo(f.MenuT));
    EXPECT_EQ(f.rsscore, 0);
    EXPECT_EQ(f.SpinRS.value(), 0);
    for (PieGauge *g : {f.GaugeRR, f.GaugeVC, f.GaugeRS})
        EXPECT_EQ(g->progress(), 0);
    for (QLabel *l : {f.Label33, f.Label32, f.Label31})
        EXPECT_EQ(l->text(), "0 %");
}

TEST(Marking, TestYourselfIsGuardedAndNeedsTheRecord)
{
    Session run(2);
    TForm2 &f = *run.form;
    // Not signed in: the check's message, nothing written, no run.
    f.TextFader12Click();
    ASSERT_EQ(run.folder.messages.size(), 1);
    // Taking the message out leaves the list empty, so the later count of one covers the second
    // failure alone.
    EXPECT_TRUE(run.folder.messages.takeFirst().startsWith("Enter your name in the"));
    EXPECT_EQ(f.Qnumber.value(), 0);
    EXPECT_EQ(QDir("doc").entryList({"*.lrn"}, QDir::Files), QStringList{});

    run.signIn("Ann");
    QFile::remove("doc/Ann.lrn");
    EXPECT_FALSE(guardEvent([&] { f.TextFader12Click(); }));
    ASSERT_EQ(run.folder.messages.size(), 1);
    EXPECT_TRUE(run.folder.messages.first().contains("Ann.lrn"));
    EXPECT_FALSE(run.folder.exists("doc/Ann.lrn"));
    // The failure comes before the run begins: the question number stays 0 and the question page
    // does not open.
    EXPECT_EQ(f.Qnumber.value(), 0);
    EXPECT_NE(run.page(), f.QuestionT);
}

TEST(Marking, TestModeScoresTheQuestionsCategoryOnly)
{
    struct Case
    {
        const char *what;
        const char *category;
        bool right;
        int clicks;
        const char *record; // after the clicks
        int gauge;          // 0 Road Rules, 1 Vehicle Controls, 2 Road Signs, -1 none
        int score;
    };
    // Each case starts from scores of 0 with LF endings. Two right clicks in category 1 go 0, 1, 2
    // and leave 2 on the first score line. Where the category is unknown or empty, the LF endings
    // remain because nothing is written.
    const Case cases[] = {
        {"right twice", "1", true, 2, "Ann\r\n2\r\n0\r\n0\r\n1\r\n2\r\n3\r\n", 0, 2},
        {"wrong at 0 still writes", "2", false, 1, "Ann\r\n0\r\n0\r\n0\r\n1\r\n2\r\n3\r\n", 1, 0},
        {"a Road Signs answer", "3", true, 1, "Ann\r\n0\r\n0\r\n1\r\n1\r\n2\r\n3\r\n", 2, 1},
        {"an unknown category", "7", true, 1, "Ann\n0\n0\n0\n1\n2\n3\n", -1, 0},
        {"an empty category", "", true, 1, "Ann\n0\n0\n0\n1\n2\n3\n", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Marking m("b1", c.category, true, "Ann\n0\n0\n0\n1\n2\n3\n");
        TForm2 &f = *m.form;
        for (int i = 0; i < c.clicks; ++i) {
            if (c.right)
                f.A2bClick();
            else
                f.A1aClick();
        }
        EXPECT_EQ(f.info->text(), "Test Mode");
        EXPECT_EQ(f.displayit->pictureSource(), "images\\test.png");
        EXPECT_EQ(m.record(), QByteArray(c.record));
        const int scores[3] = {f.rrscore, f.vcscore, f.rsscore};
        const IntBox *copies[3] = {&f.SpinRR, &f.SpinVC, &f.SpinRS};
        PieGauge *gauges[3] = {f.GaugeRR, f.GaugeVC, f.GaugeRS};
        QLabel *labels[3] = {f.Label33, f.Label32, f.Label31};
        for (int k = 0; k < 3; ++k) {
            const int expected = k == c.gauge ? c.score : 0;
            EXPECT_EQ(scores[k], expected) << k;
            EXPECT_EQ(copies[k]->value(), expected) << k;
            EXPECT_EQ(gauges[k]->progress(), expected) << k;
            EXPECT_EQ(labels[k]->text(), QStringLiteral("%1 %").arg(expected)) << k;
        }
        EXPECT_TRUE(m.folder.messages.isEmpty());
    }
}

TEST(Marking, ScoreAboveTheGaugeMaximum)
{
    Marking m("a1", "3", true, "Ann\n0\n0\n0\n0\n0\n0\n");
    TForm2 &f = *m.form;
    // 8 is the gauge maximum from maxcount.lrn. The right answer makes the score 9: the record
    // gets 9, while the gauge stops at 8 and the label follows the gauge.
    f.rsscore = 8;
    f.A1aClick();
    EXPECT_EQ(f.GaugeRS->progress(), 8);
    EXPECT_EQ(f.Label31->text(), "8 %");
    EXPECT_EQ(m.record(), QByteArray("Ann\r\n0\r\n0\r\n9\r\n0\r\n0\r\n0\r\n"));
}

TEST(Marking, MissingOrShortRecordIsNamedAndNotWritten)
{
    // The empty array stands for a deleted file. The short record has a name and one score, so the
    // line for category 2 is not there.
    for (const QByteArray record : {QByteArray(), QByteArray("Ann\n4\n")}) {
        Marking m("a1", "2", true);
        TForm2 &f = *m.form;
        f.vcscore = 4;
        if (record.isEmpty())
            QFile::remove("doc/Ann.lrn");
        else
            m.folder.write("doc/Ann.lrn", record);
        EXPECT_FALSE(guardEvent([&] { f.A1aClick(); }));
        ASSERT_EQ(m.folder.messages.size(), 1);
        EXPECT_TRUE(m.folder.messages.first().contains("Ann.lrn"))
            << m.folder.messages.first().toStdString();
        // The score moved in memory; the record and the chart did not.
        EXPECT_EQ(f.vcscore, 5);
        EXPECT_EQ(f.SpinVC.value(), 5);
        EXPECT_EQ(f.GaugeVC->progress(), 0);
        EXPECT_EQ(m.record(), record);
        // A missing record also reads as empty, so the listing is what proves that the failed
        // answer created no file.
        EXPECT_EQ(QDir("doc").entryList({"*.lrn"}, QDir::Files),
                  record.isEmpty() ? QStringList{"maxcount.lrn"}
                                   : (QStringList{"Ann.lrn", "maxcount.lrn"}));
    }
}
