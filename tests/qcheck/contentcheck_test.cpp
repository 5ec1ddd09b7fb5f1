/*
 * Tests the checks on a bank's content: checkNotes() compares the note lines with the bank,
 * measureBank() counts figures from the question files, and checkLimits() turns figures past their
 * limits into findings. For the counts, Bank writes small question files into a temporary folder,
 * while notes, sign table and legends are parsed from lines given in the test. The limits test
 * needs no files: it fills a ContentFigures by hand and changes it a little for each case. The
 * expected counts depend on the exact wording, keys and categories of the sample questions, so a
 * change to a sample can move several of them.
 */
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

    // `options` must hold four texts without their numbers, which are added here. The statements
    // are fixed placeholders, so a test that counts words in statements uses statements() instead.
    void combination(int n, const QByteArray &key, const QList<QByteArray> &options,
                     const QByteArray &category = "1", const QByteArray &picture = "0")
    {
        write(n, {"q", "A. x", "B. y", "C. z", "1. " + options[0], "2. " + options[1],
                  "3. " + options[2], "4. " + options[3], key, category, picture});
    }
    void direct(int n, const QByteArray &key, const QList<QByteArray> &options,
                const QByteArray &category = "1", const QByteArray &picture = "0")
    {
        // The three empty lines where the statements would stand make this a direct question.
        write(n, {"q", "", "", "", "1. " + options[0], "2. " + options[1], "3. " + options[2],
                  "4. " + options[3], key, category, picture});
    }
    // A combination question with its statements written out.
    void statements(int n, const QList<QByteArray> &abc, const QByteArray &right)
    {
        // The key is b1 throughout, so `right` goes into option 2. It decides which of the three
        // statements count as true: "A and C are correct" makes A and C true and B false.
        write(n, {"q", "A. " + abc[0], "B. " + abc[1], "C. " + abc[2], "1. A is the correct answer",
                  "2. " + right, "3. B and C are correct", "4. All above are correct", "b1", "1",
                  "0"});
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

// The file name is left out, and the line number stays in front because the notes tests expect it.
QStringList messages(const QList<BankFinding> &findings)
{
    QStringList out;
    for (const BankFinding &f : findings)
        out << QStringLiteral("%1: %2").arg(f.line).arg(f.message);
    return out;
}

// Four options of equal length, so none of them stands out as the longest, for tests where the
// wording does not matter.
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
    // A line with an unknown course code does not count as a note, so its question is reported a
    // second time as having none. A line without an explanation does count, and gives a single
    // finding.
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
    // The numbers lie at or near the edges of the ranges. 103 and 119 belong to m alone, so a mix
    // such as "m,hv" fails there too, while 102 and 120 lie outside. 127, 138 and 157 refuse m,
    // but 149 and 158 accept it.
    const std::vector<Case> cases{
        {102, "lv,hv,m", false}, {103, "m", false},     {103, "lv", true}, {119, "m,hv", true},
        {120, "hv", false},      {127, "lv,hv", false}, {127, "m", true},  {138, "hv,m", true},
        {149, "m", false},       {150, "lv", false},    {157, "m", true},  {158, "m", false},
    };
    for (const Case &c : cases) {
        QStringList lines;
        // There is a note for each of the 160 questions, and the filler notes agree with the
        // ranges: m from 103 to 119, lv elsewhere. A finding can then come from the line under
        // test alone.
        for (int n = 1; n <= 160; ++n)
            lines << (n == c.number ? QStringLiteral("%1\t%2\tWhy.").arg(n).arg(c.courses)
                                    : QStringLiteral("%1\t%2\tWhy.")
                                          .arg(n)
                                          .arg(n >= 103 && n <= 119 ? "m" : "lv"));
        const QStringList found = messages(checkNotes("notes.txt", lines, 160));
        EXPECT_EQ(!found.isEmpty(), c.contradicts)
            << c.number << " " << c.courses << " " << found.join('|').toStdString();
        // Question n stands on line n of the list, so the finding's line number equals the
        // question number.
        if (c.contradicts)
            EXPECT_TRUE(found.first().startsWith(QStringLiteral("%1: ").arg(c.number)))
                << found.first().toStdString();
    }
}

TEST(ContentFigures, CountsCoursesKeysCombinationsAndLongestOptions)
{
    Bank bank;
    // In this question and the next the right option reads "A and B are correct", once as option 1
    // under key a1 and once as option 2 under b1. The figures count that text, wherever it stands,
    // so it comes to 2.
    bank.combination(1, "a1",
                     {"A and B are correct", "A is the correct answer", "B is the correct answer",
                      "All above are correct"});
    bank.combination(2, "b1",
                     {"A is the correct answer", "A and B are correct", "B and C are correct",
                      "All above are correct"},
                     "3");
    bank.direct(3, "c1", {"short", "a bit longer", "the longest option of all", "mid size"}, "2");
    // The right option has 10 characters, as options 2 and 3 do, and option 1 has 9. This tie does
    // not count, which leaves question 3 as the one whose right option is the longest.
    bank.direct(4, "d1", {"same size", "ten chars.", "ten chars!", "ten chars?"}, "3");
    const QuestionNotes notes = QuestionNotes::parse({"1\tlv,hv\tWhy.", "2\tm\tWhy."});
    // Without a sign table no sign figures are made, and hasSigns stays false.
    const ContentFigures f = measureBank(bank.folder(), 4, &notes, nullptr);
    EXPECT_EQ(f.questions, 4);
    // Question 3 and 4 have no note: they count for every course.
    EXPECT_EQ(f.perCourse["lv"], (QMap<QString, int>{{"1", 1}, {"2", 1}, {"3", 1}}));
    // Question 2 is for m alone and has category 3, which makes two together with question 4;
    // question 3 gives the one in category 2. A category without questions has no entry, not a
    // zero.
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
    // A line holds a category, a tab and its picture codes. 395 stands in two categories and 883
    // twice in one, so the table names seven different pictures. "tl" matches the code TL of
    // question 4, and qtow of question 5 is in no category and counts nowhere.
    const SignTable signs = SignTable::parse(
        {"# comment", "ROAD LAYOUT SIGNS\t276 277", "ROAD MARKINGS\t395 396",
         "TRANSVERSE REGULATORY MARKINGS\t395", "HAND SIGNALS\ttl 258", "TOURISM\t883 883"});
    const ContentFigures f = measureBank(bank.folder(), 5, nullptr, &signs);
    EXPECT_TRUE(f.hasSigns);
    EXPECT_EQ(f.signPictures, 7);
    // The three are 276, 395 and TL.
    EXPECT_EQ(f.distinctSigns, 3);
    // The two are 395 and 396; 395 counts once although two marking categories list it.
    EXPECT_EQ(f.markingPictures, 2);
    EXPECT_EQ(f.markings, 1);
    // The pictures under ROAD LAYOUT SIGNS count as warning signs. 276 is asked and 277 is not.
    EXPECT_EQ(f.warningPictures, 2);
    EXPECT_EQ(f.warningMissing, QStringList({"277"}));
    // Questions are counted here, not pictures: 276 is asked twice and gives 2. A question on 395
    // counts in both of its categories, and a category never asked stays in the list with 0. The
    // order is that of the table.
    const QList<QPair<QString, int>> expected{{"ROAD LAYOUT SIGNS", 2},
                                              {"ROAD MARKINGS", 1},
                                              {"TRANSVERSE REGULATORY MARKINGS", 1},
                                              {"HAND SIGNALS", 1},
                                              {"TOURISM", 0}};
    EXPECT_EQ(f.perSignCategory, expected);
    EXPECT_TRUE(f.toText().join('\n').contains("warning signs 1 of 2"));
}

TEST(ContentFigures, CountsTopicsTwoTrueAbsoluteWordsSignWordsAndGuidanceMarkings)
{
    Bank bank;
    // Two true statements (A and C); "never" stands in a true one, "only" in the false one.
    bank.statements(1, {"never stop on the rails", "stop only when a train comes", "look"},
                    "A and C are correct");
    // All three statements are true here, so the question does not add to the count of exactly
    // two.
    bank.statements(2, {"x", "y", "z"}, "All above are correct");
    // A sign whose legend says the answer, one whose legend does not, and a marking.
    bank.direct(3, "a1", {"no entry except buses", "buses only", "cars", "none"}, "3", "836");
    bank.direct(4, "b1", {"wait", "you may not enter", "park", "go"}, "3", "836");
    bank.direct(5, "c1", {"go", "stop", "turn left", "turn right"}, "3", "886");
    const QuestionNotes notes = QuestionNotes::parse(
        {"1\tlv,hv\tWhy.\ttopic=level-crossings", "2\tm\tWhy.", "3\tlv\tWhy.\ttopic=signs"});
    // Of the ten codes under GUIDANCE MARKINGS, 1 to 8 are not counted as guidance marking
    // pictures; 886 and 887 make the 2 expected below.
    const SignTable signs = SignTable::parse(
        {"COMBINATION SIGNS\t836", "GUIDANCE MARKINGS\t1 2 3 4 5 6 7 8 886 887"});
    const SignLegends legends = SignLegends::parse(
        {"# entry\tfamily\tcolours\tsymbol\tname",
         "836\tcombination\twhite/black/black\tref:55 ; text:EXCEPT BUSES\tNo entry except buses",
         "886\tmarking\tgrey/white/white\tmark:lanes:e,u:turnleft\tTurn left"});
    // The words come from the "text:" part of the symbol field, split and in lower case. The entry
    // 886 has no such part and so gets no words, although its name is "Turn left".
    EXPECT_EQ(legends.words.value("836"), QStringList({"except", "buses"}));
    EXPECT_FALSE(legends.words.contains("886"));
    const ContentFigures f = measureBank(bank.folder(), 5, &notes, &signs, &legends);
    // Only rules questions count per topic; one without a topic counts under no name.
    EXPECT_EQ(f.rulesPerTopic["level-crossings"], (QMap<QString, int>{{"lv", 1}, {"hv", 1}}));
    // Question 2 has a note without a topic, so it is counted under the null string, for m alone.
    // Question 3 names a topic but is no rules question, so "signs" gets no entry.
    EXPECT_EQ(f.rulesPerTopic[QString()], (QMap<QString, int>{{"m", 1}}));
    EXPECT_FALSE(f.rulesPerTopic.contains("signs"));
    EXPECT_EQ(f.combinationQuestions, 2);
    EXPECT_EQ(f.twoTrue, 1);
    // Right: A, C, x, y, z and three right options; wrong: B and nine wrong options.
    EXPECT_EQ(f.rightAnswers, 8);
    // This is the "never" in statement A. The "no" of "no entry except buses" and the "not" of
    // "you may not enter" do not count as absolute words.
    EXPECT_EQ(f.rightAbsolute, 1);
    EXPECT_EQ(f.wrongAnswers, 10);
    EXPECT_EQ(f.wrongAbsolute, 3); // "only" twice and "none"
    EXPECT_EQ(f.signQuestions, 3);
    // Question 3 counts because its right option contains both "except" and "buses". Question 4
    // shows the same sign, but its right option has neither. The right option of question 5
    // repeats the marking's name, which is not a legend.
    EXPECT_EQ(f.signWordsAnswer, 1);
    EXPECT_EQ(f.signWordsNumbers, QStringList{"3"});
    EXPECT_EQ(f.guidanceMarkingPictures, 2);
    EXPECT_EQ(f.guidanceMarkings, 1);
    const QString text = f.toText().join('\n');
    EXPECT_TRUE(text.contains("rules topic level-crossings: lv 1, hv 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("exactly two true statements: 1 (50.0 %)")) << text.toStdString();
    EXPECT_TRUE(text.contains("answered by the sign's words: 1 of 3")) << text.toStdString();
}

TEST(ContentLimits, EachFigurePastItsLimitIsOneFinding)
{
    // These figures pass without a finding, many of them right at a limit, so that a small change
    // crosses it. They need not fit together: there are 100 questions, yet 150 rules questions for
    // course lv.
    ContentFigures good;
    good.questions = 100;
    good.perCourse["lv"] = {{"1", 150}, {"2", 24}, {"3", 90}};
    good.rulesPerTopic["seat-belts"] = {{"lv", 8}, {"hv", 8}};
    // Measured against the 20 combination questions set below: 10 are 50 %, which passes, and 11
    // are 55 %.
    good.twoTrue = 10;
    // Absolute words stand in 10 of 100 right answers and in 30 of 200 wrong ones, 10 % against 15
    // %, and this gap passes. One more wrong answer makes 15.5 %, and 21 right ones make 21 %
    // against 15 %; both are findings.
    good.rightAnswers = 100;
    good.rightAbsolute = 10;
    good.wrongAnswers = 200;
    good.wrongAbsolute = 30;
    good.hasLegends = true;
    good.signQuestions = 100;
    good.signWordsAnswer = 10;
    good.guidanceMarkings = 16;
    good.keys = {{"a1", 25}, {"b1", 25}, {"c1", 25}, {"d1", 25}};
    good.combinationQuestions = 20;
    // The largest share is 6 of 20, exactly 30 %. One more makes 7 of 20, or 35 %.
    good.combinations = {
        {"A and B are correct", 6}, {"A is the correct answer", 6}, {"B is the correct answer", 4},
        {"All above are correct", 4}};
    good.directQuestions = 20;
    // 7 of the 20 direct questions are 35 %, which passes; 8 are 40 %.
    good.longestRight = 7;
    good.hasSigns = true;
    good.distinctSigns = 190;
    good.perSignCategory = {{"TOURISM", 2}, {"TEMPORARY WARNING SIGNS", 1}};
    // The entries stand in the same order as those of perSignCategory: TOURISM has 2 pictures, the
    // other category 1.
    good.signCategoryPictures = {2, 1}; // a category of one picture needs one question
    good.markings = 20;
    ContentLimits limits;
    limits.minQuestions = 100;

    struct Case
    {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(ContentFigures &);
        const char *expected; // the start of the one finding, or null for none
    };
    const std::vector<Case> cases{
        {"all at the limits", [](ContentFigures &) {}, nullptr},
        {"too few questions", [](ContentFigures &f) { f.questions = 99; },
         "the bank has 99 questions"},
        {"too few rules for a course", [](ContentFigures &f) { f.perCourse["lv"]["1"] = 149; },
         "course lv has 149 rules questions"},
        {"too few controls for a course", [](ContentFigures &f) { f.perCourse["lv"]["2"] = 23; },
         "course lv has 23 own-vehicle controls questions"},
        {"a topic thin for one of its courses",
         [](ContentFigures &f) { f.rulesPerTopic["seat-belts"]["hv"] = 7; },
         "rules topic seat-belts has 7 questions for course hv"},
        {"rules questions without a topic",
         [](ContentFigures &f) { f.rulesPerTopic[QString()]["m"] = 3; },
         "3 rules questions name no topic"},
        {"two true statements too often", [](ContentFigures &f) { f.twoTrue = 11; },
         "55.0 % of the combination questions have exactly two true statements"},
        {"absolute words mark the wrong answers", [](ContentFigures &f) { f.wrongAbsolute = 31; },
         "absolute words stand in 10.0 % of the right answers and 15.5 %"},
        {"absolute words mark the right answers", [](ContentFigures &f) { f.rightAbsolute = 21; },
         "absolute words stand in 21.0 % of the right answers"},
        {"the sign's words answer too many", [](ContentFigures &f) { f.signWordsAnswer = 11; },
         "the sign's own words give the answer in 11.0 %"},
        {"too few guidance markings", [](ContentFigures &f) { f.guidanceMarkings = 15; },
         "15 guidance markings"},
        {"a key above 30 %",
         [](ContentFigures &f) {
             // The share is taken of the 100 questions, so 31 are 31 %. The other keys stay
             // between 20 and 30, so that a1 gives the one finding.
             f.keys["a1"] = 31;
             f.keys["b1"] = 21;
             f.keys["c1"] = 24;
         },
         "answer key a1 is right in 31.0 %"},
        {"a key below 20 %",
         [](ContentFigures &f) {
             // The six questions taken from d1 go to a1 and b1 in equal parts. Given to one key,
             // they would lift it to 31 % and cause a second finding.
             f.keys["d1"] = 19;
             f.keys["a1"] = 28;
             f.keys["b1"] = 28;
         },
         "answer key d1 is right in 19.0 %"},
        {"a combination above 30 %",
         [](ContentFigures &f) {
             // One question moves from one combination to the other, so the total stays at 20.
             f.combinations["A and B are correct"] = 7;
             f.combinations["A is the correct answer"] = 5;
         },
         "\"A and B are correct\" is right in 35.0 %"},
        {"longest option right too often", [](ContentFigures &f) { f.longestRight = 8; },
         "the longest option is right in 40.0 %"},
        {"too few distinct signs", [](ContentFigures &f) { f.distinctSigns = 189; },
         "189 distinct sign pictures"},
        {"a sign category asked once", [](ContentFigures &f) { f.perSignCategory[0].second = 1; },
         "sign category TOURISM is asked 1 times"},
        {"a category of one picture never asked",
         [](ContentFigures &f) { f.perSignCategory[1].second = 0; },
         "sign category TEMPORARY WARNING SIGNS is asked 0 times, fewer than 1"},
        {"too few markings", [](ContentFigures &f) { f.markings = 19; }, "19 markings"},
        {"a warning sign never asked", [](ContentFigures &f) { f.warningMissing = {"277"}; },
         "warning signs never asked: 277"},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps one change from reaching the next.
        ContentFigures f = good;
        c.change(f);
        const QList<BankFinding> found = checkLimits(f, limits);
        if (!c.expected) {
            EXPECT_TRUE(found.isEmpty())
                << c.what << ": " << messages(found).join('|').toStdString();
            continue;
        }
        // Exactly one finding is required, so a change that also crosses a neighbouring limit
        // fails the test.
        ASSERT_EQ(found.size(), 1) << c.what << ": " << messages(found).join('|').toStdString();
        EXPECT_TRUE(found[0].message.startsWith(QString::fromUtf8(c.expected)))
            << c.what << ": " << found[0].message.toStdString();
        // A limit concerns the bank as a whole, so the finding prints its message with no file or
        // line in front.
        EXPECT_EQ(found[0].toString(), found[0].message);
    }
}
