#pragma once

#include <QString>
#include <QStringList>
#include <array>

class QuestionNotes;
class TextList;

// The number of question files in the Questions folder: every entry that is not a folder,
// hidden and system files included. 0 when the folder is missing or empty.
int CountFiles();

// "Questions\<n>.lrn" for question number n.
QString questionPath(int n);

// The eleven fields of one question file, exactly as stored.
struct QuestionFile
{
    QString stem;
    std::array<QString, 3> statements;
    std::array<QString, 4> options;
    QString answerKey;
    QString category;
    QString picture;

    // Takes lines 0 to 10 of a loaded list; throws FileError naming the file at the first missing
    // line.
    static QuestionFile fromList(const TextList &list);
    // Loads and reads a question file; throws FileError naming the file.
    static QuestionFile load(const QString &path);
};

// The answer flags a, b, c, d of an answer key: exactly one is 1 for "a1", "b1", "c1", "d1";
// every other key (case and blanks included) leaves all four at 0.
std::array<int, 4> answerFlags(const QString &key);

// One question category and everything that belongs to it.
struct CategoryInfo
{
    const char *code;       // line 9 of a question file
    const char *name;       // "Road Rules"
    const char *heading;    // shown on the question page
    int recordLine;         // line of the learner record holding the score (1-based)
    int countLine;          // line of doc\maxcount.lrn
};

// The three categories, in the order Road Rules, Vehicle Controls, Road Signs.
const std::array<CategoryInfo, 3> &categories();
// The index (0..2) of a category code, or -1 for any other text.
int categoryIndex(const QString &code);

// How the picture code of line 10 is shown.
enum class PictureKind { None, LightDiagram, MotorcycleDiagram, File };
PictureKind pictureKind(const QString &code);
// "images\<code>.png" for a picture file code.
QString picturePath(const QString &code);
// A picture code stays inside the images folder: no ".." step, no root, no drive. Codes come with
// downloaded question files, so one that would reach elsewhere is refused rather than opened.
bool isPictureInImages(const QString &code);

// A range of question numbers that belongs to one kind of vehicle and is jumped over for others.
struct CourseRange
{
    int first;
    int last;
    QStringList skippedFor; // course codes that jump over it
    const char *notice;
};
const std::array<CourseRange, 3> &courseRanges();
// The range that starts at question n and is jumped over for the course, or nullptr.
const CourseRange *rangeSkippedAt(int n, const QString &course);

// Whether question n belongs to the course: outside every fixed range the course jumps over, and
// named by its note (a question without a note is for every course).
bool isQuestionForCourse(int number, const QString &course, const QuestionNotes &notes);

// The heading of the question page for a course code; empty for a code of no course.
QString courseHeading(const QString &course);

// Where one next step lands: the number after n, moved over every range the course jumps (tested
// in table order on the current number), with the heading to show: the course's, or the notice of
// the last jump. An empty heading leaves the one shown before.
struct CourseStep
{
    int number;
    QString heading;
};
CourseStep stepForCourse(int n, const QString &course);
// The same, then on over every question whose note leaves the course out, as long as the number
// stays within the bank of `total` questions; the heading is the course's or the last jump's
// notice.
CourseStep stepForCourse(int n, const QString &course, const QuestionNotes &notes, int total);
// The question a back step goes to from n: the nearest one before n whose note does not leave the
// course out, or n - 1 when there is none.
int previousForCourse(int n, const QString &course, const QuestionNotes &notes);

// The category count file doc\maxcount.lrn: three counts, a line that is not a whole number
// reads 0, and a negative count is taken as 0 since no gauge can hold it.
QString maxCountPath();
std::array<int, 3> readCategoryCounts(const TextList &list);
// Fills the count list up to its three lines with "0", so a count can be set and the list saved
// whole whatever was loaded into it before.
void padCategoryCounts(TextList &list);
