#include "tests/support/programfolder.h"
#include "tests/update/downloadfixture.h"
#include "tests/update/ftpserver.h"
#include "tests/update/updatefixture.h"
#include "update/ftpclient.h"
#include "update/ftpcurl.h"
#include "update/ftpdownload.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

} // namespace

TEST(FmtFileSize, UnitsAndBounds)
{
    const struct
    {
        qint64 size;
        const char *text;
    } cases[] = {{0, "0 bytes"},           {999, "999 bytes"},        {1000, "1.00 Kb"},
                 {4096, "4.10 Kb"},        {999999, "1000.00 Kb"},    {1000000, "1.00 Mb"},
                 {2500000, "2.50 Mb"},     {16101967, "16.10 Mb"},    {4294967295, "4294.97 Mb"}};
    const QLocale old;
    QLocale::setDefault(QLocale::c());
    for (const auto &c : cases)
        EXPECT_EQ(FmtFileSize(c.size), QString::fromLatin1(c.text)) << c.size;

    // The locale's decimal separator, and no grouping of thousands.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FmtFileSize(2500000), "2,50 Mb");
    EXPECT_EQ(FmtFileSize(999999), "1000,00 Kb");
    EXPECT_EQ(FmtFileSize(999), "999 bytes");
    QLocale::setDefault(old);
}

TEST(FtpDownloadFile, PercentRoundsHalvesToEven)
{
    EXPECT_EQ(downloadPercent(1, 200), 0);  // 0.5
    EXPECT_EQ(downloadPercent(3, 200), 2);  // 1.5
    EXPECT_EQ(downloadPercent(5, 200), 2);  // 2.5
    EXPECT_EQ(downloadPercent(4096, 16101967), 0);
    EXPECT_EQ(downloadPercent(7, 7), 100);
    EXPECT_EQ(downloadPercent(9, 7), 100); // a file that grew while it was fetched
    EXPECT_EQ(downloadPercent(0, 0), 100);
}

TEST(FtpDownloadFile, LargeFileInChunksWithProgress)
{
    DownloadFixture f;
    ASSERT_TRUE(f.server.isRunning());
    const QByteArray body = randomBytes(2500000);
    f.server.write("public_html/updates/TarvirUvevavaz1002.exe", body);

    QList<int> values;
    QObject::connect(&f.bar, &QProgressBar::valueChanged, [&](int v) { values << v; });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(0);

    const QLocale old;
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(f.download("/public_html/updates", "TarvirUvevavaz1002.exe",
                           "TarvirUvevavaz1002.exe"));
    QLocale::setDefault(old);
    ticker.stop();

    EXPECT_EQ(f.bar.value(), 100);
    EXPECT_EQ(f.text.text(), "2.50 Mb of 2.50 Mb / 100 %");
    EXPECT_EQ(f.folder.read("TarvirUvevavaz1002.exe"), body);
    EXPECT_TRUE(f.folder.messages.isEmpty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.size(), 100); // every whole percent passed on the way
    EXPECT_GT(ticks, 100);         // the window kept handling its events between chunks

    // Image type, a passive data connection (never an active port another local user could
    // connect to first), one session, and nothing left open.
    const QStringList cmds = f.server.commands();
    EXPECT_TRUE(cmds.contains("TYPE I"));
    EXPECT_TRUE(cmds.contains("CWD /public_html/updates"));
    EXPECT_TRUE(cmds.contains("SIZE TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(cmds.contains("RETR TarvirUvevavaz1002.exe"));
    EXPECT_FALSE(f.server.commands("PASV").isEmpty() && f.server.commands("EPSV").isEmpty());
    EXPECT_TRUE(f.server.commands("PORT").isEmpty() && f.server.commands("EPRT").isEmpty());
    EXPECT_EQ(f.server.sessionsOpened(), 1);
    EXPECT_TRUE(runUntil([&] { return f.server.sessionsOpen() == 0; }, 5000));
}

TEST(FtpDownloadFile, EmptyFileEndsAtOnce)
{
    DownloadFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.server.write("public_html/updates/empty.exe", "");
    EXPECT_TRUE(f.download("/public_html/updates", "empty.exe", "empty.exe"));
    EXPECT_TRUE(f.folder.exists("empty.exe"));
    EXPECT_EQ(f.bar.value(), 100);
    EXPECT_EQ(f.text.text(), "0 bytes of 0 bytes / 100 %");
}

TEST(FtpDownloadFile, FailuresShowTheirMessageAndLeaveNoFile)
{
    DownloadFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.server.write("public_html/updates/there.exe", "MZ");
    f.folder.write("blocker", "a file where a folder should be");

    struct Case
    {
        const char *dir;
        const char *file;
        const char *target;
        const char *password;
        const char *message; // nullptr: no message at all
    } cases[] = {
        {"/public_html/nothere", "there.exe", "there.exe", "",
         "Cannot set directory to /public_html/nothere."},
        {"/public_html/updates", "missing.exe", "missing.exe", "",
         "Cannot find file missing.exe"},
        {"/public_html/updates", "there.exe", "there.exe", "wrong",
         "Host \"127.0.0.1\" is not available"},
        {"/public_html/updates", "there.exe", "blocker/there.exe", "", nullptr},
    };
    for (const Case &c : cases) {
        f.folder.messages.clear();
        EXPECT_FALSE(f.download(c.dir, c.file, c.target, c.password)) << c.target;
        EXPECT_FALSE(f.folder.exists(c.target)) << c.target;
        if (c.message)
            EXPECT_EQ(f.folder.messages, QStringList{c.message});
        else
            EXPECT_TRUE(f.folder.messages.isEmpty()) << f.folder.messages.join('|').toStdString();
    }
    EXPECT_TRUE(runUntil([&] { return f.server.sessionsOpen() == 0; }, 5000));

    // A server that is not there at all.
    const int port = f.server.port();
    f.server.stop();
    f.folder.messages.clear();
    EXPECT_FALSE(f.download("/public_html/updates", "there.exe", "there.exe", {}, port));
    EXPECT_EQ(f.folder.messages, QStringList{"Host \"127.0.0.1\" is not available"});
    EXPECT_FALSE(f.folder.exists("there.exe"));
}

TEST(FtpDownloadFile, SizeLimitsAndTheHash)
{
    DownloadFixture f;
    ASSERT_TRUE(f.server.isRunning());
    const QByteArray body = randomBytes(300000);
    f.server.write("public_html/updates/u.exe", body);
    // The announced size must be the expected one, and no larger than the limit.
    EXPECT_EQ(f.run("/public_html/updates", "u.exe", "u.exe", {}, 0, 1000000, 299999),
              FtpDownload::Outcome::SizeMismatch);
    EXPECT_EQ(f.run("/public_html/updates", "u.exe", "u.exe", {}, 0, 1000, -1),
              FtpDownload::Outcome::TooLarge);
    EXPECT_FALSE(f.folder.exists("u.exe"));
    EXPECT_TRUE(f.server.commands("RETR").isEmpty()); // refused before the transfer
    EXPECT_EQ(f.run("/public_html/updates", "u.exe", "u.exe", {}, 0, 300000, 300000),
              FtpDownload::Outcome::Done);
    EXPECT_EQ(f.lastHash, QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    EXPECT_TRUE(f.folder.messages.isEmpty());
}

TEST(FtpDownloadFile, BrokenTransferLeavesNoFile)
{
    DownloadFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.server.write("public_html/updates/big.exe", QByteArray(40000000, 'x'));
    // The server goes away while the download runs.
    QObject::connect(&f.bar, &QProgressBar::valueChanged, [&](int v) {
        if (v == 2)
            f.server.stop();
    });
    EXPECT_FALSE(f.download("/public_html/updates", "big.exe", "big.exe"));
    EXPECT_TRUE(f.folder.messages.isEmpty());
    EXPECT_FALSE(f.folder.exists("big.exe"));
}

TEST(FtpDownloadFile, CancelEndsAtOnceAndRemovesTheFile)
{
    DownloadFixture f(TestFtpServer::Kind::Slow);
    ASSERT_TRUE(f.server.isRunning());
    f.server.write("public_html/updates/big.exe", QByteArray(20000000, 'x'));
    f.start(f.request("/public_html/updates", "big.exe", "big.exe", {}, 0, 20000000));
    runUntil([&] { return f.folder.exists("big.exe"); }, 20000);
    QElapsedTimer t;
    t.start();
    f.current->cancel();
    EXPECT_LT(t.elapsed(), 500);
    f.current.reset();
    runUntil([] { return false; }, 300);
    EXPECT_FALSE(f.ended);
    EXPECT_FALSE(f.folder.exists("big.exe"));
}

TEST(FtpClient, KeepsOneConnectionAcrossRequests)
{
    TestFtpServer server;
    ASSERT_TRUE(server.isRunning());
    ProgramFolder folder;
    server.write("public_html/questions/qcount.txt", "3\r\nnotes\r\n");
    server.write("public_html/questions/1.lrn", "stem\r\nline two\r\n");

    FtpClient ftp;
    ftp.useServer(server.settings());
    EXPECT_FALSE(ftp.Connected());
    FtpReply r = fetch(ftp, "/public_html/questions", "qcount.txt");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, "3\nnotes\n"); // ASCII type: libcurl hands over LF line ends
    EXPECT_TRUE(ftp.Connected());
    EXPECT_EQ(fetch(ftp, "/public_html/questions", "1.lrn").bytes, "stem\nline two\n");

    r = fetch(ftp, "/public_html/questions", "9.lrn");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.notFound);
    r = fetch(ftp, "/public_html/questions", "qcount.txt", 5);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.tooLarge);
    EXPECT_FALSE(fetch(ftp, "/public_html/nothere", "x").ok);

    // Requests made together run one after the other on the one connection.
    int done = 0;
    for (int i = 0; i < 3; ++i)
        ftp.Get("/public_html/questions", "1.lrn", 1000, FtpClient::Type::Ascii,
                [&](const FtpReply &reply) { done += reply.ok; });
    EXPECT_TRUE(ftp.busy());
    EXPECT_TRUE(runUntil([&] { return done == 3; }, 20000));

    // The oversized reply ended the first session.
    EXPECT_EQ(server.sessionsOpened(), 2);
    EXPECT_EQ(server.commands("USER").size(), 2);
    EXPECT_TRUE(server.commands().contains("TYPE A"));
    EXPECT_TRUE(server.commands("SIZE").isEmpty()); // refused in ASCII mode, so never asked
    EXPECT_TRUE(server.commands("PORT").isEmpty() && server.commands("EPRT").isEmpty());
    EXPECT_FALSE(server.commands().join('\n').contains(server.password));

    ftp.Disconnect();
    EXPECT_FALSE(ftp.Connected());
    EXPECT_TRUE(runUntil([&] { return server.sessionsOpen() == 0; }, 5000));
}

TEST(FtpClient, RefusedMissingOrSilentServerFails)
{
    TestFtpServer server;
    ASSERT_TRUE(server.isRunning());
    ProgramFolder folder;
    FtpClient ftp;
    // No settings at all: fails before anything goes on the network.
    EXPECT_FALSE(fetch(ftp, "/public_html/updates", "ver.txt").ok);

    ftp.Host = server.host();
    ftp.Port = server.port();
    ftp.Username = server.user;
    ftp.Password = "wrong";
    FtpReply r = fetch(ftp, "/public_html/updates", "ver.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.contains("wrong"));
    EXPECT_FALSE(ftp.Connected());

    TestFtpServer silent(TestFtpServer::Kind::Silent);
    ASSERT_TRUE(silent.isRunning());
    const FtpTimeouts old = ftpTimeouts();
    setFtpTimeouts({2, 2, 2, 3, 3});
    ftp.Port = silent.port();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(fetch(ftp, "/public_html/updates", "ver.txt").ok);
    EXPECT_LT(t.elapsed(), 10000);
    setFtpTimeouts(old);
}

// Closing the client never waits for the server: a request stuck on a server that never answers
// ends at once (Disconnect: its callback comes later, once, as a failure; Abort: never), no late
// result of the closed connection reaches anyone, and the next request opens a new connection.
TEST(FtpClient, ClosingNeverWaitsForTheServer)
{
    TestFtpServer silent(TestFtpServer::Kind::Silent);
    TestFtpServer server;
    ASSERT_TRUE(silent.isRunning() && server.isRunning());
    ProgramFolder folder;
    server.write("public_html/updates/ver.txt", "1002\r\n");

    FtpClient ftp;
    ftp.useServer(silent.settings());
    for (const bool abort : {false, true}) {
        int calls = 0;
        FtpReply last;
        last.ok = true;
        ftp.Get("/public_html/updates", "ver.txt", 100, FtpClient::Type::Ascii,
                [&](const FtpReply &reply) {
                    ++calls;
                    last = reply;
                });
        EXPECT_EQ(calls, 0); // never before Get returns
        runUntil([] { return false; }, 300); // the request waits for the server's greeting
        EXPECT_TRUE(ftp.busy());
        QElapsedTimer t;
        t.start();
        if (abort)
            ftp.Abort();
        else
            ftp.Disconnect();
        // The server would hold the request for 60 s, and a worker thread that does not end is
        // let go after 1.5 s; shutting the connection takes a few milliseconds.
        EXPECT_LT(t.elapsed(), 1000) << abort;
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(ftp.busy());
        runUntil([] { return false; }, 300);
        EXPECT_EQ(calls, abort ? 0 : 1);
        EXPECT_FALSE(last.ok && !abort);
    }

    ftp.useServer(server.settings());
    const FtpReply r = fetch(ftp, "/public_html/updates", "ver.txt");
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.bytes, "1002\n");
    // Destroying the client while a request waits ends it the same way, calling nothing.
    auto gone = std::make_unique<FtpClient>();
    gone->Host = silent.host();
    gone->Port = silent.port();
    bool called = false;
    gone->Get("/", "x", 10, FtpClient::Type::Ascii, [&](const FtpReply &) { called = true; });
    runUntil([] { return false; }, 200);
    QElapsedTimer t;
    t.start();
    gone.reset();
    EXPECT_LT(t.elapsed(), 1000);
    runUntil([] { return false; }, 200);
    EXPECT_FALSE(called);
}
