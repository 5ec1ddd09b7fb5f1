// The real updater program, started as the trainer starts it: no arguments, in the program
// folder.

#include "tests/updater/tempfolder.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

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
