// The question view that the practice pages show a question in.
#include "engine/questionview.h"
#include "platform/widgets.h"
#include "tests/support/programfolder.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

TEST(QuestionView, ADirectQuestionShowsItsOptionsUnderTheStemWithoutTheCombinationLine)
{
    ProgramFolder folder;
    folder.writePicture("sign7");
    QStringList direct = questionLines(1, "b1", "3", "sign7");
    direct[1] = direct[2] = direct[3] = QStringLiteral(" ");
    folder.writeLines("Questions/1.lrn", direct);
    folder.writeLines("Questions/2.lrn", questionLines(2));
    QuestionView view(nullptr);
    view.resize(720, 560);
    auto *combination = view.findChild<QLabel *>("Combination");
    auto *option1 = view.findChild<QLabel *>("Option1");
    auto *mark1 = view.findChild<QLabel *>("Mark1");
    auto *stem = view.findChild<QLabel *>("Stem");
    ASSERT_TRUE(combination && option1 && mark1 && stem);

    ASSERT_TRUE(view.showQuestion(1));
    EXPECT_TRUE(view.isDirect());
    // The view is never shown, so isVisible() would be false for every child. isVisibleTo(&view)
    // asks whether the label would appear once the view does.
    EXPECT_FALSE(combination->isVisibleTo(&view));
    for (const char *name : {"Statement1", "Statement2", "Statement3"})
        EXPECT_FALSE(view.findChild<QLabel *>(name)->isVisibleTo(&view)) << name;
    // Right under the stem, with its circle beside it.
    EXPECT_LT(option1->y() - stem->geometry().bottom(), 20);
    EXPECT_EQ(mark1->y(), option1->y() + 10);
    // The sign beside the options.
    EXPECT_FALSE(view.findChild<PictureBox *>("QuestionPicture")->picture().isNull());

    // The next question with statements lays the box out again.
    ASSERT_TRUE(view.showQuestion(2));
    EXPECT_FALSE(view.isDirect());
    EXPECT_TRUE(combination->isVisibleTo(&view));
    EXPECT_GT(option1->y(), combination->geometry().bottom());
    // Question 2 brings no picture, so the sign of question 1 must be gone from the box when the
    // view is used again.
    EXPECT_TRUE(view.findChild<PictureBox *>("QuestionPicture")->picture().isNull());
}

TEST(QuestionView, PicturesComeFromTheImagesFolderOnlyAndFitTheirBox)
{
    ProgramFolder folder;
    folder.writePicture("big");
    // The picture is 400 x 300, a 4:3 shape. The 200 x 150 box has the same shape and is filled;
    // in the 100 x 100 box the width decides, a scale of 1/4, which leaves 75 for the height.
    QImage large(400, 300, QImage::Format_RGB32);
    large.fill(Qt::red);
    large.save(folder.path() + "/images/big.png");
    EXPECT_EQ(QuestionView::picture("big", {200, 150}).size(), QSize(200, 150));
    EXPECT_EQ(QuestionView::picture("big", {100, 100}).size(), QSize(100, 75));
    EXPECT_TRUE(QuestionView::picture("missing", {100, 100}).isNull());
    // A name that climbs out of the images folder gives a null picture, just as a missing or an
    // empty name does.
    EXPECT_TRUE(QuestionView::picture("..\\big", {100, 100}).isNull());
    EXPECT_TRUE(QuestionView::picture("", {100, 100}).isNull());
}
