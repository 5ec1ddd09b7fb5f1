// Faults of real parts during the online updates: a server that dies or stands still in the
// middle of a transfer or never answers, and a file where the update must create a folder. Each
// ends in a clear status with nothing half-fetched left behind, and the window keeps working.

#include "tests/update/releasetext.h"
#include "shell/Unit2.h"
#include "tests/hardening/faultserver.h"
#include "tests/update/signing.h"
#include "tests/update/updatefixture.h"
#include "update/ftpcurl.h"
#include "update/updatetexts.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kFailed = "Question update failed, Connect internet and restart the program";

// Counts the ticks of a short timer: the window handled its events while they went up.
struct Ticker
{
    QTimer timer;
    int ticks = 0;
    Ticker()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start();
    }
};

// Short FTP time limits for one test.
struct ShortTimeouts
{
    FtpTimeouts old = ftpTimeouts();
    ShortTimeouts() { setFtpTimeouts({2, 2, 2, 10, 20}); }
    ~ShortTimeouts() { setFtpTimeouts(old); }
};

QByteArray questionFile(int n, int padding = 0)
{
    QStringList lines = questionLines(n);
    if (padding > 0)
        lines << QString(padding, QLatin1Char('x'));
    return lines.join("\r\n").toLatin1() + "\r\n";
}

QStringList questionFiles()
{
    return QDir("Questions").entryList(QDir::Files, QDir::Name);
}

// A program folder with a bank and installed version 1, and a server offering version 2 as an
// executable of 2 MB.
void offerVersion2(ProgramFolder &folder, const FaultServer &server)
{
    static TestSigningKey key;
    const QByteArray exe(2000000, 'x');
    const QByteArray statement = releaseStatementOf("2", exe);
    const ReleaseFileNames names = serverNames("2");
    folder.writeQuestions(3);
    folder.writeLines("doc/ver.txt", {"1"});
    server.write("public_html/updates/" + names.versionFile, "2\r\n");
    server.write("public_html/updates/" + names.program, exe);
    server.write("public_html/updates/" + names.statement, statement);
    server.write("public_html/updates/" + names.signature, key.sign(statement));
    server.writeConfig(key.publicKeyBase64());
}

void checkNow(TForm2 &form)
{
    form.SpeedButton7Click();
    EXPECT_TRUE(runUntil([&] { return form.SpeedButton7->isEnabled() || form.uptime1.isActive(); },
                         40000));
}

// The program download after a check that found version 2; the window's events are counted.
int downloadVersion2(TForm2 &form)
{
    checkNow(form);
    EXPECT_TRUE(form.uptime1.isActive());
    Ticker ticker;
    form.uptime1Timer();
    EXPECT_TRUE(runUntil([&] { return form.SpeedButton7->isEnabled(); }, 60000));
    return ticker.ticks;
}

// Nothing of version 2 stays, version 1 is still installed and the check can run again.
void expectNothingInstalled(TForm2 &form, ProgramFolder &folder)
{
    EXPECT_FALSE(folder.exists("TarvirUvevavaz2.exe"));
    EXPECT_EQ(folder.lines("doc/ver.txt"), QStringList{"1"});
    EXPECT_EQ(form.v1->line(0), "1");
    EXPECT_TRUE(form.SpeedButton7->isEnabled());
    EXPECT_FALSE(form.uptime1.isActive());
    EXPECT_TRUE(folder.launches.isEmpty());
}

} // namespace

TEST(ServerFaults, KilledInTheMiddleOfTheProgramDownload)
{
    ProgramFolder folder;
    FaultServer server(FaultServer::Mode::Die, 600000);
    ASSERT_TRUE(server.isRunning());
    offerVersion2(folder, server);
    TForm2 form;

    EXPECT_GT(downloadVersion2(form), 0);
    EXPECT_TRUE(server.hasDied());
    expectNothingInstalled(form, folder);
    // The download stopped part-way, and the progress says so.
    EXPECT_GT(form.ProgressBar1->value(), 0);
    EXPECT_LT(form.ProgressBar1->value(), 100);
    EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join('|').toStdString();

    // The next check tells the learner the server is gone.
    checkNow(form);
    EXPECT_EQ(form.updatestatus->lines(), QStringList{updatetext::noConnection()});
    EXPECT_TRUE(form.SpeedButton7->isEnabled());
}

TEST(ServerFaults, KilledInTheMiddleOfTheQuestionBankLoop)
{
    ProgramFolder folder;
    // 3.lrn comes whole; the server dies while 2.lrn (300 KB long) is on its way.
    FaultServer server(FaultServer::Mode::Die, 150000);
    ASSERT_TRUE(server.isRunning());
    server.write("public_html/questions/qcount.txt", "3\r\n");
    server.write("public_html/questions/3.lrn", questionFile(3));
    server.write("public_html/questions/2.lrn", questionFile(2, 300000));
    server.write("public_html/questions/1.lrn", questionFile(1));
    server.writeConfig();
    TForm2 form;
    ASSERT_TRUE(form.qdowload.isActive());

    Ticker ticker;
    // The real timers drive both steps of the update.
    EXPECT_TRUE(runUntil([&] { return form.updatestatus->lines() == QStringList{kFailed}; },
                         60000));
    EXPECT_TRUE(server.hasDied());
    EXPECT_GT(ticker.ticks, 0);
    EXPECT_FALSE(form.dlq.isActive() || form.qdowload.isActive());
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_FALSE(form.FTP.Connected());
    // 3.lrn had come whole, but a partial bank would pass for a complete one at the next start.
    EXPECT_TRUE(questionFiles().isEmpty()) << questionFiles().join(',').toStdString();
    EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join('|').toStdString();

    // The window goes on: its timers still tick.
    const int before = ticker.ticks;
    runUntil([&] { return ticker.ticks > before + 2; }, 5000);
    EXPECT_GT(ticker.ticks, before + 2);
}

TEST(ServerFaults, ServerThatStandsStillOrNeverAnswersEndsWithinTheTimeLimit)
{
    ShortTimeouts limits;
    QElapsedTimer clock;

    // The program download: the server stops in mid-transfer with its connections open.
    {
        ProgramFolder folder;
        FaultServer server(FaultServer::Mode::Freeze, 300000);
        ASSERT_TRUE(server.isRunning());
        offerVersion2(folder, server);
        TForm2 form;
        clock.start();
        EXPECT_GT(downloadVersion2(form), 10); // the window went on while it waited
        EXPECT_LT(clock.elapsed(), 30000);
        std::cout << "[fault] download from a server standing still ended after "
                  << clock.elapsed() << " ms" << std::endl;
        expectNothingInstalled(form, folder);
        EXPECT_GT(form.ProgressBar1->value(), 0);
        EXPECT_LT(form.ProgressBar1->value(), 100);
    }

    // The question-bank loop: the same in the middle of a question file.
    {
        ProgramFolder folder;
        FaultServer server(FaultServer::Mode::Freeze, 100000);
        ASSERT_TRUE(server.isRunning());
        server.write("public_html/questions/qcount.txt", "2\r\n");
        server.write("public_html/questions/2.lrn", questionFile(2, 300000));
        server.write("public_html/questions/1.lrn", questionFile(1));
        server.writeConfig();
        TForm2 form;
        clock.start();
        form.qdowloadTimer();
        EXPECT_TRUE(runUntil([&] { return form.updatestatus->lines() == QStringList{kFailed}; },
                             30000));
        std::cout << "[fault] question loop with a server standing still ended after "
                  << clock.elapsed() << " ms" << std::endl;
        EXPECT_TRUE(questionFiles().isEmpty());
        EXPECT_FALSE(form.FTP.Connected());
    }

    // A server that takes the connection and never says a word: both updates end in the
    // no-connection status.
    {
        ProgramFolder folder;
        FaultServer server(FaultServer::Mode::Silent);
        ASSERT_TRUE(server.isRunning());
        server.writeConfig();
        TForm2 form;
        clock.start();
        form.qdowloadTimer();
        EXPECT_TRUE(runUntil([&] { return !form.FTP.busy(); }, 30000));
        EXPECT_EQ(form.updatestatus->lines(), QStringList{updatetext::noConnection()});
        EXPECT_FALSE(form.dlq.isActive());
        checkNow(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{updatetext::noConnection()});
        EXPECT_TRUE(form.SpeedButton7->isEnabled());
        EXPECT_LT(clock.elapsed(), 30000);
        std::cout << "[fault] both updates against a silent server ended after "
                  << clock.elapsed() << " ms" << std::endl;
        EXPECT_TRUE(questionFiles().isEmpty());
        EXPECT_FALSE(folder.exists("doc/qcount.txt") || folder.exists("doc/tempver.txt"));
    }
}

TEST(TargetFaults, AFileWhereTheUpdateMustCreateAFolder)
{
    const QByteArray blocker = "a file where a folder should be";

    // Questions is a file: the bank update cannot store a question and says it failed.
    {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.serveQuestions("3\r\n", {1, 2, 3});
        ASSERT_TRUE(QDir().rmdir("Questions"));
        f.folder.write("Questions", blocker);
        TForm2 form;
        form.qdowloadTimer();
        EXPECT_TRUE(runUntil([&] { return form.updatestatus->lines() == QStringList{kFailed}; },
                             20000));
        EXPECT_FALSE(form.dlq.isActive());
        EXPECT_EQ(f.folder.read("Questions"), blocker);
    }

    // doc is a file: neither the count file nor the offered version can be stored; both updates
    // stop before fetching anything more.
    {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.serveQuestions("3\r\n", {1, 2, 3});
        f.server.write("public_html/updates/" + serverNames("2").versionFile, "2\r\n");
        f.server.write("public_html/updates/" + serverNames("2").program, "MZ");
        ASSERT_TRUE(QDir("doc").removeRecursively());
        f.folder.write("doc", blocker);
        TForm2 form;
        form.qdowloadTimer();
        EXPECT_TRUE(runUntil([&] { return !form.FTP.busy(); }, 20000));
        EXPECT_EQ(form.updatestatus->lines(), QStringList{updatetext::noConnection()});
        EXPECT_FALSE(form.dlq.isActive());
        checkNow(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{updatetext::noConnection()});
        EXPECT_FALSE(form.uptime1.isActive());
        EXPECT_TRUE(questionFiles().isEmpty());
        EXPECT_FALSE(f.folder.exists("TarvirUvevavaz2.exe"));
        EXPECT_EQ(f.folder.read("doc"), blocker);
        EXPECT_EQ(f.server.commands("RETR"), (QStringList{"RETR qcount.txt", "RETR " + serverNames("2").versionFile}));
    }
}
