/*
 * Tests the two menu entries that show an inspection document in RichEdit4 on the exterior page.
 * The course decides which RTF file is loaded, and one pairing of entry and course does nothing.
 * Without a name or a course, or when the file is missing, the menu stays open and a message is
 * recorded.
 */
#include "tests/study/studyfixture.h"

#include "platform/errors.h"

namespace {

class Inspection : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        // Each document contains its own file name, so the text shown tells which file was loaded.
        for (const char *name : {"Hmve", "lmve", "mve", "Hmvi"})
            folder.write(QStringLiteral("doc/%1.rtf").arg(name),
                         QByteArray("{\\rtf1 ") + name + " document}");
    }
};

} // namespace

TEST_F(Inspection, EachCourseShowsItsDocuments)
{
    const struct
    {
        int course;
        void (TForm2::*entry)();
        const char *document; // nullptr: the entry does nothing
    } cases[] = {
        {0, &TForm2::TextFader8Click, "Hmve"}, {1, &TForm2::TextFader8Click, "lmve"},
        {2, &TForm2::TextFader8Click, "mve"},  {0, &TForm2::TextFader21Click, "Hmvi"},
        {1, &TForm2::TextFader21Click, "Hmvi"}, {2, &TForm2::TextFader21Click, nullptr},
    };
    for (const auto &c : cases) {
        signIn(c.course);
        // Known text from before the click: it must be replaced when a document loads and must
        // survive when the entry does nothing.
        form->RichEdit4->setPlainText("earlier");
        (form.get()->*c.entry)();
        if (c.document) {
            EXPECT_EQ(currentPage(), form->exterior);
            EXPECT_EQ(form->RichEdit4->toPlainText(), QString(c.document) + " document");
        } else {
            EXPECT_EQ(currentPage(), form->MenuT);
            EXPECT_EQ(form->RichEdit4->toPlainText(), "earlier");
        }
    }
    EXPECT_TRUE(folder.messages.isEmpty());
}

TEST_F(Inspection, EntriesAreGuarded)
{
    // With both name and course missing, the name is asked for first. Once it is filled in, the
    // other entry asks for the course.
    signOut();
    form->TextFader8Click();
    form->edit2->setText("Thandi");
    form->TextFader21Click();
    EXPECT_EQ(folder.messages, (QStringList{kNameMessage, kCourseMessage}));
    EXPECT_EQ(currentPage(), form->MenuT);
}

TEST_F(Inspection, MissingDocumentIsReportedByName)
{
    QFile::remove("doc/lmve.rtf");
    form->RichEdit4->setPlainText("earlier");
    // Course 1 is still selected from the fixture, so this entry needs the lmve document that was
    // just removed.
    EXPECT_FALSE(guardEvent([this] { form->TextFader8Click(); }));
    ASSERT_EQ(folder.messages.size(), 1);
    EXPECT_TRUE(folder.messages.first().contains("lmve.rtf"));
    EXPECT_EQ(currentPage(), form->MenuT);
}
