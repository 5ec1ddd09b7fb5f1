/*
 * Tests the code that reads the question bank and decides what a course shows, without opening the
 * form. Tests that need files build a program folder on disk first; the rest call the functions
 * with plain values. Between them they cover counting and loading question files, decoding keys,
 * categories and picture codes, skipping ranges for a course and reading the category counts.
 */
#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/textlist.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

TEST(CountFiles, CountsFilesOnlyHiddenIncluded)
{
    {
        ProgramFolder folder(false);
        EXPECT_EQ(CountFiles(), 0);
    }
    ProgramFolder folder;
    EXPECT_EQ(CountFiles(), 0);
    folder.writeQuestions(3);
    folder.write("Questions/.hidden", "x");
    folder.write("Questions/notes.txt", "x");
    QDir().mkpath("Questions/sub");
    folder.write("Questions/sub/4.lrn", "x");
    // Three questions, the hidden file and notes.txt make 5; the subfolder and the file in it add
    // nothing.
    EXPECT_EQ(CountFiles(), 5);
}

TEST(QuestionFile, ReadsElevenFieldsExactly)
{
    ProgramFolder folder;
    folder.writeLines("Questions/1.lrn",
                      {" You may...", "A. x", "B. y", "C. z", "1. o", "2. o", "3. o", "4. o", "c1",
                       "3", "8450", "ignored"});
    // The leading space of the stem is kept, and the twelfth line is ignored.
    const QuestionFile q = QuestionFile::load(questionPath(1));
    EXPECT_EQ(q.stem, " You may...");
    EXPECT_EQ(q.statements[2], "C. z");
    EXPECT_EQ(q.options[3], "4. o");
    EXPECT_EQ(q.answerKey, "c1");
    EXPECT_EQ(q.category, "3");
    EXPECT_EQ(q.picture, "8450");
    EXPECT_EQ(questionPath(-1), "Questions\\-1.lrn");
}

TEST(QuestionFile, ShortFileFailsNamingTheFile)
{
    ProgramFolder folder;
    // A full question has eleven lines; without the last, the picture code, loading must fail.
    QStringList ten = questionLines(7);
    ten.removeLast();
    folder.writeLines("Questions/7.lrn", ten);
    try {
        QuestionFile::load(questionPath(7));
        FAIL();
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains("7.lrn")) << e.message().toStdString();
    }
}

TEST(QuestionFile, AnswerKeysCategoriesAndPictures)
{
    using F = std::array<int, 4>;
    EXPECT_EQ(answerFlags("a1"), (F{1, 0, 0, 0}));
    EXPECT_EQ(answerFlags("b1"), (F{0, 1, 0, 0}));
    EXPECT_EQ(answerFlags("c1"), (F{0, 0, 1, 0}));
    EXPECT_EQ(answerFlags("d1"), (F{0, 0, 0, 1}));
    // Keys match whole and by case: a1 with a trailing space sets no flag.
    for (const char *bad : {"A1", "a1 ", "e1", "", "a"})
        EXPECT_EQ(answerFlags(bad), (F{0, 0, 0, 0})) << bad;

    EXPECT_EQ(categoryIndex("1"), 0);
    EXPECT_EQ(categoryIndex("2"), 1);
    EXPECT_EQ(categoryIndex("3"), 2);
    for (const char *bad : {"4", "", " 1", "01"})
        EXPECT_EQ(categoryIndex(bad), -1) << bad;
    EXPECT_STREQ(categories()[1].heading, "Question type: Vehicle Controls");

    EXPECT_EQ(pictureKind("0"), PictureKind::None);
    EXPECT_EQ(pictureKind("lv"), PictureKind::LightDiagram);
    EXPECT_EQ(pictureKind("m"), PictureKind::MotorcycleDiagram);
    EXPECT_EQ(pictureKind("hv"), PictureKind::File);
    EXPECT_EQ(picturePath("hv"), "images\\hv.png");
}

TEST(CourseRanges, JumpsOverOtherVehicleKinds)
{
    EXPECT_STREQ(rangeSkippedAt(103, "lv")->notice, "Skipped 17 Motor Cycle Questions");
    // The range runs from 103 to 119, 17 questions as in the notice, so a step onto 103 ends on
    // 120.
    EXPECT_EQ(rangeSkippedAt(103, "hv")->last, 119);
    EXPECT_EQ(rangeSkippedAt(103, "m"), nullptr);
    EXPECT_EQ(rangeSkippedAt(127, "m")->last, 138);
    EXPECT_EQ(rangeSkippedAt(150, "m")->last, 157);
    EXPECT_EQ(rangeSkippedAt(150, "lv"), nullptr);
    // Only the first number of a range starts a jump; 104 lies inside one and gives none.
    EXPECT_EQ(rangeSkippedAt(104, "lv"), nullptr);

    // A code of no course sets no heading and jumps nowhere.
    const CourseStep other = stepForCourse(102, "bus");
    EXPECT_EQ(other.number, 103);
    EXPECT_TRUE(other.heading.isEmpty());
    // The two motorcycle tests are made one after the other: landing on 139 jumps no further.
    EXPECT_EQ(stepForCourse(126, "m").number, 139);
    EXPECT_EQ(stepForCourse(138, "m").number, 139);
}

TEST(QuestionFile, PictureCodesStayInTheImagesFolder)
{
    // Dots inside a name, as in ..x or a..b, are allowed; it is .. as a whole path part that is
    // refused.
    for (const char *inside : {"hv", "8450", "signs/stop", "signs\\stop", "..x", "a..b"})
        EXPECT_TRUE(isPictureInImages(inside)) << inside;
    for (const char *outside : {"../doc/x", "..\\..\\x", "a/../../x", "/etc/x", "\\x", "C:x", ".."})
        EXPECT_FALSE(isPictureInImages(outside)) << outside;
}

TEST(CategoryCounts, NotANumberAndNegativeReadZero)
{
    // A line that is no number becomes 0 in its own place, so the other counts do not shift; fewer
    // than three lines throw.
    EXPECT_EQ(readCategoryCounts(TextList({"66", "x", "69"})), (std::array<int, 3>{66, 0, 69}));
    EXPECT_EQ(readCategoryCounts(TextList({"-4", "22", "1"})), (std::array<int, 3>{0, 22, 1}));
    EXPECT_THROW(readCategoryCounts(TextList({"1", "2"})), FileError);
}
