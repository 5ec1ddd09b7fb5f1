// The update server over TLS: explicit TLS on the control connection when the server offers it,
// a certificate that does not verify never falls back to plain FTP, and the password never goes
// out in the clear once TLS is in use.

#include "shell/Unit2.h"
#include "tests/update/updatefixture.h"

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
        if (c.status != upToDate) // a failed certificate never led to a plain log-in
            EXPECT_TRUE(pass.isEmpty()) << pass.join('|').toStdString();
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
}
