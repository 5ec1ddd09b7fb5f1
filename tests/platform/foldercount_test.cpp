#include "engine/questionbank.h"
#include "platform/foldercount.h"
#include "tests/support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>

namespace {

// A clock ten seconds ahead: every stamp looks settled, so the kept count is trusted as long as
// the folder's stamp is unchanged. That takes the young-stamp guard away, so each change below
// comes at least a clock tick after the one before it.
qint64 aheadNow()
{
    return FolderFileCount::systemNow() + 10'000'000'000LL;
}

void settle()
{
    QThread::msleep(25);
}

} // namespace

TEST(FolderFileCount, CountsAgainOnlyAfterTheFolderChanged)
{
    ProgramFolder folder;
    folder.writeQuestions(5);
    const QString questions = QDir::current().absoluteFilePath(QStringLiteral("Questions"));
    FolderFileCount count(2'000'000'000LL, &aheadNow);
    ASSERT_EQ(count.count(questions), 5);
    EXPECT_EQ(count.count(questions), 5);
    EXPECT_EQ(count.recounts(), 1) << "an unchanged folder is not listed again";

    struct Change
    {
        const char *what;
        std::function<void()> apply;
        int expected;
    };
    const std::vector<Change> changes = {
        {"file added", [&] { folder.write("Questions/6.lrn", "x"); }, 6},
        {"file removed", [&] { QFile::remove(questions + "/1.lrn"); }, 5},
        {"file renamed", [&] { QFile::rename(questions + "/2.lrn", questions + "/20.lrn"); }, 5},
        {"file renamed out", [&] { QFile::rename(questions + "/20.lrn", "20.lrn"); }, 4},
        {"folder added inside", [&] { QDir(questions).mkdir("sub"); }, 4},
        {"folder replaced by a staging folder",
         [&] {
             folder.write("Questions.staging/1.lrn", "x");
             folder.write("Questions.staging/2.lrn", "x");
             settle();
             ASSERT_TRUE(QDir().rename("Questions", "Questions.old"));
             ASSERT_TRUE(QDir().rename("Questions.staging", "Questions"));
         },
         2},
        {"folder removed", [&] { QDir(questions).removeRecursively(); }, 0},
        {"folder made again", [&] { folder.write("Questions/1.lrn", "x"); }, 1},
    };
    int recounts = count.recounts();
    for (const Change &change : changes) {
        settle();
        change.apply();
        settle();
        EXPECT_EQ(count.count(questions), change.expected) << change.what;
        EXPECT_EQ(count.count(questions), change.expected) << change.what;
        EXPECT_EQ(count.recounts(), recounts + 1) << change.what;
        recounts = count.recounts();
    }
    count.invalidate();
    EXPECT_EQ(count.count(questions), 1);
    EXPECT_EQ(count.recounts(), recounts + 1);
}

TEST(FolderFileCount, ChangesInTheSameClockTickAreSeen)
{
    // With the real clock, changes right after a count (well within one second, often within one
    // tick of the file system's clock) are seen by the next call.
    ProgramFolder folder;
    folder.writeQuestions(3);
    EXPECT_EQ(CountFiles(), 3);
    for (int i = 0; i < 50; ++i) {
        folder.write(QStringLiteral("Questions/%1.lrn").arg(100 + i), "x");
        ASSERT_EQ(CountFiles(), 4) << "after adding, round " << i;
        ASSERT_TRUE(QFile::remove(QStringLiteral("Questions/%1.lrn").arg(100 + i)));
        ASSERT_EQ(CountFiles(), 3) << "after removing, round " << i;
    }
}

TEST(FolderFileCount, EachProgramFolderHasItsOwnCount)
{
    auto first = std::make_unique<ProgramFolder>();
    first->writeQuestions(4);
    EXPECT_EQ(CountFiles(), 4);
    first.reset();
    ProgramFolder second;
    second.writeQuestions(2);
    EXPECT_EQ(CountFiles(), 2);
}
