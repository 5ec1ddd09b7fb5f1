/*
 * Sends key events to the form and checks that they step and answer only once a question is open.
 * The one test first tries keys on the menu, then enters a five-question bank, steps forward and
 * back with the arrow and page keys, and answers question 1 with the digits.
 */
#include "tests/engine/runfixture.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(QuestionKeys, OptionsAndStepsOnTheQuestionPageOnly)
{
    Session run(5);
    run.signIn("Ann");
    TForm2 &f = *run.form;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    // On the menu the keys do nothing.
    QTest::keyClick(&f, Qt::Key_Right);
    QTest::keyClick(&f, Qt::Key_2);
    EXPECT_EQ(f.Qnumber.value(), 0);
    EXPECT_EQ(f.Image12->pictureSource(), "images\\dot.png");

    f.TextFader11Click();
    ASSERT_EQ(run.stem(), "Question 1 stem");
    QTest::keyClick(&f, Qt::Key_Right);
    EXPECT_EQ(run.stem(), "Question 2 stem");
    QTest::keyClick(&f, Qt::Key_PageDown);
    EXPECT_EQ(run.stem(), "Question 3 stem");
    QTest::keyClick(&f, Qt::Key_Left);
    EXPECT_EQ(run.stem(), "Question 2 stem");
    QTest::keyClick(&f, Qt::Key_PageUp);
    EXPECT_EQ(run.stem(), "Question 1 stem");

    // Question 1 has the key a1, so the digit 1 comes last: its Correct must replace an earlier
    // Incorrect.
    const struct
    {
        Qt::Key key;
        PictureBox *dot;
        const char *info;
    } options[] = {{Qt::Key_2, f.Image12, "Incorrect"},
                   {Qt::Key_3, f.Image13, "Incorrect"},
                   {Qt::Key_4, f.Image14, "Incorrect"},
                   {Qt::Key_1, f.Image11, "Correct"}};
    for (const auto &o : options) {
        QTest::keyClick(&f, o.key);
        EXPECT_EQ(o.dot->pictureSource(), "images\\dot2.png");
        EXPECT_EQ(f.info->text(), o.info);
    }
    EXPECT_EQ(run.stem(), "Question 1 stem");
}
