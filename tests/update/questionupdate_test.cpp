#include "shell/Unit2.h"
#include "tests/update/updatefixture.h"
#include "update/questionupdate.h"

#include <gtest/gtest.h>

namespace {

const QString kDone = "Update succesfull,please close program and reopen";
const QString kNoConnection = "No internet conection, Connect internet and try again";
const QString kFailed = "Question update failed, Connect internet and restart the program";

// Steps the loop by hand, as its timer would.
void runLoop(TForm2 &form)
{
    for (int i = 0; i < 50 && form.dlq.isActive(); ++i)
        form.dlqTimer();
}

QStringList questionFiles()
{
    return QDir("Questions").entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(QuestionUpdate, FetchesTheBankFromTheHighestNumberDown)
{
    UpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveQuestions("3\r\nanything at all\r\n", {1, 2, 3});
    f.folder.writeLines("doc/qcount.txt", {"99"}); // left over from an earlier attempt
    TForm2 form;
    ASSERT_TRUE(form.qdowload.isActive());
    form.Qnumber.setValue(7);

    form.qdowloadTimer();
    EXPECT_FALSE(form.qdowload.isActive());
    EXPECT_TRUE(form.dlq.isActive());
    EXPECT_EQ(form.ProgressBar1->maximum(), 0); // marquee while the files come in
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"Downloading Question updates..."});
    EXPECT_EQ(f.folder.lines("doc/qcount.txt"), (QStringList{"3", "anything at all"}));
    EXPECT_EQ(form.details.lines(), (QStringList{"3", "anything at all"}));

    runLoop(form);
    EXPECT_FALSE(form.dlq.isActive());
    EXPECT_EQ(form.updatestatus->lines(), QStringList{kDone});
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(f.server.commands("RETR"),
              (QStringList{"RETR qcount.txt", "RETR 3.lrn", "RETR 2.lrn", "RETR 1.lrn"}));
    EXPECT_EQ(questionFiles(), (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
    EXPECT_EQ(f.folder.lines("Questions/2.lrn"), questionLines(2));
    EXPECT_EQ(form.Qnumber.value(), 7); // the learner's position is not the download counter
    EXPECT_TRUE(form.FTP.Connected());
    EXPECT_EQ(f.server.sessionsOpened(), 1);
    EXPECT_TRUE(f.folder.exists("doc/qcount.txt"));
}

TEST(QuestionUpdate, SingleFileWithTheRealTimers)
{
    UpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveQuestions("1\r\n", {1});
    TForm2 form;
    EXPECT_TRUE(runUntil([&] { return form.updatestatus->lines() == QStringList{kDone}; }, 10000));
    EXPECT_FALSE(form.dlq.isActive() || form.qdowload.isActive());
    EXPECT_EQ(f.server.commands("RETR"), (QStringList{"RETR qcount.txt", "RETR 1.lrn"}));
    EXPECT_EQ(questionFiles(), QStringList{"1.lrn"});
}

TEST(QuestionUpdate, NoServerOrNoCountEndsInTheNoConnectionStatus)
{
    // A count file whose first line is no whole number of at least 1.
    for (const char *count : {"abc\r\n", "0\r\n", "-3\r\n", "\r\n3\r\n", "2.5\r\n", ""}) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.serveQuestions(count, {1, 2, 3});
        TForm2 form;
        form.qdowloadTimer();
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNoConnection}) << count;
        EXPECT_FALSE(form.dlq.isActive()) << count;
        EXPECT_EQ(form.ProgressBar1->maximum(), 100);
        EXPECT_EQ(f.server.commands("RETR"), QStringList{"RETR qcount.txt"}) << count;
        EXPECT_FALSE(form.FTP.Connected());
    }

    // No configured server, a server that is not there, a server without the file.
    for (int variant = 0; variant < 3; ++variant) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        if (variant == 0)
            QFile::remove("TarvirUvevavaz.ini");
        else if (variant == 1)
            f.server.stop();
        TForm2 form;
        form.qdowloadTimer();
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNoConnection}) << variant;
        EXPECT_FALSE(form.dlq.isActive());
        EXPECT_TRUE(questionFiles().isEmpty());
        EXPECT_TRUE(f.folder.messages.isEmpty());
    }
}

TEST(QuestionUpdate, FileMissingMidLoopLeavesNoPartialBank)
{
    UpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveQuestions("3\r\n", {1, 3}); // 2.lrn is missing on the server
    TForm2 form;
    form.qdowloadTimer();
    runLoop(form);
    EXPECT_FALSE(form.dlq.isActive());
    EXPECT_EQ(form.updatestatus->lines(), QStringList{kFailed});
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(f.server.commands("RETR"),
              (QStringList{"RETR qcount.txt", "RETR 3.lrn", "RETR 2.lrn"}));
    // 3.lrn came, but alone it is no bank: the next start must fetch the whole bank again.
    EXPECT_TRUE(questionFiles().isEmpty());
    EXPECT_FALSE(form.FTP.Connected());
}

TEST(QuestionUpdate, CountOfTheServerFile)
{
    EXPECT_EQ(serverQuestionCount("3"), 3);
    EXPECT_EQ(serverQuestionCount(" 12 "), 12);
    for (const char *bad : {"", "0", "-1", "x", "1e3", "2.0"})
        EXPECT_EQ(serverQuestionCount(QString::fromLatin1(bad)), 0) << bad;
}
