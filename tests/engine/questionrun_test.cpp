#include "platform/errors.h"
#include "tests/engine/runfixture.h"

#include <gtest/gtest.h>

namespace {

const char *const kCourses[] = {"lv", "hv", "m"};

struct StepCase
{
    const char *what;
    int bank;
    int course; // 0 light, 1 heavy, 2 motorcycle
    int from;   // question number before the step
    bool back;
    int number; // question number after it
    const char *heading;
    bool onMenu;
    const char *message;
};

const StepCase kSteps[] = {
    {"lv jumps the motorcycle range", 200, 0, 102, false, 120,
     "Skipped 17 Motor Cycle Questions", false, ""},
    {"lv after the jump", 200, 0, 120, false, 121, "Light Motor Vehicle Questions", false, ""},
    {"hv jumps the motorcycle range", 200, 1, 102, false, 120,
     "Skipped 17 Motor Cycle Questions", false, ""},
    {"hv shows motor-vehicle questions", 200, 1, 126, false, 127,
     "Heavy Motor Vehicle Questions", false, ""},
    {"hv shows 150", 200, 1, 149, false, 150, "Heavy Motor Vehicle Questions", false, ""},
    {"m shows motorcycle questions", 200, 2, 102, false, 103, "Motor Cycle questions", false, ""},
    {"m jumps 127 to 138", 200, 2, 126, false, 139, "Skipped 12 Motor Vehicle Questions", false,
     ""},
    {"m jumps 150 to 157", 200, 2, 149, false, 158, "Skipped 8 Motor Vehicle Questions", false,
     ""},
    {"back from 120 lands in the jumped range", 200, 0, 120, true, 119,
     "Light Motor Vehicle Questions", false, ""},
    {"back from 1 finds no question 0", 200, 0, 1, true, 0, "Light Motor Vehicle Questions", true,
     ""},
    {"end of the bank starts over behind the menu", 200, 0, 200, false, 1,
     "Light Motor Vehicle Questions", true, "You have completed the questions"},
    {"a number past the end", 250, 2, 300, false, 1, "Motor Cycle questions", true,
     "You have completed the questions"},
    {"an empty bank", 0, 0, 0, false, 1, "Light Motor Vehicle Questions", true,
     "You have completed the questions"},
    {"a jump past the end of a small bank", 110, 0, 102, false, 120,
     "Skipped 17 Motor Cycle Questions", true, ""},
};

} // namespace

TEST(QuestionRun, NextAndBackSteps)
{
    for (const StepCase &c : kSteps) {
        SCOPED_TRACE(c.what);
        Session run(c.bank);
        run.signIn("Ann", c.course);
        TForm2 &f = *run.form;
        f.showPage(f.QuestionT);
        const QString designStem = run.stem();
        f.Qnumber.setValue(c.from);
        if (c.back)
            f.SpeedButton11Click();
        else
            f.SpeedButton2Click();

        EXPECT_EQ(f.Qnumber.value(), c.number);
        EXPECT_EQ(f.Label14->text(), QString::fromLatin1(c.heading));
        EXPECT_EQ(run.page() == f.MenuT, c.onMenu);
        const bool inBank = c.number >= 1 && c.number <= c.bank;
        EXPECT_EQ(run.stem(), inBank ? QStringLiteral("Question %1 stem").arg(c.number)
                                     : designStem);
        if (inBank)
            EXPECT_EQ(f.Label12->text(), QStringLiteral("Question no:%1 / %2")
                                             .arg(c.number)
                                             .arg(c.bank));
        EXPECT_EQ(run.folder.messages.join('|'), QString::fromLatin1(c.message));
        // Every step saves the position, those that end on the menu too.
        EXPECT_EQ(run.folder.read("Ann.sav"),
                  QStringLiteral("Ann\r\n%1\r\n%2\r\n").arg(c.number).arg(kCourses[c.course])
                      .toLatin1());
    }
}

TEST(QuestionRun, FallbackStepOfASmallBank)
{
    Session run(110);
    run.signIn("Ann");
    TForm2 &f = *run.form;
    f.Qnumber.setValue(101);
    f.TextFader11Click();
    EXPECT_EQ(run.stem(), "Question 102 stem");
    f.A2bClick();
    ASSERT_EQ(f.info->text(), "Incorrect");

    // 103 jumps to 120, which the bank does not hold: the entry shows the page anyway, with the
    // previous question's texts and a fresh answer area.
    f.TextFader11Click();
    EXPECT_EQ(f.Qnumber.value(), 120);
    EXPECT_EQ(run.page(), f.QuestionT);
    EXPECT_EQ(run.stem(), "Question 102 stem");
    EXPECT_EQ(f.info->text(), "");
    EXPECT_EQ(f.Image12->pictureSource(), "images\\dot.png");

    // Back: 118 is not below 110, so the fallback step runs; it reads and saves nothing.
    f.a = 1;
    f.SpeedButton11Click();
    EXPECT_EQ(f.Qnumber.value(), 119);
    EXPECT_EQ(run.stem(), "Question 102 stem");
    EXPECT_EQ(f.a, 0);
    EXPECT_EQ(f.Q1->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(f.displayit->pictureSource(), "images\\quest.png");
    EXPECT_EQ(run.folder.read("Ann.sav"), QByteArray("Ann\r\n120\r\nlv\r\n"));
    EXPECT_TRUE(run.folder.messages.isEmpty());

    // Past its fixed bound the fallback step ends the run on the menu.
    f.Qnumber.setValue(159);
    f.SpeedButton11Click();
    EXPECT_EQ(f.Qnumber.value(), 0);
    EXPECT_EQ(run.page(), f.MenuT);
    EXPECT_EQ(run.folder.messages, QStringList{"you have completed the questions"});
}

TEST(QuestionRun, FirstPassCountsEachShowingAndSavesAtTheEnd)
{
    Session run(0);
    for (auto [n, category] : {std::pair{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}})
        run.folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n),
                              questionLines(n, "a1", category));
    run.signIn("Ann");
    TForm2 &f = *run.form;
    f.TextFader11Click(); // 1
    EXPECT_EQ(f.Label13->text(), "Question type: Road Rules");
    EXPECT_EQ(f.rrmax.value(), 1);
    EXPECT_EQ(f.GaugeRR->maxValue(), 1);
    f.SpeedButton2Click();  // 2
    f.SpeedButton11Click(); // 1 again: counted again
    EXPECT_EQ(f.rrmax.value(), 2);
    f.SpeedButton2Click(); // 2
    f.SpeedButton2Click(); // 3
    f.SpeedButton2Click(); // 4, of no category: heading and counts stay
    EXPECT_EQ(f.Label13->text(), "Question type: Road Signs");
    EXPECT_EQ(f.Maxcount.lines(), (QStringList{"2", "2", "1"}));
    EXPECT_EQ(f.GaugeVC->maxValue(), 2);
    EXPECT_EQ(f.GaugeRS->maxValue(), 1);
    EXPECT_FALSE(run.folder.exists("doc/maxcount.lrn"));

    f.SpeedButton2Click(); // past the end
    EXPECT_EQ(run.folder.messages, QStringList{"You have completed the questions"});
    EXPECT_EQ(run.folder.read("doc/maxcount.lrn"), QByteArray("2\r\n2\r\n1\r\n"));
    // Question 1 is shown behind the menu, and no longer counted.
    EXPECT_EQ(run.stem(), "Question 1 stem");
    EXPECT_EQ(f.rrmax.value(), 2);
    EXPECT_EQ(f.GaugeRR->maxValue(), 2);
}

TEST(QuestionRun, PictureCodes)
{
    Session run(0);
    const char *const codes[] = {"0", "lv", "m", "hv", "Sub\\Sign", "../escape", "nopic"};
    for (int i = 0; i < 7; ++i)
        run.folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(i + 1),
                              questionLines(i + 1, "a1", "1", codes[i]));
    run.folder.writePicture("hv");
    run.folder.writePicture("sub/sign");
    run.folder.write("escape.png", run.folder.read("images/hv.png"));
    run.signIn("Ann");
    TForm2 &f = *run.form;
    auto visible = [&](QWidget *w) { return w->isVisibleTo(f.QuestionT); };

    f.TextFader11Click(); // "0": the question mark stays
    EXPECT_TRUE(visible(f.displayit));
    EXPECT_FALSE(visible(f.lvpic) || visible(f.MCpic));
    EXPECT_EQ(f.displayit->pictureSource(), "images\\quest.png");
    f.SpeedButton2Click(); // "lv"
    EXPECT_TRUE(visible(f.lvpic));
    // The diagrams ship inside the program.
    for (PictureBox *diagram : {f.lvpic, f.MCpic}) {
        if (QFile::exists(QStringLiteral(":/form/%1.png").arg(diagram->objectName())))
            EXPECT_FALSE(diagram->picture().isNull());
    }
    EXPECT_FALSE(visible(f.displayit) || visible(f.MCpic));
    f.SpeedButton2Click(); // "m"
    EXPECT_TRUE(visible(f.MCpic));
    EXPECT_FALSE(visible(f.displayit) || visible(f.lvpic));
    f.SpeedButton2Click(); // "hv" is a picture file like any other
    EXPECT_TRUE(visible(f.displayit));
    EXPECT_FALSE(visible(f.lvpic) || visible(f.MCpic));
    EXPECT_EQ(f.displayit->pictureSource(), "images\\hv.png");
    f.SpeedButton2Click(); // a picture in a folder of images, found without regard to case
    EXPECT_EQ(f.displayit->pictureSource(), "images\\Sub\\Sign.png");
    EXPECT_TRUE(run.folder.messages.isEmpty());

    // A code that leads out of the images folder is refused; a missing picture is named. Either
    // way the step stops before it saves the position.
    for (const char *name : {"escape.png", "nopic.png"}) {
        EXPECT_FALSE(guardEvent([&] { f.SpeedButton2Click(); }));
        ASSERT_EQ(run.folder.messages.size(), 1);
        EXPECT_TRUE(run.folder.messages.takeFirst().contains(name)) << name;
        EXPECT_EQ(f.displayit->pictureSource(), "images\\quest.png");
        EXPECT_EQ(run.folder.read("Ann.sav"), QByteArray("Ann\r\n5\r\nlv\r\n"));
    }
}

TEST(QuestionRun, ShortQuestionFileStopsTheStepUnsaved)
{
    Session run(3);
    QStringList nine = questionLines(2, "b1", "3");
    nine = nine.mid(0, 9);
    run.folder.writeLines("Questions/2.lrn", nine);
    run.signIn("Ann");
    TForm2 &f = *run.form;
    f.TextFader11Click();
    ASSERT_EQ(run.stem(), "Question 1 stem");

    EXPECT_FALSE(guardEvent([&] { f.SpeedButton2Click(); }));
    ASSERT_EQ(run.folder.messages.size(), 1);
    EXPECT_TRUE(run.folder.messages.first().contains("2.lrn")) << run.folder.messages.first()
                                                                      .toStdString();
    // The lines that were there are shown; the key was read; the category line was missing.
    EXPECT_EQ(run.stem(), "Question 2 stem");
    EXPECT_EQ(f.A4d->text(), "4. All above are correct");
    EXPECT_EQ(f.b, 1);
    EXPECT_EQ(f.cattype, "1");
    EXPECT_EQ(run.folder.read("Ann.sav"), QByteArray("Ann\r\n1\r\nlv\r\n"));

    // The next step goes on from there.
    f.SpeedButton2Click();
    EXPECT_EQ(run.stem(), "Question 3 stem");
    EXPECT_EQ(run.folder.read("Ann.sav"), QByteArray("Ann\r\n3\r\nlv\r\n"));
}

TEST(QuestionRun, ReturningLearnerSeesTheQuestionLastShown)
{
    const QString sav = QStringLiteral("Zo\u00eb.sav");
    Session run(60);
    run.folder.writeLines(sav, {QStringLiteral("Zo\u00eb"), "40", "lv"});
    run.folder.writeLines(QStringLiteral("doc/Zo\u00eb.lrn"),
                          {QStringLiteral("Zo\u00eb"), "3", "2", "1", "0", "0", "0"});
    TForm2 &f = *run.form;
    enterName(f, QStringLiteral("Zo\u00eb"));
    EXPECT_EQ(run.page(), f.Course);
    EXPECT_EQ(run.folder.read(sav), QByteArray("Zo\xeb\r\n39\r\nlv\r\n"));
    f.chooseCourse(0);
    f.SpeedButton22Click();
    EXPECT_EQ(f.rrscore, 3);

    f.RichEdit2->show();
    f.TextFader11Click();
    EXPECT_EQ(run.page(), f.QuestionT);
    EXPECT_EQ(run.stem(), "Question 40 stem");
    EXPECT_EQ(f.mode.itemIndex(), 1);
    EXPECT_FALSE(f.RichEdit2->isVisibleTo(f.MenuT));
    // A learn-mode run clears the scores in memory only.
    EXPECT_EQ(f.rrscore, 0);
    EXPECT_EQ(f.SpinRR.value(), 3);
    EXPECT_EQ(run.folder.read(sav), QByteArray("Zo\xeb\r\n40\r\nlv\r\n"));
    EXPECT_EQ(run.folder.read(QStringLiteral("doc/Zo\u00eb.lrn")),
              QByteArray("Zo\xeb\r\n3\r\n2\r\n1\r\n0\r\n0\r\n0\r\n"));
}

// The notes give each question its courses: a run passes over the questions of other courses as
// it passes over the fixed ranges, forward and back, and neither scores nor counts them.
TEST(QuestionRun, ARunShowsOnlyTheQuestionsTheNotesGiveTheCourse)
{
    Session run(0);
    const char *const categoryOf[] = {"1", "2", "3", "1", "2", "3", "1", "2"};
    for (int n = 1; n <= 8; ++n)
        run.folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n),
                              questionLines(n, "a1", categoryOf[n - 1]));
    run.folder.writeLines("doc/notes.txt", {"2\tlv,hv\tCars and trucks.", "3\tm\tRiders.",
                                            "5\tlv\tCars.", "6\thv,m\tBoth.", "8\tlv,hv\tLast."});
    run.signIn("Rider", 2);
    TForm2 &f = *run.form;

    f.TextFader11Click();
    QStringList shown{run.stem()};
    for (int i = 0; i < 4; ++i) {
        f.SpeedButton2Click();
        shown << run.stem();
    }
    EXPECT_EQ(shown, (QStringList{"Question 1 stem", "Question 3 stem", "Question 4 stem",
                                  "Question 6 stem", "Question 7 stem"}));
    f.SpeedButton11Click(); // back from 7 to 6, and from 6 over 5 to 4
    EXPECT_EQ(run.stem(), "Question 6 stem");
    f.SpeedButton11Click();
    EXPECT_EQ(run.stem(), "Question 4 stem");
    f.SpeedButton2Click();
    f.SpeedButton2Click(); // 7; only 8, for cars and trucks, is left
    f.SpeedButton2Click();
    EXPECT_EQ(run.folder.messages, QStringList{"You have completed the questions"});
    EXPECT_EQ(run.page(), f.MenuT);
    // Counted as shown: 1, 3, 4, 6, 7, then 6, 4 back and 6, 7 again; never 2, 5 or 8.
    EXPECT_EQ(run.folder.read("doc/maxcount.lrn"), QByteArray("5\r\n0\r\n4\r\n"));

    // Test mode goes on from question 1, shown behind the menu, and scores the course's
    // questions only: every one answered right.
    run.folder.messages.clear();
    f.TextFader12Click();
    QStringList tested{run.stem()};
    f.A1aClick();
    for (int i = 0; i < 3; ++i) {
        f.SpeedButton2Click();
        tested << run.stem();
        f.A1aClick();
    }
    EXPECT_EQ(tested, shown.mid(1));
    EXPECT_EQ(run.folder.lines("doc/Rider.lrn").mid(1, 3), (QStringList{"2", "0", "2"}));
}

// A question file is text: markup in it is shown as it stands, never drawn as rich text.
TEST(QuestionRun, MarkupInAQuestionFileIsShownAsText)
{
    Session run(0);
    QStringList lines = questionLines(1);
    lines[0] = "<h1 style='color:red'>NOTICE FROM THE LICENSING OFFICE</h1><img src='x.png'>";
    lines[4] = "<b>1. the server's answer</b>";
    run.folder.writeLines("Questions/1.lrn", lines);
    run.signIn("Ann");
    TForm2 &f = *run.form;
    f.TextFader11Click();
    EXPECT_EQ(run.stem(), lines[0]);
    for (QLabel *label : {f.Question, f.Q1, f.A1a, f.A2b})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}
