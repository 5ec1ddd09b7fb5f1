// The real updater program, started as the trainer starts it: no arguments, in the program
// folder.

#include "tests/updater/tempfolder.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "update/handoff.h"

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool waitForFile(const QString &path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    return QFileInfo::exists(path);
}

} // namespace

TEST(UpdaterProgram, SwapsInTheNewTrainerAndStartsIt)
{
    TempFolder folder;
    const QByteArray standin = fileBytes(TARVIK_STANDIN_EXE);
    ASSERT_FALSE(standin.isEmpty());
    folder.write("doc/ver.txt", "1002\r\nmore\r\n");
    folder.write("TarvirUvevavaz.exe", "the old trainer");
    folder.write("TarvirUvevavaz1002.exe", standin);
    folder.write("doc/oldver.txt", "1001\r\n");

    QProcess updater;
    updater.setWorkingDirectory(folder.path());
    updater.start(TARVID_EREVUZ_EXE, {});
    ASSERT_TRUE(updater.waitForFinished(30000)) << updater.readAllStandardError().toStdString();
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_FALSE(updater.readAllStandardError().contains("TarvidErevuz:"));

    EXPECT_TRUE(waitForFile(folder.path() + "/standin.mark", 10000));
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), standin);
    EXPECT_EQ(folder.entries(), (QStringList{"TarvirUvevavaz.exe", "standin.mark"}));
    EXPECT_FALSE(folder.exists("doc/oldver.txt"));
}

TEST(UpdaterProgram, ProblemsEndInANoteThatClosesByItself)
{
    const struct
    {
        const char *version; // nullptr: no doc\ver.txt
        const char *says;
    } cases[] = {{"1002\r\n", "The update TarvirUvevavaz1002.exe was not found"},
                 {nullptr, "names no new version"}};
    for (const auto &c : cases) {
        TempFolder folder;
        if (c.version)
            folder.write("doc/ver.txt", c.version);
        folder.write("doc/oldver.txt", "1001\r\n");
        folder.write("TarvirUvevavaz.exe", "the old trainer");

        QProcess updater;
        updater.setWorkingDirectory(folder.path());
        updater.start(TARVID_EREVUZ_EXE, {});
        // Nobody clicks: the updater ends by itself.
        ASSERT_TRUE(updater.waitForFinished(30000));
        const QByteArray said = updater.readAllStandardError();
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "the old trainer");
        // The version file of the installed trainer is back.
        EXPECT_EQ(folder.read("doc/ver.txt"), "1001\r\n");
        EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});
    }
}

TEST(UpdaterProgram, ImmutableTrainerIsKeptAndStartedAgainUnderItsVersion)
{
    TempFolder folder;
    const QByteArray standin = fileBytes(TARVIK_STANDIN_EXE);
    folder.write("doc/ver.txt", "1002\r\n");
    folder.write("doc/oldver.txt", "1001\r\n");
    folder.write("TarvirUvevavaz.exe", standin);
    QFile::setPermissions(folder.path() + "/TarvirUvevavaz.exe",
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    folder.write("TarvirUvevavaz1002.exe", "the new trainer");
    if (QProcess::execute("chattr", {"+i", folder.path() + "/TarvirUvevavaz.exe"}) != 0)
        GTEST_SKIP() << "this file system cannot make a file immutable";

    QProcess updater;
    updater.setWorkingDirectory(folder.path());
    updater.start(TARVID_EREVUZ_EXE, {});
    const bool ended = updater.waitForFinished(40000);
    QProcess::execute("chattr", {"-i", folder.path() + "/TarvirUvevavaz.exe"});
    ASSERT_TRUE(ended);
    const QByteArray said = updater.readAllStandardError();
    EXPECT_TRUE(said.contains("could not be replaced")) << said.toStdString();
    EXPECT_FALSE(said.contains("still running"));
    EXPECT_TRUE(waitForFile(folder.path() + "/standin.mark", 10000)); // the old one runs again
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), standin);
    EXPECT_EQ(folder.read("doc/ver.txt"), "1001\r\n");
    EXPECT_FALSE(folder.exists("TarvirUvevavaz1002.exe"));
}

namespace {

// A program folder where a trainer of version 1001 has handed version 1002 over: the old trainer
// (a stand-in with bytes of its own added, so the two can be told apart), the download and
// doc\newver.txt.
struct HandedOver
{
    TempFolder folder;
    QByteArray standin = fileBytes(TARVIK_STANDIN_EXE);
    QByteArray oldTrainer = standin + QByteArray("\nthe old trainer");

    HandedOver()
    {
        folder.write("doc/ver.txt", "1001\r\n");
        folder.write("doc/newver.txt", "1002\r\n");
        folder.write("TarvirUvevavaz.exe", oldTrainer);
        folder.write("TarvirUvevavaz1002.exe", standin);
        for (const char *name : {"TarvirUvevavaz.exe", "TarvirUvevavaz1002.exe"})
            QFile::setPermissions(folder.path() + "/" + name,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    }

    void start(QProcess &updater) const
    {
        updater.setWorkingDirectory(folder.path());
        updater.start(TARVID_EREVUZ_EXE, {});
        updater.waitForStarted(10000);
    }

    // Waits until standin.mark holds the lines.
    bool marked(const QByteArray &lines, int ms) const
    {
        QDeadlineTimer deadline(ms);
        while (folder.read("standin.mark") != lines && !deadline.hasExpired())
            QThread::msleep(50);
        return folder.read("standin.mark") == lines;
    }
};

} // namespace

TEST(UpdaterProgram, HandedOverVersionIsRecordedAfterTheSwapAndTheNewTrainerReports)
{
    HandedOver h;
    ASSERT_FALSE(h.standin.isEmpty());
    QProcess updater;
    h.start(updater);
    ASSERT_TRUE(updater.waitForFinished(40000));
    const QByteArray said = updater.readAllStandardError();
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_FALSE(said.contains("TarvidErevuz:")) << said.toStdString();

    // The new trainer ran under the new version and reported itself.
    EXPECT_EQ(h.folder.read("standin.mark"), "started 1002\n");
    EXPECT_EQ(h.folder.read("TarvirUvevavaz.exe"), h.standin);
    EXPECT_EQ(h.folder.read("doc/ver.txt"), "1002\r\n");
    EXPECT_FALSE(h.folder.exists("doc/newver.txt"));
    // The kept old trainer goes once the new one runs.
    EXPECT_EQ(h.folder.entries(), (QStringList{"TarvirUvevavaz.exe", "standin.mark"}));
}

TEST(UpdaterProgram, KilledBeforeItsSwapLeavesTheInstalledVersion)
{
    HandedOver h;
    // The old trainer cannot be moved aside while a folder holds its place: the updater keeps
    // trying, as it does while a trainer is still ending, and is killed meanwhile.
    QDir(h.folder.path()).mkpath("TarvirUvevavaz.old/blocked");
    QProcess updater;
    h.start(updater);
    QThread::msleep(1500);
    updater.kill();
    updater.waitForFinished(10000);

    EXPECT_EQ(h.folder.read("doc/ver.txt"), "1001\r\n");
    EXPECT_EQ(h.folder.read("TarvirUvevavaz.exe"), h.oldTrainer);
    EXPECT_EQ(h.folder.read("TarvirUvevavaz1002.exe"), h.standin);
    EXPECT_FALSE(h.folder.exists("standin.mark"));

    // The next run, with the way clear, installs the handed-over version.
    QDir(h.folder.path() + "/TarvirUvevavaz.old").removeRecursively();
    QProcess again;
    h.start(again);
    ASSERT_TRUE(again.waitForFinished(40000));
    EXPECT_EQ(h.folder.read("doc/ver.txt"), "1002\r\n");
    EXPECT_EQ(h.folder.read("TarvirUvevavaz.exe"), h.standin);
}

TEST(UpdaterProgram, NewTrainerThatNeverReportsBringsTheOldOneBackUnderTheOldVersion)
{
    HandedOver h;
    h.folder.write("standin.silent", "");
    QProcess updater;
    h.start(updater);
    // Twenty seconds of waiting for a report, then the note's eight.
    ASSERT_TRUE(updater.waitForFinished(60000));
    const QByteArray said = updater.readAllStandardError();
    EXPECT_TRUE(said.contains("Version 1002 did not start, so the previous version was put back"))
        << said.toStdString();

    // The new one started under 1002 and never reported; the old one runs again under 1001.
    EXPECT_TRUE(h.marked("started 1002\nstarted 1001\n", 10000)) << h.folder.read("standin.mark").constData();
    EXPECT_EQ(h.folder.read("TarvirUvevavaz.exe"), h.oldTrainer);
    EXPECT_EQ(h.folder.read("doc/ver.txt"), "1001\r\n");
    EXPECT_FALSE(h.folder.exists("doc/newver.txt"));
    EXPECT_FALSE(h.folder.exists("TarvirUvevavaz.old"));
}

TEST(UpdaterProgram, CarriesTheMarkThatTellsTrainersItTakesNewverTxt)
{
    EXPECT_TRUE(fileBytes(TARVID_EREVUZ_EXE).contains(handOffMark()));
}
