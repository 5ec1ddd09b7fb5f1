/*
 * Exercises the updater's file operations on real files, with short contents such as "old" and
 * "new" showing which trainer ended up under which name. Those operations take no folder and work
 * in the current directory, so a TempFolder has to exist before the first call. The replacing
 * functions rename through a callback, which the tests use to record, refuse or delay renames,
 * with replaceFile doing the real work. replaceTrainer renames the download straight over the
 * trainer, while swapTrainer first moves the old one aside for restoreKeptTrainer to bring back.
 */
#include "tests/updater/tempfolder.h"
#include "updater/replace.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace tarvid;

namespace {

// Renames as the updater does, noting each one as "from -> to".
Replace recordingReplace(QStringList *renames)
{
    // The list is captured as a pointer, so it must outlive the callback. The note comes before
    // the rename, so a failed try is recorded too.
    return [renames](const QString &from, const QString &to, QString *why) {
        *renames << from + " -> " + to;
        return replaceFile(from, to, why);
    };
}

} // namespace

TEST(UpdaterVersion, FirstLineOfTheVersionFile)
{
    TempFolder folder;
    EXPECT_TRUE(readVersionFile().isEmpty());
    folder.write("doc/ver.txt", "1002\r\n1005\r\nnotes\r\n");
    EXPECT_EQ(readVersionFile().value(0), "1002");
    // A UTF-8 byte order mark is stripped and a bare \n ends the line. The literal is split
    // because \xBF would otherwise take the digits 1003 into its hex escape.
    folder.write("doc/ver.txt", "\xEF\xBB\xBF" "1003\n");
    EXPECT_EQ(readVersionFile(), QStringList{"1003"});
    QFile::remove("doc/ver.txt");
    // With the lower-case file removed first, the version can come only from VER.TXT, so the
    // lookup must ignore case even where file names are case-sensitive.
    folder.write("doc/VER.TXT", "1004");
    EXPECT_EQ(readVersionFile(), QStringList{"1004"});

    // The version becomes part of a file name, as 1002 does in TarvirUvevavaz1002.exe, so
    // separators, a drive colon and .. are refused; the dot in 2.1 is fine.
    for (const char *bad : {"", "..", "../1002", "sub/1002", "c:1002", "a\\b"})
        EXPECT_FALSE(isUsableVersion(QString::fromLatin1(bad))) << bad;
    for (const char *good : {"1002", "1002 ", "2.1"})
        EXPECT_TRUE(isUsableVersion(QString::fromLatin1(good))) << good;
}

TEST(UpdaterReplace, SwapsTheDownloadInWithOneRename)
{
    TempFolder folder;
    folder.write("TarvirUvevavaz.exe", "old");
    folder.write("TarvirUvevavaz1002.exe", "new");
    QStringList renames;
    const Replace recording = recordingReplace(&renames);
    const Result r = replaceTrainer("1002", 1000, {}, recording);
    EXPECT_EQ(r.outcome, Outcome::Replaced);
    // No moment without a trainer: the new file takes the name in one step.
    EXPECT_EQ(renames, QStringList{"TarvirUvevavaz1002.exe -> TarvirUvevavaz.exe"});
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "new");
    EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});
    // On Unix a file created by write() has no execute permission, so the replacement has to add
    // it.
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

TEST(UpdaterReplace, AReplaceThatKeepsFailingKeepsTheOldTrainerAndSaysWhy)
{
    TempFolder folder;
    folder.write("TarvirUvevavaz.exe", "old");
    folder.write("TarvirUvevavaz1002.exe", "new");
    int tries = 0, idles = 0;
    // It never touches the disk, so whatever changes in the folder is replaceTrainer's own doing.
    const Replace refusing = [&](const QString &, const QString &, QString *why) {
        ++tries;
        *why = "Operation not permitted";
        return false;
    };
    const Result r = replaceTrainer("1002", 300, [&] { ++idles; }, refusing);
    EXPECT_EQ(r.outcome, Outcome::NotReplaced);
    EXPECT_GT(tries, 1); // tried again while the trainer might still be ending
    EXPECT_GT(idles, 0);
    EXPECT_TRUE(r.message.contains("Operation not permitted")) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("still running"));
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "old");
    // The download is deleted after a failed replace, which is why the next part writes it again.
    EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});

    // A replace that works on a later try (the trainer has ended by then).
    folder.write("TarvirUvevavaz1002.exe", "new");
    tries = 0;
    const Replace lateSuccess = [&](const QString &from, const QString &to, QString *why) {
        // Tries 1 and 2 stop at the comparison and return false without a rename; try 3 calls
        // replaceFile. The count has to be reset first, or the earlier tries would satisfy it at
        // once.
        return ++tries >= 3 && replaceFile(from, to, why);
    };
    EXPECT_EQ(replaceTrainer("1002", 2000, {}, lateSuccess).outcome, Outcome::Replaced);
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "new");
}

TEST(UpdaterReplace, PreviousVersionFileComesBack)
{
    TempFolder folder;
    EXPECT_FALSE(restorePreviousVersion());
    folder.write("doc/ver.txt", "1002\r\n");
    folder.write("doc/oldver.txt", "1001\r\nkept\r\n");
    EXPECT_TRUE(restorePreviousVersion());
    EXPECT_EQ(folder.read("doc/ver.txt"), "1001\r\nkept\r\n");
    EXPECT_FALSE(folder.exists("doc/oldver.txt"));
    folder.write("doc/oldver.txt", "1001\r\n");
    dropPreviousVersion();
    EXPECT_FALSE(folder.exists("doc/oldver.txt"));
    EXPECT_EQ(folder.read("doc/ver.txt"), "1001\r\nkept\r\n");
}

// The swap of a handed-over version keeps the installed trainer aside, and puts it back when the
// new one cannot take its name.
TEST(UpdaterReplace, SwapKeepsTheOldTrainerAsideAndPutsItBack)
{
    TempFolder folder;
    folder.write("TarvirUvevavaz.exe", "old");
    folder.write("TarvirUvevavaz1002.exe", "new");
    // A leftover from an earlier run must not block moving the current trainer aside; its
    // different text shows that it was replaced.
    folder.write("TarvirUvevavaz.old", "older, left by an earlier update");
    QStringList renames;
    const Replace recording = recordingReplace(&renames);
    ASSERT_EQ(swapTrainer("1002", 1000, {}, recording).outcome, Outcome::Replaced);
    // The order matters: renaming the download first would overwrite the old trainer before it was
    // kept.
    EXPECT_EQ(renames, (QStringList{"TarvirUvevavaz.exe -> TarvirUvevavaz.old",
                                    "TarvirUvevavaz1002.exe -> TarvirUvevavaz.exe"}));
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "new");
    EXPECT_EQ(folder.read("TarvirUvevavaz.old"), "old");
    EXPECT_TRUE(QFileInfo("TarvirUvevavaz.exe").isExecutable());
    QString why;
    ASSERT_TRUE(restoreKeptTrainer(1000, {}, &why)) << why.toStdString();
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "old");
    EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});
    EXPECT_FALSE(restoreKeptTrainer(0, {}, &why)); // nothing kept any more

    // The new trainer cannot take the name: the old one goes back, the download goes.
    folder.write("TarvirUvevavaz1003.exe", "newer");
    const Replace refusingTheDownload = [&](const QString &from, const QString &to, QString *w) {
        // Matching the source name refuses just the download. Renames from TarvirUvevavaz.exe and
        // TarvirUvevavaz.old still reach replaceFile, so the old trainer can be moved aside and
        // put back.
        if (from.contains("1003")) {
            *w = "refused";
            return false;
        }
        return replaceFile(from, to, w);
    };
    const Result r = swapTrainer("1003", 300, {}, refusingTheDownload);
    EXPECT_EQ(r.outcome, Outcome::NotReplaced);
    EXPECT_TRUE(r.message.contains("refused")) << r.message.toStdString();
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "old");
    EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});
}

TEST(UpdaterVersion, HandOverFiles)
{
    TempFolder folder;
    EXPECT_TRUE(readPendingVersion().isEmpty());
    folder.write("doc/newver.txt", "1002\r\n");
    EXPECT_EQ(readPendingVersion(), "1002");
    dropPendingVersion();
    EXPECT_FALSE(folder.exists("doc/newver.txt"));

    QByteArray bytes;
    EXPECT_FALSE(readVersionBytes(&bytes));
    ASSERT_TRUE(writeVersionBytes("1002\r\n"));
    ASSERT_TRUE(readVersionBytes(&bytes));
    EXPECT_EQ(bytes, "1002\r\n");
    EXPECT_EQ(folder.read("doc/ver.txt"), "1002\r\n");
    // Put back as it was before: no file at all.
    ASSERT_TRUE(writeVersionBytes(QByteArray(), false));
    // False as the second argument removes the file rather than leaving an empty one.
    EXPECT_FALSE(folder.exists("doc/ver.txt"));

    EXPECT_FALSE(startedReportNames("1002"));
    folder.write("doc/started.txt", "1001\r\n");
    // A report left by version 1001 must not count as a sign that 1002 has started.
    EXPECT_FALSE(startedReportNames("1002"));
    folder.write("doc/started.txt", "1002\r\n");
    EXPECT_TRUE(startedReportNames("1002"));
    dropStartedReport();
    EXPECT_FALSE(folder.exists("doc/started.txt"));
}
