#include "tools/qcheck/contentcheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A bank folder of small questions: a combination question has statements, a direct one has
// none; the key, category and picture are chosen per question.
class Bank
{
public:
    QString folder() const { return mDir.path(); }

    void combination(int n, const QByteArray &key, const QList<QByteArray> &options,
                     const QByteArray &category = "1", const QByteArray &picture = "0")
    {
        write(n, {"q", "A. x", "B. y", "C. z", "1. " + options[0], "2. " + options[1],
                  "3. " + options[2], "4. " + options[3], key, category, picture});
    }
    void direct(int n, const QByteArray &key, const QList<QByteArray> &options,
                const QByteArray &category = "1", const QByteArray &picture = "0")
    {
        write(n, {"q", "", "", "", "1. " + options[0], "2. " + options[1], "3. " + options[2],
                  "4. " + options[3], key, category, picture});
    }

private:
    void write(int n, const QList<QByteArray> &lines)
    {
        QFile f(QDir(folder()).filePath(QStringLiteral("%1.lrn").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n") + "\r\n");
    }

    QTemporaryDir mDir;
};

QStringList messages(const QList<BankFinding> &findings)
{
    QStringList out;
    for (const BankFinding &f : findings)
        out << QStringLiteral("%1: %2").arg(f.line).arg(f.message);
    return out;
}

const QList<QByteArray> kEven{"aa", "bb", "cc", "dd"};

} // namespace

TEST(NotesCheck, ReportsEachFaultWithItsLine)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        int fileCount;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"every question has a note", {"1\tlv,hv,m\tWhy.", "2\tm\tWhy."}, 2, {}},
        {"a question without a note", {"1\tlv\tWhy."}, 2, {"0: question 2 has no note"}},
        {"a number beyond the bank",
         {"1\tlv\tWhy.", "3\tlv\tWhy."},
         1,
         {"2: question 3 is beyond the bank of 1 questions"}},
        {"an unknown course code",
         {"1\tlv,car\tWhy."},
         1,
         {"1: unknown course code \"car\"", "0: question 1 has no note"}},
        {"a second line for a number",
         {"1\tlv\tWhy.", "1\thv\tAgain."},
         1,
         {"2: a second line for question 1"}},
        {"a note without an explanation", {"1\tlv\t"}, 1, {"1: question 1 has no explanation"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messages(checkNotes("notes.txt", c.lines, c.fileCount)), c.expected) << c.what;
}

TEST(NotesCheck, CoursesMustAgreeWithTheCourseRanges)
{
    struct Case
    {
        int number;
        const char *courses;
        bool contradicts;
    };
    const std::vector<Case> cases{
        {102, "lv,hv,m", false}, {103, "m", false},     {103, "lv", true}, {119, "m,hv", true},
        {120, "hv", false},      {127, "lv,hv", false}, {127, "m", true},  {138, "hv,m", true},
        {149, "m", false},       {150, "lv", false},    {157, "m", true},  {158, "m", false},
    };
    for (const Case &c : cases) {
        QStringList lines;
        for (int n = 1; n <= 160; ++n)
            lines << (n == c.number ? QStringLiteral("%1\t%2\tWhy.").arg(n).arg(c.courses)
                                    : QStringLiteral("%1\t%2\tWhy.")
                                          .arg(n)
                                          .arg(n >= 103 && n <= 119 ? "m" : "lv"));
        const QStringList found = messages(checkNotes("notes.txt", lines, 160));
        EXPECT_EQ(!found.isEmpty(), c.contradicts)
            << c.number << " " << c.courses << " " << found.join('|').toStdString();
        if (c.contradicts)
            EXPECT_TRUE(found.first().startsWith(QStringLiteral("%1: ").arg(c.number)))
                << found.first().toStdString();
    }
}

TEST(ContentFigures, CountsCoursesKeysCombinationsAndLongestOptions)
{
    Bank bank;
    bank.combination(1, "a1",
                     {"A and B are correct", "A is the correct answer", "B is the correct answer",
                      "All above are correct"});
    bank.combination(2, "b1",
                     {"A is the correct answer", "A and B are correct", "B and C are correct",
                      "All above are correct"},
                     "3");
    bank.direct(3, "c1", {"short", "a bit longer", "the longest option of all", "mid size"}, "2");
    bank.direct(4, "d1", {"same size", "ten chars.", "ten chars!", "ten chars?"}, "3");
    const QuestionNotes notes = QuestionNotes::parse({"1\tlv,hv\tWhy.", "2\tm\tWhy."});
    const ContentFigures f = measureBank(bank.folder(), 4, &notes, nullptr);
    EXPECT_EQ(f.questions, 4);
    // Question 3 and 4 have no note: they count for every course.
    EXPECT_EQ(f.perCourse["lv"], (QMap<QString, int>{{"1", 1}, {"2", 1}, {"3", 1}}));
    EXPECT_EQ(f.perCourse["m"], (QMap<QString, int>{{"2", 1}, {"3", 2}}));
    EXPECT_EQ(f.keys, (QMap<QString, int>{{"a1", 1}, {"b1", 1}, {"c1", 1}, {"d1", 1}}));
    EXPECT_EQ(f.combinationQuestions, 2);
    EXPECT_EQ(f.combinations["A and B are correct"], 2);
    EXPECT_EQ(f.directQuestions, 2);
    // A right option as long as another one is not "the longest".
    EXPECT_EQ(f.longestRight, 1);
    EXPECT_FALSE(f.hasSigns);
}

TEST(ContentFigures, CountsSignsCategoriesMarkingsAndWarningSigns)
{
    Bank bank;
    bank.direct(1, "a1", kEven, "3", "276");
    bank.direct(2, "b1", kEven, "3", "276"); // the same picture twice: one distinct sign
    bank.direct(3, "c1", kEven, "3", "395");
    bank.direct(4, "d1", kEven, "1", "TL"); // a rules question showing a sign counts too
    bank.direct(5, "a1", kEven, "1", "qtow");
    const SignTable signs = SignTable::parse(
        {"# comment", "ROAD LAYOUT SIGNS\t276 277", "ROAD MARKINGS\t395 396",
         "TRANSVERSE REGULATORY MARKINGS\t395", "HAND SIGNALS\ttl 258", "TOURISM\t883 883"});
    const ContentFigures f = measureBank(bank.folder(), 5, nullptr, &signs);
    EXPECT_TRUE(f.hasSigns);
    EXPECT_EQ(f.signPictures, 7);
    EXPECT_EQ(f.distinctSigns, 3);
    EXPECT_EQ(f.markingPictures, 2);
    EXPECT_EQ(f.markings, 1);
    EXPECT_EQ(f.warningPictures, 2);
    EXPECT_EQ(f.warningMissing, QStringList({"277"}));
    const QList<QPair<QString, int>> expected{{"ROAD LAYOUT SIGNS", 2},
                                              {"ROAD MARKINGS", 1},
                                              {"TRANSVERSE REGULATORY MARKINGS", 1},
                                              {"HAND SIGNALS", 1},
                                              {"TOURISM", 0}};
    EXPECT_EQ(f.perSignCategory, expected);
    EXPECT_TRUE(f.toText().join('\n').contains("warning signs 1 of 2"));
}

TEST(ContentLimits, EachFigurePastItsLimitIsOneFinding)
{
    ContentFigures good;
    good.questions = 100;
    good.perCourse["lv"] = {{"1", 90}, {"2", 24}, {"3", 90}};
    good.keys = {{"a1", 25}, {"b1", 25}, {"c1", 25}, {"d1", 25}};
    good.combinationQuestions = 20;
    good.combinations = {
        {"A and B are correct", 7}, {"A is the correct answer", 7}, {"B is the correct answer", 6}};
    good.directQuestions = 20;
    good.longestRight = 7;
    good.hasSigns = true;
    good.distinctSigns = 190;
    good.perSignCategory = {{"TOURISM", 2}};
    good.markings = 20;
    ContentLimits limits;
    limits.minQuestions = 100;
    limits.maxCombinationShare = 0.35;

    struct Case
    {
        const char *what;
        void (*change)(ContentFigures &);
        const char *expected; // the start of the one finding, or null for none
    };
    const std::vector<Case> cases{
        {"all at the limits", [](ContentFigures &) {}, nullptr},
        {"too few questions", [](ContentFigures &f) { f.questions = 99; },
         "the bank has 99 questions"},
        {"too few rules for a course", [](ContentFigures &f) { f.perCourse["lv"]["1"] = 89; },
         "course lv has 89 rules questions"},
        {"too few controls for a course", [](ContentFigures &f) { f.perCourse["lv"]["2"] = 23; },
         "course lv has 23 controls questions"},
        {"a key above 30 %",
         [](ContentFigures &f) {
             f.keys["a1"] = 31;
             f.keys["b1"] = 21;
             f.keys["c1"] = 24;
         },
         "answer key a1 is right in 31.0 %"},
        {"a key below 20 %",
         [](ContentFigures &f) {
             f.keys["d1"] = 19;
             f.keys["a1"] = 28;
             f.keys["b1"] = 28;
         },
         "answer key d1 is right in 19.0 %"},
        {"a combination above 35 %",
         [](ContentFigures &f) {
             f.combinations["A and B are correct"] = 8;
             f.combinations["A is the correct answer"] = 6;
             f.combinations["B is the correct answer"] = 6;
         },
         "\"A and B are correct\" is right in 40.0 %"},
        {"longest option right too often", [](ContentFigures &f) { f.longestRight = 8; },
         "the longest option is right in 40.0 %"},
        {"too few distinct signs", [](ContentFigures &f) { f.distinctSigns = 189; },
         "189 distinct sign pictures"},
        {"a sign category asked once", [](ContentFigures &f) { f.perSignCategory[0].second = 1; },
         "sign category TOURISM is asked 1 times"},
        {"too few markings", [](ContentFigures &f) { f.markings = 19; }, "19 markings"},
        {"a warning sign never asked", [](ContentFigures &f) { f.warningMissing = {"277"}; },
         "warning signs never asked: 277"},
    };
    for (const Case &c : cases) {
        ContentFigures f = good;
        c.change(f);
        const QList<BankFinding> found = checkLimits(f, limits);
        if (!c.expected) {
            EXPECT_TRUE(found.isEmpty())
                << c.what << ": " << messages(found).join('|').toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1) << c.what << ": " << messages(found).join('|').toStdString();
        EXPECT_TRUE(found[0].message.startsWith(QString::fromUtf8(c.expected)))
            << c.what << ": " << found[0].message.toStdString();
        EXPECT_EQ(found[0].toString(), found[0].message);
    }
}
