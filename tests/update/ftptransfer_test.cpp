#include "tests/support/programfolder.h"
#include "tests/update/ftpserver.h"
#include "update/ftpclient.h"
#include "update/ftpcurl.h"
#include "update/ftpdownload.h"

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

// A server, a program folder, and the Options panel's bar and text.
struct DownloadFixture
{
    TestFtpServer server;
    ProgramFolder folder;
    QProgressBar bar;
    QLabel text;

    DownloadFixture()
    {
        bar.setRange(0, 100);
        bar.setValue(0);
    }

    bool download(const QString &dir, const QString &file, const QString &target,
                  const QString &password = QString(), int port = 0)
    {
        return FtpDownloadFile(server.host(), server.user,
                               password.isEmpty() ? server.password : password,
                               port ? port : server.port(), dir, file, target, &bar, &text);
    }
};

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

    // Image type, active data connection, and nothing left open.
    const QStringList cmds = f.server.commands();
    EXPECT_TRUE(cmds.contains("TYPE I"));
    EXPECT_TRUE(cmds.contains("CWD /public_html/updates"));
    EXPECT_TRUE(cmds.contains("SIZE TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(cmds.contains("RETR TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(f.server.commands("PASV").isEmpty() && f.server.commands("EPSV").isEmpty());
    EXPECT_EQ(f.server.sessionsOpened(), 1);
    EXPECT_EQ(f.server.sessionsOpen(), 0);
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
    EXPECT_EQ(f.server.sessionsOpen(), 0);

    // A server that is not there at all.
    const int port = f.server.port();
    f.server.stop();
    f.folder.messages.clear();
    EXPECT_FALSE(f.download("/public_html/updates", "there.exe", "there.exe", {}, port));
    EXPECT_EQ(f.folder.messages, QStringList{"Host \"127.0.0.1\" is not available"});
    EXPECT_FALSE(f.folder.exists("there.exe"));
}

TEST(FtpDownloadFile, BrokenTransferKeepsWhatArrived)
{
    DownloadFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.server.write("public_html/updates/big.exe", QByteArray(40000000, 'x'));
    // The server goes away while the window handles its events between two chunks.
    QObject::connect(&f.bar, &QProgressBar::valueChanged, [&](int v) {
        if (v == 2)
            f.server.stop();
    });
    EXPECT_FALSE(f.download("/public_html/updates", "big.exe", "big.exe"));
    EXPECT_TRUE(f.folder.messages.isEmpty());
    const qint64 kept = f.folder.read("big.exe").size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 40000000);
}

TEST(FtpClient, KeepsOneConnectionAcrossSteps)
{
    TestFtpServer server;
    ASSERT_TRUE(server.isRunning());
    ProgramFolder folder;
    server.write("public_html/questions/qcount.txt", "3\r\nnotes\r\n");
    server.write("public_html/questions/1.lrn", "stem\r\nline two\r\n");

    FtpClient ftp;
    ftp.Host = server.host();
    ftp.Username = server.user;
    ftp.Password = server.password;
    ftp.Port = server.port();
    EXPECT_FALSE(ftp.Connected());
    ftp.Connect();
    EXPECT_TRUE(ftp.Connected());
    ftp.ChangeDir("/public_html/questions");
    ftp.Get("qcount.txt", "doc\\qcount.txt");
    EXPECT_EQ(folder.lines("doc/qcount.txt"), (QStringList{"3", "notes"}));
    ftp.Get("1.lrn", "Questions\\1.lrn");
    EXPECT_EQ(folder.lines("Questions/1.lrn"), (QStringList{"stem", "line two"}));
    ftp.Connect(); // a second Connect keeps the open connection

    // The local file is never overwritten; a missing server file leaves no local one.
    folder.writeLines("doc/kept.txt", {"mine"});
    EXPECT_THROW(ftp.Get("qcount.txt", "doc\\kept.txt"), FtpError);
    EXPECT_EQ(folder.lines("doc/kept.txt"), QStringList{"mine"});
    EXPECT_THROW(ftp.Get("9.lrn", "Questions\\9.lrn"), FtpError);
    EXPECT_FALSE(folder.exists("Questions/9.lrn"));
    EXPECT_THROW(ftp.ChangeDir("/public_html/nothere"), FtpError);
    EXPECT_TRUE(ftp.Connected());

    EXPECT_EQ(server.sessionsOpened(), 1);
    EXPECT_EQ(server.commands("USER").size(), 1);
    EXPECT_TRUE(server.commands().contains("TYPE A"));
    EXPECT_TRUE(server.commands("SIZE").isEmpty()); // refused in ASCII mode, so never asked
    EXPECT_TRUE(server.commands("PASV").isEmpty() && server.commands("EPSV").isEmpty());
    EXPECT_FALSE(server.commands().join('\n').contains(server.password));

    ftp.Disconnect();
    EXPECT_FALSE(ftp.Connected());
    EXPECT_EQ(server.sessionsOpen(), 0);
    EXPECT_TRUE(server.commands().contains("QUIT"));
}

TEST(FtpClient, RefusedOrMissingServerThrows)
{
    TestFtpServer server;
    ASSERT_TRUE(server.isRunning());
    ProgramFolder folder;
    FtpClient ftp;
    // No settings at all: fails before anything goes on the network.
    EXPECT_THROW(ftp.Connect(), FtpError);
    EXPECT_FALSE(ftp.Connected());

    ftp.Host = server.host();
    ftp.Port = server.port();
    ftp.Username = server.user;
    ftp.Password = "wrong";
    try {
        ftp.Connect();
        ADD_FAILURE() << "log-in with a wrong password succeeded";
    } catch (const FtpError &e) {
        EXPECT_FALSE(e.message().contains("wrong"));
    }
    EXPECT_FALSE(ftp.Connected());

    ftp.Password = server.password;
    ftp.Connect();
    EXPECT_TRUE(ftp.Connected());
    server.stop();
    EXPECT_THROW(ftp.ChangeDir("/public_html/questions"), FtpError);
    EXPECT_FALSE(ftp.Connected());
}

TEST(FtpClient, SilentServerEndsWithinTheTimeLimit)
{
    TestFtpServer silent(TestFtpServer::Kind::Silent);
    ASSERT_TRUE(silent.isRunning());
    ProgramFolder folder;
    const FtpTimeouts old = ftpTimeouts();
    setFtpTimeouts({2, 2, 2});
    FtpClient ftp;
    ftp.Host = silent.host();
    ftp.Port = silent.port();
    ftp.Username = "u";
    ftp.Password = "p";
    EXPECT_THROW(ftp.Connect(), FtpError);
    QProgressBar bar;
    QLabel text;
    EXPECT_FALSE(FtpDownloadFile(silent.host(), "u", "p", silent.port(), "/public_html/updates",
                                 "x.exe", "x.exe", &bar, &text));
    EXPECT_EQ(folder.messages, QStringList{"Host \"127.0.0.1\" is not available"});
    setFtpTimeouts(old);
}
