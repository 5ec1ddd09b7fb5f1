/*
 * Builds small question banks on disk and checks which places checkBank() reports in them.
 * BankFixture owns the temporary folders and writes the question files, and a test fills it before
 * the check reads the disk. places() then shortens the report to file names and line numbers, so
 * the comparisons cover the order of the findings as well as their number. Lines count from 1, and
 * 0 marks a finding about a whole file or folder. The last test looks at the wording of the
 * findings instead.
 */
#include "tools/qcheck/bankcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A temporary bank folder and images folder.
class BankFixture
{
public:
    BankFixture()
    {
        QDir(mDir.path()).mkpath(QStringLiteral("Questions"));
        QDir(mDir.path()).mkpath(QStringLiteral("images/signs"));
        // These two are the pictures that a question's code can name: one directly in the images
        // folder, one in a subfolder.
        picture(QStringLiteral("Stop.png"));
        picture(QStringLiteral("signs/8450.png"));
    }

    QString bank() const { return mDir.filePath(QStringLiteral("Questions")); }
    QString images() const { return mDir.filePath(QStringLiteral("images")); }

    // ASSERT_TRUE needs a function that returns void, and a failure leaves this function but not
    // the test that called it.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(QDir(bank()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A valid question whose key, category and picture lines can be replaced.
    void question(int n, const QByteArray &key = "a1", const QByteArray &category = "1",
                  const QByteArray &picture = "0", const QByteArray &eol = "\r\n") const
    {
        const QList<QByteArray> lines{" You may...", "A. x", "B. y", "C. z", "1. A",
                                      "2. B",        "3. AB", "4. All", key, category, picture};
        // join() puts the line end between the lines, and the added one closes the last line.
        write(QStringLiteral("%1.lrn").arg(n), lines.join(eol) + eol);
    }
    void picture(const QString &name) const
    {
        // Opening for writing creates an empty file, which is enough for a picture code to be
        // accepted.
        QFile f(QDir(images()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

private:
    // Removes the folder and its contents when the fixture goes out of scope.
    QTemporaryDir mDir;
};

// The findings as "name:line" pairs, in report order.
QStringList places(const BankReport &report)
{
    QStringList out;
    for (const BankFinding &f : report.findings)
        out << QStringLiteral("%1:%2").arg(QFileInfo(f.file).fileName()).arg(f.line);
    return out;
}

} // namespace

TEST(BankCheck, CleanBankHasNoFindings)
{
    BankFixture fx;
    fx.question(1, "a1", "1", "0");
    // Questions 1 to 3 end their lines with \r\n, \n and \r in turn. The codes lv and m pass here
    // although the images folder has no picture of that name.
    fx.question(2, "b1", "2", "lv", "\n");
    fx.question(3, "c1", "2", "m", "\r");
    fx.question(4, "d1", "3", "stop");         // case differs from Stop.png
    fx.question(5, "a1", "3", "signs\\8450");  // a picture in a subfolder, written with '\'
    // The byte order mark in front of the stem shifts no line, and a twelfth line is allowed.
    fx.write(QStringLiteral("6.lrn"), "\xEF\xBB\xBF q\r\nA\r\nB\r\nC\r\n1\r\n2\r\n3\r\n4\r\n"
                                      "b1\r\n1\r\n0\r\nignored line\r\n");
    const BankReport report = checkBank(fx.bank(), fx.images());
    EXPECT_EQ(report.fileCount, 6);
    EXPECT_TRUE(report.findings.isEmpty()) << places(report).join(' ').toStdString();
}

TEST(BankCheck, FoldersMayBeGivenRelativeToTheCurrentFolder)
{
    BankFixture fx;
    fx.question(1, "a1", "3", "signs/8450");
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(fx.bank()).path()));
    const BankReport report = checkBank(QStringLiteral("Questions"), QStringLiteral("images"));
    // The current folder belongs to the whole process, so it is put back before the fixture
    // removes the folder; Windows cannot delete a folder that is in use as the current one.
    QDir::setCurrent(old);
    EXPECT_TRUE(report.findings.isEmpty()) << places(report).join(' ').toStdString();
}

TEST(BankCheck, ReportsEachFaultWithFileAndLine)
{
    struct Case
    {
        const char *what;
        std::function<void(const BankFixture &)> setUp;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"empty bank", [](const BankFixture &) {}, {"Questions:0"}},
        {"gap in the numbering",
         [](const BankFixture &fx) {
             // Three files mean that the bank should run from 1 to 3, so 2 is missing and 4 lies
             // beyond the end.
             fx.question(1);
             fx.question(3);
             fx.question(4);
         },
         {"2.lrn:0", "4.lrn:0"}},
        {"a file that is not a question raises N",
         [](const BankFixture &fx) {
             // All four files count, so N is 4 and the questions 3 and 4 are missing. The name
             // 02.lrn is not taken for question 2, and such stray files come first in the report.
             fx.question(1);
             fx.question(2);
             fx.write(QStringLiteral("notes.txt"), "x");
             fx.write(QStringLiteral("02.lrn"), "x");
         },
         {"02.lrn:0", "notes.txt:0", "3.lrn:0", "4.lrn:0"}},
        {"short file",
         [](const BankFixture &fx) {
             fx.write(QStringLiteral("1.lrn"), "q\r\nA\r\nB\r\nC\r\n1\r\n2\r\n3\r\n4\r\nA1\r\n");
         },
         {"1.lrn:0", "1.lrn:9"}},
        {"answer keys outside a1 to d1",
         [](const BankFixture &fx) {
             // The key must match exactly: a capital letter or a trailing space is a finding too.
             fx.question(1, "A1");
             fx.question(2, "a1 ");
             fx.question(3, "e1");
             fx.question(4, "");
         },
         {"1.lrn:9", "2.lrn:9", "3.lrn:9", "4.lrn:9"}},
        {"categories outside 1 to 3",
         [](const BankFixture &fx) {
             fx.question(1, "a1", "4");
             fx.question(2, "a1", "");
             fx.question(3, "a1", " 1");
         },
         {"1.lrn:10", "2.lrn:10", "3.lrn:10"}},
        {"picture codes naming no picture",
         [](const BankFixture &fx) {
             fx.question(1, "a1", "1", "hv");
             fx.question(2, "a1", "1", "LV");
             fx.question(3, "a1", "1", "");
             // The picture exists as signs/8450.png, and its code without the subfolder does not
             // find it.
             fx.question(4, "a1", "1", "8450");
         },
         {"1.lrn:11", "2.lrn:11", "3.lrn:11", "4.lrn:11"}},
        {"several faults in one file",
         [](const BankFixture &fx) { fx.question(1, "x", "9", "nothing"); },
         {"1.lrn:9", "1.lrn:10", "1.lrn:11"}},
    };
    for (const Case &c : cases) {
        BankFixture fx;
        c.setUp(fx);
        EXPECT_EQ(places(checkBank(fx.bank(), fx.images())), c.expected) << c.what;
    }
}

TEST(BankCheck, FindingTextNamesFileLineAndValue)
{
    BankFixture fx;
    fx.question(1, "A1");
    fx.question(3);
    const BankReport report = checkBank(fx.bank(), fx.images());
    // Two files, 1 and 3, give three findings: the key of 1, the missing 2, and 3 beyond the end.
    // The assertion also guards the indexes below.
    ASSERT_EQ(report.findings.size(), 3);
    const QString key = report.findings[0].toString();
    EXPECT_TRUE(key.startsWith(QDir::toNativeSeparators(fx.bank() + "/1.lrn:9: ")))
        << key.toStdString();
    EXPECT_TRUE(key.contains("\"A1\"")) << key.toStdString();
    EXPECT_TRUE(report.findings[1].toString().endsWith(
        "2.lrn: missing: the folder holds 2 files, so questions must run from 1 to 2 without "
        "gaps"));
    EXPECT_TRUE(report.findings[2].toString().contains("3.lrn: beyond the end of the bank"));
}
