#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "engine/learnerfiles.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

namespace {

MockRecord sampleRecord(int seconds)
{
    MockRecord r;
    r.when = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
    r.course = "hv";
    r.scores = {24, 30, 5};
    r.secondsUsed = seconds;
    r.answers = {{12, 1}, {7, 0}, {450, 4}};
    return r;
}

} // namespace

TEST(MockHistoryFile, RoundTripKeepsEveryFieldAndUnreadableLines)
{
    ProgramFolder folder;
    const QString path = mockHistoryPath("Ann");
    EXPECT_EQ(path, "doc\\Ann.mock");
    // A line someone damaged by hand stays in the file but is no paper.
    folder.writeLines("doc/Ann.mock", {"not a paper"});
    MockHistory history;
    history.load(path);
    EXPECT_TRUE(history.records().isEmpty());
    history.append(sampleRecord(1834), path);
    history.append(sampleRecord(60), path);

    MockHistory again;
    again.load(path);
    ASSERT_EQ(again.records().size(), 2);
    const MockRecord &r = again.records().at(0);
    EXPECT_EQ(r.when, sampleRecord(0).when);
    EXPECT_EQ(r.course, "hv");
    EXPECT_EQ(r.scores, (std::array<int, 3>{24, 30, 5}));
    EXPECT_FALSE(r.passed());
    EXPECT_EQ(r.secondsUsed, 1834);
    EXPECT_EQ(r.answers, (QList<QPair<int, int>>{{12, 1}, {7, 0}, {450, 4}}));
    EXPECT_EQ(again.records().at(1).secondsUsed, 60);
    const QByteArray bytes = folder.read("doc/Ann.mock");
    EXPECT_TRUE(
        bytes.startsWith("not a paper\r\n2026-12-15 09:30:05\thv\t24\t30\t5\t1834\t12=1 7=0 "
                         "450=4\r\n"))
        << bytes.constData();
}

TEST(MockHistoryFile, MalformedLinesAreNoPapers)
{
    const char *const bad[] = {
        "2026-12-15 09:30:05\tlv\t24\t30\t5\t100",              // a field short
        "yesterday\tlv\t24\t30\t5\t100\t",                      // no date
        "2026-12-15 09:30:05\tlv\t31\t30\t5\t100\t",            // more than the section holds
        "2026-12-15 09:30:05\tlv\t24\t30\t9\t100\t",
        "2026-12-15 09:30:05\tlv\t24\t30\t5\t-1\t",             // negative time
        "2026-12-15 09:30:05\tlv\t24\t30\t5\t100\t3=5",         // no option 5
        "2026-12-15 09:30:05\tlv\t24\t30\t5\t100\t3:1",
        "2026-12-15 09:30:05\tlv\tx\t30\t5\t100\t",
    };
    for (const char *line : bad) {
        MockRecord r;
        EXPECT_FALSE(MockHistory::parseLine(QString::fromLatin1(line), &r)) << line;
    }
    MockRecord r;
    EXPECT_TRUE(MockHistory::parseLine("2026-12-15 09:30:05\tlv\t24\t30\t6\t100\t", &r));
    EXPECT_TRUE(r.passed());
    EXPECT_TRUE(r.answers.isEmpty());
}

TEST(MockHistoryFile, LastPapersOldestFirst)
{
    ProgramFolder folder;
    MockHistory history;
    for (int i = 0; i < 12; ++i)
        history.append(sampleRecord(i), mockHistoryPath("B"));
    const QList<MockRecord> last = history.last(10);
    ASSERT_EQ(last.size(), 10);
    EXPECT_EQ(last.first().secondsUsed, 2);
    EXPECT_EQ(last.last().secondsUsed, 11);
}

TEST(Mistakes, JoinMostRecentFirstAndLeaveAfterTwoRightInARow)
{
    MistakeList list;
    list.missed(5);
    list.missed(9);
    list.missed(3);
    EXPECT_EQ(list.numbers(), QList<int>({3, 9, 5}));
    // Missed again: to the front, once.
    list.missed(5);
    EXPECT_EQ(list.numbers(), QList<int>({5, 3, 9}));

    EXPECT_FALSE(list.answeredRight(9));
    EXPECT_TRUE(list.contains(9));
    // A wrong answer between two right ones starts the count again.
    list.missed(9);
    EXPECT_FALSE(list.answeredRight(9));
    EXPECT_TRUE(list.answeredRight(9));
    EXPECT_FALSE(list.contains(9));
    EXPECT_EQ(list.numbers(), QList<int>({5, 3}));
    // A question not in the list is not added by a right answer.
    EXPECT_FALSE(list.answeredRight(77));
    EXPECT_FALSE(list.contains(77));
}

TEST(Mistakes, FileRoundTripAndDamagedLines)
{
    ProgramFolder folder;
    const QString path = mistakesPath("Ann");
    EXPECT_EQ(path, "doc\\Ann.miss");
    MistakeList list;
    list.load(path);
    EXPECT_EQ(list.count(), 0);
    list.missed(4);
    list.missed(8);
    list.answeredRight(4);
    list.save(path);
    EXPECT_EQ(folder.read("doc/Ann.miss"), QByteArray("8\t0\r\n4\t1\r\n"));

    folder.writeLines("doc/Ann.miss",
                      {"8\t0", "x\t1", "4\t1", "4\t0", "6\t2", "0\t0", "7", "3\t1"});
    MistakeList read;
    read.load(path);
    EXPECT_EQ(read.numbers(), QList<int>({8, 4, 3}));
    // Question 4 keeps its right answer: one more and it leaves.
    EXPECT_TRUE(read.answeredRight(4));
}

TEST(PracticeFiles, NoLearnerNameMakesThemAProgramFile)
{
    // The program's own files in doc end in .lrn, .txt or a document extension; a learner's
    // practice files end in .mock and .miss whatever the name, reserved ones included.
    for (const QString name : {"notes", "maxcount", "ver", "qcounttmp", "Ann"}) {
        for (const QString &path : {mockHistoryPath(name), mistakesPath(name)}) {
            EXPECT_TRUE(path.startsWith("doc\\"));
            EXPECT_TRUE(path.endsWith(".mock") || path.endsWith(".miss"));
            EXPECT_NE(path.compare("doc\\notes.txt", Qt::CaseInsensitive), 0);
            EXPECT_NE(path.compare(learnerRecordPath(name), Qt::CaseInsensitive), 0);
        }
    }
}

TEST(MockHistoryFile, ALeftPaperKeepsItsAnswersAndOldLinesStillRead)
{
    ProgramFolder folder;
    // A line written before papers could be left, then one left and one handed in.
    folder.writeLines("doc/Ann.mock", {"2026-12-14 10:00:00\tlv\t24\t24\t6\t900\t5=1"});
    MockHistory history;
    history.load(mockHistoryPath("Ann"));
    MockRecord left = sampleRecord(300);
    left.scores = {30, 30, 8};
    left.handedIn = false;
    history.append(left, mockHistoryPath("Ann"));
    EXPECT_TRUE(folder.read("doc/Ann.mock")
                    .endsWith("\t300\t12=1 7=0 450=4\tleft\r\n"))
        << folder.read("doc/Ann.mock").constData();

    MockHistory again;
    again.load(mockHistoryPath("Ann"));
    ASSERT_EQ(again.records().size(), 2);
    EXPECT_TRUE(again.records().at(0).handedIn);
    EXPECT_TRUE(again.records().at(0).passed());
    const MockRecord &r = again.records().at(1);
    EXPECT_FALSE(r.handedIn);
    // Full marks so far, yet a paper not handed in neither passes nor fails.
    EXPECT_FALSE(r.passed());
    EXPECT_EQ(r.answers, left.answers);

    for (const char *line : {"2026-12-15 09:30:05\tlv\t24\t30\t5\t100\t\tLEFT",
                             "2026-12-15 09:30:05\tlv\t24\t30\t5\t100\t\tleft\t"}) {
        MockRecord bad;
        EXPECT_FALSE(MockHistory::parseLine(QString::fromLatin1(line), &bad)) << line;
    }
}
