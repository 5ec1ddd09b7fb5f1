/*
 * Checks the answer log at the level of bytes: what append writes to a learner's file under doc/,
 * and what read and parse make of whole, cut-off, damaged and Unicode files. The file tests first
 * make a ProgramFolder and a ManualClock, so both the place and the time stamps are known in
 * advance. Most then compare the counts of good records and damaged lines, since a bad line has to
 * be counted without stopping the read.
 */
#include "platform/errors.h"
#include "practice/practiceclock.h"
#include "readiness/answerlog.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

namespace
{

// No time is given here; the stamp in the file comes from the clock the log was built with.
AnswerRecord answer(int question, int option, bool right, AnswerMode mode)
{
    return AnswerRecord::make(question, option, right, mode);
}

// The learner's log holds exactly `bytes` and reads back as `records` answers with `damaged`
// lines passed over.
AnswerLogContents expectLog(const ProgramFolder &folder, const QString &learner,
                            const QByteArray &bytes, int records, int damaged)
{
    EXPECT_EQ(folder.read(QStringLiteral("doc/%1.ans").arg(learner)), bytes);
    const AnswerLogContents read = AnswerLog::read(learner);
    // These are EXPECTs because an ASSERT can't be used in a function that returns a value.
    // Callers must therefore assert the record count themselves before they index into the result.
    EXPECT_EQ(read.records.size(), records);
    EXPECT_EQ(read.damagedLines, damaged);
    return read;
}

} // namespace

TEST(AnswerLog, AppendsWholeCrLfLinesStampedByTheClockAndReadsThemBack)
{
    ProgramFolder folder;
    ManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)));
    const AnswerLog log(clock);
    log.append(QStringLiteral("Ann Lee"), answer(12, 3, true, AnswerMode::Learn));
    // 65 seconds after 09:30:05 is 09:31:10, the stamp expected on the second line.
    clock.advance(65);
    log.append(QStringLiteral("Ann Lee"), answer(40, 1, false, AnswerMode::Practise));

    const AnswerLogContents read =
        expectLog(folder, QStringLiteral("Ann Lee"),
                  "2026-12-15 09:30:05\t12\t3\t1\tlearn\r\n"
                  "2026-12-15 09:31:10\t40\t1\t0\tpractise\r\n",
                  2, 0);
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records[1].when(), QDateTime(QDate(2026, 12, 15), QTime(9, 31, 10)));
    EXPECT_EQ(read.records[1].question, 40);
    EXPECT_EQ(read.records[1].option, 1);
    EXPECT_FALSE(read.records[1].right);
    EXPECT_EQ(read.records[1].mode, AnswerMode::Practise);
}

TEST(AnswerLog, ALineCutShortByACrashIsEndedAndSkippedNeverFatal)
{
    ProgramFolder folder;
    // The second line stops inside its time stamp and has no line end. Append must end it first,
    // or the new answer would run on from the fragment and be lost with it.
    folder.write(QStringLiteral("doc/Bo.ans"),
                 "2026-12-15 09:00:00\t1\t2\t1\tmock\r\n2026-12-15 09:00:4");
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    AnswerLog(clock).append(QStringLiteral("Bo"), answer(7, 4, true, AnswerMode::Mistakes));
    const AnswerLogContents read =
        expectLog(folder, QStringLiteral("Bo"),
                  "2026-12-15 09:00:00\t1\t2\t1\tmock\r\n2026-12-15 09:00:4\r\n"
                  "2026-12-16 08:00:00\t7\t4\t1\tmistakes\r\n",
                  2, 1);
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records[1].question, 7);
}

TEST(AnswerLog, DamagedLinesOfEveryKindArePassedOverAndCounted)
{
    // The bad rows, apart from the garbage one, each differ from a valid line in one respect, so a
    // failure points to the rule that was missed.
    const struct {
        const char *line;
        bool good;
    } cases[] = {
        {"2026-12-15 09:00:00\t5\t4\t0\ttest", true},
        {"2026-12-15 09:00:00\t5\t4\t0\ttest\textra", false},
        {"2026-12-15 09:00:00\t5\t5\t0\ttest", false},     // no option 5
        {"2026-12-15 09:00:00\t0\t1\t0\ttest", false},     // no question 0
        {"2026-12-15 09:00:00\t5\t1\t2\ttest", false},     // right is 1 or 0
        {"2026-12-15 09:00:00\t5\t1\t1\tpractice", false}, // not a mode
        {"2026-02-30 09:00:00\t5\t1\t1\tlearn", false},    // no such day
        {"2026-12-15 24:00:00\t5\t1\t1\tlearn", false},
        {"2026-12-15T09:00:00\t5\t1\t1\tlearn", false},
        {"2026-12-15 09:00:00\t-5\t1\t1\tlearn", false},
        {"2026-12-15 09:00:00\t\t1\t1\tlearn", false},
        {"\xff\xfe garbage", false},
    };
    for (const auto &c : cases) {
        // The extra line end adds an empty line, which must count neither as a record nor as
        // damage.
        const AnswerLogContents read = AnswerLog::parse(QByteArray(c.line) + "\r\n\r\n");
        EXPECT_EQ(read.records.size(), c.good ? 1 : 0) << c.line;
        EXPECT_EQ(read.damagedLines, c.good ? 0 : 1) << c.line;
    }
}

TEST(AnswerLog, MarkedUnicodeFilesAreReadAndAppendedInTheirOwnEncoding)
{
    ProgramFolder folder;
    const QString line = QStringLiteral("2026-12-15 09:00:00\t3\t2\t1\ttest\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    // The line is plain ASCII, so each UTF-16 unit is its character's byte followed by a zero, low
    // byte first as the FF FE mark says.
    for (QChar ch : line)
        utf16 += char(ch.unicode()), utf16 += '\0';
    folder.write(QStringLiteral("doc/Cy.ans"), utf16);
    folder.write(QStringLiteral("doc/Di.ans"), "\xEF\xBB\xBF" + line.toLatin1() + "\n");
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    AnswerLog(clock).append(QStringLiteral("Cy"), answer(4, 1, false, AnswerMode::Learn));
    AnswerLog(clock).append(QStringLiteral("Di"), answer(4, 1, false, AnswerMode::Learn));
    for (const char *name : {"Cy", "Di"}) {
        const AnswerLogContents read = AnswerLog::read(QString::fromLatin1(name));
        ASSERT_EQ(read.records.size(), 2) << name;
        EXPECT_EQ(read.damagedLines, 0) << name;
        EXPECT_EQ(read.records[0].question, 3) << name;
        EXPECT_EQ(read.records[1].question, 4) << name;
    }
    // The length is given because the literal holds zero bytes. These last eight bytes are the
    // "rn" of "learn" and the line end, two bytes each, which shows that the new line kept the
    // file's encoding.
    EXPECT_TRUE(
        folder.read(QStringLiteral("doc/Cy.ans")).endsWith(QByteArray("r\0n\0\r\0\n\0", 8)));
}

TEST(AnswerLog, ANameThatIsNoPlainFileNameNeverReachesOutsideDoc)
{
    ProgramFolder folder;
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    const AnswerLog log(clock);
    for (const char *name : {"../x", "a/b", "a\\b", "", ".."})
        EXPECT_THROW(log.append(QString::fromLatin1(name), answer(1, 1, true, AnswerMode::Learn)),
                     FileError)
            << name;
    // From doc/, the name "../x" would lead to x.ans in the program folder itself.
    EXPECT_FALSE(folder.exists(QStringLiteral("x.ans")));
    // Reading under such a name gives an empty log, where appending throws.
    EXPECT_TRUE(AnswerLog::read(QStringLiteral("../x")).records.isEmpty());
    // A log that cannot be written names its file.
    folder.write(QStringLiteral("doc/Ed.ans/blocker"), "");
    try {
        log.append(QStringLiteral("Ed"), answer(1, 1, true, AnswerMode::Learn));
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Ed.ans"))) << e.message().toStdString();
    }
}
