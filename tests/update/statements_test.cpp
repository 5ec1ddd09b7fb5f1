// The publisher's signed statements read and checked without a server: the release statement
// bound to product, platform and date, the latest statement, and the question bank's statement
// with its installed version.

#include "tests/support/programfolder.h"
#include "tests/update/signing.h"
#include "update/bankstatement.h"
#include "update/handoff.h"
#include "update/questionupdate.h"
#include "update/releasestatement.h"
#include "update/statementlines.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// Spelled as in a statement's platform= line; releaseFileNames and checkStatement take the same
// strings.
const QString kLinux = "linux-x86_64";
const QString kWindows = "windows-x86_64";

// Lower-case hex, 64 characters for SHA-256, as the sha256= and file= lines carry it.
QByteArray hashHex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// With its defaults this is a statement that holds for Linux. The product and date lines sit in
// extra, so a case can drop or alter either one while the rest stays valid.
QByteArray releaseText(const QString &platform = "linux-x86_64",
                       const QString &file = "TarvirUvevavaz1002-linux-x86_64.exe",
                       const QByteArray &extra = "product=TarvirUvevavaz\ndate=2026-12-01\n")
{
    // The size and the hash belong together: both describe the seven bytes of "program".
    return "platform=" + platform.toLatin1() + "\nversion=1002\nfile=" + file.toLatin1() +
           "\nsize=7\nsha256=" + hashHex("program") + "\n" + extra;
}

} // namespace

// Windows names go without the platform, except for the latest statement, which names it on both
// systems. The two download names at the end are the same for both platforms.
TEST(Statements, FileNamesPerPlatform)
{
    // The expected names are given by position, so their order here has to follow the order of the
    // members in ReleaseFileNames.
    const struct
    {
        QString platform;
        ReleaseFileNames names;
    } cases[] = {
        {kWindows,
         {"ver.txt", "TarvirUvevavaz1002.exe", "TarvirUvevavaz1002.release",
          "TarvirUvevavaz1002.release.sig", "latest-windows-x86_64.release",
          "latest-windows-x86_64.release.sig", "TarvirUvevavaz1002.deltas",
          "TarvirUvevavaz1002.deltas.sig", "TarvirUvevavaz1002.exe", "TarvirUvevavaz1002.delta"}},
        // Whatever the server calls it, the download takes the name the updater looks for.
        {kLinux,
         {"ver-linux-x86_64.txt", "TarvirUvevavaz1002-linux-x86_64.exe",
          "TarvirUvevavaz1002-linux-x86_64.release", "TarvirUvevavaz1002-linux-x86_64.release.sig",
          "latest-linux-x86_64.release", "latest-linux-x86_64.release.sig",
          "TarvirUvevavaz1002-linux-x86_64.deltas", "TarvirUvevavaz1002-linux-x86_64.deltas.sig",
          "TarvirUvevavaz1002.exe", "TarvirUvevavaz1002.delta"}},
    };
    // Compared member by member, so that a failure tells which name is wrong and for which
    // platform.
    for (const auto &c : cases) {
        const ReleaseFileNames n = releaseFileNames(c.platform, "1002");
        const ReleaseFileNames &want = c.names;
        EXPECT_EQ(n.versionFile, want.versionFile) << c.platform.toStdString();
        EXPECT_EQ(n.program, want.program) << c.platform.toStdString();
        EXPECT_EQ(n.statement, want.statement) << c.platform.toStdString();
        EXPECT_EQ(n.signature, want.signature) << c.platform.toStdString();
        EXPECT_EQ(n.latest, want.latest) << c.platform.toStdString();
        EXPECT_EQ(n.latestSignature, want.latestSignature) << c.platform.toStdString();
        EXPECT_EQ(n.deltas, want.deltas) << c.platform.toStdString();
        EXPECT_EQ(n.deltasSignature, want.deltasSignature) << c.platform.toStdString();
        EXPECT_EQ(n.download, want.download) << c.platform.toStdString();
        EXPECT_EQ(n.deltaDownload, want.deltaDownload) << c.platform.toStdString();
    }
}

// One good statement per platform first, then rows that each spoil something: the signature, the
// platform, the product, the date, the file name or the version. The result tells a statement that
// is not for this program or platform (WrongPlatform) from one that is not newer (NotNewer) and
// from the rest (NotVerified).
TEST(Statements, ReleaseStatementBoundToProductAndPlatform)
{
    TestSigningKey key, otherKey;
    const QString pub = key.publicKeyBase64();
    ReleaseStatement s;
    const QByteArray good = releaseText();
    // The version offered, 1002, equals the one in the statement and is above the installed 1001;
    // both are needed for Ok.
    ASSERT_EQ(checkStatement(good, key.sign(good), pub, kLinux, "1002", "1001", &s),
              StatementCheck::Ok);
    EXPECT_EQ(s.product, "TarvirUvevavaz");
    EXPECT_EQ(s.platform, kLinux);
    EXPECT_EQ(s.file, "TarvirUvevavaz1002-linux-x86_64.exe");
    EXPECT_EQ(s.size, 7);
    EXPECT_EQ(s.date, QDate(2026, 12, 1));
    // Kept for the table below, where this same valid Windows text is offered to Linux.
    const QByteArray windows = releaseText(kWindows, "TarvirUvevavaz1002.exe");
    EXPECT_EQ(checkStatement(windows, key.sign(windows), pub, kWindows, "1002", "1001", &s),
              StatementCheck::Ok);

    // A row with an empty signature is signed properly in the loop, so its result comes from the
    // content alone. In the row with a changed byte, the signature was made for a text dated
    // 2026-12-02 while the text checked says 2026-12-01.
    const struct
    {
        const char *what;
        QByteArray text;
        QByteArray signature; // empty: the key's signature of the text
        QString platform;
        // The statement is for 1002, so an installed 1003 and an installed 1002 both give
        // NotNewer: an equal version is refused too, unlike with the question bank.
        QString installed;
        StatementCheck result;
        // Last with a default, so rows can leave it out. The row that sets 1003 shows that a
        // genuine statement for 1002 does not serve for another version.
        QString offered = "1002";
    } cases[] = {
        {"another key", good, otherKey.sign(good), kLinux, "1001", StatementCheck::NotVerified},
        {"a byte changed after signing", good, key.sign(releaseText(kLinux, "TarvirUvevavaz1002-"
                                                                            "linux-x86_64.exe",
                                                                    "product=TarvirUvevavaz\n"
                                                                    "date=2026-12-02\n")),
         kLinux, "1001", StatementCheck::NotVerified},
        {"the Windows build offered to Linux", windows, {}, kLinux, "1001",
         StatementCheck::WrongPlatform},
        {"the Linux build offered to Windows", good, {}, kWindows, "1001",
         StatementCheck::WrongPlatform},
        {"another product",
         releaseText(kLinux, "TarvirUvevavaz1002-linux-x86_64.exe",
                     "product=OtherTrainer\ndate=2026-12-01\n"),
         {}, kLinux, "1001", StatementCheck::WrongPlatform},
        {"no product", releaseText(kLinux, "TarvirUvevavaz1002-linux-x86_64.exe", "date=2026-12-01\n"),
         {}, kLinux, "1001", StatementCheck::NotVerified},
        {"no date", releaseText(kLinux, "TarvirUvevavaz1002-linux-x86_64.exe",
                                "product=TarvirUvevavaz\n"),
         {}, kLinux, "1001", StatementCheck::NotVerified},
        {"no such day", releaseText(kLinux, "TarvirUvevavaz1002-linux-x86_64.exe",
                                    "product=TarvirUvevavaz\ndate=2026-02-30\n"),
         {}, kLinux, "1001", StatementCheck::NotVerified},
        {"the other platform's file name", releaseText(kLinux, "TarvirUvevavaz1002.exe"), {},
         kLinux, "1001", StatementCheck::NotVerified},
        {"older than the installed one", good, {}, kLinux, "1003", StatementCheck::NotNewer},
        {"the installed one", good, {}, kLinux, "1002", StatementCheck::NotNewer},
        {"another version offered", good, {}, kLinux, "1001", StatementCheck::NotVerified,
         "1003"},
        {"no platform",
         "product=TarvirUvevavaz\nversion=1002\nfile=TarvirUvevavaz1002.exe\nsize=7\nsha256=" +
             hashHex("program") + "\ndate=2026-12-01\n",
         {}, kWindows, "1001", StatementCheck::NotVerified},
        {"a statement of the first releases, bound to nothing",
         "version=1002\nfile=TarvirUvevavaz1002.exe\nsize=7\nsha256=" + hashHex("program") + "\n",
         {}, kWindows, "1001", StatementCheck::NotVerified},
    };
    for (const auto &c : cases) {
        // Fresh for each row; a shared one would still hold the fields of an earlier statement and
        // spoil the check for an empty file name.
        ReleaseStatement out;
        const QByteArray sig = c.signature.isEmpty() ? key.sign(c.text) : c.signature;
        EXPECT_EQ(checkStatement(c.text, sig, pub, c.platform, c.offered, c.installed, &out),
                  c.result)
            << c.what;
        EXPECT_TRUE(out.file.isEmpty()) << c.what; // written only when the statement holds
    }
}

// The latest statement carries only product, platform, version and date, and is checked without an
// installed version. Its age is counted in whole days from its date.
TEST(Statements, LatestStatement)
{
    TestSigningKey key, otherKey;
    const QString pub = key.publicKeyBase64();
    const QByteArray good =
        "product=TarvirUvevavaz\nplatform=linux-x86_64\nversion=1004\ndate=2026-11-20\n";
    LatestStatement s;
    ASSERT_EQ(checkLatestStatement(good, key.sign(good), pub, kLinux, &s), LatestCheck::Ok);
    EXPECT_EQ(s.version, "1004");
    // Ten days from 20 to 30 November and fifteen more to 15 December make 25.
    EXPECT_EQ(releaseAgeDays(s.date, QDate(2026, 12, 15)), 25);
    EXPECT_EQ(releaseAgeDays(s.date, QDate(2026, 11, 20)), 0);

    // A missing date is Malformed here, whereas checkStatement answers NotVerified for the same
    // lack.
    const QByteArray noDate = "product=TarvirUvevavaz\nplatform=linux-x86_64\nversion=1004\n";
    // Correctly signed in its row, so it is the unknown line alone that makes it Malformed.
    const QByteArray extra = good + "file=x\n";
    const struct
    {
        const char *what;
        QByteArray text;
        QByteArray signature;
        QString platform;
        LatestCheck result;
    } cases[] = {
        {"another key", good, otherKey.sign(good), kLinux, LatestCheck::NotVerified},
        {"another platform", good, key.sign(good), kWindows, LatestCheck::WrongPlatform},
        {"no date", noDate, key.sign(noDate), kLinux, LatestCheck::Malformed},
        {"an unknown line", extra, key.sign(extra), kLinux, LatestCheck::Malformed},
    };
    for (const auto &c : cases) {
        LatestStatement out;
        EXPECT_EQ(checkLatestStatement(c.text, c.signature, pub, c.platform, &out), c.result)
            << c.what;
    }
}

namespace {

// One line of a bank statement: name, size in bytes and hash, parted by single spaces, such as
// "file=2.lrn 5 " and the hash for the five bytes of "two\r\n".
QByteArray fileLine(const QByteArray &name, const QByteArray &bytes)
{
    return "file=" + name + " " + QByteArray::number(bytes.size()) + " " + hashHex(bytes) + "\n";
}

// A statement of a bank of two question files and the notes, signed by the key.
QByteArray bankText(const QByteArray &version = "7", const QByteArray &rest = QByteArray())
{
    // The count covers the question files only, so two of them and the notes go with count=2.
    // 2.lrn stands before 1.lrn so that the test can see the files put in order; rest is added at
    // the end for lines that spoil the statement.
    return "version=" + version + "\ncount=2\n" + fileLine("2.lrn", "two\r\n") +
           fileLine("1.lrn", "one\r\n") + fileLine("notes.txt", "1\tlv\tWhy.\r\n") + rest;
}

} // namespace

// A good bank statement is read field by field, then each row breaks one rule of the format or a
// limit, and last come the bad signatures.
TEST(BankStatements, ReadAndChecked)
{
    TestSigningKey key, otherKey;
    // The key is given in its SubjectPublicKeyInfo form here, while the release tests give the
    // bare 32 bytes; the checks take both.
    const QString pub = key.publicKeyBase64(true);
    BankStatement s;
    const QByteArray good = bankText();
    // The fourth argument is the installed bank's version: 6 is below the statement's 7.
    ASSERT_EQ(checkBankStatement(good, key.sign(good), pub, 6, &s), BankCheck::Ok);
    EXPECT_EQ(s.version, 7);
    EXPECT_EQ(s.count, 2);
    ASSERT_EQ(s.files.size(), 3);
    EXPECT_EQ(s.files.at(0).name, "1.lrn"); // in order, the notes last
    EXPECT_EQ(s.files.at(1).name, "2.lrn");
    EXPECT_EQ(s.files.at(2).name, "notes.txt");
    ASSERT_NE(s.find("2.lrn"), nullptr);
    EXPECT_EQ(s.find("2.lrn")->size, 5);
    // The statement holds the hash as raw bytes, not as the hex text of the line, hence the toHex
    // before comparing.
    EXPECT_EQ(s.find("2.lrn")->sha256.toHex(), hashHex("two\r\n"));
    EXPECT_TRUE(s.hasNotes());
    EXPECT_EQ(s.find("3.lrn"), nullptr);
    // The installed version again (a bank fetched anew), and no version known.
    EXPECT_EQ(checkBankStatement(good, key.sign(good), pub, 7, &s), BankCheck::Ok);
    EXPECT_EQ(checkBankStatement(good, key.sign(good), pub, -1, &s), BankCheck::Ok);
    // The notes are optional: one question file with count=1 is a whole bank.
    const QByteArray noNotes = "version=8\ncount=1\n" + fileLine("1.lrn", "one\r\n");
    ASSERT_EQ(checkBankStatement(noNotes, key.sign(noNotes), pub, 7, &s), BankCheck::Ok);
    EXPECT_FALSE(s.hasNotes());

    // One byte over the limit for a question file, the smallest size that must be refused.
    const QByteArray big(kMaxQuestionFileBytes + 1, 'x');
    // Each text is signed properly in the loop, so the result comes from its content. Malformed
    // means that the lines break the format or contradict each other; TooMany means a limit is
    // passed. The row with count=10001 lists a single file and still gives TooMany, so the limit
    // wins over the mismatch between count and files.
    const struct
    {
        const char *what;
        QByteArray text;
        BankCheck result;
    } cases[] = {
        {"older than the installed bank", bankText("5"), BankCheck::Older},
        {"a question file missing",
         "version=7\ncount=3\n" + fileLine("1.lrn", "a") + fileLine("2.lrn", "b"),
         BankCheck::Malformed},
        {"a file beyond the count", bankText("7", fileLine("3.lrn", "three")),
         BankCheck::Malformed},
        {"a file twice",
         "version=7\ncount=2\n" + fileLine("1.lrn", "a") + fileLine("1.lrn", "a"),
         BankCheck::Malformed},
        {"the notes twice", bankText("7", fileLine("notes.txt", "x")), BankCheck::Malformed},
        {"a name with a folder",
         "version=7\ncount=1\n" + fileLine("../1.lrn", "a"), BankCheck::Malformed},
        {"a leading zero", "version=7\ncount=1\n" + fileLine("01.lrn", "a"),
         BankCheck::Malformed},
        {"another file", bankText("7", fileLine("TarvirUvevavaz.exe", "x")),
         BankCheck::Malformed},
        {"a short hash", bankText("7").replace(hashHex("one\r\n"), "abcd"), BankCheck::Malformed},
        {"a size that is no number", bankText("7").replace("file=1.lrn 5", "file=1.lrn -5"),
         BankCheck::Malformed},
        {"no version", bankText("7").replace("version=7\n", ""), BankCheck::Malformed},
        {"a version twice", bankText("7", "version=8\n"), BankCheck::Malformed},
        {"an unknown line", bankText("7", "comment=x\n"), BankCheck::Malformed},
        {"no files at all", "version=7\ncount=0\n", BankCheck::Malformed},
        {"more question files than the update takes",
         "version=7\ncount=10001\n" + fileLine("1.lrn", "a"), BankCheck::TooMany},
        {"a file over 1 MiB", "version=7\ncount=1\n" + fileLine("1.lrn", big),
         BankCheck::TooMany},
    };
    for (const auto &c : cases) {
        BankStatement out;
        EXPECT_EQ(checkBankStatement(c.text, key.sign(c.text), pub, 6, &out), c.result) << c.what;
        // The version of an untouched BankStatement is -1, so this shows that a refused statement
        // leaves nothing behind in out.
        EXPECT_EQ(out.version, -1) << c.what;
    }
    // Badly signed: another key, or a byte changed after signing.
    EXPECT_EQ(checkBankStatement(good, otherKey.sign(good), pub, 6, &s), BankCheck::NotVerified);
    // The signature belongs to the text with version 7, the text checked says 8.
    EXPECT_EQ(checkBankStatement(bankText("8"), key.sign(good), pub, 6, &s),
              BankCheck::NotVerified);
    // A public key that cannot be read counts as a failed signature, not as a separate error.
    EXPECT_EQ(checkBankStatement(good, key.sign(good), "not a key", 6, &s),
              BankCheck::NotVerified);
}

// The version is kept as one line ending in CR LF in doc/qver.txt. A missing file or one without a
// usable number reads as -1, the value checkBankStatement takes for no version known.
TEST(BankStatements, InstalledVersionFile)
{
    ProgramFolder folder;
    EXPECT_EQ(readInstalledBankVersion(), -1);
    ASSERT_TRUE(writeInstalledBankVersion(2026121518));
    EXPECT_EQ(folder.read("doc/qver.txt"), "2026121518\r\n");
    EXPECT_EQ(readInstalledBankVersion(), 2026121518);
    // No number, a negative number and an empty file: -3 must not come back as it stands but as
    // -1.
    for (const QByteArray &text : {QByteArray("seven\r\n"), QByteArray("-3\r\n"), QByteArray()}) {
        folder.write("doc/qver.txt", text);
        EXPECT_EQ(readInstalledBankVersion(), -1) << text.constData();
    }
    // A folder where the file must go: the write fails, nothing is thrown.
    QFile::remove(folder.path() + "/doc/qver.txt");
    // The file has to be removed first, since mkpath cannot make a folder where a file stands. The
    // inner x keeps the folder from being empty.
    QDir(folder.path()).mkpath("doc/qver.txt/x");
    EXPECT_FALSE(writeInstalledBankVersion(3));
}

// The trainer's side of the hand-off: the files the updater reads, in the form it reads them.
TEST(HandOff, FilesTheUpdaterReads)
{
    // The functions below are given no path, so the folder has to be set up before the first of
    // them is called.
    ProgramFolder folder;
    ASSERT_TRUE(writePendingVersion("1002"));
    EXPECT_EQ(folder.read("doc/newver.txt"), "1002\r\n");
    // Goes to a file of its own, apart from the pending version, though both hold the same text
    // here.
    reportTrainerStarted("1002");
    EXPECT_EQ(folder.read("doc/started.txt"), "1002\r\n");
    // Neither touches the installed version.
    EXPECT_FALSE(QFile::exists(folder.path() + "/doc/ver.txt"));
    // A folder where the file must go: no hand-off.
    QFile::remove(folder.path() + "/doc/newver.txt");
    // The same obstacle as for qver.txt: a folder that is not empty under the file's name makes
    // the write report false.
    QDir(folder.path()).mkpath("doc/newver.txt/x");
    EXPECT_FALSE(writePendingVersion("1003"));
}

// The line reader both kinds of statement share: CR LF or LF, blank lines passed over, a line
// without a key kept as one no statement takes.
TEST(StatementLines, SplitAtTheFirstEqualsSign)
{
    // Seven lines, of which the empty one and the one of two spaces are dropped, which leaves
    // five. "file=a=b c" is split at its first equals sign only, so the value keeps the second.
    const QList<StatementLine> lines =
        statementLines("version=7\r\n\r\n  \nfile=a=b c\nno key\n=x\r\ncount=\n");
    // Fatal on purpose of the loop below, which uses the number of lines as the bound for want.
    ASSERT_EQ(lines.size(), 5);
    const struct
    {
        // An empty key marks a line that could not be split, with the whole line as its value:
        // "=x" keeps its equals sign. "count=" does have a key, only its value is empty.
        QByteArray key, value;
    } want[] = {{"version", "7"}, {"file", "a=b c"}, {"", "no key"}, {"", "=x"}, {"count", ""}};
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines.at(i).key, want[i].key) << i;
        EXPECT_EQ(lines.at(i).value, want[i].value) << i;
    }
    QMap<QByteArray, QByteArray> fields;
    // The list names the keys allowed; line endings may be mixed within one text.
    EXPECT_TRUE(statementFields("a=1\r\nb=2\n", {"a", "b"}, &fields));
    EXPECT_EQ(fields.value("b"), "2");
    // A key given twice, a key outside the list and a line without an equals sign each make the
    // whole text fail.
    for (const QByteArray &bad : {QByteArray("a=1\na=2\n"), QByteArray("c=1\n"), QByteArray("a\n")})
        EXPECT_FALSE(statementFields(bad, {"a", "b"}, &fields)) << bad.constData();
}
