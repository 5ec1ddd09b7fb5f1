#include "tests/updater/tempfolder.h"
#include "updater/replace.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace tarvid;

TEST(UpdaterVersion, FirstLineOfTheVersionFile)
{
    TempFolder folder;
    EXPECT_TRUE(readVersionFile().isEmpty());
    folder.write("doc/ver.txt", "1002\r\n1005\r\nnotes\r\n");
    EXPECT_EQ(readVersionFile().value(0), "1002");
    folder.write("doc/ver.txt", "\xEF\xBB\xBF" "1003\n");
    EXPECT_EQ(readVersionFile(), QStringList{"1003"});
    QFile::remove("doc/ver.txt");
    folder.write("doc/VER.TXT", "1004");
    EXPECT_EQ(readVersionFile(), QStringList{"1004"});

    for (const char *bad : {"", "..", "../1002", "sub/1002", "c:1002", "a\\b"})
        EXPECT_FALSE(isUsableVersion(QString::fromLatin1(bad))) << bad;
    for (const char *good : {"1002", "1002 ", "2.1"})
        EXPECT_TRUE(isUsableVersion(QString::fromLatin1(good))) << good;
}

TEST(UpdaterReplace, SwapsTheDownloadIn)
{
    TempFolder folder;
    folder.write("TarvirUvevavaz.exe", "old");
    folder.write("TarvirUvevavaz1002.exe", "new");
    folder.write("TarvirUvevavaz.old", "stale from an earlier attempt");
    const Result r = replaceTrainer("1002", 1000, {});
    EXPECT_EQ(r.outcome, Outcome::Replaced);
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "new");
    EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});
    EXPECT_TRUE(QFileInfo("TarvirUvevavaz.exe").isExecutable());

    // With no old trainer at all, the new one simply takes its name.
    folder.write("TarvirUvevavaz1003.exe", "newer");
    QFile::remove("TarvirUvevavaz.exe");
    EXPECT_EQ(replaceTrainer("1003", 1000, {}).outcome, Outcome::Replaced);
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "newer");
}

TEST(UpdaterReplace, NothingChangesWithoutAVersionOrADownload)
{
    TempFolder folder;
    folder.write("TarvirUvevavaz.exe", "old");
    const struct
    {
        const char *version;
        Outcome outcome;
    } cases[] = {{"1002", Outcome::NoDownload}, {"", Outcome::NoVersion},
                 {"../TarvirUvevavaz", Outcome::NoVersion}};
    for (const auto &c : cases) {
        const Result r = replaceTrainer(QString::fromLatin1(c.version), 1000, {});
        EXPECT_EQ(r.outcome, c.outcome) << c.version;
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "old");
    }
    EXPECT_TRUE(replaceTrainer("1002", 1000, {}).message.contains("TarvirUvevavaz1002.exe"));
}

TEST(UpdaterReplace, FailedRenamePutsTheOldTrainerBack)
{
    TempFolder folder;
    folder.write("TarvirUvevavaz.exe", "old");
    folder.write("TarvirUvevavaz1002.exe", "new");
    QStringList renames;
    const Rename failingSecond = [&](const QString &from, const QString &to) {
        renames << from + " -> " + to;
        return renames.size() == 2 ? false : QFile::rename(from, to);
    };
    const Result r = replaceTrainer("1002", 1000, {}, failingSecond);
    EXPECT_EQ(r.outcome, Outcome::NotReplaced);
    EXPECT_EQ(renames, (QStringList{"TarvirUvevavaz.exe -> TarvirUvevavaz.old",
                                    "TarvirUvevavaz1002.exe -> TarvirUvevavaz.exe",
                                    "TarvirUvevavaz.old -> TarvirUvevavaz.exe"}));
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "old");
    EXPECT_EQ(folder.read("TarvirUvevavaz1002.exe"), "new");
    EXPECT_FALSE(folder.exists("TarvirUvevavaz.old"));
}

#ifdef Q_OS_LINUX
// A running program's file cannot be opened for writing; that is how the updater sees that the
// old trainer has not ended yet.
TEST(UpdaterReplace, WaitsForTheRunningTrainerToEnd)
{
    TempFolder folder;
    QFile::copy("/bin/sleep", "TarvirUvevavaz.exe");
    folder.write("TarvirUvevavaz1002.exe", "new");

    QProcess running;
    running.start(folder.path() + "/TarvirUvevavaz.exe", {"30"});
    ASSERT_TRUE(running.waitForStarted(5000));
    int idles = 0;
    EXPECT_EQ(replaceTrainer("1002", 500, [&] { ++idles; }).outcome, Outcome::TrainerBusy);
    EXPECT_GT(idles, 0);
    EXPECT_TRUE(folder.exists("TarvirUvevavaz1002.exe"));
    running.kill();
    running.waitForFinished(5000);

    QProcess ending;
    ending.start(folder.path() + "/TarvirUvevavaz.exe", {"0.5"});
    ASSERT_TRUE(ending.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(replaceTrainer("1002", 10000, {}).outcome, Outcome::Replaced);
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "new");
    ending.waitForFinished(5000);
}
#endif
