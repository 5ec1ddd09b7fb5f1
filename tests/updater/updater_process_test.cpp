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

    QProcess updater;
    updater.setWorkingDirectory(folder.path());
    updater.start(TARVID_EREVUZ_EXE, {});
    ASSERT_TRUE(updater.waitForFinished(30000)) << updater.readAllStandardError().toStdString();
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_FALSE(updater.readAllStandardError().contains("TarvidErevuz:"));

    EXPECT_TRUE(waitForFile(folder.path() + "/standin.mark", 10000));
    EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), standin);
    EXPECT_EQ(folder.entries(), (QStringList{"TarvirUvevavaz.exe", "standin.mark"}));
}

TEST(UpdaterProgram, ProblemsEndInAMessage)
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
        folder.write("TarvirUvevavaz.exe", "the old trainer");

        QProcess updater;
        updater.setWorkingDirectory(folder.path());
        updater.start(TARVID_EREVUZ_EXE, {});
        ASSERT_TRUE(updater.waitForStarted(10000));
        QByteArray said;
        QDeadlineTimer deadline(20000);
        while (!said.contains(c.says) && !deadline.hasExpired()) {
            updater.waitForReadyRead(200);
            said += updater.readAllStandardError();
        }
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        // The message box waits for the learner; the test is done once it is up.
        updater.kill();
        updater.waitForFinished(5000);
        EXPECT_EQ(folder.read("TarvirUvevavaz.exe"), "the old trainer");
        EXPECT_EQ(folder.entries(), QStringList{"TarvirUvevavaz.exe"});
    }
}
