#include "platform/launch.h"
#include "shell/Unit2.h"
#include "tests/update/signing.h"
#include "tests/update/updatefixture.h"
#include "update/programupdate.h"
#include "update/signature.h"

#include <gtest/gtest.h>

namespace {

const QString kNoConnection = "No internet conection, Connect internet and try again";
const QString kNotVerified = "Update could not be verified, nothing was installed";
const QStringList kOffered{"New update available", "Downloading"};

// A trainer at version 1001 and a server offering version 1002, signed with the key.
struct ProgramUpdateFixture : UpdateFixture
{
    TestSigningKey key;
    QByteArray executable = QByteArray("\x7F" "ELF new trainer ") + QByteArray(100000, '\x5A');

    explicit ProgramUpdateFixture(bool configureKey = true)
        : UpdateFixture()
    {
        if (configureKey)
            server.writeConfig(folder.path(), key.publicKeyBase64());
        folder.writeQuestions(1);
        folder.writeLines("doc/ver.txt", {"1001"});
        offer("1002\r\n", executable, key.sign(executable));
    }

    void offer(const QByteArray &version, const QByteArray &exe, const QByteArray &signature) const
    {
        server.write("public_html/updates/ver.txt", version);
        const QString name = "public_html/updates/TarvirUvevavaz1002.exe";
        server.write(name, exe);
        server.write(name + ".sig", signature);
    }
};

} // namespace

TEST(ProgramUpdate, CheckComparesTheVersionsAsText)
{
    const struct
    {
        const char *installed;
        const char *offered;
        QStringList status;
    } cases[] = {
        {"1001", "1001\r\nnotes\r\n", {"No new updates available"}},
        {"1001", "1002\r\n", kOffered},
        {"1002", "1001\r\n", kOffered},  // an older version is installed as well
        {"1002", "1002 \r\n", kOffered}, // a trailing blank makes a different text
        {"1001", "", {"The update server offers no valid version"}},
        {"1001", "../../TarvirUvevavaz\r\n", {"The update server offers no valid version"}},
    };
    for (const auto &c : cases) {
        ProgramUpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.folder.writeLines("doc/ver.txt", {c.installed});
        f.folder.writeLines("doc/tempver.txt", {"stale"});
        f.server.write("public_html/updates/ver.txt", c.offered);
        TForm2 form;
        form.SpeedButton7->click();
        EXPECT_EQ(form.updatestatus->lines(), c.status) << c.offered;
        EXPECT_TRUE(form.Panel2->isVisibleTo(form.MenuT));
        const bool offered = c.status == kOffered;
        EXPECT_EQ(form.uptime1.isActive(), offered) << c.offered;
        EXPECT_EQ(form.SpeedButton7->isEnabled(), !offered);
        EXPECT_EQ(f.folder.exists("doc/tempver.txt"), offered);
        EXPECT_EQ(form.v1->line(0), c.installed);
        EXPECT_TRUE(form.FTP.Connected());
        EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{c.installed});
        EXPECT_TRUE(f.server.commands("RETR") == QStringList{"RETR ver.txt"});
    }
}

TEST(ProgramUpdate, TwoChecksInARowShareTheConnection)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.server.write("public_html/updates/ver.txt", "1001\r\n");
    TForm2 form;
    form.SpeedButton7Click();
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"No new updates available"});
    form.SpeedButton7Click();
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"No new updates available"});
    EXPECT_EQ(f.server.commands("RETR"), (QStringList{"RETR ver.txt", "RETR ver.txt"}));
    EXPECT_EQ(f.server.sessionsOpened(), 1);
    EXPECT_TRUE(form.SpeedButton7->isEnabled());
}

TEST(ProgramUpdate, CheckWithoutServerSaysNoConnection)
{
    for (int variant = 0; variant < 3; ++variant) {
        ProgramUpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        if (variant == 0)
            QFile::remove("TarvirUvevavaz.ini");
        else if (variant == 1)
            f.server.remove("public_html/updates/ver.txt");
        else
            f.server.stop();
        TForm2 form;
        form.SpeedButton7Click();
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNoConnection}) << variant;
        EXPECT_FALSE(form.uptime1.isActive());
        EXPECT_TRUE(form.SpeedButton7->isEnabled());
        EXPECT_FALSE(form.FTP.Connected());
        EXPECT_FALSE(f.folder.exists("doc/tempver.txt"));
        EXPECT_TRUE(f.folder.messages.isEmpty());
    }
}

TEST(ProgramUpdate, SignedUpdateIsHandedToTheUpdater)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    TForm2 form;
    form.show();
    form.SpeedButton7->click();
    ASSERT_EQ(form.updatestatus->lines(), kOffered);
    // The download starts at the timer's tick, five seconds later.
    EXPECT_TRUE(runUntil([&] { return !f.folder.launches.isEmpty(); }, 8000));

    EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"});
    EXPECT_EQ(f.folder.read("TarvirUvevavaz1002.exe"), f.executable);
    EXPECT_TRUE(QFileInfo("TarvirUvevavaz1002.exe").isExecutable());
    EXPECT_EQ(f.folder.read("doc/ver.txt"), "1002\r\n");
    EXPECT_FALSE(f.folder.exists("doc/tempver.txt"));
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"Applying Update"});
    EXPECT_EQ(form.DLstatus->text(), "Installing New Update");
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_FALSE(form.FTP.Connected());
    EXPECT_FALSE(form.isVisible()); // the trainer closes for the updater
    EXPECT_FALSE(form.uptime1.isActive());
    EXPECT_TRUE(f.folder.messages.isEmpty());
    EXPECT_EQ(f.server.commands("RETR"),
              (QStringList{"RETR ver.txt", "RETR TarvirUvevavaz1002.exe",
                           "RETR TarvirUvevavaz1002.exe.sig"}));
}

TEST(ProgramUpdate, UnverifiedUpdateIsNotInstalled)
{
    enum Variant { BadSignature, OtherKey, MissingSignature, NoKey, BadKey, Base64Signature };
    for (int v = BadSignature; v <= Base64Signature; ++v) {
        ProgramUpdateFixture f(v != NoKey);
        ASSERT_TRUE(f.server.isRunning());
        TestSigningKey other;
        if (v == BadSignature)
            f.offer("1002\r\n", f.executable, f.key.sign(f.executable + "tampered"));
        else if (v == OtherKey)
            f.offer("1002\r\n", f.executable, other.sign(f.executable));
        else if (v == MissingSignature)
            f.server.remove("public_html/updates/TarvirUvevavaz1002.exe.sig");
        else if (v == BadKey)
            f.server.writeConfig(f.folder.path(), "not a key");
        else if (v == Base64Signature) // the same signature written as text is fine
            f.offer("1002\r\n", f.executable, f.key.sign(f.executable).toBase64() + "\n");
        TForm2 form;
        form.show();
        form.SpeedButton7Click();
        form.uptime1Timer();
        if (v == Base64Signature) {
            EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"});
            continue;
        }
        EXPECT_TRUE(f.folder.launches.isEmpty()) << v;
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNotVerified}) << v;
        EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe")) << v;
        EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.SpeedButton7->isEnabled());
        EXPECT_TRUE(f.folder.messages.isEmpty());
    }
}

TEST(ProgramUpdate, UpdaterThatCannotStartLeavesTheInstalledVersion)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.folder.write("doc/ver.txt", "1001\r\nkept as it was\r\n");
    setLaunchHook([&](const QString &name) {
        f.folder.launches << name;
        return false;
    });
    TForm2 form;
    form.show();
    form.SpeedButton7Click();
    form.uptime1Timer();
    EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"});
    EXPECT_EQ(f.folder.read("doc/ver.txt"), "1001\r\nkept as it was\r\n");
    EXPECT_EQ(form.v1->line(0), "1001");
    EXPECT_EQ(form.updatestatus->lines(),
              QStringList{"TarvidErevuz.exe could not be started, nothing was installed"});
    EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.SpeedButton7->isEnabled());
}

TEST(ProgramUpdate, FailedDownloadChangesNothing)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.server.remove("public_html/updates/TarvirUvevavaz1002.exe");
    TForm2 form;
    form.SpeedButton7Click();
    form.uptime1Timer();
    EXPECT_EQ(f.folder.messages, QStringList{"Cannot find file TarvirUvevavaz1002.exe"});
    EXPECT_EQ(form.updatestatus->lines(), kOffered);
    EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe"));
    EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
    EXPECT_TRUE(f.folder.exists("doc/tempver.txt")); // until the next check deletes it
    EXPECT_TRUE(f.folder.launches.isEmpty());
    EXPECT_FALSE(form.uptime1.isActive());
    EXPECT_TRUE(form.SpeedButton7->isEnabled());
}

TEST(ProgramUpdate, CheckDuringTheQuestionLoopLeavesTheLoopInItsFolder)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    QFile::remove("Questions/1.lrn");
    f.serveQuestions("3\r\n", {1, 2, 3});
    f.server.write("public_html/updates/ver.txt", "1001\r\n");
    TForm2 form;
    form.qdowloadTimer();
    form.dlqTimer();
    form.SpeedButton7Click(); // moves the shared client to the updates folder
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"No new updates available"});
    while (form.dlq.isActive())
        form.dlqTimer();
    EXPECT_EQ(QDir("Questions").entryList(QDir::Files, QDir::Name),
              (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
    EXPECT_EQ(f.server.sessionsOpened(), 1);
}

TEST(ProgramUpdate, KeysAndSignatureFormats)
{
    TestSigningKey key;
    const QByteArray raw = QByteArray::fromBase64(key.publicKeyBase64().toLatin1());
    EXPECT_EQ(raw.size(), 32);
    EXPECT_EQ(ed25519PublicKey(key.publicKeyBase64()), raw);
    EXPECT_EQ(ed25519PublicKey(key.publicKeyBase64(true)), raw);
    EXPECT_TRUE(ed25519PublicKey("").isEmpty());
    EXPECT_TRUE(ed25519PublicKey("AAAA").isEmpty());
    EXPECT_TRUE(ed25519PublicKey("not base64 at all!").isEmpty());

    const QByteArray sig = key.sign("data");
    EXPECT_EQ(ed25519Signature(sig), sig);
    EXPECT_EQ(ed25519Signature(sig.toBase64() + "\r\n"), sig);
    EXPECT_TRUE(ed25519Signature("short").isEmpty());
    EXPECT_TRUE(verifyEd25519("data", sig, raw));
    EXPECT_FALSE(verifyEd25519("Data", sig, raw));
    EXPECT_FALSE(verifyEd25519("data", sig, QByteArray(32, '\0')));

    EXPECT_EQ(downloadName("1002"), "TarvirUvevavaz1002.exe");
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "c:x", "1002\t"})
        EXPECT_FALSE(isUsableVersion(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(isUsableVersion("1002 "));
}
