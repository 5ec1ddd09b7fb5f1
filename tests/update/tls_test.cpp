// The update server over TLS: explicit TLS on the control and the data connections when the
// server offers it, a certificate that does not verify never falls back to plain FTP, and neither
// the password nor a file's bytes go out in the clear once TLS is in use.

#include "shell/Unit2.h"
#include "tests/update/updatefixture.h"
#include "update/ftpclient.h"
#include "update/ftpdownload.h"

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
    f.server.write("public_html/updates/ver.txt", "1001\r\n");
    f.server.writeConfig(f.folder.path(), QString(), tlsLines);
    TForm2 form;
    form.SpeedButton7Click();
    EXPECT_TRUE(runUntil([&] { return form.SpeedButton7->isEnabled(); }, 30000));
    return form.updatestatus->lines();
}

} // namespace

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
        // A plain server: refused under require, used under auto and off.
        {TestFtpServer::Kind::Ftp, "TLS=require", false, {kTlsRefused}, false},
        {TestFtpServer::Kind::Ftp, "TLS=auto", false, upToDate, false},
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
    f.serveQuestions("2\r\n", {1, 2});
    f.server.writeConfig(f.folder.path(), QString(),
                         "TLS=require\r\nCAFile=" + f.server.caFile());
    TForm2 form;
    EXPECT_TRUE(runUntil(
        [&] {
            return form.updatestatus->lines() ==
                   QStringList{"Update succesfull,please close program and reopen"};
        },
        20000));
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

    FtpDownload download(nullptr, nullptr);
    bool ended = false;
    FtpDownload::Outcome outcome = FtpDownload::Outcome::Failed;
    QObject::connect(&download, &FtpDownload::finished, [&](FtpDownload::Outcome o) {
        outcome = o;
        ended = true;
    });
    FtpDownload::Request r;
    r.server = server;
    r.ftpDir = "/public_html/updates";
    r.ftpFile = "TarvirUvevavaz1002.exe";
    r.targetFile = "download.bin";
    r.maxBytes = body.size();
    download.start(r);
    ASSERT_TRUE(runUntil([&] { return ended; }, 30000));
    EXPECT_EQ(outcome, FtpDownload::Outcome::Done);
    QFile got("download.bin");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_TRUE(got.readAll() == body);
    // The program's bytes and its log-in went over TLS.
    EXPECT_TRUE(f.server.dataConnections().contains("tls 300000"))
        << f.server.dataConnections().join('|').toStdString();
    EXPECT_EQ(f.server.commands("PASS"), QStringList{"PASS *** tls"});

    FtpClient ftp;
    ftp.useServer(server);
    FtpReply reply;
    bool replied = false;
    ftp.Get("/public_html/updates", "ver.txt", 100, FtpClient::Type::Ascii,
            [&](const FtpReply &rep) {
                reply = rep;
                replied = true;
            });
    ASSERT_TRUE(runUntil([&] { return replied; }, 30000));
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.bytes.trimmed(), "1002");
    // ver.txt came encrypted too: no plain data connection at all.
    const QStringList data = f.server.dataConnections();
    EXPECT_EQ(data.filter(QStringLiteral("plain ")), QStringList{});
    EXPECT_TRUE(data.contains(QStringLiteral("tls 6"))) << data.join('|').toStdString();
    for (const QString &p : f.server.commands("PASS"))
        EXPECT_EQ(p, "PASS *** tls");
}
