// The shipped question bank, walked through as a learner would, with the staged pictures.

#include "tests/engine/runfixture.h"

#include "engine/questionbank.h"

#include <gtest/gtest.h>

namespace {

// The shipped folders are only read, so the program folder links to them. Where a link is no
// folder to look into (on Windows QFile::link makes a shortcut file), their files are copied.
void linkFolder(const QString &target, const QString &name)
{
    QDir().rmdir(name);
    if (QFile::link(target, name) && QFileInfo(name + QStringLiteral("/.")).isDir())
        return;
    QFile::remove(name);
    QFile::remove(name + QStringLiteral(".lnk"));
    QDir().mkdir(name);
    const QDir from(target);
    for (const QString &file : from.entryList(QDir::Files))
        QFile::copy(from.filePath(file), name + QLatin1Char('/') + file);
}

// A trainer over the shipped bank and pictures.
struct Shipped
{
    ProgramFolder folder;
    std::unique_ptr<TForm2> form;

    Shipped()
    {
        linkFolder(QStringLiteral(TARVIK_SOURCE_DIR "/content/Questions"), "Questions");
        linkFolder(QStringLiteral(TARVIK_PROGRAM_DIR "/images"), "images");
    }
    void start(const QString &name, int course)
    {
        form = std::make_unique<TForm2>();
        signIn(*form, name, course);
    }
};

} // namespace

TEST(ShippedBank, EveryCourseRunsThroughInTestModeAndKeepsItsPlace)
{
    const char *const codes[] = {"lv", "hv", "m"};
    for (int course = 0; course < 3; ++course) {
        SCOPED_TRACE(codes[course]);
        Shipped s;
        if (!QFileInfo::exists("images/quest.png"))
            GTEST_SKIP() << "the pictures are not staged";
        const int total = CountFiles();
        ASSERT_GT(total, 157);
        s.start("Ann", course);
        TForm2 &f = *s.form;
        f.TextFader12Click();
        int shown = 1;
        int right = 0;
        while (s.folder.messages.isEmpty()) {
            ASSERT_EQ(f.PageControl1->currentWidget(), f.QuestionT) << f.Qnumber.value();
            // Every question names its right option; half of them are answered right.
            const int flags[4] = {f.a, f.b, f.c, f.d};
            const int rightOption = int(std::find(flags, flags + 4, 1) - flags) + 1;
            ASSERT_LE(rightOption, 4) << f.Qnumber.value();
            const bool answerRight = shown % 2 == 0;
            f.chooseOption(answerRight ? rightOption : rightOption % 4 + 1);
            right += answerRight ? 1 : 0;
            ASSERT_EQ(f.info->text(), "Test Mode");
            f.SpeedButton2Click();
            ++shown;
        }
        EXPECT_EQ(s.folder.messages, QStringList{"You have completed the questions"});
        // Each course sees every question but those of the ranges it jumps.
        const int jumped = course == 2 ? 12 + 8 : 17;
        EXPECT_EQ(shown, total - jumped + 1);
        const QStringList record = s.folder.lines("doc/Ann.lrn");
        ASSERT_EQ(record.size(), 7);
        EXPECT_GT(record.at(1).toInt() + record.at(2).toInt() + record.at(3).toInt(), 0);
        EXPECT_EQ(f.rrscore + f.vcscore + f.rsscore,
                  record.at(1).toInt() + record.at(2).toInt() + record.at(3).toInt());
        EXPECT_TRUE(s.folder.exists("doc/maxcount.lrn"));

        // Next run: the scores come back from the record, the place from the progress file.
        s.folder.messages.clear();
        f.SpeedButton2Click(); // question 2
        const QString stem = f.Question->text();
        s.start("Ann", course);
        EXPECT_EQ(s.form->SpinRR.text(), record.at(1));
        EXPECT_EQ(s.form->SpinRS.text(), record.at(3));
        s.form->TextFader11Click();
        EXPECT_EQ(s.form->Qnumber.value(), 2);
        EXPECT_EQ(s.form->Question->text(), stem);
        EXPECT_TRUE(s.folder.messages.isEmpty()) << s.folder.messages.join('|').toStdString();
    }
}
