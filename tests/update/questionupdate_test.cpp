#include "shell/Unit2.h"
#include "tests/update/signing.h"
#include "tests/update/updatefixture.h"
#include "tests/update/zstddelta.h"
#include "platform/atomicsave.h"
#include "update/bankstatement.h"
#include "update/questionupdate.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString &kDone = kBankUpdated;
const QString kNoConnection = "No internet conection, Connect internet and try again";
const QString kFailed = "Question update failed, Connect internet and restart the program";

// Runs the update from the first tick of qdowload until its status stops changing to an end.
void runUpdate(TForm2 &form)
{
    form.qdowloadTimer();
    EXPECT_TRUE(runUntil(
        [&] {
            return !form.dlq.isActive() && !form.FTP.busy() &&
                   form.updatestatus->lines() != QStringList{"Downloading Question updates..."};
        },
        60000));
}

QStringList questionFiles()
{
    return QDir("Questions").entryList(QDir::Files, QDir::Name);
}

QStringList folderEntries()
{
    return QDir(".").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(QuestionUpdate, FetchesTheBankFromTheHighestNumberDownAndNotesLast)
{
    UpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveQuestions("3\nanything at all\n", {1, 2, 3});
    f.server.write("public_html/questions/2.lrn", questionLines(2).join("\n").toLatin1() + "\n");
    f.server.write("public_html/questions/notes.txt", "1\tlv\tBecause.\n");
    f.folder.writeLines("doc/qcount.txt", {"99"}); // left over from an earlier attempt
    TForm2 form;
    ASSERT_TRUE(form.qdowload.isActive());
    form.Qnumber.setValue(7);

    form.qdowloadTimer();
    EXPECT_FALSE(form.qdowload.isActive());
    EXPECT_EQ(form.updatestatus->lines(), QStringList{"Downloading Question updates..."});
    EXPECT_TRUE(runUntil([&] { return form.dlq.isActive(); }, 10000));
    EXPECT_EQ(form.ProgressBar1->maximum(), 0); // marquee while the files come in
    EXPECT_EQ(f.folder.read("doc/qcount.txt"), "3\r\nanything at all\r\n");
    EXPECT_EQ(form.details.lines(), (QStringList{"3", "anything at all"}));
    EXPECT_TRUE(questionFiles().isEmpty()); // nothing in place before the bank is whole

    EXPECT_TRUE(runUntilStatus(form.updatestatus, {kDone}, 20000));
    EXPECT_FALSE(form.dlq.isActive());
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(f.server.commands("RETR"), (QStringList{"RETR qcount.txt", "RETR 3.lrn", "RETR 2.lrn",
                                                      "RETR 1.lrn", "RETR notes.txt"}));
    EXPECT_EQ(questionFiles(), (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
    EXPECT_EQ(f.folder.read("Questions/2.lrn"), questionLines(2).join("\r\n").toLatin1() + "\r\n");
    EXPECT_EQ(f.folder.read("doc/notes.txt"), "1\tlv\tBecause.\r\n");
    EXPECT_EQ(folderEntries(), (QStringList{"Questions", "adds", "doc", "images"}));
    EXPECT_EQ(form.Qnumber.value(), 7); // the learner's position is not the download counter
    EXPECT_TRUE(form.FTP.Connected());
    EXPECT_EQ(f.server.sessionsOpened(), 1); // one connection, kept (TLS=off)
}

TEST(QuestionUpdate, SingleFileWithTheRealTimersKeepsLocalNotes)
{
    UpdateFixture f;
    ASSERT_TRUE(f.server.isRunning());
    f.serveQuestions("1\r\n", {1});
    f.folder.write("doc/notes.txt", "1\tm\tMine.\r\n");
    TForm2 form;
    EXPECT_TRUE(runUntilStatus(form.updatestatus, {kDone}, 10000));
    EXPECT_FALSE(form.dlq.isActive() || form.qdowload.isActive());
    EXPECT_EQ(f.server.commands("RETR"),
              (QStringList{"RETR qcount.txt", "RETR 1.lrn", "RETR notes.txt"}));
    EXPECT_EQ(questionFiles(), QStringList{"1.lrn"});
    EXPECT_EQ(f.folder.read("doc/notes.txt"), "1\tm\tMine.\r\n");
}

TEST(QuestionUpdate, NoServerOrNoCountEndsInTheNoConnectionStatus)
{
    // A count file whose first line is no whole number of at least 1.
    for (const char *count : {"abc\r\n", "0\r\n", "-3\r\n", "\r\n3\r\n", "2.5\r\n", ""}) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.serveQuestions(count, {1, 2, 3});
        TForm2 form;
        runUpdate(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNoConnection}) << count;
        EXPECT_FALSE(form.dlq.isActive()) << count;
        EXPECT_EQ(form.ProgressBar1->maximum(), 100);
        EXPECT_EQ(f.server.commands("RETR"), QStringList{"RETR qcount.txt"}) << count;
        EXPECT_FALSE(form.FTP.Connected());
    }

    // No configured server, a server that is not there, a server without the file.
    for (int variant = 0; variant < 3; ++variant) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        if (variant == 0)
            QFile::remove("TarvirUvevavaz.ini");
        else if (variant == 1)
            f.server.stop();
        TForm2 form;
        runUpdate(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kNoConnection}) << variant;
        EXPECT_FALSE(form.dlq.isActive());
        EXPECT_TRUE(questionFiles().isEmpty());
        EXPECT_TRUE(f.folder.messages.isEmpty());
    }
}

TEST(QuestionUpdate, AFailureOrALimitKeepsNothing)
{
    const struct
    {
        QByteArray count;
        int big;             // a question file over 1 MiB, or 0
        QList<int> served;
        QStringList status;
    } cases[] = {
        {"3\r\n", 0, {1, 3}, {kFailed}}, // 2.lrn is missing on the server
        {"10001\r\n", 0, {1}, {"The update server offers more than 10000 questions, nothing was changed"}},
        {"3\r\n", 2, {1, 2, 3},
         {"A question file on the update server is larger than 1 MiB, nothing was changed"}},
    };
    for (const auto &c : cases) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.serveQuestions(c.count, c.served);
        if (c.big)
            f.server.write(QStringLiteral("public_html/questions/%1.lrn").arg(c.big),
                           QByteArray(1024 * 1024 + 1, 'x'));
        TForm2 form;
        runUpdate(form);
        EXPECT_EQ(form.updatestatus->lines(), c.status);
        EXPECT_FALSE(form.dlq.isActive());
        EXPECT_EQ(form.ProgressBar1->maximum(), 100);
        // Nothing of it stays: the next start fetches the whole bank again.
        EXPECT_TRUE(questionFiles().isEmpty());
        EXPECT_EQ(folderEntries(), (QStringList{"Questions", "adds", "doc", "images"}));
        EXPECT_FALSE(form.FTP.Connected());
        EXPECT_LE(f.server.commands("RETR").size(), 4);
    }
}

TEST(QuestionUpdate, ExitDuringTheUpdateKeepsNoPartOfTheBank)
{
    UpdateFixture f(QString(), TestFtpServer::Kind::Slow);
    ASSERT_TRUE(f.server.isRunning());
    f.serveBank(40);
    TForm2 form;
    form.show();
    form.qdowloadTimer();
    ASSERT_TRUE(runUntil([&] { return f.server.commands("RETR").size() >= 4; }, 30000));
    QElapsedTimer t;
    t.start();
    form.showPage(form.MenuT); // Exit is an entry of the menu page
    form.TextFader9Click(); // "Exit Program"
    EXPECT_LT(t.elapsed(), 2000);
    const int fetched = f.server.commands("RETR").size();
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(f.server.commands("RETR").size(), fetched); // nothing goes on unseen
    EXPECT_FALSE(form.dlq.isActive());
    EXPECT_TRUE(questionFiles().isEmpty());
    EXPECT_EQ(folderEntries(), (QStringList{"Questions", "adds", "doc", "images"}));
}

TEST(QuestionUpdate, LeftoversOfAnEarlierRunAreRecognised)
{
    // A staging folder left by a crash goes; the empty bank is fetched.
    {
        UpdateFixture f;
        f.folder.write("Questions.download/7.lrn", "half\r\n");
        TForm2 form;
        EXPECT_FALSE(QFileInfo::exists("Questions.download"));
        EXPECT_TRUE(form.qdowload.isActive());
    }
    // A crash between the two renames of the swap: the set-aside bank comes back.
    {
        UpdateFixture f(QString(), TestFtpServer::Kind::Silent);
        QDir().rmdir("Questions");
        f.folder.write("Questions.previous/1.lrn", questionLines(1).join("\r\n").toLatin1());
        TForm2 form;
        EXPECT_FALSE(QFileInfo::exists("Questions.previous"));
        EXPECT_EQ(questionFiles(), QStringList{"1.lrn"});
        EXPECT_FALSE(form.qdowload.isActive());
    }
    // Half a bank from an earlier version, which fetched from the top down and stopped: it is
    // fetched again, whole.
    const struct
    {
        QList<int> present;
        const char *count; // doc\qcount.txt, or nullptr
        bool fetch;
    } banks[] = {{{3, 2}, nullptr, true},  {{2, 3}, "3", true}, {{1, 2}, "3", true},
                 {{1, 2, 3}, "3", false}, {{1, 2, 3}, nullptr, false}};
    for (const auto &b : banks) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        f.serveQuestions("3\r\n", {1, 2, 3});
        for (int n : b.present)
            f.folder.write(QStringLiteral("Questions/%1.lrn").arg(n), "old\r\n");
        if (b.count)
            f.folder.writeLines("doc/qcount.txt", {b.count});
        TForm2 form;
        EXPECT_EQ(form.qdowload.isActive(), b.fetch) << b.present.size();
        if (!b.fetch)
            continue;
        runUpdate(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kDone});
        EXPECT_EQ(questionFiles(), (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
        EXPECT_EQ(f.folder.lines("Questions/3.lrn"), questionLines(3));
    }
}

TEST(QuestionUpdate, CountOfTheServerFileAndLineEnds)
{
    EXPECT_EQ(serverQuestionCount("3"), 3);
    EXPECT_EQ(serverQuestionCount(" 12 "), 12);
    for (const char *bad : {"", "0", "-1", "x", "1e3", "2.0"})
        EXPECT_EQ(serverQuestionCount(QString::fromLatin1(bad)), 0) << bad;
    EXPECT_EQ(withCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(withCrLf("\n\n"), "\r\n\r\n");
    const QByteArray utf16("\xFF\xFE" "a\0\n\0", 6);
    EXPECT_EQ(withCrLf(utf16), utf16); // UTF-16 text is kept as it is
}

TEST(QuestionUpdate, SignedBankFromARealServer)
{
    const QString mismatch =
        "A question file does not match the signed question list, nothing was changed";
    enum Variant { Good, NoStatement, BadSignature, Older, ChangedByte, ExtraFile, MissingFile,
                   BareLfOverTheLimit };
    const QString status[] = {
        kDone,
        "The update server offers no signed question list, nothing was changed",
        "The question update could not be verified, nothing was changed",
        "The offered questions are older than the installed ones, nothing was changed",
        mismatch,
        mismatch,
        mismatch,
        "A question file on the update server is larger than 1 MiB, nothing was changed",
    };
    for (int v = Good; v <= BareLfOverTheLimit; ++v) {
        TestSigningKey key;
        UpdateFixture f(key.publicKeyBase64());
        ASSERT_TRUE(f.server.isRunning());
        f.folder.writeLines("doc/qver.txt", {"5"});
        f.serveQuestions("3\r\n", {1, 2, 3});
        // A question holding markup is taken as its bytes.
        f.server.write("public_html/questions/2.lrn",
                       "<script>x</script>\r\n" +
                           questionLines(2).mid(1).join("\r\n").toLatin1() + "\r\n");
        if (v == BareLfOverTheLimit) {
            // Within the limit as served, over it once every line ends in CR LF.
            QByteArray bare;
            while (bare.size() < 1024 * 1024 - 100)
                bare += "x\n";
            f.server.write("public_html/questions/3.lrn", bare);
        }
        f.signQuestions(key, 3, v == Older ? 4 : 6);
        if (v == NoStatement)
            f.server.remove("public_html/questions/questions.release");
        else if (v == BadSignature)
            f.server.write("public_html/questions/questions.release.sig", key.sign("other"));
        else if (v == ChangedByte)
            f.server.write("public_html/questions/1.lrn", "changed\r\n");
        else if (v == ExtraFile)
            f.serveQuestions("4\r\n", {4});
        else if (v == MissingFile)
            f.server.remove("public_html/questions/2.lrn");
        TForm2 form;
        runUpdate(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{status[v]}) << v;
        if (v == Good) {
            EXPECT_EQ(questionFiles(), (QStringList{"1.lrn", "2.lrn", "3.lrn"}));
            EXPECT_TRUE(f.folder.read("Questions/2.lrn").startsWith("<script>x</script>\r\n"));
            EXPECT_EQ(f.folder.lines("doc/qver.txt"), QStringList{"6"});
            continue;
        }
        // Nothing committed; the installed bank's version stays.
        EXPECT_TRUE(questionFiles().isEmpty()) << v;
        EXPECT_EQ(f.folder.lines("doc/qver.txt"), QStringList{"5"});
        EXPECT_FALSE(QFileInfo::exists("Questions.download"));
    }
}

TEST(QuestionUpdate, SignedBankWithFiveChangedFilesFetchesThoseFive)
{
    TestSigningKey key;
    UpdateFixture f(key.publicKeyBase64());
    ASSERT_TRUE(f.server.isRunning());
    // The installed bank is the server's bank of 497 as published; then five files change.
    f.serveBank(497);
    for (int n = 1; n <= 497; ++n)
        f.folder.write(QStringLiteral("Questions/%1.lrn").arg(n),
                       questionLines(n).join("\r\n").toLatin1() + "\r\n");
    f.folder.writeLines("doc/qver.txt", {"5"});
    const QList<int> changed{3, 100, 250, 251, 497};
    for (int n : changed)
        f.server.write(QStringLiteral("public_html/questions/%1.lrn").arg(n),
                       "Changed\r\n" + questionLines(n).mid(1).join("\r\n").toLatin1() + "\r\n");
    f.signQuestions(key, 497, 6);

    TForm2 form;
    runUpdate(form);
    EXPECT_EQ(form.updatestatus->lines(), QStringList{kDone});
    QStringList expected{"RETR questions.release", "RETR questions.release.sig",
                         "RETR qcount.txt"};
    for (auto n = changed.crbegin(); n != changed.crend(); ++n)
        expected << QStringLiteral("RETR %1.lrn").arg(*n);
    EXPECT_EQ(f.server.commands("RETR"), expected);
    // The bank is the server's, byte for byte, as a whole fetch leaves it.
    ASSERT_EQ(questionFiles().size(), 497);
    for (int n = 1; n <= 497; ++n) {
        const QString name = QStringLiteral("%1.lrn").arg(n);
        QFile served(f.server.root() + "/public_html/questions/" + name);
        ASSERT_TRUE(served.open(QIODevice::ReadOnly));
        ASSERT_EQ(f.folder.read("Questions/" + name), served.readAll()) << n;
    }
    EXPECT_EQ(f.folder.lines("doc/qver.txt"), QStringList{"6"});
}

TEST(QuestionUpdate, SignedBankStatementComesAsADeltaFromTheInstalledOne)
{
    // The installed bank is version 5 as published, with its statement; version 6 changes 2.lrn.
    // The server offers the statement's delta from version 5: as made, damaged, one under that
    // name that makes another statement (left from an earlier bank), or none.
    enum Variant { Good, Damaged, Stale, None };
    const QStringList whole{"RETR questions.release", "RETR questions.release.sig"};
    for (int v = Good; v <= None; ++v) {
        TestSigningKey key;
        UpdateFixture f(key.publicKeyBase64());
        ASSERT_TRUE(f.server.isRunning());
        f.serveBank(3);
        f.signQuestions(key, 3, 5);
        const QByteArray installed = f.server.read("public_html/questions/questions.release");
        for (int n = 1; n <= 3; ++n)
            f.folder.write(QStringLiteral("Questions/%1.lrn").arg(n),
                           f.server.read(QStringLiteral("public_html/questions/%1.lrn").arg(n)));
        f.folder.write("doc/questions.release", installed);
        f.folder.writeLines("doc/qver.txt", {"5"});
        f.server.write("public_html/questions/2.lrn", "Changed\r\n");
        f.signQuestions(key, 3, 6);
        const QByteArray current = f.server.read("public_html/questions/questions.release");

        const QString deltaName = bankStatementDeltaName(installed);
        QByteArray delta = libDelta(installed, current);
        if (v == Damaged)
            delta[delta.size() / 2] = char(delta.at(delta.size() / 2) ^ 0x55);
        else if (v == Stale)
            delta = libDelta(installed, QByteArray(current).replace("version=6", "version=7"));
        if (v != None)
            f.server.write("public_html/questions/" + deltaName, delta);

        TForm2 form;
        runUpdate(form);
        EXPECT_EQ(form.updatestatus->lines(), QStringList{kDone}) << v;
        // The delta is asked for in every case; a file the server does not have is never
        // retrieved (its size is asked first).
        EXPECT_TRUE(f.server.commands("SIZE").contains("SIZE " + deltaName)) << v;
        QStringList expected;
        if (v != None)
            expected << "RETR " + deltaName;
        if (v == Stale) // its signature is fetched and does not verify it
            expected << "RETR questions.release.sig";
        if (v == Good)
            expected << "RETR questions.release.sig";
        else
            expected << whole;
        expected << "RETR qcount.txt" << "RETR 2.lrn";
        EXPECT_EQ(f.server.commands("RETR"), expected) << v;
        // The bank is the server's byte for byte, and its statement is kept for the next delta.
        ASSERT_EQ(questionFiles().size(), 3) << v;
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(f.folder.read(QStringLiteral("Questions/%1.lrn").arg(n)),
                      f.server.read(QStringLiteral("public_html/questions/%1.lrn").arg(n)))
                << v;
        EXPECT_EQ(f.folder.read("doc/questions.release"), current) << v;
        EXPECT_EQ(f.folder.lines("doc/qver.txt"), QStringList{"6"}) << v;
    }
}
