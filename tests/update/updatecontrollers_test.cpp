// The two update controllers on their own: a fetcher and a program downloader that the test
// answers, real files in a temporary program folder, no window and no server.

#include "platform/platforminfo.h"
#include "tests/support/programfolder.h"
#include "tests/update/fakeupdateparts.h"
#include "tests/update/releasetext.h"
#include "tests/update/signing.h"
#include "tests/update/updatefixture.h"
#include "update/handoff.h"
#include "update/programupdate.h"
#include "update/questionupdate.h"
#include "update/releasestatement.h"
#include <QMap>

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Drives the program update and the question bank update step by step, and checks what they
// report, request and leave on disk. A rig builds a temporary program folder, fakes for the
// network side and the controller itself, and copies the controller's signals into plain fields. A
// test first serves files, then starts the controller, answers its requests and compares status,
// requests and folder contents. Requests stay pending until the test answers them, so it can look
// at a state in between or cancel there. Files are reached by relative paths such as doc/ver.txt,
// which resolve inside the program folder.
const QString kUpdates = "/public_html/updates/";
const QString kQuestions = "/public_html/questions/";
const QString kNoConnection = "No internet conection, Connect internet and try again";
const QString kNotVerified = "Update could not be verified, nothing was installed";
const QString kTlsRefused = "The update server does not offer TLS, nothing was fetched";
const QString kTlsFailed = "The update server's certificate could not be verified, nothing was "
                           "fetched";
// Both lines stand as soon as the check makes its offer, before the download has been started, and
// they remain if the download then ends as Failed.
const QStringList kOffered{"New update available", "Downloading"};

// Has to stay below kUpdates: constants of one source file are initialised in the order they are
// defined, and this one reads kUpdates.
const QString kVersionFile = kUpdates + serverNames(QString()).versionFile;

QString onServer(const QString &name)
{
    return kUpdates + name;
}

// A program folder at version 1001, a server offering 1002 with its signed statement, and a
// program update wired to fakes; what it reports is recorded.
struct ProgramRig
{
    // The folder comes first because members are built in order, and the constructor body and the
    // controller both work with files in it.
    ProgramFolder folder;
    TestSigningKey key;
    FakeFetcher fetcher;
    FakeDownloader downloader;
    FakeVersionLists versions;
    // 12 bytes of text and 5000 of filler make 5012 bytes, the size the default release statement
    // is expected to carry. A later test delivers 5012 other bytes, so that only the content
    // differs.
    QByteArray exe = QByteArray("new trainer ") + QByteArray(5000, 'x');
    // Initialised from key, so key must be declared above it. A test can clear it after
    // construction to play a program with no key configured.
    QString publicKey = key.publicKeyBase64();
    // Holds raw pointers to the three fakes above. Being declared after them it is destroyed
    // before them, so the pointers stay valid for its whole life.
    std::unique_ptr<ProgramUpdate> update;

    // What the user would see at this moment, not a log: statusAdded appends a line and
    // statusChanged replaces the whole list.
    QStringList status;
    bool offered = false;
    bool enabled = true;
    QString progress;
    int closes = 0;

    ProgramRig()
    {
        // The installed version is 1001 and the offer is 1002, so a plain check() finds an update.
        // Tests that need another situation overwrite these files before they start the check.
        folder.writeLines("doc/ver.txt", {"1001"});
        offer("1002", exe);
        ProgramUpdate::Parts parts;
        parts.fetcher = &fetcher;
        parts.downloader = &downloader;
        parts.versions = &versions;
        // The lambda reads publicKey each time it is called, so a change a test makes after the
        // rig is built still reaches the controller.
        parts.settings = [this] {
            UpdateServerSettings s;
            s.host = "update.example";
            s.publicKey = publicKey;
            return s;
        };
        // The name is recorded before the result is returned, so a launch that fails shows up in
        // launches too.
        parts.launch = [this](const QString &name) {
            folder.launches << name;
            return launchWorks;
        };
        update = std::make_unique<ProgramUpdate>(parts);
        // The hand-off to the updater runs from a timer. With no delay it is due at once, yet it
        // still needs the event loop, so nothing is launched until settle() runs.
        update->setHandOffDelay(0);
        QObject::connect(update.get(), &ProgramUpdate::statusAdded,
                         [this](const QString &l) { status << l; });
        QObject::connect(update.get(), &ProgramUpdate::statusChanged,
                         [this](const QStringList &l) { status = l; });
        QObject::connect(update.get(), &ProgramUpdate::offerChanged,
                         [this](bool o) { offered = o; });
        QObject::connect(update.get(), &ProgramUpdate::checkEnabled,
                         [this](bool e) { enabled = e; });
        QObject::connect(update.get(), &ProgramUpdate::progressText,
                         [this](const QString &t) { progress = t; });
        QObject::connect(update.get(), &ProgramUpdate::progressReset, [this] { progress.clear(); });
        QObject::connect(update.get(), &ProgramUpdate::closeRequested, [this] { ++closes; });
    }
    // Looked at only when the launch happens, so a test may turn it off after construction. Its
    // initialiser has run before the constructor body, although it is written below it.
    bool launchWorks = true;

    // Puts a complete release on the fake server: version file, statement and signature. A
    // statement passed in replaces the matching one but is still signed with the rig's key, so a
    // test can offer a wrong statement with a valid signature and know that the content caused the
    // refusal.
    void offer(const QString &version, const QByteArray &bytes, QByteArray statement = {})
    {
        const ReleaseFileNames names = serverNames(version);
        // With no statement given, one is made from the version and bytes, so it agrees with what
        // the downloader will deliver.
        if (statement.isEmpty())
            statement = releaseStatementOf(version, bytes);
        fetcher.serve(kVersionFile, version.toLatin1() + "\r\n");
        fetcher.serve(onServer(names.statement), statement);
        fetcher.serve(onServer(names.signature), key.sign(statement));
    }

    // The check, answered.
    void check()
    {
        update->check();
        // Follow-up requests made while a reply is handled are answered too. An up-to-date check,
        // for instance, asks for the latest statement once the version has arrived.
        fetcher.answerAll();
    }
    // Check and the offered download's statement, answered; true when the download started.
    bool toDownload()
    {
        check();
        // Without an offer there is nothing to accept, so the caller gets false and the download
        // step is never tried.
        if (!offered)
            return false;
        update->downloadOffered();
        // Answers the statement and then its signature. Only when both are accepted does the
        // controller hand a request to the downloader, which is what the return value reports.
        fetcher.answerAll();
        return downloader.isRunning();
    }
    // The hand-off timer's turn.
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

// Each case sets an installed version against a served one and follows the check in two halves:
// before the reply, where the button must be off and the old tempver.txt gone, and after it, where
// the status, button, file and requests must all tell the same story.
TEST(ProgramUpdateController, CheckOffersOnlyANewerUsableVersion)
{
    const struct
    {
        const char *installed;
        // An empty value here is a file that exists without content, which gives the message about
        // no valid version. A file that is missing altogether counts as a failed connection and is
        // tested elsewhere.
        QByteArray served; // ver.txt on the server
        QStringList status;
    } cases[] = {
        {"1001", "1001\r\nnotes\r\n", {"No new updates available"}},
        {"1001", "1002\n", kOffered},
        {"1002", "1001\r\n", {"No new updates available"}}, // never rolled back
        {"1002", "1002 \r\n", {"No new updates available"}},
        {"1001", "", {"The update server offers no valid version"}},
        {"1001", "../x\r\n", {"The update server offers no valid version"}},
    };
    for (const auto &c : cases) {
        ProgramRig r;
        r.folder.writeLines("doc/ver.txt", {c.installed});
        // Left over from an earlier check. It must be gone before the reply arrives, so that its
        // presence afterwards can only mean that this check made an offer.
        r.folder.writeLines("doc/tempver.txt", {"stale"});
        // Replaces only the version file of the 1002 release which the rig has already put on the
        // server.
        r.fetcher.serve(kVersionFile, c.served);
        r.status = {"No new updates available"};
        r.update->check();
        // The line is added to what is shown, and the button is off until the reply.
        EXPECT_EQ(r.status, (QStringList{"No new updates available", "Checking for updates..."}));
        EXPECT_FALSE(r.enabled);
        EXPECT_FALSE(r.folder.exists("doc/tempver.txt"));
        r.fetcher.answerAll();
        const bool offered = c.status == kOffered;
        EXPECT_EQ(r.status, c.status) << c.served.constData();
        EXPECT_EQ(r.offered, offered);
        // The button comes back on after the check unless an offer stands; then it stays off,
        // since the download is the next step.
        EXPECT_EQ(r.enabled, !offered);
        EXPECT_EQ(r.folder.exists("doc/tempver.txt"), offered);
        // Up to date, it asks for the signed latest statement too (this server has none).
        const bool upToDate = c.status == QStringList{"No new updates available"};
        const QStringList asked =
            upToDate ? QStringList{kVersionFile, onServer(serverNames(QString()).latest)}
                     : QStringList{kVersionFile};
        EXPECT_EQ(r.fetcher.requests, asked);
        // A reply that arrived does not close the connection, even when the version in it is
        // unusable. Only the failed checks further down expect a disconnect.
        EXPECT_EQ(r.fetcher.disconnects, 0);
        // A rolled-back offer that reaches the download step anyway fetches nothing.
        r.update->downloadOffered();
        // The count must not have grown since the check: 2 requests when up to date (version and
        // latest statement), 1 when the version was unusable.
        if (!offered)
            EXPECT_EQ(r.fetcher.requests.size(), upToDate ? 2 : 1);
    }
}

// The age line is extra information. When the latest statement is missing, signed by another key
// or made for another platform, the line is left out and the check still ends as up to date, with
// no error shown.
TEST(ProgramUpdateController, UpToDateSaysHowOldTheNewestSignedReleaseIs)
{
    const ReleaseFileNames names = serverNames(QString());
    // Dates are counted back from today, so the expected text does not depend on the day of the
    // run: with daysAgo 12 the statement is dated twelve days back and the line reads 12 days old.
    const auto latestOf = [](const QString &platform, qint64 daysAgo) {
        return QStringLiteral("product=TarvirUvevavaz\nplatform=%1\nversion=1001\ndate=%2\n")
            .arg(platform, QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate))
            .toUtf8();
    };
    // Picks a platform that is sure to differ from the one the test runs on, so the case means the
    // same on both systems.
    const QString other = platformName() == "linux-x86_64" ? "windows-x86_64" : "linux-x86_64";
    TestSigningKey otherKey;
    const QStringList upToDate{"No new updates available"};
    const struct
    {
        const char *what;
        QByteArray latest;     // empty: none on the server
        bool signedByOtherKey;
        bool withKey;          // a public key configured
        QStringList status;
    } cases[] = {
        {"signed, 12 days old", latestOf(platformName(), 12), false, true,
         upToDate + QStringList{"The newest release is 12 days old"}},
        {"signed today", latestOf(platformName(), 0), false, true,
         upToDate + QStringList{"The newest release is 0 days old"}},
        {"signed by another key", latestOf(platformName(), 3), true, true, upToDate},
        {"another platform's", latestOf(other, 3), false, true, upToDate},
        {"none on the server", {}, false, true, upToDate},
        {"no key configured", latestOf(platformName(), 3), false, false, upToDate},
    };
    for (const auto &c : cases) {
        ProgramRig r;
        r.fetcher.serve(kVersionFile, "1001\r\n");
        if (!c.latest.isEmpty()) {
            r.fetcher.serve(onServer(names.latest), c.latest);
            r.fetcher.serve(onServer(names.latestSignature),
                            (c.signedByOtherKey ? otherKey : r.key).sign(c.latest));
        }
        if (!c.withKey)
            r.publicKey.clear();
        r.check();
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.enabled) << c.what;
        EXPECT_FALSE(r.offered) << c.what;
        // With no key there is nothing to check the statement against, so it is not even
        // requested; the version file is the only request.
        if (!c.withKey)
            EXPECT_EQ(r.fetcher.requests, QStringList{kVersionFile}) << c.what;
    }

    // A new check makes the previous check's late answer moot.
    ProgramRig r;
    r.fetcher.serve(kVersionFile, "1001\r\n");
    const QByteArray latest = latestOf(platformName(), 5);
    r.fetcher.serve(onServer(names.latest), latest);
    r.fetcher.serve(onServer(names.latestSignature), r.key.sign(latest));
    // The first check is stopped half way: its version reply is in and its request for the latest
    // statement is still pending when the second check starts. Both could then add the age line,
    // and the count of 1 shows that only one did.
    r.update->check();
    r.fetcher.answerOne(); // the version: up to date, the latest statement asked for
    r.update->check();
    r.fetcher.answerAll();
    EXPECT_EQ(r.status.count("The newest release is 5 days old"), 1);
}

// Covers the ways a check can fail before it has a version to compare. Each must leave one status
// line, no offer, the button on again for another try, one disconnect and no tempver.txt.
TEST(ProgramUpdateController, FailedCheckSaysWhyAndDisconnects)
{
    // A reply left as constructed is a failure without a TLS reason, which the controller reports
    // as no connection. Setting one flag turns it into a TLS refusal or a certificate failure.
    FtpReply tlsRefused, tlsFailed, plain;
    tlsRefused.tlsRefused = true;
    tlsFailed.tlsFailed = true;
    const struct
    {
        std::optional<FtpReply> failure;
        QString status;
    } cases[] = {{plain, kNoConnection},
                 {tlsRefused, kTlsRefused},
                 {tlsFailed, kTlsFailed},
                 {std::nullopt, kNoConnection}}; // ver.txt missing on the server
    for (const auto &c : cases) {
        ProgramRig r;
        r.fetcher.failure = c.failure;
        // Here the connection works and the server has no files at all, unlike the other cases,
        // where every request gets the failure reply.
        if (!c.failure)
            r.fetcher.files.clear();
        r.check();
        EXPECT_EQ(r.status, QStringList{c.status});
        EXPECT_FALSE(r.offered);
        EXPECT_TRUE(r.enabled);
        EXPECT_EQ(r.fetcher.disconnects, 1);
        EXPECT_FALSE(r.folder.exists("doc/tempver.txt"));
    }
    // doc\ver.txt that cannot be read is the same failure.
    ProgramRig r;
    QFile::remove("doc/ver.txt");
    // A directory takes the place of the file, so the path exists but cannot be opened and read as
    // a file. This works on both platforms without changing permissions.
    QDir().mkpath("doc/ver.txt");
    r.check();
    EXPECT_EQ(r.status, QStringList{kNoConnection});
}

// Follows one release from check to hand-off. The order matters: the statement and its signature
// are fetched before the program, and their content sets the limits under which the program may be
// downloaded.
TEST(ProgramUpdateController, VerifiedDownloadIsHandedToTheUpdater)
{
    ProgramRig r;
    r.folder.write("doc/ver.txt", "1001\r\nkept\r\n");
    ASSERT_TRUE(r.toDownload());
    EXPECT_EQ(r.fetcher.requests,
              (QStringList{kVersionFile, onServer(serverNames("1002").statement),
                           onServer(serverNames("1002").signature)}));
    const FtpDownload::Request &q = *r.downloader.request;
    EXPECT_EQ(q.ftpDir, "/public_html/updates");
    EXPECT_EQ(q.ftpFile, serverNames("1002").program);
    EXPECT_EQ(q.targetFile, "TarvirUvevavaz1002.exe");
    // Both the upper limit and the expected size come from the signed statement, here 5012 bytes,
    // so the downloader can stop a wrong file before it reaches the final comparison.
    EXPECT_EQ(q.maxBytes, r.exe.size());
    EXPECT_EQ(q.expectedSize, r.exe.size());
    EXPECT_EQ(q.server.host, "update.example");
    EXPECT_FALSE(r.enabled);

    r.downloader.deliver(r.exe);
    EXPECT_EQ(r.status, QStringList{"Applying Update"});
    EXPECT_EQ(r.progress, "Installing New Update");
    EXPECT_TRUE(r.folder.launches.isEmpty()); // the statuses are seen first
    // Runs the timer that launches the updater. Until this line the update was verified and
    // announced, but nothing had been started and no close requested.
    r.settle();
    EXPECT_EQ(r.folder.launches, QStringList{"TarvidErevuz.exe"});
    EXPECT_EQ(r.closes, 1);
    expectHandedOver(r.folder, r.exe);
    EXPECT_EQ(r.fetcher.disconnects, 1);
}

// Each variant spoils one thing in a correct release. All must end before the downloader gets a
// request, with the reason shown, the button on again and the installed version untouched.
TEST(ProgramUpdateController, StatementsThatAreNotThisReleasesAreRefusedBeforeTheDownload)
{
    // The loop below runs over these values as integers from the first to the last, so a new
    // variant belongs between the two ends or the loop bounds must change with it.
    enum Variant {
        BadSignature,
        OtherKey,
        NoStatement,
        NoSignature,
        NoKey,
        OtherVersion,
        OtherFile,
        TooLarge,
        OtherPlatform,
        OtherProduct,
        StatementUnreachable
    };
    for (int v = BadSignature; v <= StatementUnreachable; ++v) {
        ProgramRig r;
        TestSigningKey other;
        const QString sig = onServer(serverNames("1002").signature);
        const QByteArray good = releaseStatementOf("1002", r.exe);
        const QString otherPlatform =
            platformName() == "linux-x86_64" ? "windows-x86_64" : "linux-x86_64";
        QString status = kNotVerified;
        // The signature is a real one by the right key, but over the statement with one more byte,
        // so it does not fit the text that is served.
        if (v == BadSignature)
            r.fetcher.serve(sig, r.key.sign(good + "x"));
        else if (v == OtherKey)
            r.fetcher.serve(sig, other.sign(good));
        else if (v == NoStatement)
            r.fetcher.files.erase(onServer(serverNames("1002").statement));
        else if (v == NoSignature)
            r.fetcher.files.erase(sig);
        else if (v == NoKey)
            r.publicKey.clear();
        else if (v == OtherVersion) // the signed 1002 statement offered as 1003
            r.offer("1003", r.exe, good);
        else if (v == OtherFile)
            r.offer(
                "1002", r.exe,
                releaseStatementOf("1002", r.exe, -1, platformName(), serverNames("1003").program));
        else if (v == OtherPlatform) {
            // A release signed for the other platform, under this platform's names.
            r.offer(
                "1002", r.exe,
                releaseStatementOf("1002", r.exe, -1, otherPlatform, serverNames("1002").program));
            status = "The update is for another platform, nothing was installed";
        } else if (v == OtherProduct) {
            // The text is replaced before offer() signs it, so the signature is valid and the
            // refusal comes from the product line alone.
            r.offer("1002", r.exe,
                    QByteArray(good).replace("product=TarvirUvevavaz", "product=TarvidErevuz"));
            status = "The update is for another platform, nothing was installed";
        } else if (v == TooLarge) {
            // The statement claims 600 MiB (600 times 1048576 bytes) although the program has
            // 5012. The claimed size alone causes the refusal, before any of the program is
            // fetched.
            r.offer("1002", r.exe, releaseStatementOf("1002", r.exe, 600LL << 20));
            status = "The update is larger than its release statement allows, nothing was "
                     "installed";
        } else if (v == StatementUnreachable) {
            r.check();
            r.fetcher.failure = FtpReply();
            status = kNoConnection;
        }
        if (v == StatementUnreachable) {
            r.update->downloadOffered();
            r.fetcher.answerAll();
        } else {
            r.toDownload();
        }
        EXPECT_FALSE(r.downloader.request.has_value()) << v;
        EXPECT_EQ(r.status, QStringList{status}) << v;
        EXPECT_TRUE(r.enabled);
        EXPECT_TRUE(r.folder.launches.isEmpty());
        EXPECT_EQ(r.folder.lines("doc/ver.txt"), QStringList{"1001"});
    }
}

// The statement is accepted in each case and the trouble comes with the program itself. Some cases
// deliver wrong bytes and others let the downloader end with an outcome; either way no program
// file, launch or version change may remain.
TEST(ProgramUpdateController, DownloadThatDoesNotMatchTheStatementIsNotInstalled)
{
    const QString sizeMismatch =
        "The update's size does not match its release statement, nothing was installed";
    const struct
    {
        std::optional<FtpDownload::Outcome> outcome; // none: delivered
        QByteArray delivered;
        QStringList status;
    } cases[] = {
        {std::nullopt,
         QByteArray(5012, 'x'),
         {"The update does not match its release statement, "
          "nothing was installed"}},
        {std::nullopt, QByteArray(10, 'x'), {sizeMismatch}},
        {FtpDownload::Outcome::SizeMismatch, {}, {sizeMismatch}},
        {FtpDownload::Outcome::TooLarge,
         {},
         {"The update is larger than its release statement allows, nothing was installed"}},
        {FtpDownload::Outcome::TlsRefused, {}, {kTlsRefused}},
        {FtpDownload::Outcome::TlsFailed, {}, {kTlsFailed}},
        // Its message was shown; the statuses stay until the next check.
        {FtpDownload::Outcome::Failed, {}, kOffered},
    };
    for (const auto &c : cases) {
        ProgramRig r;
        ASSERT_TRUE(r.toDownload());
        if (c.outcome)
            r.downloader.end(*c.outcome);
        else
            r.downloader.deliver(c.delivered);
        // Gives a hand-off that was wrongly scheduled the chance to run, so that the checks below
        // would see it.
        r.settle();
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.enabled);
        EXPECT_FALSE(r.folder.exists("TarvirUvevavaz1002.exe"));
        EXPECT_TRUE(r.folder.launches.isEmpty());
        EXPECT_EQ(r.folder.lines("doc/ver.txt"), QStringList{"1001"});
        EXPECT_FALSE(r.folder.exists("doc/oldver.txt"));
    }
}

// Cancels the update at successive points, and at each one neither a reply nor a timer may carry
// it on afterwards.
TEST(ProgramUpdateController, ExitBeforeTheUpdateIsVerifiedInstallsNothing)
{
    // The steps build on each other, so a later one first does all the earlier ones. Checking
    // stops with the version request pending, Offered with the offer made, Verifying with the
    // statement request pending and Downloading with the download running.
    enum Step { Checking, Offered, Verifying, Downloading, HandingOff };
    for (int step = Checking; step < HandingOff; ++step) {
        ProgramRig r;
        r.update->setHandOffDelay(60000);
        r.update->check();
        if (step >= Offered)
            r.fetcher.answerAll();
        if (step >= Verifying)
            r.update->downloadOffered();
        if (step >= Downloading)
            r.fetcher.answerAll();
        if (step >= HandingOff)
            r.downloader.deliver(r.exe);
        r.update->cancel();
        // Expected once at each point, even at Offered, where no request is pending: cancel()
        // aborts the fetcher without regard to how far the update has come.
        EXPECT_EQ(r.fetcher.aborts, 1);
        EXPECT_FALSE(r.fetcher.waiting()); // no reply comes after Exit
        EXPECT_FALSE(r.downloader.isRunning());
        r.settle();
        EXPECT_TRUE(r.folder.launches.isEmpty()) << step;
        EXPECT_EQ(r.closes, 0);
        EXPECT_FALSE(r.folder.exists("TarvirUvevavaz1002.exe")) << step;
        EXPECT_EQ(r.folder.lines("doc/ver.txt"), QStringList{"1001"});
        EXPECT_FALSE(r.folder.exists("doc/oldver.txt"));
    }
}

// Once verified, an update outlives both a wait and an exit. It is held back while hand-off is not
// allowed, and is then released either by allowing it again or by cancel(), which here installs
// and does not discard.
TEST(ProgramUpdateController, VerifiedUpdateWaitsWhileAnswersAreOpen)
{
    const QString waits = "The update is ready and will be installed when you are back on the menu";
    for (bool exitFirst : {false, true}) {
        ProgramRig r;
        QString note;
        QObject::connect(r.update.get(), &ProgramUpdate::exitNote,
                         [&](const QString &text) { note = text; });
        // Set before the download, because the controller decides whether to wait or to go on at
        // the moment the verified program arrives.
        r.update->setHandOffAllowed(false); // a question run or a mock paper is open
        ASSERT_TRUE(r.toDownload());
        r.downloader.deliver(r.exe);
        r.settle();
        EXPECT_EQ(r.status, QStringList{waits});
        EXPECT_TRUE(r.update->handOffWaiting());
        EXPECT_TRUE(r.folder.launches.isEmpty());
        EXPECT_EQ(r.closes, 0);
        // The two ways differ in timing. cancel() launches the updater before it returns, so no
        // settle() follows it; allowing the hand-off only schedules the launch and needs the event
        // loop.
        if (exitFirst) {
            // Exit installs it, and says so.
            r.update->cancel();
            EXPECT_EQ(note, "The downloaded update is being installed; the program starts again "
                            "when it is ready");
        } else {
            r.update->setHandOffAllowed(true); // back on the menu
            EXPECT_EQ(r.status, QStringList{"Applying Update"});
            r.settle();
            EXPECT_TRUE(note.isEmpty());
        }
        EXPECT_EQ(r.folder.launches, QStringList{"TarvidErevuz.exe"});
        EXPECT_EQ(r.closes, 1);
        EXPECT_EQ(r.folder.read("TarvirUvevavaz1002.exe"), r.exe);
        // The new version is handed over in newver.txt while ver.txt still names the installed
        // 1001.
        EXPECT_EQ(r.folder.read("doc/newver.txt"), "1002\r\n");
        EXPECT_EQ(r.folder.lines("doc/ver.txt"), QStringList{"1001"});
    }
}

// The launch is tried and fails after the files for the hand-off were prepared, so the controller
// has to take them back: the program file and newver.txt go, ver.txt keeps every byte, and the
// program stays open with the button on.
TEST(ProgramUpdateController, UpdaterThatCannotStartLeavesTheInstalledVersion)
{
    ProgramRig r;
    r.launchWorks = false;
    r.folder.write("doc/ver.txt", "1001\r\nkept as it was\r\n");
    ASSERT_TRUE(r.toDownload());
    r.downloader.deliver(r.exe);
    r.settle();
    // The rig records attempts, so this entry proves that the launch was tried and not skipped.
    EXPECT_EQ(r.folder.launches, QStringList{"TarvidErevuz.exe"});
    EXPECT_EQ(r.closes, 0);
    EXPECT_EQ(r.folder.read("doc/ver.txt"), "1001\r\nkept as it was\r\n");
    EXPECT_FALSE(r.folder.exists("doc/newver.txt"));
    EXPECT_FALSE(r.folder.exists("doc/oldver.txt"));
    EXPECT_EQ(r.versions.installed().value(0), "1001");
    EXPECT_EQ(r.status,
              QStringList{"TarvidErevuz.exe could not be started, nothing was installed"});
    EXPECT_FALSE(r.folder.exists("TarvirUvevavaz1002.exe"));
    EXPECT_TRUE(r.enabled);
}

// The bytes of the installed updater decide the form of the hand-off. If they contain
// handOffMark(), the version goes into newver.txt; if not, ver.txt is rewritten and its old
// content kept in oldver.txt.
TEST(ProgramUpdateController, UpdaterOfTheFirstReleasesGetsTheHandOffItKnows)
{
    // A program folder first installed from an early release keeps that release's updater (an
    // update brings only the trainer): it reads the new version from doc\ver.txt.
    const struct
    {
        const char *what;
        QByteArray updater;
        bool launches;
        // An empty value means that the file must not exist afterwards. For the early updater,
        // ver.txt becomes 1002 alone and the old text with its second line moves to oldver.txt.
        QByteArray version, previous, pending; // doc\ver.txt, oldver.txt, newver.txt after
    } cases[] = {
        {"an updater that takes newver.txt", QByteArray("MZ...") + handOffMark() + "...", true,
         "1001\r\nkept\r\n", {}, "1002\r\n"},
        {"an early updater", "MZ... an updater of the first releases", true, "1002\r\n",
         "1001\r\nkept\r\n", {}},
        {"an early updater that cannot start", "MZ... early", false, "1001\r\nkept\r\n", {}, {}},
    };
    for (const auto &c : cases) {
        ProgramRig r;
        r.launchWorks = c.launches;
        r.folder.write("doc/ver.txt", "1001\r\nkept\r\n");
        r.folder.write("TarvidErevuz.exe", c.updater);
        ASSERT_TRUE(r.toDownload()) << c.what;
        r.downloader.deliver(r.exe);
        r.settle();
        EXPECT_EQ(r.closes, c.launches ? 1 : 0) << c.what;
        EXPECT_EQ(r.folder.read("doc/ver.txt"), c.version) << c.what;
        EXPECT_EQ(r.folder.exists("doc/oldver.txt"), !c.previous.isEmpty()) << c.what;
        if (!c.previous.isEmpty())
            EXPECT_EQ(r.folder.read("doc/oldver.txt"), c.previous) << c.what;
        EXPECT_EQ(r.folder.exists("doc/newver.txt"), !c.pending.isEmpty()) << c.what;
        if (!c.pending.isEmpty())
            EXPECT_EQ(r.folder.read("doc/newver.txt"), c.pending) << c.what;
        EXPECT_EQ(r.folder.exists("TarvirUvevavaz1002.exe"), c.launches) << c.what;
    }
}

namespace {

const QString kDone = "Update succesfull,please close program and reopen";
const QString kFailed = "Question update failed, Connect internet and restart the program";

// An empty bank and a bank update wired to a fake fetcher; what it reports is recorded.
struct BankRig
{
    // As in the program rig, the folder, fetcher and details are declared before the controller
    // that points to them, and so outlive it.
    ProgramFolder folder;
    FakeFetcher fetcher;
    TextList details;
    std::unique_ptr<QuestionBankUpdate> update;
    QStringList status;
    bool looping = false;
    bool marquee = false;

    // With a public key, the bank must come with its signed statement.
    explicit BankRig(const QString &publicKey = QString())
    {
        update = std::make_unique<QuestionBankUpdate>(
            QuestionBankUpdate::Parts{&fetcher, &details, [publicKey] {
                                          UpdateServerSettings s;
                                          s.publicKey = publicKey;
                                          return s;
                                      }});
        QObject::connect(update.get(), &QuestionBankUpdate::statusChanged,
                         [this](const QStringList &l) { status = l; });
        QObject::connect(update.get(), &QuestionBankUpdate::loopRunning,
                         [this](bool on) { looping = on; });
        QObject::connect(update.get(), &QuestionBankUpdate::marquee,
                         [this](bool on) { marquee = on; });
    }
    // The announced count and the number of files are separate, so a test can announce more files
    // than it serves. Lines are served with bare line feeds, while the files on disk are expected
    // with CRLF.
    void serve(const QByteArray &count, int n)
    {
        fetcher.serve(kQuestions + "qcount.txt", count);
        for (int i = 1; i <= n; ++i)
            fetcher.serve(kQuestions + QString::number(i) + ".lrn",
                          questionLines(i).join("\n").toLatin1() + "\n");
    }
    // The first step and every tick of the loop, answered, until the loop stops.
    void run()
    {
        update->start();
        fetcher.answerAll();
        // Each tick asks for at most one file, and looping turns false through the loopRunning
        // signal when the controller is finished. The bound of 20000 ends the test if that signal
        // never comes; it lies well above the 10000 questions a server may offer.
        for (int ticks = 0; looping && ticks < 20000; ++ticks) {
            update->fetchNext();
            fetcher.answerAll();
        }
    }
    // Sorted by name, not by number: 10.lrn would come before 2.lrn. An absent Questions folder
    // gives an empty list, which the tests read as no bank.
    QStringList bank() const { return QDir("Questions").entryList(QDir::Files, QDir::Name); }
};

} // namespace

// Steps through a bank of three files by hand. The files are asked for as 3, 2, 1 and then the
// notes, and none of them appears in Questions until the last one has arrived.
TEST(BankUpdateController, FetchesFromTheTopDownAndSwapsTheBankInWhole)
{
    BankRig r;
    r.serve("3\nanything\n", 3);
    r.fetcher.serve(kQuestions + "notes.txt", "1\tlv\tBecause.\n");
    r.folder.writeLines("doc/qcount.txt", {"99"});
    r.update->start();
    EXPECT_EQ(r.status, QStringList{"Downloading Question updates..."});
    EXPECT_FALSE(r.folder.exists("doc/qcount.txt")); // a stale copy goes first
    r.fetcher.answerAll();
    EXPECT_TRUE(r.looping);
    EXPECT_TRUE(r.marquee);
    EXPECT_EQ(r.details.lines(), (QStringList{"3", "anything"}));
    EXPECT_EQ(r.folder.read("doc/qcount.txt"), "3\r\nanything\r\n");
    // A tick while a file is on its way asks for nothing more.
    r.update->fetchNext();
    r.update->fetchNext();
    // Two requests in all: the count and 3.lrn. The second tick found 3.lrn still pending and
    // added nothing, so a fast timer cannot pile up requests.
    EXPECT_EQ(r.fetcher.requests.size(), 2);
    r.fetcher.answerAll();
    EXPECT_TRUE(r.bank().isEmpty()); // nothing in place before the bank is whole
    while (r.looping) {
        r.update->fetchNext();
        r.fetcher.answerAll();
    }
    EXPECT_EQ(r.fetcher.requests,
              (QStringList{kQuestions + "qcount.txt", kQuestions + "3.lrn", kQuestions + "2.lrn",
                           kQuestions + "1.lrn", kQuestions + "notes.txt"}));
    EXPECT_EQ(r.status, QStringList{kDone});
    EXPECT_FALSE(r.marquee);
    EXPECT_EQ(r.bank(), (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
    // Served with bare line feeds and written with CRLF, so the bytes on disk differ from those on
    // the server.
    EXPECT_EQ(r.folder.read("Questions/2.lrn"), questionLines(2).join("\r\n").toLatin1() + "\r\n");
    EXPECT_EQ(r.folder.read("doc/notes.txt"), "1\tlv\tBecause.\r\n");
    EXPECT_FALSE(QFileInfo::exists("Questions.download"));
    EXPECT_EQ(r.fetcher.disconnects, 0);
}

// Each case ends the update at a different point, from the count to a later file. The loop and the
// marquee must stop, the connection must close once, and no question file may be left, including
// those already fetched.
TEST(BankUpdateController, FailuresAndLimitsKeepNothing)
{
    FtpReply tlsRefused, tlsFailed, offline;
    tlsRefused.tlsRefused = true;
    tlsFailed.tlsFailed = true;
    const struct
    {
        QByteArray count;
        int served;
        QByteArray bigFile; // served as 2.lrn when not empty
        std::optional<FtpReply> failure;
        QString status;
    } cases[] = {
        {"abc\r\n", 3, {}, {}, kNoConnection},
        {"0\r\n", 3, {}, {}, kNoConnection},
        {"10001\r\n",
         3,
         {},
         {},
         "The update server offers more than 10000 questions, nothing was changed"},
        {"3\r\n",
         3,
         QByteArray(1024 * 1024 + 1, 'x'),
         {},
         "A question file on the update server is larger than 1 MiB, nothing was changed"},
        {"3\r\n", 1, {}, {}, kFailed}, // 3.lrn missing
        {"3\r\n", 3, {}, offline, kNoConnection},
        {"3\r\n", 3, {}, tlsRefused, kTlsRefused},
        {"3\r\n", 3, {}, tlsFailed, kTlsFailed},
    };
    for (const auto &c : cases) {
        BankRig r;
        r.serve(c.count, c.served);
        if (!c.bigFile.isEmpty())
            r.fetcher.serve(kQuestions + "2.lrn", c.bigFile);
        // Set before the start, so in these cases the request for the count already fails.
        r.fetcher.failure = c.failure;
        r.run();
        EXPECT_EQ(r.status, QStringList{c.status}) << c.count.constData();
        EXPECT_FALSE(r.looping);
        EXPECT_FALSE(r.marquee);
        EXPECT_TRUE(r.bank().isEmpty());
        EXPECT_FALSE(QFileInfo::exists("Questions.download"));
        EXPECT_EQ(r.fetcher.disconnects, 1);
    }
}

// Notes are optional in a bank without a signed statement: when the server has none, the update
// still succeeds and the local file is neither emptied nor removed.
TEST(BankUpdateController, ServerWithoutNotesKeepsTheLocalNotes)
{
    BankRig r;
    r.serve("1\r\n", 1);
    r.folder.write("doc/notes.txt", "1\tm\tMine.\r\n");
    r.run();
    EXPECT_EQ(r.status, QStringList{kDone});
    EXPECT_EQ(r.bank(), QStringList{"1.lrn"});
    EXPECT_EQ(r.folder.read("doc/notes.txt"), "1\tm\tMine.\r\n");
}

// Exit comes with 5.lrn already fetched and 4.lrn pending. The pending request is aborted, the
// finished file is thrown away too, and remaining() falls to 0.
TEST(BankUpdateController, ExitHalfWayKeepsNoPartOfTheBank)
{
    BankRig r;
    r.serve("5\r\n", 5);
    r.update->start();
    r.fetcher.answerAll();
    r.update->fetchNext();
    r.fetcher.answerAll();
    r.update->fetchNext(); // 4.lrn on its way
    r.update->cancel();
    EXPECT_EQ(r.fetcher.aborts, 1);
    EXPECT_FALSE(r.fetcher.waiting());
    EXPECT_FALSE(r.looping);
    EXPECT_EQ(r.update->remaining(), 0);
    EXPECT_TRUE(r.bank().isEmpty());
    EXPECT_FALSE(QFileInfo::exists("Questions.download"));
}

namespace {

// Builds the list that the server would sign: a version, a count, and for each file a line with
// its name, size and SHA-256 in hex. It describes the files as they are in the map at the time of
// the call, so the order of serving and calling decides what is listed.
QByteArray bankStatementOf(qint64 version, const std::map<QString, QByteArray> &files, int count)
{
    QByteArray text =
        "version=" + QByteArray::number(version) + "\ncount=" + QByteArray::number(count) + "\n";
    auto line = [&](const QString &name, const QByteArray &bytes) {
        text += "file=" + name.toLatin1() + ' ' + QByteArray::number(bytes.size()) + ' ' +
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    };
    // Every file up to count must already be served, because at() throws for a missing key.
    for (int n = 1; n <= count; ++n)
        line(QString::number(n) + ".lrn", files.at(kQuestions + QString::number(n) + ".lrn"));
    if (files.count(kQuestions + "notes.txt"))
        line("notes.txt", files.at(kQuestions + "notes.txt"));
    return text;
}

} // namespace

// The installed bank has version 7 and the server offers a signed 8. Variants spoil the statement
// or, after signing, a file; each must keep the whole old bank, its notes and its version, not a
// mixture of both.
TEST(BankUpdateController, SignedBankIsTakenOnlyWhenEveryFileMatchesItsStatement)
{
    const QString mismatch =
        "A question file does not match the signed question list, nothing was changed";
    // The order carries meaning: the variants up to Older fail on the statement itself, and the
    // end of the test relies on that with v <= Older. The loop also needs Good first and
    // UnlistedNotes last.
    enum Variant {
        Good,
        NoStatement,
        NoSignature,
        BadSignature,
        Older,
        ChangedByte,
        ExtraFile,
        MissingFile,
        ChangedNotes,
        UnlistedNotes
    };
    const QMap<int, QString> status{
        {Good, kDone},
        {NoStatement, "The update server offers no signed question list, nothing was changed"},
        {NoSignature, "The update server offers no signed question list, nothing was changed"},
        {BadSignature, "The question update could not be verified, nothing was changed"},
        {Older, "The offered questions are older than the installed ones, nothing was changed"},
        {ChangedByte, mismatch},
        {ExtraFile, mismatch},
        {MissingFile, mismatch},
        {ChangedNotes, mismatch},
        {UnlistedNotes, kDone}, // notes the statement does not list are not taken
    };
    for (int v = Good; v <= UnlistedNotes; ++v) {
        TestSigningKey key;
        BankRig r(key.publicKeyBase64());
        r.folder.write("Questions/1.lrn", "old bank\r\n");
        r.folder.write("doc/notes.txt", "1\tm\tOld.\r\n");
        r.folder.writeLines("doc/qver.txt", {"7"});
        r.serve("3\r\n", 3);
        // Text from the server is kept as its bytes, whatever it looks like.
        r.fetcher.serve(kQuestions + "3.lrn", "<b>Stop</b> & <i>go</i>\n" +
                                                  questionLines(3).mid(1).join("\n").toLatin1() +
                                                  "\n");
        if (v != UnlistedNotes)
            r.fetcher.serve(kQuestions + "notes.txt", "1\tlv\tNew.\n");
        // Version 6 is below the installed 7 and is refused although its signature is valid. The
        // other variants offer 8.
        QByteArray statement = bankStatementOf(v == Older ? 6 : 8, r.fetcher.files, 3);
        // Served only after the statement was built, so the notes are on the server but not in the
        // list. The bank is then installed and the local notes stay as they were.
        if (v == UnlistedNotes)
            r.fetcher.serve(kQuestions + "notes.txt", "1\tlv\tUnlisted.\n");
        r.fetcher.serve(kQuestions + "questions.release", statement);
        r.fetcher.serve(kQuestions + "questions.release.sig",
                        v == BadSignature ? key.sign(statement + "x") : key.sign(statement));
        // From here on the files change while statement and signature stay as they were, so what
        // is served no longer agrees with what was signed.
        if (v == NoStatement)
            r.fetcher.files.erase(kQuestions + "questions.release");
        else if (v == NoSignature)
            r.fetcher.files.erase(kQuestions + "questions.release.sig");
        else if (v == ChangedByte)
            r.fetcher.files[kQuestions + "2.lrn"][5] ^= 1;
        else if (v == ExtraFile) {
            // The count file is not covered by the statement. It now says 4 while the signed count
            // is 3, and that disagreement alone has to stop the update.
            r.fetcher.serve(kQuestions + "qcount.txt", "4\r\n");
            r.fetcher.serve(kQuestions + "4.lrn", "one more\n");
        } else if (v == MissingFile)
            r.fetcher.files.erase(kQuestions + "2.lrn");
        else if (v == ChangedNotes)
            r.fetcher.serve(kQuestions + "notes.txt", "1\tlv\tChanged.\n");
        r.run();
        EXPECT_EQ(r.status, QStringList{status[v]}) << v;
        if (v == Good || v == UnlistedNotes) {
            EXPECT_EQ(r.bank(), (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
            // The markup is still there as served and only the line end has become CRLF. The
            // statement lists the bytes as sent, with bare line feeds.
            EXPECT_TRUE(r.folder.read("Questions/3.lrn").startsWith("<b>Stop</b> & <i>go</i>\r\n"));
            EXPECT_EQ(r.folder.lines("doc/qver.txt"), QStringList{"8"});
            EXPECT_EQ(r.folder.read("doc/notes.txt"),
                      v == Good ? "1\tlv\tNew.\r\n" : "1\tm\tOld.\r\n");
            continue;
        }
        // Nothing committed: the old bank, its notes and its version stay.
        EXPECT_EQ(r.bank(), QStringList{"1.lrn"}) << v;
        EXPECT_EQ(r.folder.read("Questions/1.lrn"), "old bank\r\n");
        EXPECT_EQ(r.folder.read("doc/notes.txt"), "1\tm\tOld.\r\n");
        EXPECT_EQ(r.folder.lines("doc/qver.txt"), QStringList{"7"});
        EXPECT_FALSE(QFileInfo::exists("Questions.download"));
        // A statement that fails fetches no question file.
        if (v <= Older)
            EXPECT_TRUE(r.fetcher.requests.filter(".lrn").isEmpty()) << v;
    }
}

// Files that already match the signed list are taken from the installed bank. Of 20 files, 5, 12
// and 20 are new, 7 is missing and 9 is damaged, which leaves five to fetch, again from the
// highest number down.
TEST(BankUpdateController, SignedBankFetchesOnlyWhatChanged)
{
    const struct
    {
        const char *what;
        bool notesChanged;
        QStringList fetched; // besides the statement, its signature and the count
    } cases[] = {
        {"three files changed, one missing, one damaged here",
         false,
         {"20.lrn", "12.lrn", "9.lrn", "7.lrn", "5.lrn"}},
        {"the notes changed too",
         true,
         {"20.lrn", "12.lrn", "9.lrn", "7.lrn", "5.lrn", "notes.txt"}},
    };
    for (const auto &c : cases) {
        TestSigningKey key;
        BankRig r(key.publicKeyBase64());
        // The installed bank of 20 files, as the server published it.
        r.fetcher.serve(kQuestions + "qcount.txt", "20\r\n");
        for (int n = 1; n <= 20; ++n) {
            // Served with CRLF already, so the installed copies hold the same bytes that the
            // statement describes and can be compared with it directly.
            const QByteArray file = questionLines(n).join("\r\n").toLatin1() + "\r\n";
            r.fetcher.serve(kQuestions + QString::number(n) + ".lrn", file);
            if (n != 7)
                r.folder.write(QStringLiteral("Questions/%1.lrn").arg(n), file);
        }
        r.folder.write("doc/notes.txt", "1\tlv\tSame.\r\n");
        r.fetcher.serve(kQuestions + "notes.txt",
                        c.notesChanged ? "1\tlv\tNew.\r\n" : "1\tlv\tSame.\r\n");
        // The new bank changes three; 9 is damaged here (its size is right, a byte is not).
        for (int n : {5, 12, 20})
            r.fetcher.files[kQuestions + QString::number(n) + ".lrn"].prepend("Changed ");
        QByteArray damaged = r.folder.read("Questions/9.lrn");
        // One bit differs and the size is the same, so a comparison of sizes alone would keep the
        // damaged file.
        damaged[2] = damaged[2] ^ 1;
        r.folder.write("Questions/9.lrn", damaged);
        const QByteArray statement = bankStatementOf(8, r.fetcher.files, 20);
        r.fetcher.serve(kQuestions + "questions.release", statement);
        r.fetcher.serve(kQuestions + "questions.release.sig", key.sign(statement));

        r.run();
        EXPECT_EQ(r.status, QStringList{kDone}) << c.what;
        QStringList fetched;
        for (const QString &request : r.fetcher.requests)
            fetched << request.mid(kQuestions.size());
        // The small files come first: statement, signature, then the count. The exact list also
        // proves that the fifteen unchanged question files were not requested.
        EXPECT_EQ(fetched, QStringList({"questions.release", "questions.release.sig",
                                        "qcount.txt"}) +
                               c.fetched)
            << c.what;
        // Byte for byte what a whole fetch gives.
        EXPECT_EQ(r.bank().size(), 20);
        // The installed files must equal the server's whether they were fetched or reused, so this
        // catches a reused file that was lost or mixed up in the swap.
        for (int n = 1; n <= 20; ++n)
            EXPECT_EQ(r.folder.read(QStringLiteral("Questions/%1.lrn").arg(n)),
                      r.fetcher.files[kQuestions + QString::number(n) + ".lrn"])
                << n;
        EXPECT_EQ(r.folder.read("doc/notes.txt"), r.fetcher.files[kQuestions + "notes.txt"]);
        EXPECT_EQ(r.folder.lines("doc/qver.txt"), QStringList{"8"});
    }
}

// Both files arrive with the same size, just under 1 MiB, but only the one with bare line feeds
// grows when it is written, and only that one is refused.
TEST(BankUpdateController, TheLimitIsOnTheBytesWritten)
{
    // Bare line ends grow by a byte each on the way to the disk.
    QByteArray bareLf;
    // Ends at 1048476 bytes, that is 524238 lines of two bytes. With one more byte for each line
    // it would take 1572714 bytes on disk, well over the limit of 1048576.
    while (bareLf.size() < 1024 * 1024 - 100)
        bareLf += "x\n";
    for (bool crlf : {false, true}) {
        BankRig r;
        r.serve("1\r\n", 1);
        r.fetcher.serve(kQuestions + "1.lrn",
                        crlf ? QByteArray(bareLf).replace("\n", "\r\n").left(bareLf.size())
                             : bareLf);
        r.run();
        if (crlf) {
            EXPECT_EQ(r.status, QStringList{kDone});
            EXPECT_LE(r.folder.read("Questions/1.lrn").size(), 1024 * 1024);
        } else {
            EXPECT_EQ(r.status, QStringList{"A question file on the update server is larger "
                                            "than 1 MiB, nothing was changed"});
            EXPECT_TRUE(r.bank().isEmpty());
        }
    }
}
