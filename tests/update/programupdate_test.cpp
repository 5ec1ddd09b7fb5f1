/*
 * Drives the trainer's form through its program update against a test FTP server and a program
 * folder prepared on disk. The fixture installs version 1001 and offers a signed 1002; a test
 * changes the server or the folder first and creates the form afterwards, so that the form starts
 * from the changed state. check() runs the version check to its result, and install() runs that
 * check and then the download step. Results are read from the form's status lines, the files left
 * on disk, the server's log of RETR commands and the recorded launches. One test skips the form
 * and calls the key, signature, statement and version functions directly.
 */
#include "platform/launch.h"
#include "shell/Unit2.h"
#include "tests/update/releasetext.h"
#include "tests/update/signing.h"
#include "tests/update/updatefixture.h"
#include "update/programupdate.h"
#include "update/releasestatement.h"
#include "update/signature.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The tests compare status texts whole, so these strings must equal the form's output letter for
// letter, spelling included.
const QString kNoConnection = "No internet conection, Connect internet and try again";
const QString kNotVerified = "Update could not be verified, nothing was installed";
// Both the expected status after a check that found an update and, in the first test, the mark by
// which a case counts as offering one.
const QStringList kOffered{"New update available", "Downloading"};
// The version file of this trainer's platform on the server.
const QString kVersionFile = serverNames(QString()).versionFile;
// Built from kVersionFile, so it must stay below it: constants in one source file are initialised
// in the order they are written.
const QString kServerVersionFile = "public_html/updates/" + kVersionFile;

// Writes a statement's four lines by hand, so that the parser can be tested on text made here. A
// negative size stands for the real length: an exe of "x" gives size=1.
QByteArray statementOf(const QString &version, const QString &file, const QByteArray &exe,
                       qint64 size = -1)
{
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign in the version cannot
    // be taken for a marker. The later calls each fill the lowest marker left, %3 and then %4,
    // which ties their order to the text.
    return QStringLiteral("version=%1\nfile=%2\nsize=%3\nsha256=%4\n")
        .arg(version, file)
        .arg(size < 0 ? exe.size() : size)
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(exe, QCryptographicHash::Sha256).toHex()))
        .toUtf8();
}

// A trainer at version 1001 and a server offering version 1002 with a statement signed by the
// key.
struct ProgramUpdateFixture : UpdateFixture
{
    // Signs what offer() publishes, while its public half goes into the trainer's configuration;
    // the two must belong together for an update to be accepted.
    TestSigningKey key;
    // The literal is split after \x7F because a hex escape takes in every hex digit that follows,
    // and the E of ELF is one. The whole comes to 17 + 100000 = 100017 bytes.
    QByteArray executable = QByteArray("\x7F" "ELF new trainer ") + QByteArray(100000, '\x5A');

    explicit ProgramUpdateFixture(bool configureKey = true,
                                  TestFtpServer::Kind kind = TestFtpServer::Kind::Ftp)
        : UpdateFixture(QString(), kind)
    {
        // The base class is constructed before the member key exists, so the key cannot be passed
        // to it and the configuration is written here instead. With configureKey false the
        // server's files are still signed, but the trainer is given no key to check them with.
        if (configureKey)
            server.writeConfig(folder.path(), key.publicKeyBase64());
        folder.writeQuestions(1);
        folder.writeLines("doc/ver.txt", {"1001"});
        offer("1002", executable);
    }

    // A bank update to come: no question installed, a bank of n questions on the server, signed
    // (a trainer with a key takes only a signed bank).
    void serveSignedBank(int n)
    {
        // The path is relative, so the program folder has to be the working directory at this
        // point.
        QFile::remove("Questions/1.lrn");
        serveBank(n);
        // Must follow serveBank: the signed list describes the question files as they stand on the
        // server, and a file changed afterwards no longer matches it.
        signQuestions(key, n);
    }

    // ver.txt, the executable and its signed statement under the version's names.
    void offer(const QString &version, const QByteArray &exe, QByteArray statement = {}) const
    {
        const ReleaseFileNames names = serverNames(version);
        // An empty statement means "make the matching one", so an empty statement file cannot be
        // published through this method.
        if (statement.isEmpty())
            statement = releaseStatementOf(version, exe);
        server.write(kServerVersionFile, version.toLatin1() + "\r\n");
        server.write("public_html/updates/" + names.program, exe);
        server.write("public_html/updates/" + names.statement, statement);
        // Signs whatever statement was chosen above, even a wrong one. A test that passes its own
        // statement therefore gets past the signature check and reaches the checks of the
        // contents.
        server.write("public_html/updates/" + names.signature, key.sign(statement));
    }
};

// The check, run until its result is shown.
void check(TForm2 &form)
{
    // Calls the handler directly, which works even while the button is disabled. The wait relies
    // on the handler disabling the button before it returns; otherwise the condition would hold at
    // once. An enabled button means that no update was found or the check failed, an active
    // uptime1 that an update was found.
    form.SpeedButton7Click();
    EXPECT_TRUE(runUntil([&] { return form.SpeedButton7->isEnabled() || form.uptime1.isActive(); },
                         30000));
}

// The download step after a check that found an update, run until it hands off or gives up.
void install(TForm2 &form, ProgramFolder &folder)
{
    check(form);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
    // expectations still run and may fail as well.
    ASSERT_TRUE(form.uptime1.isActive());
    // Calls the tick by hand to save the five seconds the timer would take. The wait below ends at
    // a recorded launch or, when the update is given up, at the button being enabled again.
    form.uptime1Timer();
    EXPECT_TRUE(runUntil([&] { return !folder.launches.isEmpty() || form.SpeedButton7->isEnabled(); },
                         30000));
}

} // namespace

// Runs one check for each pair of installed and offered versions. Only the first line of the
// offered file counts, with either line end, and text that is no plain number is not an update.
TEST(ProgramUpdate, CheckOffersOnlyANewerVersion)
{
    const struct
    {
        const char *installed;
        const char *offered;
        QStringList status;
    } cases[] = {
        {"1001", "1001\r\nnotes\r\n", {"No new updates available"}},
        {"1001", "1002\r\n", kOffered},
        {"1001", "1002\n", kOffered},
        {"1001", "999999999999999999999\r\n", kOffered}, // no overflow
        {"1002", "1001\r\n", {"No new updates available"}}, // never rolled back
        {"1002", "1002 \r\n", {"No new updates available"}}, // no number, no update
        {"1001", "", {"The update server offers no valid version"}},
        {"1001", "../../TarvirUvevavaz\r\n", {"The update server offers no valid version"}},
    };
    for (const auto &c : cases) {
        // A new fixture for each case keeps files and server logs apart. It is declared before the
        // form, so it is also destroyed after it, and the server and folder outlast the form that
        // uses them.
        ProgramUpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.folder.writeLines("doc/ver.txt", {c.installed});
        // A leftover from an earlier check. It must be gone when nothing is offered, so the check
        // has to delete it and not merely leave it unwritten.
        f.folder.writeLines("doc/tempver.txt", {"stale"});
        f.server.write(kServerVersionFile, c.offered);
        TForm2 form;
        form.qdowload.stop(); // only the check: no bank update joins it on a slow run
        form.SpeedButton7->click();
        EXPECT_FALSE(form.SpeedButton7->isEnabled()); // the reply comes later
        // Calls the handler a second time while the first check is still under way, so the log may
        // hold more than one fetch. That is why the test below compares names and not a fixed
        // number.
        check(form);
        EXPECT_EQ(form.updatestatus->lines(), c.status) << c.offered;
        EXPECT_TRUE(form.Panel2->isVisibleTo(form.MenuT));
        const bool offered = c.status == kOffered;
        EXPECT_EQ(form.uptime1.isActive(), offered) << c.offered;
        EXPECT_EQ(form.SpeedButton7->isEnabled(), !offered);
        EXPECT_EQ(f.folder.exists("doc/tempver.txt"), offered);
        if (offered) // stored as a text file of the program folder: CR LF
            EXPECT_TRUE(f.folder.read("doc/tempver.txt").endsWith("\r\n"));
        EXPECT_EQ(form.v1->line(0), c.installed);
        EXPECT_TRUE(form.FTP.Connected());
        EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{c.installed});
        // The server's log of the command may still be on its way on a busy machine.
        QStringList retrieved;
        // The lambda stores the list as it tests it, so retrieved keeps the last answer. The
        // result of the wait is not used, because the expectation below reports an empty log.
        runUntil([&] { return !(retrieved = f.server.commands("RETR")).isEmpty(); }, 10000);
        // Only the version file is fetched by a check.
        EXPECT_FALSE(retrieved.isEmpty());
        // Matching commands must equal all commands: two version fetches give 2 of 2, while a
        // fetched executable as well would give 2 of 3.
        EXPECT_EQ(retrieved.filter("RETR " + kVersionFile).size(), retrieved.size())
            << f.server.commands().join(QLatin1Char(',')).toStdString();
    }
}

TEST(ProgramUpdate, TwoChecksInARowShareTheConnection)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    // Offers the installed version in place of the fixture's 1002, so that each check ends with
    // the button enabled and no download timer running.
    f.server.write(kServerVersionFile, "1001\r\n");
    TForm2 form;
    check(form);
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"No new updates available"});
    check(form);
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"No new updates available"});
    EXPECT_EQ(f.server.commands("RETR"), (QStringList{"RETR " + kVersionFile, "RETR " + kVersionFile}));
    EXPECT_EQ(f.server.sessionsOpened(), 1); // one connection, kept (TLS=off)
}

TEST(ProgramUpdate, CheckWithoutServerSaysNoConnection)
{
    // Variant 0 removes the configuration, 1 the version file and 2 the server itself. The three
    // must look the same to the user: a status line, no message, no connection left open and no
    // tempver.txt.
    for (int variant = 0; variant < 3; ++variant) {
        ProgramUpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        if (variant == 0)
            QFile::remove("TarvirUvevavaz.ini");
        else if (variant == 1)
            f.server.remove(kServerVersionFile);
        else
            f.server.stop();
        TForm2 form;
        check(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNoConnection}) << variant;
        EXPECT_FALSE(form.uptime1.isActive());
        EXPECT_TRUE(form.SpeedButton7->isEnabled());
        EXPECT_FALSE(form.FTP.Connected());
        EXPECT_FALSE(f.folder.exists("doc/tempver.txt"));
        EXPECT_TRUE(f.folder.messages.isEmpty());
    }
}

// The whole way with the real button and the real timer, where other tests use install(). The
// order of the RETR commands matters too: statement and signature come before the program, so a
// refused release costs no program transfer.
TEST(ProgramUpdate, SignedUpdateIsHandedToTheUpdater)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.folder.write("doc/ver.txt", "1001\r\nkept\r\n");
    TForm2 form;
    form.show();
    form.SpeedButton7->click();
    // The download starts at the timer's tick, five seconds later.
    EXPECT_TRUE(runUntilStatus(form.updatestatus, {"Applying Update"}, 30000));
    EXPECT_EQ(form.DLstatus->text(), "Installing New Update");
    EXPECT_TRUE(form.isVisible()); // the statuses are on screen a moment before the hand-off
    EXPECT_TRUE(f.folder.launches.isEmpty());
    EXPECT_TRUE(runUntil([&] { return !f.folder.launches.isEmpty(); }, 8000));

    EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"});
    expectHandedOver(f.folder, f.executable);
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_FALSE(form.FTP.Connected());
    EXPECT_FALSE(form.isVisible()); // the trainer closes for the updater
    EXPECT_TRUE(f.folder.messages.isEmpty());
    EXPECT_EQ(f.server.commands("RETR"),
              (QStringList{"RETR " + kVersionFile, "RETR " + serverNames("1002").statement,
                           "RETR " + serverNames("1002").signature,
                           "RETR " + serverNames("1002").program}));
}

TEST(ProgramUpdate, StatementsThatAreNotThisReleasesAreRefused)
{
    // Base64Signature must stay last, since the loop below runs up to it and it is the one variant
    // that has to succeed. NoKey has no branch in the loop because the fixture's constructor deals
    // with it.
    enum Variant {
        BadSignature,
        OtherKey,
        MissingStatement,
        MissingSignature,
        NoKey,
        BadKey,
        RenamedOldRelease, // the signed 1002 release published again as 1003
        OtherFileName,
        Malformed,
        Base64Signature, // the same signature written as text is fine
    };
    for (int v = BadSignature; v <= Base64Signature; ++v) {
        ProgramUpdateFixture f(v != NoKey);
        ASSERT_TRUE(f.server.isRunning());
        TestSigningKey other;
        const QString sig = "public_html/updates/" + serverNames("1002").signature;
        const QByteArray statement = releaseStatementOf("1002", f.executable);
        QString version = "1002";
        // The first branches damage or remove single files after the fixture has published them.
        // OtherFileName and Malformed go through offer(), which signs the altered statement, so
        // there the signature holds and the contents alone must lead to the refusal.
        if (v == BadSignature)
            f.server.write(sig, f.key.sign(statement + "x"));
        else if (v == OtherKey)
            f.server.write(sig, other.sign(statement));
        else if (v == MissingStatement)
            f.server.remove("public_html/updates/" + serverNames("1002").statement);
        else if (v == MissingSignature)
            f.server.remove(sig);
        else if (v == BadKey)
            f.server.writeConfig(f.folder.path(), "not a key");
        else if (v == RenamedOldRelease) {
            // The three files are exact copies and the signature still verifies, but the signed
            // text names 1002 while the server announces 1003. QFile::copy does not overwrite,
            // which is no hindrance here because the fixture published no 1003.
            version = "1003";
            const ReleaseFileNames from = serverNames("1002"), to = serverNames("1003");
            const QString dir = f.server.root() + "/public_html/updates/";
            QFile::copy(dir + from.program, dir + to.program);
            QFile::copy(dir + from.statement, dir + to.statement);
            QFile::copy(dir + from.signature, dir + to.signature);
            f.server.write(kServerVersionFile, "1003\r\n");
        } else if (v == OtherFileName)
            f.offer("1002", f.executable,
                    releaseStatementOf("1002", f.executable, -1, platformName(),
                                       serverNames("1003").program));
        else if (v == Malformed)
            f.offer("1002", f.executable, statement + "size=1\n");
        else if (v == Base64Signature)
            f.server.write(sig, f.key.sign(statement).toBase64() + "\n");
        TForm2 form;
        form.show();
        install(form, f.folder);
        if (v == Base64Signature) {
            EXPECT_TRUE(runUntil([&] { return !f.folder.launches.isEmpty(); }, 8000));
            EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"});
            continue;
        }
        EXPECT_TRUE(f.folder.launches.isEmpty()) << v;
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNotVerified}) << v;
        // Uses the announced version, so the renamed release is looked for as 1003 and the others
        // as 1002.
        EXPECT_FALSE(f.folder.exists("TarvirUvevavaz" + version + ".exe")) << v;
        EXPECT_TRUE(f.server.commands("RETR").filter(".exe").isEmpty()) << v; // never fetched
        EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.SpeedButton7->isEnabled());
        EXPECT_TRUE(f.folder.messages.isEmpty());
    }
}

// The first statement says 299999 bytes for a file of 300000, which shows before any transfer. The
// second has the right size but the hash of other bytes, which only the fetched file can reveal.
// The third says 600 MiB, which does not fit the served file either, so its different status shows
// that the limit is tested before the sizes are compared.
TEST(ProgramUpdate, SizeAndHashMustMatchTheStatement)
{
    const QByteArray exe = QByteArray(300000, 'n');
    const struct
    {
        QByteArray statement;
        const char *status;
        bool fetched; // the executable's transfer started
    } cases[] = {
        {releaseStatementOf("1002", exe, exe.size() - 1),
         "The update's size does not match its release statement, nothing was installed", false},
        {releaseStatementOf("1002", QByteArray(300000, 'o')),
         "The update does not match its release statement, nothing was installed", true},
        {releaseStatementOf("1002", exe, 600LL * 1024 * 1024),
         "The update is larger than its release statement allows, nothing was installed", false},
    };
    for (const auto &c : cases) {
        ProgramUpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        // Publishes 1002 again over the fixture's files, with the case's statement properly
        // signed.
        f.offer("1002", exe, c.statement);
        TForm2 form;
        install(form, f.folder);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{c.status});
        EXPECT_EQ(!f.server.commands("RETR").filter(".exe").isEmpty(), c.fetched) << c.status;
        EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe"));
        EXPECT_TRUE(f.folder.launches.isEmpty());
        EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
        EXPECT_TRUE(form.SpeedButton7->isEnabled());
    }
}

// Leaves the program in the middle of a transfer. The slow server and 30,000,000 bytes keep the
// download going long enough for the exit to fall inside it.
TEST(ProgramUpdate, ExitDuringTheDownloadInstallsNothing)
{
    ProgramUpdateFixture f(true, TestFtpServer::Kind::Slow);
    ASSERT_TRUE(f.server.isRunning());
    f.offer("1002", QByteArray(30000000, 'q'));
    TForm2 form;
    form.show();
    check(form);
    form.uptime1Timer();
    // The local file appears while the transfer is still running, which makes it the sign that the
    // download has begun.
    ASSERT_TRUE(runUntil([&] { return f.folder.exists("TarvirUvevavaz1002.exe"); }, 30000));
    QElapsedTimer t;
    t.start();
    form.showPage(form.MenuT); // Exit is an entry of the menu page
    form.TextFader9Click(); // "Exit Program"
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(form.isVisible());
    // The condition is never met, so this just lets events run for 1.5 seconds. A late reply or
    // file write would show in the expectations below.
    runUntil([] { return false; }, 1500);
    EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(f.folder.launches.isEmpty());
    EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
    EXPECT_FALSE(f.folder.exists("doc/oldver.txt"));
    EXPECT_FALSE(form.programUpdate->downloadRunning());
}

TEST(ProgramUpdate, UpdaterThatCannotStartLeavesTheInstalledVersion)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.folder.write("doc/ver.txt", "1001\r\nkept as it was\r\n");
    // Records the name before it reports failure, so waits on launches still see the attempt. The
    // lambda holds f by reference and must not be called once this fixture is gone.
    setLaunchHook([&](const QString &name) {
        f.folder.launches << name;
        return false;
    });
    TForm2 form;
    form.show();
    install(form, f.folder);
    EXPECT_TRUE(runUntil([&] { return !f.folder.launches.isEmpty(); }, 8000));
    // The launch is recorded before the form learns that it failed, so the form needs this extra
    // time to restore its state. The outcome is not tested here but by the last expectation.
    runUntil([&] { return form.SpeedButton7->isEnabled(); }, 2000);
    EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"});
    // Compares the whole file, not just the version line, so a ver.txt rewritten with the number
    // alone would fail.
    EXPECT_EQ(f.folder.read("doc/ver.txt"), "1001\r\nkept as it was\r\n");
    EXPECT_FALSE(f.folder.exists("doc/oldver.txt"));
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
    // Statement and signature stay in place, so the release is verified first and only the fetch
    // of the program fails. Unlike a missing version file, this is reported as a message, and the
    // status keeps the lines of the offer.
    f.server.remove("public_html/updates/" + serverNames("1002").program);
    TForm2 form;
    install(form, f.folder);
    EXPECT_EQ(f.folder.messages, QStringList{"Cannot find file " + serverNames("1002").program});
    EXPECT_EQ(form.updatestatus->lines(), kOffered);
    EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe"));
    EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
    EXPECT_TRUE(f.folder.exists("doc/tempver.txt")); // until the next check deletes it
    EXPECT_TRUE(f.folder.launches.isEmpty());
    EXPECT_FALSE(form.uptime1.isActive());
    EXPECT_TRUE(form.SpeedButton7->isEnabled());
}

// Bank update and version check use one FTP client but different server folders. If the loop did
// not return to its own folder after the check, the remaining question files would be looked for
// among the updates.
TEST(ProgramUpdate, CheckDuringTheQuestionLoopLeavesTheLoopInItsFolder)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveSignedBank(3);
    f.server.write(kServerVersionFile, "1001\r\n");
    TForm2 form;
    form.qdowloadTimer();
    EXPECT_TRUE(runUntil([&] { return form.dlq.isActive(); }, 10000));
    // Ticks the loop by hand so that a question file is already asked for when the check starts.
    form.dlqTimer();
    check(form); // moves the shared client to the updates folder
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"No new updates available"});
    EXPECT_TRUE(runUntilStatus(form.updatestatus, {kBankUpdated}, 20000));
    EXPECT_EQ(QDir("Questions").entryList(QDir::Files, QDir::Name),
              (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
    EXPECT_EQ(f.server.sessionsOpened(), 1); // one connection, kept (TLS=off)
}

// Tests the helper functions without form or server, mostly at the edges: wrong lengths, stray
// characters, repeated lines and numbers too long for an integer type.
TEST(ProgramUpdate, KeysSignaturesStatementsAndVersions)
{
    TestSigningKey key;
    const QByteArray raw = QByteArray::fromBase64(key.publicKeyBase64().toLatin1());
    EXPECT_EQ(raw.size(), 32);
    EXPECT_EQ(ed25519PublicKey(key.publicKeyBase64()), raw);
    EXPECT_EQ(ed25519PublicKey(key.publicKeyBase64(true)), raw);
    EXPECT_TRUE(ed25519PublicKey("").isEmpty());
    // Valid base64, but it decodes to 3 bytes where a public key has 32.
    EXPECT_TRUE(ed25519PublicKey("AAAA").isEmpty());
    EXPECT_TRUE(ed25519PublicKey("not base64 at all!").isEmpty());

    const QByteArray sig = key.sign("data");
    EXPECT_EQ(ed25519Signature(sig), sig);
    // A signature may come as its raw 64 bytes or as base64 text, and a line end after the text is
    // ignored.
    EXPECT_EQ(ed25519Signature(sig.toBase64() + "\r\n"), sig);
    EXPECT_TRUE(ed25519Signature("short").isEmpty());
    EXPECT_TRUE(verifyEd25519("data", sig, raw));
    EXPECT_FALSE(verifyEd25519("Data", sig, raw));

    // A version becomes part of file names, so separators, dots alone, a colon and control
    // characters are refused.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "c:x", "1002\t"})
        EXPECT_FALSE(isUsableVersion(QString::fromLatin1(bad))) << bad;

    // Versions compare by value, not as text: 10000 beats 9999 and 01002 beats 1001, though both
    // would sort lower as text. The last pair has 20 digits and is beyond the largest unsigned
    // 64-bit number, so converting to an integer would not do. If either side is no number, the
    // answer is false.
    const struct
    {
        const char *offered, *installed;
        bool newer;
    } versions[] = {{"1002", "1001", true},   {"1001", "1001", false}, {"1000", "1001", false},
                    {"01002", "1001", true},  {"10000", "9999", true}, {"1002 ", "1001", false},
                    {"1002", "", false},      {"", "1001", false},     {"2.0", "1", false},
                    {"99999999999999999999", "99999999999999999998", true}};
    for (const auto &v : versions)
        EXPECT_EQ(isNewerVersion(v.offered, v.installed), v.newer) << v.offered;

    ReleaseStatement s;
    const QByteArray good = statementOf("1002", "TarvirUvevavaz1002.exe", "x");
    QByteArray negative = good, notNumber = good;
    // Relies on the exe being the single byte "x", which makes the line read size=1; with another
    // length the replacement could miss and leave a valid statement.
    negative.replace("size=1", "size=-1");
    notNumber.replace("size=1", "size=x");
    EXPECT_TRUE(ReleaseStatement::parse(good, &s));
    EXPECT_EQ(s.size, 1);
    EXPECT_EQ(s.sha256, QCryptographicHash::hash("x", QCryptographicHash::Sha256));
    // In turn: a repeated line, an unknown one, missing ones, a negative size, a size that is no
    // number, and a hash of 66 hex digits instead of 64.
    for (const QByteArray &bad :
         {good + "version=1003\n", good + "extra=1\n", QByteArray("version=1002\n"),
          negative, notNumber,
          statementOf("1002", "TarvirUvevavaz1002.exe", "x").replace("sha256=", "sha256=00")})
        EXPECT_FALSE(ReleaseStatement::parse(bad, &s)) << bad.toStdString();
}

TEST(ProgramUpdate, AFailedCheckEndsTheBankUpdateSharingItsConnection)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveSignedBank(3);
    f.server.remove(kServerVersionFile); // the check fails and disconnects
    TForm2 form;
    form.qdowloadTimer();
    EXPECT_TRUE(runUntil([&] { return form.dlq.isActive(); }, 10000));
    form.dlqTimer();     // a question file on its way ...
    form.SpeedButton7Click(); // ... and a check queued behind it
    // Waits for three things together: the button shows that the check ended, dlq that the bank
    // loop stopped, and busy() that the shared client has no command left.
    EXPECT_TRUE(runUntil([&] { return form.SpeedButton7->isEnabled() && !form.dlq.isActive() &&
                                      !form.FTP.busy(); },
                         20000));
    // Neither update is left waiting for a reply that never comes, and no part of the bank stays
    // unless the whole bank came.
    const QStringList files = QDir("Questions").entryList(QDir::Files);
    EXPECT_TRUE(files.isEmpty() || files.size() == 3) << files.join(',').toStdString();
    EXPECT_FALSE(QFileInfo::exists("Questions.download"));
}

TEST(ProgramUpdate, StatementForTheOtherPlatformIsRefusedBeforeTheDownload)
{
    ProgramUpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    // Picks whichever platform the test is not running on, so the case holds on both.
    const QString other = platformName() == "linux-x86_64" ? "windows-x86_64" : "linux-x86_64";
    // The file name is the right one for this platform and offer() signs the statement, so the
    // platform line is all that is wrong. It has its own status, apart from the general one for
    // updates that cannot be verified.
    f.offer("1002", f.executable,
            releaseStatementOf("1002", f.executable, -1, other, serverNames("1002").program));
    TForm2 form;
    install(form, f.folder);
    EXPECT_EQ(form.updatestatus->lines(),
              QStringList{"The update is for another platform, nothing was installed"});
    EXPECT_TRUE(f.server.commands("RETR").filter(".exe").isEmpty());
    EXPECT_FALSE(f.folder.exists("TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(f.folder.launches.isEmpty());
    EXPECT_EQ(f.folder.lines("doc/ver.txt"), QStringList{"1001"});
}
