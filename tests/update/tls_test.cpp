// The update server over TLS: explicit TLS on the control and the data connections when the
// server offers it, a certificate that does not verify never falls back to plain FTP, and neither
// the password nor a file's bytes go out in the clear once TLS is in use.

#include "shell/Unit2.h"
#include "tests/update/downloadfixture.h"
#include "tests/update/releasetext.h"
#include "tests/update/updatefixture.h"
#include "update/ftpclient.h"
#include "update/ftpdownload.h"

#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString kTlsFailed =
    "The update server's certificate could not be verified, nothing was fetched";
const QString kTlsRefused = "The update server does not offer TLS, nothing was fetched";

QStringList checkWith(UpdateFixture &f, const QString &tlsLines)
{
    f.folder.writeQuestions(1);
    f.folder.writeLines("doc/ver.txt", {"1001"});
    f.server.write("public_html/updates/" + serverNames("1001").versionFile, "1001\r\n");
    f.server.writeConfig(f.folder.path(), QString(), tlsLines);
    TForm2 form;
    form.SpeedButton7Click();
    EXPECT_TRUE(runUntil([&] { return form.SpeedButton7->isEnabled(); }, 30000));
    return form.updatestatus->lines();
}

// A man in the middle (authstrip.py) in front of a server: it answers AUTH TLS and AUTH SSL
// itself with 534 and records every line the client sends.
class AuthStripper
{
public:
    explicit AuthStripper(int serverPort)
    {
        mProcess.start("/usr/bin/python3",
                       {TARVIK_AUTH_STRIP_SCRIPT, QString::number(serverPort)});
        QDeadlineTimer deadline(15000);
        while (mPort == 0 && !deadline.hasExpired() && mProcess.state() != QProcess::NotRunning) {
            mProcess.waitForReadyRead(100);
            read();
            for (const QString &line : mLines)
                if (line.startsWith("PORT "))
                    mPort = line.mid(5).toInt();
        }
    }
    ~AuthStripper()
    {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
    int port() const { return mPort; }
    // Every line a client sent, as it crossed the wire.
    QStringList seen()
    {
        read();
        QStringList saw;
        for (const QString &line : mLines)
            if (line.startsWith("SAW "))
                saw << line.mid(4);
        return saw;
    }

private:
    void read()
    {
        while (mProcess.waitForReadyRead(50))
            mBuffer += mProcess.readAllStandardOutput();
        mBuffer += mProcess.readAllStandardOutput();
        qsizetype nl;
        while ((nl = mBuffer.indexOf('\n')) >= 0) {
            mLines << QString::fromLatin1(mBuffer.left(nl));
            mBuffer.remove(0, nl + 1);
        }
    }

    QProcess mProcess;
    QByteArray mBuffer;
    QStringList mLines;
    int mPort = 0;
};

} // namespace

// Someone on the path strips TLS from the conversation: under auto, as under require, neither
// way of fetching logs in without it; the step ends as a server without TLS does.
TEST(UpdateTls, StrippedAuthNeverLeadsToAPlainLogIn)
{
    ProgramFolder folder;
    TestFtpServer server(TestFtpServer::Kind::TlsRequired);
    ASSERT_TRUE(server.isRunning());
    server.write("public_html/updates/ver.txt", "1002\r\n");
    server.write("public_html/updates/TarvirUvevavaz1002.exe", "program");
    for (const auto tls : {UpdateServerSettings::Tls::Auto, UpdateServerSettings::Tls::Require}) {
        AuthStripper mitm(server.port());
        ASSERT_GT(mitm.port(), 0);
        UpdateServerSettings settings = server.settings();
        settings.port = mitm.port();
        settings.tls = tls;

        FtpClient ftp;
        ftp.useServer(settings);
        const FtpReply reply = fetch(ftp, "/public_html/updates", "ver.txt", 100);
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.tlsRefused) << reply.error.toStdString();

        EXPECT_EQ(runDownload(downloadRequest(settings, "/public_html/updates",
                                              "TarvirUvevavaz1002.exe", "download.bin", 100),
                              30000),
                  FtpDownload::Outcome::TlsRefused);
        EXPECT_FALSE(QFile::exists("download.bin"));

        // What crossed the wire: the AUTH attempts, and never the account.
        const QStringList seen = mitm.seen();
        EXPECT_FALSE(seen.filter(QRegularExpression("^AUTH ")).isEmpty())
            << seen.join('|').toStdString();
        EXPECT_TRUE(seen.filter(QRegularExpression("^(USER|PASS)\\b")).isEmpty())
            << seen.join('|').toStdString();
        EXPECT_TRUE(seen.filter(server.password).isEmpty());
        EXPECT_TRUE(server.commands("PASS").isEmpty());
    }

    // The proxy does see a plain log-in: under off (the one way to ask for one), against a plain
    // server, the password crosses it in the clear.
    TestFtpServer plainServer;
    plainServer.write("public_html/updates/ver.txt", "1002\r\n");
    AuthStripper mitm(plainServer.port());
    UpdateServerSettings plain = plainServer.settings();
    plain.port = mitm.port();
    plain.tls = UpdateServerSettings::Tls::Off;
    FtpClient ftp;
    ftp.useServer(plain);
    bool replied = false;
    ftp.Get("/public_html/updates", "ver.txt", 100, FtpClient::Type::Ascii,
            [&](const FtpReply &) { replied = true; });
    ASSERT_TRUE(runUntil([&] { return replied; }, 30000));
    EXPECT_TRUE(mitm.seen().contains("PASS " + plainServer.password))
        << mitm.seen().join('|').toStdString();
}

// A configuration without a TLS key asks for TLS, as the shipped one does.
TEST(UpdateTls, MissingKeyMeansRequire)
{
    const struct
    {
        const char *line;
        UpdateServerSettings::Tls tls;
    } cases[] = {{"", UpdateServerSettings::Tls::Require},
                 {"TLS=\r\n", UpdateServerSettings::Tls::Require},
                 {"TLS=Auto\r\n", UpdateServerSettings::Tls::Auto},
                 {"TLS=off\r\n", UpdateServerSettings::Tls::Off},
                 {"TLS=of\r\n", UpdateServerSettings::Tls::Require}};
    ProgramFolder folder;
    for (const auto &c : cases) {
        QFile ini(folder.path() + "/TarvirUvevavaz.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[UpdateServer]\r\nHost=127.0.0.1\r\n") + c.line);
        ini.close();
        EXPECT_EQ(UpdateServerSettings::load().tls, c.tls) << c.line;
    }
    QFile shipped(QStringLiteral(TARVIK_SOURCE_DIR "/content/TarvirUvevavaz.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(shipped.readAll().contains("\nTLS=require"));
}

TEST(UpdateTls, CertificatesAndModes)
{
    const QStringList upToDate{"No new updates available"};
    const struct
    {
        TestFtpServer::Kind kind;
        const char *tls; // the TLS= line, or nullptr
        bool withCa;
        QStringList status;
        bool passwordOverTls;
    } cases[] = {
        // A certificate of an authority the trainer does not know: refused, never plain.
        {TestFtpServer::Kind::Tls, nullptr, false, {kTlsFailed}, false},
        {TestFtpServer::Kind::Tls, "TLS=require", false, {kTlsFailed}, false},
        {TestFtpServer::Kind::TlsRequired, "TLS=auto", false, {kTlsFailed}, false},
        // With the authority in CAFile it verifies.
        {TestFtpServer::Kind::Tls, "TLS=auto", true, upToDate, true},
        {TestFtpServer::Kind::TlsRequired, "TLS=require", true, upToDate, true},
        // A plain server: refused under require and auto (never a plain retry), used under off.
        {TestFtpServer::Kind::Ftp, "TLS=require", false, {kTlsRefused}, false},
        {TestFtpServer::Kind::Ftp, "TLS=auto", false, {kTlsRefused}, false},
        {TestFtpServer::Kind::Ftp, "TLS=off", false, upToDate, false},
        {TestFtpServer::Kind::Tls, "TLS=off", false, upToDate, false},
        // An unknown value counts as require.
        {TestFtpServer::Kind::Ftp, "TLS=yes", false, {kTlsRefused}, false},
        // TLS for the log-in but not for the files: refused, never asked again in plain FTP.
        {TestFtpServer::Kind::TlsControlOnly, "TLS=auto", true, {kTlsRefused}, false},
    };
    for (const auto &c : cases) {
        UpdateFixture f(QString(), c.kind);
        ASSERT_TRUE(f.server.isRunning());
        QString lines = c.tls ? QString::fromLatin1(c.tls) : QString();
        if (c.withCa)
            lines += "\r\nCAFile=" + f.server.caFile();
        EXPECT_EQ(checkWith(f, lines), c.status) << (c.tls ? c.tls : "-") << c.withCa;
        const QStringList pass = f.server.commands("PASS");
        if (c.passwordOverTls) {
            ASSERT_FALSE(pass.isEmpty());
            for (const QString &p : pass) // the server's session log: PASS came encrypted
                EXPECT_EQ(p, "PASS *** tls");
            EXPECT_FALSE(f.server.commands("AUTH").isEmpty());
        }
        const QStringList data = f.server.dataConnections();
        if (c.status == upToDate) {
            // ver.txt came over a data connection, encrypted exactly when the log-in was.
            ASSERT_FALSE(data.isEmpty());
            for (const QString &d : data)
                EXPECT_TRUE(d.startsWith(c.passwordOverTls ? "tls " : "plain "))
                    << d.toStdString();
        } else {
            // A failed certificate or a refused TLS never led to a plain log-in.
            EXPECT_FALSE(pass.contains("PASS ***")) << pass.join('|').toStdString();
            if (c.status == QStringList{kTlsFailed})
                EXPECT_TRUE(pass.isEmpty()) << pass.join('|').toStdString();
        }
    }
}

TEST(UpdateTls, QuestionBankOverTls)
{
    UpdateFixture f(QString(), TestFtpServer::Kind::TlsRequired);
    ASSERT_TRUE(f.server.isRunning());
    f.serveBank(2);
    f.server.writeConfig(f.folder.path(), QString(),
                         "TLS=require\r\nCAFile=" + f.server.caFile());
    TForm2 form;
    EXPECT_TRUE(runUntilStatus(form.updatestatus, {kBankUpdated}, 20000));
    EXPECT_EQ(QDir("Questions").entryList(QDir::Files, QDir::Name),
              (QStringList{"1.lrn", "2.lrn"}));
    EXPECT_EQ(f.server.commands("PASS"), QStringList{"PASS *** tls"});
    // qcount.txt, the two files and the notes' attempt: every data connection made its TLS
    // handshake before a byte went over it.
    const QStringList data = f.server.dataConnections();
    EXPECT_GE(data.size(), 3);
    for (const QString &d : data)
        EXPECT_TRUE(d.startsWith("tls ")) << d.toStdString();
}

// The shared client and the program download carry their files over encrypted data connections,
// byte for byte.
TEST(UpdateTls, FilesArriveWholeOverTls)
{
    UpdateFixture f(QString(), TestFtpServer::Kind::TlsRequired);
    ASSERT_TRUE(f.server.isRunning());
    QByteArray body(300000, Qt::Uninitialized);
    for (char &b : body)
        b = char(QRandomGenerator::global()->bounded(256));
    f.server.write("public_html/updates/TarvirUvevavaz1002.exe", body);
    f.server.write("public_html/updates/ver.txt", "1002\r\n");

    UpdateServerSettings server = f.server.settings();
    server.tls = UpdateServerSettings::Tls::Require;
    server.caFile = f.server.caFile();

    ASSERT_EQ(runDownload(downloadRequest(server, "/public_html/updates",
                                          "TarvirUvevavaz1002.exe", "download.bin", body.size()),
                          30000),
              FtpDownload::Outcome::Done);
    QFile got("download.bin");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_TRUE(got.readAll() == body);
    // The program's bytes and its log-in went over TLS.
    EXPECT_TRUE(f.server.dataConnections().contains("tls 300000"))
        << f.server.dataConnections().join('|').toStdString();
    EXPECT_EQ(f.server.commands("PASS"), QStringList{"PASS *** tls"});

    FtpClient ftp;
    ftp.useServer(server);
    const FtpReply reply = fetch(ftp, "/public_html/updates", "ver.txt", 100);
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.bytes.trimmed(), "1002");
    // ver.txt came encrypted too: no plain data connection at all.
    const QStringList data = f.server.dataConnections();
    EXPECT_EQ(data.filter(QStringLiteral("plain ")), QStringList{});
    EXPECT_TRUE(data.contains(QStringLiteral("tls 6"))) << data.join('|').toStdString();
    for (const QString &p : f.server.commands("PASS"))
        EXPECT_EQ(p, "PASS *** tls");
}
