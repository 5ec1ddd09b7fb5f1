/*
 * Drives TForm2 through sign-in, course choice, the score chart and the menu, and checks the page
 * shown, the messages collected and the exact bytes of the files written. Each test builds a
 * Trainer, which prepares a program folder and then a form. Tests either call the form's handlers
 * directly or emit widget signals, so no real pointer or running timer is needed. Messages pile up
 * in the folder object, so a test takes or clears them before it checks the next one.
 */
#include "shell/Unit2.h"
#include "tests/support/programfolder.h"
#include "tests/support/signin.h"

#include <gtest/gtest.h>

namespace {

const QString kPromptMessage = QStringLiteral(
    "Please enter your name and click the next button on the bottom right or press the enter key");

// Member order matters: folder is built before form and destroyed after it, so the form never
// outlives the folder it works in.
struct Trainer
{
    ProgramFolder folder;
    // Held by pointer so that the form is created only after the constructor body has written the
    // question files.
    std::unique_ptr<TForm2> form;
    Trainer()
    {
        folder.writeQuestions(3);
        form = std::make_unique<TForm2>();
    }
    void signIn(const QString &name)
    {
        enterName(*form, name);
    }
    // Runs the chart's count-down to its end; returns the number of ticks.
    int runCountDown()
    {
        int ticks = 0;
        // Calls the tick handler directly instead of waiting for the timer. The cap ends the loop
        // even if the timer never stops, so a result of 100000 means the count-down did not
        // finish.
        while (form->Timer1.isActive() && ticks < 100000) {
            form->Timer1Timer();
            ++ticks;
        }
        return ticks;
    }
};

} // namespace

TEST(SignIn, RefusesThePromptAnEmptyNameAndUnsafeNames)
{
    Trainer t;
    for (const QString name : {QString(), QStringLiteral("Enter your name here")}) {
        t.signIn(name);
        EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Login);
        // ASSERT rather than EXPECT, because takeLast on an empty list is not allowed.
        ASSERT_FALSE(t.folder.messages.isEmpty());
        EXPECT_EQ(t.folder.messages.takeLast(), kPromptMessage);
    }
    // Beyond path characters, a trailing space and a tab, some plain words are refused too. A
    // learner's scores go to doc/<name>.lrn, so the name "maxcount" would collide with
    // doc/maxcount.lrn, which holds the chart's maxima.
    for (const char *name : {"../x", "a/b", "a\\b", "..", "x:y", "name ", "tab\tname", "maxcount",
                             "Tourism", "COMMAND SIGNS"}) {
        t.signIn(QString::fromLatin1(name));
        EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Login) << name;
        EXPECT_EQ(t.folder.messages.size(), 1) << name;
        t.folder.messages.clear();
    }
    // A name over the limit is told so, not about characters.
    t.signIn(QString(101, QLatin1Char('n')));
    // 101 characters is one over the limit of 100, the smallest length that must be refused.
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Login);
    EXPECT_EQ(t.folder.messages.value(0),
              "Your name is too long: please use at most 100 characters");
    t.folder.messages.clear();
    EXPECT_EQ(QDir(".").entryList({"*.sav"}, QDir::Files).size(), 0);
    EXPECT_FALSE(t.folder.exists("x.sav"));
}

TEST(SignIn, NewLearnerThroughCourseToMenu)
{
    Trainer t;
    t.signIn(QStringLiteral("Thandi M\u00e9"));
    // The file holds the name, the question position and the course code, with CRLF line ends. The
    // é is the single byte E9, not the two bytes of UTF-8. The code is already "lv" although no
    // course has been chosen yet.
    EXPECT_EQ(t.folder.read(QStringLiteral("Thandi M\u00e9.sav")),
              QByteArray("Thandi M\xe9\r\n1\r\nlv\r\n"));
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Course);
    EXPECT_EQ(t.form->TextFader1->lines(), QStringList{QStringLiteral("Welcome Thandi M\u00e9")});
    EXPECT_EQ(t.form->TextFader26->lines(), QStringList{QStringLiteral("Welcome Thandi M\u00e9")});
    EXPECT_EQ(t.form->Qnumber.value(), 0);

    // Next without a course.
    t.form->SpeedButton22Click();
    EXPECT_EQ(t.folder.messages.value(0),
              "Select a Course you want to study for by clicking on one of the images "
              "(car,truck or bike)");
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Course);

    // Heavy, then light, then Next: light is confirmed.
    t.form->chooseCourse(1);
    // chooseCourse numbers the courses differently from RadioGroup1: argument 0 is light and gives
    // item index 1, while argument 1 is heavy, whose index is 0.
    t.form->chooseCourse(0);
    // isVisibleTo asks whether the picture would show if the page did, so the checks hold even
    // when the window is not on screen.
    EXPECT_TRUE(t.form->Image35->isVisibleTo(t.form->Course));
    EXPECT_FALSE(t.form->Image37->isVisibleTo(t.form->Course));
    EXPECT_TRUE(t.form->Image36->isVisibleTo(t.form->Course));
    t.form->SpeedButton22Click();
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->MenuT);
    EXPECT_EQ(t.form->ctype, "lv");
    EXPECT_EQ(t.form->RadioGroup1.itemIndex(), 1);
    EXPECT_EQ(t.form->TextFader3->lines(), QStringList{"Light Motor Vehicle Course"});
    EXPECT_EQ(t.form->TextFader6->lines(), QStringList{"Light Vehicle Controls"});
    EXPECT_FALSE(t.form->Button1->isVisibleTo(t.form->MenuT));
    // The name is followed by six scores, all zero for a new learner.
    EXPECT_EQ(t.folder.read(QStringLiteral("doc/Thandi M\u00e9.lrn")),
              QByteArray("Thandi M\xe9\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
    EXPECT_TRUE(t.form->Timer1.isActive());
}

TEST(SignIn, HeavyCourseIsSavedInTheProgressFile)
{
    Trainer t;
    t.signIn("N");
    t.form->chooseCourse(1);
    t.form->SpeedButton22Click();
    // Confirming the course with Next replaces the "lv" written at sign-in.
    EXPECT_EQ(t.folder.read("N.sav"), QByteArray("N\r\n1\r\nhv\r\n"));
    EXPECT_EQ(t.form->TextFader3->lines(), QStringList{"Heavy Motor Vehicle Course"});
    EXPECT_EQ(t.form->TextFader6->lines(), QStringList{"Heavy Vehicle Controls"});
}

TEST(SignIn, ReturningLearnerRestoresCourseAndPosition)
{
    // Pairs each stored course code with the RadioGroup1 index it must restore. An unknown code
    // such as "bus" selects nothing, which is index -1 and an empty ctype.
    const std::vector<std::pair<QString, int>> courses = {{"lv", 1}, {"hv", 0}, {"m", 2},
                                                          {"bus", -1}};
    for (const auto &[code, item] : courses) {
        Trainer t;
        t.folder.writeLines("Ann.sav", {"Ann", "40", code});
        t.signIn("Ann");
        EXPECT_EQ(t.form->RadioGroup1.itemIndex(), item) << code.toStdString();
        EXPECT_EQ(t.form->ctype, item >= 0 ? code : QString()) << code.toStdString();
        EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Course);
    }
    // A progress file whose position is not a number starts at the first question.
    Trainer t;
    t.folder.writeLines("Bo.sav", {"Bo", "x", "m"});
    t.form->edit2->setText("Bo");
    // Starts from 5 so that the expected 1 can only come from sign-in setting the position, not
    // from a value left untouched.
    t.form->Qnumber.setValue(5);
    Trainer *tp = &t;
    tp->form->SpeedButton21Click();
    EXPECT_EQ(t.form->Qnumber.value(), 1);
}

TEST(SignIn, EnterKeyActsAsNext)
{
    Trainer t;
    t.form->edit2->setText("Kim");
    // Uses the button's own click instead of a form method, so its connection to the sign-in step
    // is tested as well.
    t.form->Button3->click();
    EXPECT_TRUE(t.folder.exists("Kim.sav"));
    EXPECT_EQ(t.form->PageControl1->currentWidget(), t.form->Course);
}

TEST(Chart, CountsDownOneStepATickInCategoryOrder)
{
    Trainer t;
    // The first three scores are read in the order rrscore, vcscore, rsscore, and the three maxima
    // follow the same order.
    t.folder.writeLines("doc/Ann.lrn", {"Ann", "30", "10", "50", "0", "0", "0"});
    t.folder.writeLines("doc/maxcount.lrn", {"66", "22", "69"});
    t.form->edit2->setText("Ann");
    t.form->Button1Click();
    EXPECT_EQ(t.form->rrscore, 30);
    EXPECT_EQ(t.form->vcscore, 10);
    EXPECT_EQ(t.form->rsscore, 50);
    EXPECT_EQ(t.form->GaugeRR->maxValue(), 66);
    // Road Rules first: after one tick only it has moved.
    t.form->Timer1Timer();
    EXPECT_EQ(t.form->GaugeRR->progress(), 65);
    EXPECT_EQ(t.form->Label33->text(), "65 %");
    EXPECT_EQ(t.form->GaugeVC->progress(), 22);
    // One tick has already taken the first gauge from 66 to 65, so 35 + 12 + 19 steps remain. The
    // last 1 is the tick that finds nothing left to move and stops the timer, 67 in all.
    EXPECT_EQ(t.runCountDown(), (65 - 30) + (22 - 10) + (69 - 50) + 1);
    EXPECT_EQ(t.form->Label33->text(), "30 %");
    EXPECT_EQ(t.form->Label32->text(), "10 %");
    EXPECT_EQ(t.form->Label31->text(), "50 %");
}

TEST(Chart, EndsForScoresItCannotReachByStepping)
{
    {
        // Scores equal to the maxima: the timer stops at its first tick.
        Trainer t;
        t.folder.writeLines("doc/A.lrn", {"A", "66", "22", "69", "0", "0", "0"});
        t.form->edit2->setText("A");
        t.form->Button1Click();
        EXPECT_EQ(t.runCountDown(), 1);
        // The label changes only when its gauge moves, so it still reads 0 although the score is
        // 66.
        EXPECT_EQ(t.form->Label33->text(), "0 %");
    }
    // Above the maximum, a bad and a negative maximum: the count-down still ends and each gauge
    // shows what it can hold.
    Trainer t;
    t.folder.writeLines("doc/B.lrn", {"B", "90", "5", "7", "0", "0", "0"});
    // The score 90 lies above its maximum of 40, so stepping down can never meet it. The gauge
    // stays at 40, while "x" and -3 both become a maximum of 0.
    t.folder.writeLines("doc/maxcount.lrn", {"40", "x", "-3"});
    t.form->edit2->setText("B");
    t.form->Button1Click();
    // Staying below the cap shows that the timer ended the loop.
    EXPECT_LT(t.runCountDown(), 100000);
    EXPECT_FALSE(t.form->Timer1.isActive());
    EXPECT_EQ(t.form->GaugeRR->progress(), 40);
    EXPECT_EQ(t.form->GaugeVC->maxValue(), 0);
    EXPECT_EQ(t.form->GaugeRS->maxValue(), 0);
    // As with scores equal to the maxima, a gauge that never moved keeps its label.
    EXPECT_EQ(t.form->Label33->text(), "0 %");
}

TEST(Course, PointerRulesOfThePictures)
{
    Trainer t;
    TForm2 &f = *t.form;
    // Across all three without clicking: each returns to its base picture.
    for (auto [base, hover] : {std::pair{f.Image34, f.Image31}, std::pair{f.Image36, f.Image32},
                               std::pair{f.Image38, f.Image33}}) {
        emit base->mouseEnter();
        EXPECT_FALSE(base->isVisibleTo(f.Course));
        EXPECT_TRUE(hover->isVisibleTo(f.Course));
        emit hover->mouseLeave();
        EXPECT_TRUE(base->isVisibleTo(f.Course));
        EXPECT_FALSE(hover->isVisibleTo(f.Course));
    }
    // Click on the motorcycle's hover picture chooses it.
    emit f.Image38->mouseEnter();
    emit f.Image33->clicked();
    EXPECT_TRUE(f.Image39->isVisibleTo(f.Course));
    EXPECT_FALSE(f.Image33->isVisibleTo(f.Course));
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 2);
    EXPECT_EQ(f.TextFader3->lines(), QStringList{"Motorcycle Course"});
    EXPECT_EQ(f.TextFader6->lines(), QStringList{"Motorcycle Controls"});
    // A leave signal that arrives after the click must not bring the base picture back, since the
    // selected picture now stands in its place.
    emit f.Image33->mouseLeave();
    EXPECT_FALSE(f.Image38->isVisibleTo(f.Course));

    // A direct click on the light base picture shows its selected picture but changes neither
    // the selection nor the texts.
    f.Image34Click();
    // From here the picture shows light while the selection is still index 2, the motorcycle.
    EXPECT_TRUE(f.Image35->isVisibleTo(f.Course));
    EXPECT_FALSE(f.Image39->isVisibleTo(f.Course));
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 2);
    EXPECT_EQ(f.TextFader3->lines(), QStringList{"Motorcycle Course"});
}

TEST(Menu, CheckMessagesHighlightsAndFixedTexts)
{
    Trainer t;
    TForm2 &f = *t.form;
    // With edit2 untouched, the check asks for both a name and a course. Once edit2 is emptied it
    // asks for the course alone, and passing true changes only the capital letter of that message.
    EXPECT_FALSE(f.signInAndCourseCheck());
    EXPECT_EQ(t.folder.messages.takeLast(),
              QString::fromUtf8("Enter your name in the \u201cEnter your name\u201d field and hit "
                                "enter or click the login button, then select a course by "
                                "clicking on one either Truck, Car or Bike icons"));
    f.edit2->setText(QString());
    EXPECT_FALSE(f.signInAndCourseCheck());
    EXPECT_EQ(t.folder.messages.takeLast(),
              "select a course by clicking on one either Truck, Car or Bike icons");
    EXPECT_FALSE(f.signInAndCourseCheck(true));
    EXPECT_EQ(t.folder.messages.takeLast(),
              "Select a course by clicking on one either Truck, Car or Bike icons");
    f.RadioGroup1.setItemIndex(0);
    // A chosen course is enough here: edit2 is still empty and the check passes without a message.
    EXPECT_TRUE(f.signInAndCourseCheck());
    EXPECT_TRUE(t.folder.messages.isEmpty());

    f.TextFader25Click();
    EXPECT_EQ(t.folder.messages.takeLast(), "Still in Development");

    const QColor yellow(255, 255, 0), white(255, 255, 255), maroon(128, 0, 0);
    for (TextFader *e : {f.TextFader15, f.TextFader12, f.TextFader9}) {
        emit e->mouseEnter();
        EXPECT_EQ(e->fontColor(), yellow) << e->objectName().toStdString();
        emit e->mouseLeave();
        EXPECT_EQ(e->fontColor(), white);
    }
    emit f.TextFader22->mouseEnter();
    EXPECT_EQ(f.TextFader22->fontColor(), yellow);
    emit f.TextFader22->mouseLeave();
    // This entry returns to maroon, not white, when the pointer leaves.
    EXPECT_EQ(f.TextFader22->fontColor(), maroon);
    emit f.TextFader25->mouseEnter();
    // This entry does not react to the pointer and stays white.
    EXPECT_EQ(f.TextFader25->fontColor(), white);

    EXPECT_EQ(f.Label1004->text(), "1004");
    EXPECT_EQ(f.TextFader4->lines(), QStringList{"Road Signs / Signals"});
    EXPECT_EQ(f.TextFader21->lines(), QStringList{"Interior Inpection"});
    EXPECT_EQ(f.TextFader25->lines(),
              (QStringList{"Tarvik Vuzurira Agents", "", "Recommended Driving schools"}));
    // Before any chart has run, the gauge stands full at 69 while its label reads 0.
    EXPECT_EQ(f.GaugeRS->progress(), 69);
    EXPECT_EQ(f.Label31->text(), "0 %");
}
