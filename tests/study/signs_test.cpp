/*
 * Tests the sign catalogue: the table that maps a category and a position to a picture, and the
 * page that uses it. Choosing a category shows a placeholder picture and loads the sign names from
 * that category's .lrn file in doc. Choosing a sign shows its name and looks up the picture by
 * category and row, never by the name. The tests write the lists and pictures they need, choose
 * rows through the helpers, and read back the labels, lists and picture source.
 */
#include "study/signpictures.h"
#include "tests/study/studyfixture.h"

#include "platform/errors.h"

namespace {

// The order is part of what is tested: it must match both the table and the rows of ListBox2, and
// chooseCategory turns a name into a row through it.
const QStringList kCategories = {
    "COMBINATION SIGNS", "COMMAND SIGNS", "COMPREHENSIVE SIGNS", "CONTROL SIGNS",
    "DIRECTION OF MOVEMENT SIGNS", "DIRECTION SIGNS", "EXCLUSIVE SECONDARY MESSAGE SIGNS",
    "GUIDANCE MARKINGS", "GUIDANCE SIGNS", "HAND SIGNALS", "HAZARD MARKER SIGN",
    "INFORMATION SIGNS", "LOCATION SIGNS", "LONGITUDINAL REGULATORY MARKINGS",
    "PROHIBITION SIGNS", "RESERVATION & PARKING RESERVATION SIGNS", "ROAD LAYOUT SIGNS",
    "ROAD MARKINGS", "ROUTE MARKER SIGNS", "SYMBOLIC SIGNS", "TEMPORARY COMBINATION SIGNS",
    "TEMPORARY GUIDANCE SIGNS", "TEMPORARY INFORMATION SIGNS", "TEMPORARY WARNING SIGNS",
    "TOURISM", "TRAFFIC SIGNALS", "TRANSVERSE REGULATORY MARKINGS", "WARNING MARKINGS",
};

// The number in a name is its row, counted from 0: signNames(3) gives Sign 0, Sign 1 and Sign 2.
QStringList signNames(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names.append(QStringLiteral("Sign %1").arg(i));
    return names;
}

class Catalogue : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        // The placeholder is loaded whenever a category is chosen, so the catalogue tests need it
        // from the start.
        folder.writePicture("rs");
    }

    // Selects the row and then calls the click handler itself, so an error raised in the handler
    // reaches the caller. The name must be in kCategories, or indexOf gives -1.
    void chooseCategory(const QString &name)
    {
        form->ListBox2->selectQuietly(int(kCategories.indexOf(name)));
        form->ListBox2Click();
    }

    void chooseSign(int position)
    {
        form->discbox->selectQuietly(position);
        form->discboxClick();
    }

    QString shownPicture() const { return form->Sign->pictureSource(); }
};

} // namespace

TEST(SignPictureTable, HoldsEveryCategoryAndPosition)
{
    const SignPictureTable &table = SignPictureTable::builtIn();
    EXPECT_EQ(table.categories(), kCategories);
    int positions = 0;
    QSet<QString> files;
    for (const QString &c : table.categories()) {
        positions += table.positionCount(c);
        for (int p = 0; p < table.positionCount(c); ++p)
            files.insert(table.entry(c, p));
    }
    // Counts every position, while the set below keeps one copy of each entry. TOURISM 0 and 1
    // both give 883, for example, and such repeats make 557 positions come down to 509 entries.
    EXPECT_EQ(positions, 557);
    EXPECT_EQ(files.size(), 509);

    // The last three cases show that a position past the end, a negative one and a category in the
    // wrong case all give an empty entry.
    const struct
    {
        const char *category;
        int position;
        const char *entry;
    } cases[] = {
        {"COMBINATION SIGNS", 13, "8450"}, {"COMMAND SIGNS", 11, "2600"},
        {"HAND SIGNALS", 12, "Stop"},      {"HAND SIGNALS", 9, "TL"},
        {"GUIDANCE MARKINGS", 0, "4530"},  {"GUIDANCE MARKINGS", 7, "469"},
        {"GUIDANCE MARKINGS", 8, "886"},   {"GUIDANCE MARKINGS", 39, "917"},
        {"TOURISM", 0, "883"},             {"TOURISM", 1, "883"},
        {"DIRECTION SIGNS", 22, "40"},     {"TRAFFIC SIGNALS", 27, "240"},
        {"TOURISM", 2, ""},                {"tourism", 0, ""},
        {"TOURISM", -1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(table.entry(c.category, c.position), c.entry) << c.category << c.position;
}

TEST(SignPictureTable, ParsesItsTextForm)
{
    // A tab ends the category name, which may itself contain spaces, and one or more spaces
    // separate the entries. Comment and blank lines are skipped, and both line endings are
    // accepted. The entries of A B are 1, 2 and 0010; the last keeps its zeros because entries are
    // text. C has no entries but still counts as a category.
    const SignPictureTable t = SignPictureTable::parse("# comment\r\nA B\t1  2 0010\r\n\nC\t\n");
    EXPECT_EQ(t.categories(), (QStringList{"A B", "C"}));
    EXPECT_EQ(t.entry("A B", 2), "0010");
    EXPECT_EQ(t.positionCount("C"), 0);
}

TEST_F(Catalogue, OpeningIsGuarded)
{
    signOut();
    form->TextFader4Click();
    form->edit2->setText("Thandi");
    form->TextFader4Click();
    EXPECT_EQ(folder.messages, (QStringList{kNameMessage, kCourseMessage}));
    EXPECT_EQ(currentPage(), form->MenuT);
    // Opening the catalogue writes this list when it is missing, so its absence shows that the
    // refused clicks stopped before that step.
    EXPECT_FALSE(folder.exists("doc/COMBINATION SIGNS.lrn"));
}

TEST_F(Catalogue, OpeningShowsTheFirstCategory)
{
    folder.writeLines("doc/COMBINATION SIGNS.lrn", signNames(26));
    form->RichEdit2->show();
    // A row other than the first, to show that opening the page moves the selection back to 0.
    form->ListBox2->selectQuietly(5);
    form->TextFader4Click();
    EXPECT_EQ(currentPage(), form->Signs);
    EXPECT_FALSE(form->RichEdit2->isVisibleTo(form->MenuT));
    EXPECT_EQ(form->ListBox2->currentRow(), 0);
    EXPECT_EQ(form->ListBox2->lines(), kCategories);
    EXPECT_EQ(shownPicture(), "images\\rs.png");
    EXPECT_EQ(form->TextFader13->lines(), QStringList{"COMBINATION SIGNS"});
    EXPECT_EQ(form->discbox->lines(), signNames(26));
    // The names are listed but none is selected yet, so Label2 keeps its starting text and the
    // placeholder stays.
    EXPECT_EQ(form->discbox->currentRow(), -1);
    EXPECT_EQ(form->Label2->text(), "Traffic Signs");
    EXPECT_TRUE(folder.messages.isEmpty());
}

TEST_F(Catalogue, MissingSignListIsWrittenAndTheListedSignsStay)
{
    form->TextFader4Click();
    // These are the names the list box holds before any file has been read. With no list to load
    // they stay in place.
    const QStringList builtIn = {"Stop sign", "Stop signs", "Stop/Yield Sign",
                                 "3 - Way stop sign", "4 - way Stop sign"};
    EXPECT_EQ(form->discbox->lines(), builtIn);
    // The file written for the missing list holds the category names, not sign names, each ended
    // by CR LF.
    QByteArray expected;
    for (const QString &c : kCategories)
        expected += c.toLatin1() + "\r\n";
    EXPECT_EQ(folder.read("doc/COMBINATION SIGNS.lrn"), expected);
    EXPECT_TRUE(folder.messages.isEmpty());

    // Its signs now come from the other category's list; the pictures from the one selected.
    folder.writeLines("doc/COMMAND SIGNS.lrn", signNames(37));
    chooseCategory("COMMAND SIGNS");
    folder.writePicture("4530");
    chooseCategory("GUIDANCE MARKINGS");
    EXPECT_EQ(form->discbox->lines(), signNames(37));
    EXPECT_EQ(form->TextFader13->lines(), QStringList{"GUIDANCE MARKINGS"});
    // Row 0 is named by the COMMAND SIGNS list that is still showing, but its picture is entry 0
    // of GUIDANCE MARKINGS, 4530.
    chooseSign(0);
    EXPECT_EQ(form->Label2->text(), "Sign 0");
    EXPECT_EQ(shownPicture(), "images\\4530.png");

    // The written list is read back as the category's signs.
    chooseCategory("COMBINATION SIGNS");
    EXPECT_EQ(form->discbox->lines(), kCategories);
}

TEST_F(Catalogue, PicturesGoByPositionAlone)
{
    QStringList guidance = signNames(40);
    guidance[3] = QString(); // an empty line is a sign of its own
    // This line gets position 40, one past the table's last entry for the category at 39.
    guidance.append("Extra sign");
    folder.writeLines("doc/GUIDANCE MARKINGS.lrn", guidance);
    folder.writeLines("doc/TOURISM.lrn", {"Tourist attraction", "Same picture"});
    folder.writeLines("doc/HAND SIGNALS.lrn", signNames(13));
    const char *guidanceFiles[] = {"4530", "456", "4570", "4600", "462", "4630", "4670", "469"};
    for (const char *f : guidanceFiles)
        folder.writePicture(f);
    for (int f = 886; f <= 917; ++f) // the lane markings of positions 8 to 39
        folder.writePicture(QString::number(f));
    for (const char *f : {"883", "Stop"})
        folder.writePicture(f);
    form->TextFader4Click();

    chooseCategory("GUIDANCE MARKINGS");
    EXPECT_EQ(form->discbox->lineCount(), 41);
    for (int p = 0; p < 40; ++p) {
        chooseSign(p);
        // From position 8 on the file numbers run without gaps: 878 + 8 is 886 and 878 + 39 is
        // 917.
        const QString file = p < 8 ? guidanceFiles[p] : QString::number(878 + p);
        EXPECT_EQ(shownPicture(), "images\\" + file + ".png") << p;
        // At position 3 the name is empty, yet the picture is still 4600. If blank lines were
        // dropped on reading, the later names would move up one row and stand beside the wrong
        // pictures.
        EXPECT_EQ(form->Label2->text(), guidance.at(p));
    }
    // A sign past the table's entries shows its name and keeps the picture.
    chooseSign(40);
    EXPECT_EQ(form->Label2->text(), "Extra sign");
    EXPECT_EQ(shownPicture(), "images\\917.png");

    chooseCategory("TOURISM");
    for (int p = 0; p < 2; ++p) {
        chooseSign(p);
        EXPECT_EQ(shownPicture(), "images\\883.png");
    }
    chooseCategory("HAND SIGNALS");
    chooseSign(12);
    EXPECT_EQ(shownPicture(), "images\\Stop.png");
    EXPECT_TRUE(folder.messages.isEmpty());
}

TEST_F(Catalogue, ChoosingACategoryResetsThePictureButNotTheName)
{
    folder.writeLines("doc/COMBINATION SIGNS.lrn", signNames(26));
    folder.writePicture("832");
    form->TextFader4Click();
    chooseSign(0);
    EXPECT_EQ(shownPicture(), "images\\832.png");
    // Choosing the same category again reloads it too.
    for (const char *category : {"COMBINATION SIGNS", "COMMAND SIGNS"}) {
        // Puts 832 back on show before each category choice, so that the change to rs.png can be
        // seen.
        chooseSign(0);
        chooseCategory(category);
        EXPECT_EQ(shownPicture(), "images\\rs.png");
        EXPECT_EQ(form->Label2->text(), "Sign 0");
    }
    // Reopening starts at the first category again, and the name still stays.
    form->backToMenu();
    form->TextFader4Click();
    EXPECT_EQ(form->ListBox2->currentRow(), 0);
    EXPECT_EQ(form->TextFader13->lines(), QStringList{"COMBINATION SIGNS"});
    EXPECT_EQ(form->Label2->text(), "Sign 0");
}

TEST_F(Catalogue, LearnerChoicesReachTheHandlers)
{
    folder.writeLines("doc/COMMAND SIGNS.lrn", signNames(37));
    folder.writePicture("15");
    form->TextFader4Click();
    // Unlike the helpers, this only moves the row. The heading and the picture change because the
    // lists pass a row change on to the handlers.
    form->ListBox2->setCurrentRow(1); // as the keyboard moves it
    EXPECT_EQ(form->TextFader13->lines(), QStringList{"COMMAND SIGNS"});
    form->discbox->setCurrentRow(0);
    EXPECT_EQ(shownPicture(), "images\\15.png");
}

TEST_F(Catalogue, MissingPicturesAreReportedByName)
{
    folder.writeLines("doc/COMBINATION SIGNS.lrn", signNames(26));
    form->TextFader4Click();
    // The new category's list is present, so only the missing placeholder can keep its signs from
    // appearing. The placeholder must therefore load before the list and heading are replaced.
    folder.writeLines("doc/COMMAND SIGNS.lrn", signNames(37));
    QFile::remove("images/rs.png");

    // Without the placeholder, choosing a category changes nothing but the message.
    EXPECT_FALSE(guardEvent([this] { chooseCategory("COMMAND SIGNS"); }));
    ASSERT_EQ(folder.messages.size(), 1);
    EXPECT_TRUE(folder.messages.last().contains("rs.png"));
    EXPECT_EQ(form->discbox->lines(), signNames(26));
    EXPECT_EQ(form->TextFader13->lines(), QStringList{"COMBINATION SIGNS"});

    // A missing sign picture: the name is shown, the picture stays.
    form->ListBox2->selectQuietly(0);
    // The failed choice had left COMMAND SIGNS selected, so row 0 was selected again first. The
    // picture is looked up under the selected category, where position 2 is 834.
    EXPECT_FALSE(guardEvent([this] { chooseSign(2); }));
    EXPECT_TRUE(folder.messages.last().contains("834.png"));
    // The name is set before the picture is loaded, so a missing file still leaves the new name
    // beside the old picture.
    EXPECT_EQ(form->Label2->text(), "Sign 2");
    EXPECT_EQ(shownPicture(), "images\\rs.png");
}
