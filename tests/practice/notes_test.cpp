/*
 * Checks how tab-separated note lines become explanations, courses and topics looked up by
 * question number. parse() takes lines already read, so no files are needed, and it can report
 * rejected lines through a list the caller passes.
 */
#include "engine/questionnotes.h"

#include <gtest/gtest.h>

// Blank lines are skipped without a report, course names are trimmed and lowercased, and only the
// first two tabs separate fields.
TEST(QuestionNotes, ReadsLinesAndAnswersPerCourse)
{
    QList<NotesProblem> problems;
    const QuestionNotes notes = QuestionNotes::parse(
        {"1\tlv,hv,m\tStop means stop. See Driving Rules.", "", "2\tm\t", "3\tLV, hv",
         "4\thv\tTabs\tkept in the text"},
        &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(notes.count(), 4);
    EXPECT_EQ(notes.explanation(1), "Stop means stop. See Driving Rules.");
    EXPECT_TRUE(notes.isForCourse(2, "m"));
    EXPECT_FALSE(notes.isForCourse(2, "lv"));
    EXPECT_EQ(notes.note(3)->courses, QStringList({"lv", "hv"}));
    EXPECT_EQ(notes.explanation(4), "Tabs\tkept in the text");
    // A question without a line is for every course and has no explanation.
    EXPECT_TRUE(notes.isForCourse(99, "hv"));
    EXPECT_TRUE(notes.explanation(99).isEmpty());
    EXPECT_EQ(notes.numbers(), QList<int>({1, 2, 3, 4}));
}

TEST(QuestionNotes, ALastTopicFieldNamesTheTopicAndLeavesTheExplanation)
{
    const QuestionNotes notes = QuestionNotes::parse(
        {"1\tlv\tBuckle up.\ttopic=Seat belts", "2\tm\t\ttopic=Helmets", "3\thv\tNo topic"});
    EXPECT_EQ(notes.explanation(1), "Buckle up.");
    EXPECT_EQ(notes.topic(1), "Seat belts");
    EXPECT_TRUE(notes.explanation(2).isEmpty());
    EXPECT_EQ(notes.topic(2), "Helmets");
    EXPECT_TRUE(notes.topic(3).isEmpty());
    EXPECT_TRUE(notes.topic(99).isEmpty());
}

TEST(QuestionNotes, MalformedLinesAreReportedAndSkipped)
{
    QList<NotesProblem> problems;
    const QuestionNotes notes = QuestionNotes::parse(
        {"no tab at all", "x\tlv\ttext", "0\tlv\ttext", "-3\tlv\ttext", "5\tcar\ttext",
         "6\t\ttext", "7\tlv\tfirst", "7\thv\tsecond", "+8\tlv\ttext"},
        &problems);
    EXPECT_EQ(notes.numbers(), QList<int>({7}));
    EXPECT_EQ(notes.explanation(7), "first");
    ASSERT_EQ(problems.size(), 8);
    const QList<int> lines = {1, 2, 3, 4, 5, 6, 8, 9};
    for (int i = 0; i < problems.size(); ++i)
        EXPECT_EQ(problems.at(i).line, lines.at(i)) << problems.at(i).text.toStdString();
}
