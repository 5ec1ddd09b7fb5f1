// A complete program update with real processes: a trainer in a temporary program folder finds
// version 1002 on a loopback server, downloads and verifies it, starts the real updater and
// ends; the updater swaps the new version in and starts it.

#include "tests/update/releasetext.h"
#include "tests/update/ftpserver.h"
#include "tests/update/signing.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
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

// A program folder with the trainer of version 1001, the real updater and a configuration for
// the server, which offers version 1002 (the stand-in) with its signed release statement.
struct EndToEnd
{
    TestFtpServer server;
    TestSigningKey key;
    QTemporaryDir program;
    QDir dir{program.path()};
    QTemporaryDir logs;
    QString said = logs.filePath("trainer-output.txt");
    QByteArray standin = fileBytes(TARVIK_STANDIN_EXE);

    explicit EndToEnd(const QByteArray &offered = QByteArray())
        : server(offered.isEmpty() ? TestFtpServer::Kind::Ftp : TestFtpServer::Kind::Slow)
    {
        const QByteArray exe = offered.isEmpty() ? standin : offered;
        const QByteArray statement = releaseStatementOf("1002", exe);
        const ReleaseFileNames names = serverNames("1002");
        server.write("public_html/updates/" + names.versionFile, "1002\r\n");
        server.write("public_html/updates/" + names.program, exe);
        server.write("public_html/updates/" + names.statement, statement);
        server.write("public_html/updates/" + names.signature, key.sign(statement));
        for (const char *folder : {"doc", "Questions", "images", "adds"})
            dir.mkdir(folder);
        writeFile(dir.filePath("doc/ver.txt"), "1001\r\n");
        writeFile(dir.filePath("Questions/1.lrn"),
                  "Stem\r\nA\r\nB\r\nC\r\n1\r\n2\r\n3\r\n4\r\na1\r\n1\r\n0\r\n");
        // The running trainer is started from the file the updater has to replace.
        writeFile(dir.filePath("TarvirUvevavaz.exe"), fileBytes(TARVIK_E2E_TRAINER_EXE));
        writeFile(dir.filePath("TarvidErevuz.exe"), fileBytes(TARVID_EREVUZ_EXE));
        server.writeConfig(program.path(), key.publicKeyBase64(true));
    }

    // Starts the trainer and waits for it to end; its output goes to said.
    bool runTrainer(QProcess &trainer, int ms)
    {
        trainer.setWorkingDirectory(program.path());
        // The updater inherits these; a file, unlike a pipe, outlives the trainer.
        trainer.setStandardOutputFile(said, QIODevice::Append);
        trainer.setStandardErrorFile(said, QIODevice::Append);
        trainer.start(dir.filePath("TarvirUvevavaz.exe"), {});
        return trainer.waitForStarted(10000) && trainer.waitForFinished(ms);
    }
    QString output() const { return QString::fromUtf8(fileBytes(said)); }
};

bool waitFor(const QString &path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    return QFile::exists(path);
}

// True while a process of that executable path runs.
bool runs(const QString &path)
{
    QProcess ps;
    ps.start("pgrep", {"-f", path});
    ps.waitForFinished(5000);
    return ps.exitCode() == 0;
}

} // namespace

TEST(EndToEnd, TrainerTakesASignedUpdateThroughTheUpdater)
{
    EndToEnd e;
    ASSERT_TRUE(e.server.isRunning());
    ASSERT_FALSE(e.standin.isEmpty());
    QProcess trainer;
    ASSERT_TRUE(e.runTrainer(trainer, 45000));
    EXPECT_EQ(trainer.exitCode(), 0) << e.output().toStdString();

    // The updater runs on after the trainer has ended and starts the new version.
    const QString mark = e.dir.filePath("standin.mark");
    ASSERT_TRUE(waitFor(mark, 30000)) << e.output().toStdString();
    // No message of the trainer, none of the updater.
    EXPECT_FALSE(e.output().contains("message:")) << e.output().toStdString();
    EXPECT_FALSE(e.output().contains("TarvidErevuz:")) << e.output().toStdString();
    EXPECT_EQ(fileBytes(mark), "started 1002\n"); // the new trainer, under the new version
    EXPECT_EQ(fileBytes(e.dir.filePath("TarvirUvevavaz.exe")), e.standin);
    EXPECT_EQ(fileBytes(e.dir.filePath("doc/ver.txt")), "1002\r\n");
    // Once the new trainer has reported, the updater drops the program it kept aside
    // (TarvirUvevavaz.old) and the previous version file, and ends.
    QDeadlineTimer quiet(30000);
    while (runs(e.dir.filePath("TarvidErevuz.exe")) && !quiet.hasExpired())
        QThread::msleep(100);
    EXPECT_FALSE(runs(e.dir.filePath("TarvidErevuz.exe")));
    EXPECT_EQ(e.dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"TarvidErevuz.exe", "TarvirUvevavaz.exe", "TarvirUvevavaz.ini",
                           "e2e.started", "standin.mark"}));
    EXPECT_FALSE(QFile::exists(e.dir.filePath("doc/tempver.txt")));
    EXPECT_FALSE(QFile::exists(e.dir.filePath("doc/oldver.txt")));
    EXPECT_EQ(e.server.commands("RETR"),
              (QStringList{"RETR " + serverNames("1002").versionFile,
                           "RETR " + serverNames("1002").statement,
                           "RETR " + serverNames("1002").signature,
                           "RETR " + serverNames("1002").program}));
}

TEST(EndToEnd, BlockedReplaceEndsWithTheOldTrainerUnderTheOldVersion)
{
    EndToEnd e;
    ASSERT_TRUE(e.server.isRunning());
    const QString trainerFile = e.dir.filePath("TarvirUvevavaz.exe");
    if (QProcess::execute("chattr", {"+i", trainerFile}) != 0)
        GTEST_SKIP() << "this file system cannot make a file immutable";
    QProcess trainer;
    const bool ended = e.runTrainer(trainer, 45000);
    // The updater cannot replace the immutable file; it starts the old trainer again.
    const bool restarted = waitFor(e.dir.filePath("e2e.restarted"), 40000);
    QDeadlineTimer quiet(20000);
    while (runs(e.dir.filePath("TarvidErevuz.exe")) && !quiet.hasExpired())
        QThread::msleep(100);
    QProcess::execute("chattr", {"-i", trainerFile});
    ASSERT_TRUE(ended);
    ASSERT_TRUE(restarted) << e.output().toStdString();
    EXPECT_EQ(fileBytes(e.dir.filePath("e2e.restarted")), "Tarvik Vuzurira V 1001\n");
    EXPECT_EQ(fileBytes(e.dir.filePath("doc/ver.txt")), "1001\r\n");
    EXPECT_EQ(fileBytes(trainerFile), fileBytes(TARVIK_E2E_TRAINER_EXE));
    EXPECT_FALSE(QFile::exists(e.dir.filePath("TarvirUvevavaz1002.exe")));
    EXPECT_FALSE(QFile::exists(e.dir.filePath("doc/oldver.txt")));
    // (The updater's note is checked by the updater's own tests: a started program gets none
    // of the trainer's output channels, so it is not in this log.)
}

TEST(EndToEnd, ExitDuringTheDownloadEndsEverything)
{
    EndToEnd e(QByteArray(30000000, 'n'));
    ASSERT_TRUE(e.server.isRunning());
    writeFile(e.dir.filePath("e2e.mode"), "exit-during-download\n");
    QProcess trainer;
    ASSERT_TRUE(e.runTrainer(trainer, 45000));
    EXPECT_TRUE(e.output().contains("exit clicked")) << e.output().toStdString();
    QThread::msleep(3000);
    EXPECT_FALSE(runs(e.dir.filePath("TarvidErevuz.exe")));
    EXPECT_FALSE(runs(e.dir.filePath("TarvirUvevavaz.exe")));
    EXPECT_FALSE(QFile::exists(e.dir.filePath("TarvirUvevavaz1002.exe")));
    EXPECT_EQ(fileBytes(e.dir.filePath("doc/ver.txt")), "1001\r\n");
    EXPECT_EQ(fileBytes(e.dir.filePath("TarvirUvevavaz.exe")), fileBytes(TARVIK_E2E_TRAINER_EXE));
}

TEST(EndToEnd, UpdateWaitsForTheOpenMockPaperAndInstallsBackOnTheMenu)
{
    EndToEnd e;
    ASSERT_TRUE(e.server.isRunning());
    // A bank a light-vehicle paper can be drawn from: 40 rules, 40 signs, 20 controls questions.
    for (int n = 1; n <= 100; ++n) {
        const char *category = n <= 40 ? "1" : n <= 80 ? "3" : "2";
        writeFile(e.dir.filePath(QStringLiteral("Questions/%1.lrn").arg(n)),
                  QByteArray("Stem\r\nA\r\nB\r\nC\r\n1\r\n2\r\n3\r\n4\r\na1\r\n") + category +
                      "\r\n0\r\n");
    }
    writeFile(e.dir.filePath("e2e.mode"), "mock-paper\n");
    QProcess trainer;
    ASSERT_TRUE(e.runTrainer(trainer, 60000)) << e.output().toStdString();
    EXPECT_EQ(trainer.exitCode(), 0) << e.output().toStdString();

    // Verified and waiting for 3 s, the update left the paper open with its 5 answers.
    EXPECT_EQ(fileBytes(e.dir.filePath("e2e.paper")), "paper 5\n") << e.output().toStdString();
    // The paper handed in whole is in the learner's history.
    const QList<QByteArray> history = fileBytes(e.dir.filePath("doc/Mia.mock")).split('\n');
    ASSERT_GE(history.size(), 1);
    EXPECT_FALSE(history.first().trimmed().isEmpty());
    // Back on the menu the update went in, and the new version started.
    const QString mark = e.dir.filePath("standin.mark");
    ASSERT_TRUE(waitFor(mark, 30000)) << e.output().toStdString();
    EXPECT_EQ(fileBytes(mark), "started 1002\n");
    EXPECT_EQ(fileBytes(e.dir.filePath("doc/ver.txt")), "1002\r\n");
}

TEST(EndToEnd, KillDuringABankUpdateLeavesTheInstalledBankAndTheNextStartFinishesIt)
{
    // The installed bank holds 1 … 19 of version 5 and says the bank has 20; version 6 on the
    // server changes 4, 9 and 15 and adds 20. The trainer copies the 16 unchanged files into its
    // staging folder and fetches the other four, the highest first; it is killed once 20.lrn has
    // been asked for, before the others have come.
    EndToEnd e(QByteArray("offered"));
    ASSERT_TRUE(e.server.isRunning());
    const QList<int> changed{4, 9, 15};
    const auto question = [](int n, bool v6) {
        return QByteArray(v6 ? "Changed stem " : "Stem ") + QByteArray::number(n) +
               "\r\nA\r\nB\r\nC\r\n1\r\n2\r\n3\r\n4\r\na1\r\n1\r\n0\r\n";
    };
    QByteArray statement = "version=6\ncount=20\n";
    for (int n = 1; n <= 20; ++n) {
        const QByteArray bytes = question(n, changed.contains(n));
        e.server.write(QStringLiteral("public_html/questions/%1.lrn").arg(n), bytes);
        statement += "file=" + QByteArray::number(n) + ".lrn " + QByteArray::number(bytes.size()) +
                     ' ' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() +
                     '\n';
        if (n < 20)
            writeFile(e.dir.filePath(QStringLiteral("Questions/%1.lrn").arg(n)), question(n, false));
    }
    e.server.write("public_html/questions/qcount.txt", "20\r\n");
    e.server.write("public_html/questions/questions.release", statement);
    e.server.write("public_html/questions/questions.release.sig", e.key.sign(statement));
    writeFile(e.dir.filePath("doc/qcount.txt"), "20\r\n");
    writeFile(e.dir.filePath("doc/qver.txt"), "5\r\n");
    writeFile(e.dir.filePath("e2e.mode"), "bank\n");
    const auto bankIs = [&](bool v6) {
        const QStringList files = QDir(e.dir.filePath("Questions")).entryList(QDir::Files);
        if (files.size() != (v6 ? 20 : 19))
            return false;
        for (int n = 1; n <= files.size(); ++n) {
            if (fileBytes(e.dir.filePath(QStringLiteral("Questions/%1.lrn").arg(n))) !=
                question(n, v6 && changed.contains(n)))
                return false;
        }
        return true;
    };

    QProcess trainer;
    trainer.setWorkingDirectory(e.program.path());
    trainer.start(e.dir.filePath("TarvirUvevavaz.exe"), {});
    ASSERT_TRUE(trainer.waitForStarted(10000));
    QDeadlineTimer deadline(60000);
    while (!e.server.commands("RETR").contains("RETR 20.lrn") && !deadline.hasExpired() &&
           trainer.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_TRUE(e.server.commands("RETR").contains("RETR 20.lrn")) << e.output().toStdString();
    trainer.kill();
    trainer.waitForFinished(10000);
    EXPECT_FALSE(e.server.commands("RETR").contains("RETR 4.lrn")); // killed before the end
    EXPECT_TRUE(bankIs(false));
    EXPECT_EQ(fileBytes(e.dir.filePath("doc/qver.txt")), "5\r\n");

    // Started again, it drops what the killed one staged and finishes the update.
    QFile::remove(e.dir.filePath("e2e.started"));
    ASSERT_TRUE(e.runTrainer(trainer, 60000));
    EXPECT_EQ(fileBytes(e.dir.filePath("e2e.bank")), "Update succesfull,please close program and reopen\n")
        << e.output().toStdString();
    EXPECT_TRUE(bankIs(true));
    EXPECT_EQ(fileBytes(e.dir.filePath("doc/qver.txt")), "6\r\n");
    EXPECT_FALSE(QFileInfo::exists(e.dir.filePath("Questions.download")));
    EXPECT_FALSE(QFileInfo::exists(e.dir.filePath("Questions.previous")));
}
