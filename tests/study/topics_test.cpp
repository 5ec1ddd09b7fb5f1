/*
 * Tests the study pages that pair a list of topics with texts from a file, and for two pages with
 * pictures. Opening a page selects its first topic and shows that topic's text, but does not touch
 * the heading or picture, which change only when the learner chooses a topic. Text files, topic
 * names and picture names are matched by position, so their counts have to agree. The last tests
 * cover the introduction, which appears in a pane on the menu instead of on a page of its own.
 */
#include "study/topictables.h"
#include "tests/study/studyfixture.h"

#include "platform/errors.h"

namespace {

// The page word and the number tell which file and line a displayed text came from: texts("exam",
// 14) runs from "exam text 0" to "exam text 13".
QStringList texts(const QString &page, int n)
{
    QStringList t;
    for (int i = 0; i < n; ++i)
        t.append(QStringLiteral("%1 text %2").arg(page).arg(i));
    return t;
}

class Topics : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        // The counts equal the number of topics on each page. A file with more or fewer texts
        // would add a message and break the checks that expect none.
        folder.writeLines("doc/VuzuriraT.txt", texts("exam", 14));
        folder.writeLines("doc/Driving.txt", texts("defence", 13));
        folder.writeLines("doc/Cardinal.txt", texts("cardinal", 27));
        folder.writeLines("doc/Responsibilities.txt", texts("resp", 31));
        folder.writeLines("doc/Driverules.txt", texts("rules", 78));
        for (int i = 1; i <= 10; ++i)
            folder.writePicture(QStringLiteral("cardrule%1").arg(i));
        for (int i = 1; i <= 16; ++i)
            folder.writePicture(QStringLiteral("res%1").arg(i));
    }

    // Selects the row and runs the page's own handler directly, so an error it raises can be
    // caught by the guardEvent call around it.
    static void choose(ListBox *list, int row, void (TForm2::*handler)(), TForm2 &form)
    {
        list->selectQuietly(row);
        (form.*handler)();
    }
};

} // namespace

TEST(TopicTables, NamesAreTheProgramsOwn)
{
    // Names are compared character by character. Positions 76 and 77 differ only in a trailing
    // space, and both the curly and the straight apostrophe occur, so tidying the names would fail
    // here.
    const struct
    {
        TopicPage page;
        int count;
        int position;
        const char *name; // UTF-8
        const char *picture;
    } cases[] = {
        {TopicPage::LearnersExam, 14, 0, "Introduction to the Learner\u2019s Licence", nullptr},
        {TopicPage::LearnersExam, 14, 4, "Learner's Licence Restrictions", nullptr},
        {TopicPage::DefensiveDriving, 13, 10, "Clutch & Gear", nullptr},
        {TopicPage::CardinalRules, 27, 3, "Seat Belts ", "cardrule4"},
        {TopicPage::CardinalRules, 27, 21, "Driving in Convoys", "cardrule10"},
        {TopicPage::DriverResponsibilities, 31, 11, "Why You Shouldn\u2019t Drink and Drive",
         "res8"},
        {TopicPage::DriverResponsibilities, 31, 30, "Accidents Involving Dangerous Goods",
         "res16"},
        {TopicPage::DrivingRules, 78, 76, "Carrying Passengers ", nullptr},
        {TopicPage::DrivingRules, 78, 77, "Carrying Passengers", nullptr},
        {TopicPage::DrivingRules, 78, 44, "When to Use Headlights (Motorcycle) ", nullptr},
    };
    for (const auto &c : cases) {
        const TopicTable &t = topicTable(c.page);
        EXPECT_EQ(t.names.size(), c.count);
        EXPECT_EQ(t.names.value(c.position), QString::fromUtf8(c.name));
        // A page with pictures needs one for each topic, and a page without them has an empty
        // list.
        EXPECT_EQ(t.pictures.size(), c.picture ? c.count : 0);
        if (c.picture)
            EXPECT_EQ(t.pictures.value(c.position), c.picture);
    }
}

TEST_F(Topics, EntriesAreGuardedButTheExamAndIntroduction)
{
    folder.write("doc/Introduction to the Learner.rtf", R"({\rtf1 Welcome})");
    // With neither name nor course, the exam page and the introduction still open, without a
    // message.
    signOut();
    form->TextFader14Click();
    EXPECT_EQ(currentPage(), form->VuzuriraT);
    form->showPage(form->MenuT);
    form->TextFader15Click();
    EXPECT_TRUE(form->RichEdit2->isVisibleTo(form->MenuT));
    EXPECT_TRUE(folder.messages.isEmpty());

    // The four entries run twice, first without a name and then with a name but no course, which
    // gives four messages of each kind in this order. TextFader7Click words its course message
    // with a capital S, so the third one is spelled out below.
    void (TForm2::*guarded[])() = {&TForm2::TextFader16Click, &TForm2::TextFader17Click,
                                   &TForm2::TextFader7Click, &TForm2::TextFader18Click};
    for (auto entry : guarded)
        (form.get()->*entry)();
    form->edit2->setText("Thandi");
    for (auto entry : guarded)
        (form.get()->*entry)();
    EXPECT_EQ(folder.messages,
              (QStringList{kNameMessage, kNameMessage, kNameMessage, kNameMessage,
                           kCourseMessage, kCourseMessage,
                           "Select a course by clicking on one either Truck, Car or Bike icons",
                           kCourseMessage}));
    EXPECT_EQ(currentPage(), form->MenuT);
    // A refused entry also leaves the introduction on show; it is hidden only once a page really
    // opens.
    EXPECT_TRUE(form->RichEdit2->isVisibleTo(form->MenuT));
}

TEST_F(Topics, EachEntryOpensItsPageAtTheFirstTopic)
{
    const struct
    {
        void (TForm2::*entry)();
        QWidget *page;
        ListBox *topics;
        QLabel *text;
        const char *first;
    } pages[] = {
        {&TForm2::TextFader14Click, form->VuzuriraT, form->ListBox3, form->Learn, "exam text 0"},
        {&TForm2::TextFader7Click, form->Driving, form->ListBox5, form->defence,
         "defence text 0"},
        {&TForm2::TextFader16Click, form->Cardinal, form->ListBox7, form->Cardenal,
         "cardinal text 0"},
        {&TForm2::TextFader18Click, form->Responsibilities, form->ListBox9, form->Responce,
         "resp text 0"},
        {&TForm2::TextFader17Click, form->Driverules, form->ListBox11, form->driverul,
         "rules text 0"},
    };
    for (const auto &p : pages) {
        form->showPage(form->MenuT);
        form->RichEdit2->show();
        // Starts from row 5, so that the return to the first topic is a visible change.
        p.topics->selectQuietly(5);
        (form.get()->*p.entry)();
        EXPECT_EQ(currentPage(), p.page);
        EXPECT_FALSE(form->RichEdit2->isVisibleTo(form->MenuT));
        EXPECT_EQ(p.topics->currentRow(), 0);
        EXPECT_EQ(p.text->text(), p.first);
    }
    EXPECT_TRUE(folder.messages.isEmpty());
}

TEST_F(Topics, LearnersExamHeadingFollowsTheChosenTopic)
{
    form->TextFader14Click();
    // Opening the page keeps the heading the form was built with, which is not the name of any
    // topic checked here.
    EXPECT_EQ(form->TextFader19->lines(), QStringList{"The Learner's Licence : Intoduction"});
    choose(form->ListBox3, 8, &TForm2::ListBox3Click, *form);
    EXPECT_EQ(form->TextFader19->lines(), QStringList{"Exam Format"});
    EXPECT_EQ(form->Learn->text(), "exam text 8");
    // The handler also moves ListBox4 to the same row, so the two lists stay in step.
    EXPECT_EQ(form->ListBox4->currentRow(), 8);

    // A later visit shows the first topic's text under the last heading.
    form->backToMenu();
    form->TextFader14Click();
    EXPECT_EQ(form->Learn->text(), "exam text 0");
    EXPECT_EQ(form->TextFader19->lines(), QStringList{"Exam Format"});

    // Row 0 is already selected after the visit, but only running the handler puts the first
    // topic's name in the heading.
    choose(form->ListBox3, 0, &TForm2::ListBox3Click, *form);
    EXPECT_EQ(form->TextFader19->lines(),
              QStringList{QString::fromUtf8("Introduction to the Learner\u2019s Licence")});
}

TEST_F(Topics, PictureMapsAndLaterVisits)
{
    // Read before the first visit, to show that opening the page leaves the picture alone. DRimage
    // starts with no picture at all.
    const QString builtIn = form->Image24->pictureSource();
    form->TextFader16Click();
    EXPECT_EQ(form->Image24->pictureSource(), builtIn);
    EXPECT_TRUE(form->DRimage->picture().isNull());

    // Topics share pictures, so a file number cannot be worked out from the position: topics 4 and
    // 8 both use cardrule5, and topic 22 goes back to cardrule4.
    const struct
    {
        int position;
        const char *picture;
    } cardinal[] = {{1, "cardrule2"}, {4, "cardrule5"}, {8, "cardrule5"},  {10, "cardrule8"},
                    {16, "cardrule8"}, {21, "cardrule10"}, {22, "cardrule4"}, {26, "cardrule4"}},
      responsibilities[] = {{7, "res1"}, {24, "res13"}, {25, "res11"}, {27, "res13"},
                            {30, "res16"}};
    for (const auto &c : cardinal) {
        choose(form->ListBox7, c.position, &TForm2::ListBox7Click, *form);
        EXPECT_EQ(form->Image24->pictureSource(), QStringLiteral("images\\%1.png").arg(c.picture));
        EXPECT_EQ(form->Cardenal->text(), QStringLiteral("cardinal text %1").arg(c.position));
    }
    form->TextFader18Click();
    // Still empty after all the choices on the cardinal page, because each of the two pages has a
    // picture box of its own.
    EXPECT_TRUE(form->DRimage->picture().isNull());
    for (const auto &c : responsibilities) {
        choose(form->ListBox9, c.position, &TForm2::ListBox9Click, *form);
        EXPECT_EQ(form->DRimage->pictureSource(), QStringLiteral("images\\%1.png").arg(c.picture));
    }

    // Later visits: the first topic's text, the last topic's picture.
    form->TextFader16Click();
    EXPECT_EQ(form->Cardenal->text(), "cardinal text 0");
    EXPECT_EQ(form->Image24->pictureSource(), "images\\cardrule4.png");
    form->TextFader18Click();
    EXPECT_EQ(form->DRimage->pictureSource(), "images\\res16.png");
    EXPECT_TRUE(folder.messages.isEmpty());
}

TEST_F(Topics, MissingTopicPictureIsReportedAfterTheText)
{
    QFile::remove("images/cardrule2.png");
    form->TextFader16Click();
    // Puts cardrule1 on show first, so the check at the end can tell that the failed load left the
    // earlier picture in place.
    choose(form->ListBox7, 0, &TForm2::ListBox7Click, *form);
    EXPECT_FALSE(guardEvent([this] { choose(form->ListBox7, 1, &TForm2::ListBox7Click, *form); }));
    ASSERT_EQ(folder.messages.size(), 1);
    EXPECT_TRUE(folder.messages.first().contains("cardrule2.png"));
    // The text has already moved on to topic 1 when its picture fails to load, so the page shows
    // the new text beside the old picture.
    EXPECT_EQ(form->Cardenal->text(), "cardinal text 1");
    EXPECT_EQ(form->Image24->pictureSource(), "images\\cardrule1.png");
}

TEST_F(Topics, TextFilesWithTheWrongCountAreReportedAndThePageStillWorks)
{
    // Four states of one file: absent, too short, too long and correct. A short file leaves topic
    // 12 empty, and a long one has its two extra texts ignored. The last case has a UTF-8 byte
    // order mark, accented letters and bare LF line ends, and has to load without a message.
    const struct
    {
        QByteArray content; // of doc/Driving.txt; empty: no file
        const char *message; // part of the message; nullptr: none
        const char *text0;
        const char *text12;
    } cases[] = {
        {QByteArray(), "is missing", "", ""},
        {"one\r\ntwo\r\n", "holds 2 texts for 13 topics", "one", ""},
        {TextList::encode(texts("defence", 15), TextEncoding::Ansi),
         "holds 15 texts for 13 topics", "defence text 0", "defence text 12"},
        {"\xEF\xBB\xBF" + texts("\xC3\xA9t\xC3\xA9", 13).join("\n").toUtf8(), nullptr,
         "\xC3\xA9t\xC3\xA9 text 0", "\xC3\xA9t\xC3\xA9 text 12"},
    };
    for (const auto &c : cases) {
        QFile::remove("doc/Driving.txt");
        if (!c.content.isEmpty())
            folder.write("doc/Driving.txt", c.content);
        // Clears what the previous round reported, so the count below covers this visit alone.
        folder.messages.clear();
        form->showPage(form->MenuT);
        form->TextFader7Click();
        EXPECT_EQ(currentPage(), form->Driving);
        EXPECT_EQ(form->defence->text(), QString::fromUtf8(c.text0));
        if (c.message) {
            ASSERT_EQ(folder.messages.size(), 1);
            EXPECT_TRUE(folder.messages.first().contains("Driving.txt"));
            EXPECT_TRUE(folder.messages.first().contains(c.message)) << qPrintable(folder.messages.first());
        } else {
            EXPECT_TRUE(folder.messages.isEmpty());
        }
        // Position 12 is the last of the 13 topics, where a file that is too short shows first.
        choose(form->ListBox5, 12, &TForm2::ListBox5Click, *form);
        EXPECT_EQ(form->defence->text(), QString::fromUtf8(c.text12));
    }
}

TEST_F(Topics, IntroductionShowsOnTheMenuUntilAnEntryHidesIt)
{
    folder.write("doc/Introduction to the Learner.rtf",
                 R"({\rtf1{\b Welcome}\par Read this first.\par})");
    form->TextFader15Click();
    EXPECT_EQ(currentPage(), form->MenuT);
    EXPECT_TRUE(form->RichEdit2->isVisibleTo(form->MenuT));
    // The bold group adds no characters, the first \par becomes a line break, and the one at the
    // end leaves no blank line.
    EXPECT_EQ(form->RichEdit2->toPlainText(), "Welcome\nRead this first.");

    // Entries of other pages hide it; the inspection entries leave it.
    folder.write("doc/lmve.rtf", R"({\rtf1 Exterior})");
    form->TextFader8Click();
    EXPECT_TRUE(form->RichEdit2->isVisibleTo(form->MenuT));
    // The sign catalogue is among the entries below and cannot open without its placeholder
    // picture.
    folder.writePicture("rs");
    void (TForm2::*hiding[])() = {&TForm2::TextFader14Click, &TForm2::TextFader4Click,
                                  &TForm2::TextFader6Click, &TForm2::TextFader17Click};
    for (auto entry : hiding) {
        form->showPage(form->MenuT);
        // Shown again in each round, because the entry before it has just hidden the pane.
        form->TextFader15Click();
        (form.get()->*entry)();
        EXPECT_FALSE(form->RichEdit2->isVisibleTo(form->MenuT));
    }
}

TEST_F(Topics, MissingIntroductionKeepsThePaneAsItWas)
{
    // Runs once with the pane hidden and once with it shown, since the failure must keep either
    // state.
    for (bool shown : {false, true}) {
        // The round before deleted the file, so it is written and loaded again to give the pane a
        // known text.
        folder.write("doc/Introduction to the Learner.rtf", R"({\rtf1 Before})");
        form->TextFader15Click();
        form->RichEdit2->setVisible(shown);
        QFile::remove("doc/Introduction to the Learner.rtf");
        EXPECT_FALSE(guardEvent([this] { form->TextFader15Click(); }));
        EXPECT_TRUE(folder.messages.last().contains("Introduction to the Learner.rtf"));
        // Both the old text and the visibility survive, so the document has to be read
        // successfully before the pane is touched.
        EXPECT_EQ(form->RichEdit2->toPlainText(), "Before");
        EXPECT_EQ(form->RichEdit2->isVisibleTo(form->MenuT), shown);
    }
}
