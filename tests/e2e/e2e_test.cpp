// A complete program update with real processes: a trainer in a temporary program folder finds
// version 1002 on a loopback server, downloads and verifies it, starts the real updater and
// ends; the updater swaps the new version in and starts it.

#include "tests/update/ftpserver.h"
#include "tests/update/signing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(EndToEnd, TrainerTakesASignedUpdateThroughTheUpdater)
{
    TestFtpServer server;
    ASSERT_TRUE(server.isRunning());
    TestSigningKey key;
    const QByteArray standin = fileBytes(TARVIK_STANDIN_EXE);
    ASSERT_FALSE(standin.isEmpty());
    server.write("public_html/updates/ver.txt", "1002\r\n");
    server.write("public_html/updates/TarvirUvevavaz1002.exe", standin);
    server.write("public_html/updates/TarvirUvevavaz1002.exe.sig", key.sign(standin));

    QTemporaryDir program;
    const QDir dir(program.path());
    for (const char *folder : {"doc", "Questions", "images", "adds"})
        dir.mkdir(folder);
    writeFile(dir.filePath("doc/ver.txt"), "1001\r\n");
    writeFile(dir.filePath("Questions/1.lrn"),
              "Stem\r\nA\r\nB\r\nC\r\n1\r\n2\r\n3\r\n4\r\na1\r\n1\r\n0\r\n");
    // The running trainer is started from the file the updater has to replace.
    writeFile(dir.filePath("TarvirUvevavaz.exe"), fileBytes(TARVIK_E2E_TRAINER_EXE));
    writeFile(dir.filePath("TarvidErevuz.exe"), fileBytes(TARVID_EREVUZ_EXE));
    server.writeConfig(program.path(), key.publicKeyBase64(true));

    QTemporaryDir logs;
    const QString said = logs.filePath("trainer-output.txt");
    QProcess trainer;
    trainer.setWorkingDirectory(program.path());
    // The updater inherits these; a file, unlike a pipe, outlives the trainer.
    trainer.setStandardOutputFile(said, QIODevice::Append);
    trainer.setStandardErrorFile(said, QIODevice::Append);
    trainer.start(dir.filePath("TarvirUvevavaz.exe"), {});
    ASSERT_TRUE(trainer.waitForStarted(10000));
    ASSERT_TRUE(trainer.waitForFinished(45000));
    EXPECT_EQ(trainer.exitCode(), 0) << fileBytes(said).toStdString();

    // The updater runs on after the trainer has ended and starts the new version.
    const QString mark = dir.filePath("standin.mark");
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(mark)) << fileBytes(said).toStdString();
    // No message of the trainer, none of the updater.
    EXPECT_FALSE(fileBytes(said).contains("message:")) << fileBytes(said).toStdString();
    EXPECT_FALSE(fileBytes(said).contains("TarvidErevuz:")) << fileBytes(said).toStdString();
    EXPECT_EQ(fileBytes(mark), "new trainer started\n");
    EXPECT_EQ(fileBytes(dir.filePath("TarvirUvevavaz.exe")), standin);
    EXPECT_EQ(fileBytes(dir.filePath("doc/ver.txt")), "1002\r\n");
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"TarvidErevuz.exe", "TarvirUvevavaz.exe", "TarvirUvevavaz.ini",
                           "standin.mark"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("doc/tempver.txt")));
    EXPECT_EQ(server.commands("RETR"),
              (QStringList{"RETR ver.txt", "RETR TarvirUvevavaz1002.exe",
                           "RETR TarvirUvevavaz1002.exe.sig"}));
}
