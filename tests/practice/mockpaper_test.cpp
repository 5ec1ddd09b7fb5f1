#include "practice/mockpaper.h"
#include "practice/practiceclock.h"
#include "engine/questionnotes.h"
#include "practice/randomsource.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// A bank of `perCategory` questions of each category, numbered 1.. category by category
// (1: rules, 2: controls, 3: signs), each with key a1.
QList<BankQuestion> bankOf(int perCategory)
{
    QList<BankQuestion> bank;
    int n = 1;
    for (const char *category : {"1", "2", "3"}) {
        for (int i = 0; i < perCategory; ++i)
            bank.append({n++, QString::fromLatin1(category), 1});
    }
    return bank;
}

QString categoryOf(const QList<BankQuestion> &bank, int number)
{
    for (const BankQuestion &q : bank) {
        if (q.number == number)
            return q.category;
    }
    return {};
}

} // namespace

TEST(MockDraw, SectionsInOrderWithoutRepeats)
{
    // 60 of each, so the motorcycle range 103-119 (controls here) leaves enough to a car.
    const QList<BankQuestion> bank = bankOf(60);
    RandomSource random(7);
    const PaperDraw draw = drawPaper(bank, QuestionNotes(), "lv", random);
    ASSERT_TRUE(draw.ok());
    ASSERT_EQ(draw.numbers.size(), 68);
    EXPECT_EQ(mockPaperSize(), 68);
    EXPECT_EQ(QSet<int>(draw.numbers.begin(), draw.numbers.end()).size(), 68);
    // 30 rules of the road (category 1), 30 road signs (3), 8 vehicle controls (2).
    for (int i = 0; i < 68; ++i) {
        const char *expected = i < 30 ? "1" : i < 60 ? "3" : "2";
        EXPECT_EQ(categoryOf(bank, draw.numbers.at(i)), expected) << i;
    }
}

TEST(MockDraw, SameSeedSamePaperOtherSeedOtherPaper)
{
    const QList<BankQuestion> bank = bankOf(60);
    RandomSource first(20261215), second(20261215), third(1);
    const QList<int> a = drawPaper(bank, QuestionNotes(), "hv", first).numbers;
    EXPECT_EQ(a, drawPaper(bank, QuestionNotes(), "hv", second).numbers);
    EXPECT_NE(a, drawPaper(bank, QuestionNotes(), "hv", third).numbers);
    // Drawn, not taken in bank order.
    EXPECT_NE(a.mid(0, 30),
              QList<int>({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
}

TEST(MockDraw, NotesDecideTheCourseAndKeylessQuestionsAreLeftOut)
{
    // 31 rules questions: 1 is for motorcycles only, 2 has no key, the rest have no note (every
    // course). Exactly 29 are left for lv, 30 for m.
    QList<BankQuestion> bank;
    for (int n = 1; n <= 31; ++n)
        bank.append({n, "1", n == 2 ? 0 : 1});
    for (int n = 32; n < 32 + 30; ++n)
        bank.append({n, "3", 2});
    for (int n = 62; n < 62 + 8; ++n)
        bank.append({n, "2", 3});
    const QuestionNotes notes = QuestionNotes::parse({"1\tm\tOnly for riders."});
    RandomSource random(3);
    const PaperDraw lv = drawPaper(bank, notes, "lv", random);
    ASSERT_FALSE(lv.ok());
    EXPECT_TRUE(lv.numbers.isEmpty());
    ASSERT_EQ(lv.shortages.size(), 1);
    EXPECT_TRUE(lv.shortages.at(0).contains("Rules of the road"))
        << lv.shortages.at(0).toStdString();
    EXPECT_TRUE(lv.shortages.at(0).contains("holds 29")) << lv.shortages.at(0).toStdString();

    const PaperDraw m = drawPaper(bank, notes, "m", random);
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m.numbers.contains(1));
    EXPECT_FALSE(m.numbers.contains(2));
}

TEST(MockDraw, EveryShortSectionIsNamedWithItsCount)
{
    QList<BankQuestion> bank = bankOf(5);
    RandomSource random(1);
    const PaperDraw draw = drawPaper(bank, QuestionNotes(), "lv", random);
    ASSERT_EQ(draw.shortages.size(), 3);
    for (const QString &s : draw.shortages)
        EXPECT_TRUE(s.contains("holds 5")) << s.toStdString();
}

TEST(MockDraw, ScansTheBankOfTheProgramFolder)
{
    ProgramFolder folder;
    folder.writeLines("Questions/1.lrn", questionLines(1, "c1", "3"));
    folder.writeLines("Questions/2.lrn", questionLines(2, "zz", "2"));
    folder.writeLines("Questions/3.lrn", {"short"});
    const QList<BankQuestion> bank = scanQuestionBank();
    ASSERT_EQ(bank.size(), 2);
    EXPECT_EQ(bank.at(0).number, 1);
    EXPECT_EQ(bank.at(0).category, "3");
    EXPECT_EQ(bank.at(0).key, 3);
    EXPECT_EQ(bank.at(1).key, 0);
}

TEST(MockScoring, PassMarksAtTheirBoundaries)
{
    struct Case
    {
        int section, score;
        bool passed;
    };
    const Case cases[] = {{0, 23, false}, {0, 24, true}, {0, 30, true}, {1, 23, false},
                          {1, 24, true},  {1, 30, true}, {2, 5, false},  {2, 6, true},
                          {2, 8, true},   {0, 0, false}};
    for (const Case &c : cases)
        EXPECT_EQ(sectionPassed(c.section, c.score), c.passed) << c.section << " " << c.score;
    EXPECT_TRUE(paperPassed({24, 24, 6}));
    EXPECT_FALSE(paperPassed({30, 30, 5}));
    EXPECT_FALSE(paperPassed({23, 30, 8}));
    EXPECT_FALSE(paperPassed({30, 23, 8}));
}

TEST(MockScoring, PaperCountsRightAnswersPerSection)
{
    const QList<BankQuestion> bank = bankOf(30);
    RandomSource random(11);
    MockPaper paper(drawPaper(bank, QuestionNotes(), "lv", random).numbers, bank);
    ASSERT_EQ(paper.count(), 68);
    EXPECT_EQ(paper.unanswered(), 68);
    // Rules: 24 right, 1 wrong; signs: 23 right; controls: 6 right, 2 wrong.
    for (int i = 0; i < 24; ++i)
        paper.answer(i, 1);
    paper.answer(24, 2);
    for (int i = 30; i < 53; ++i)
        paper.answer(i, 1);
    for (int i = 60; i < 68; ++i)
        paper.answer(i, i < 66 ? 1 : 4);
    // An answer changed before handing in counts as changed.
    paper.answer(60, 3);
    paper.answer(60, 1);
    EXPECT_EQ(paper.sectionScores(), (std::array<int, 3>{24, 23, 6}));
    EXPECT_EQ(paper.unanswered(), 68 - 25 - 23 - 8);
    paper.toggleFlag(5);
    EXPECT_TRUE(paper.item(5).flagged);
    paper.toggleFlag(5);
    EXPECT_FALSE(paper.item(5).flagged);
}

TEST(MockClock, WarnsAtFiveMinutesAndEndsAtZero)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    Countdown countdown(clock, kMockSeconds);
    countdown.start();
    EXPECT_EQ(Countdown::format(countdown.secondsLeft()), "60:00");
    EXPECT_FALSE(countdown.isWarning());
    clock.advance(55 * 60 - 1);
    EXPECT_EQ(Countdown::format(countdown.secondsLeft()), "05:01");
    EXPECT_FALSE(countdown.isWarning());
    clock.advance(1);
    EXPECT_TRUE(countdown.isWarning());
    EXPECT_FALSE(countdown.isOver());
    clock.advance(5 * 60 - 1);
    EXPECT_FALSE(countdown.isOver());
    clock.advance(1);
    EXPECT_TRUE(countdown.isOver());
    EXPECT_EQ(countdown.secondsUsed(), kMockSeconds);
    // A clock that runs on past the end, or was set back, stays within the paper's time.
    clock.advance(500);
    EXPECT_EQ(countdown.secondsLeft(), 0);
    clock.advance(-kMockSeconds * 2);
    EXPECT_EQ(countdown.secondsUsed(), 0);
}

TEST(MockDraw, WithoutNotesTheFixedRangesStillBelongToTheirVehicles)
{
    // With no notes, questions 103-119 are for motorcycles only, 127-138 and 150-157 for light
    // and heavy vehicles only.
    // The categories take turns over 1..600, so each range holds questions of every section.
    QList<BankQuestion> bank;
    for (int n = 1; n <= 600; ++n)
        bank.append({n, QString::number(n % 3 + 1), 1});
    const auto inRange = [](int n, int first, int last) { return n >= first && n <= last; };
    const struct
    {
        const char *course;
        bool motorcycleRange, vehicleRanges;
    } cases[] = {{"lv", false, true}, {"hv", false, true}, {"m", true, false}};
    for (const auto &c : cases) {
        QSet<int> seen;
        // Many draws, so every question of a small range would turn up if it could.
        for (int seed = 0; seed < 60; ++seed) {
            RandomSource random(static_cast<quint32>(seed));
            const PaperDraw draw = drawPaper(bank, QuestionNotes(), c.course, random);
            ASSERT_TRUE(draw.ok()) << c.course;
            for (int n : draw.numbers)
                seen.insert(n);
        }
        bool motorcycle = false, vehicle = false;
        for (int n : seen) {
            motorcycle = motorcycle || inRange(n, 103, 119);
            vehicle = vehicle || inRange(n, 127, 138) || inRange(n, 150, 157);
        }
        EXPECT_EQ(motorcycle, c.motorcycleRange) << c.course;
        EXPECT_EQ(vehicle, c.vehicleRanges) << c.course;
    }
}

TEST(MockDraw, AMissingNotesFileLeavesTheFixedRangesToTheirVehicles)
{
    // No doc/notes.txt: a light-vehicle paper over a bank whose controls questions all lie in the
    // motorcycle range 103-119 cannot be set; a motorcycle paper can.
    ProgramFolder folder;
    int n = 1;
    for (; n <= 30; ++n)
        folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n), questionLines(n, "a1", "1"));
    for (; n <= 102; ++n)
        folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n), questionLines(n, "a1", "3"));
    for (; n <= 119; ++n)
        folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n), questionLines(n, "a1", "2"));
    ASSERT_FALSE(folder.exists("doc/notes.txt"));
    RandomSource random(5);
    const PaperDraw lv = drawPaper(scanQuestionBank(), QuestionNotes::load(QuestionNotes::fileName()),
                                   "lv", random);
    ASSERT_EQ(lv.shortages.size(), 1);
    EXPECT_TRUE(lv.shortages.at(0).contains("Vehicle controls: the question bank holds 0"))
        << lv.shortages.at(0).toStdString();
    EXPECT_TRUE(drawPaper(scanQuestionBank(), QuestionNotes(), "m", random).ok());
}
