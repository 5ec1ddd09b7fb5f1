/*
 * Reads question files into fields, interprets their codes and works out which question comes next
 * or before for a course. Two sources decide whether a question is passed over: the fixed table in
 * courseRanges and the per-question notes. The stepping functions build on each other, the one
 * with notes calling the plain one repeatedly. Codes are compared exactly, so case and blanks
 * matter throughout.
 */
#include "engine/questionbank.h"
#include "engine/questionnotes.h"

#include "platform/foldercount.h"
#include "platform/intbox.h"
#include "platform/paths.h"
#include "platform/textlist.h"

#include <QDir>

int CountFiles()
{
    // Every question step asks; the folder is listed again only when it has changed.
    static FolderFileCount kept;
    return kept.count(QDir::current().absoluteFilePath(resolvePath(QStringLiteral("Questions"))));
}

QString questionPath(int n)
{
    return QStringLiteral("Questions\\%1.lrn").arg(n);
}

QuestionFile QuestionFile::fromList(const TextList &list)
{
    QuestionFile q;
    q.stem = list.at(0);
    for (int i = 0; i < 3; ++i)
        q.statements[size_t(i)] = list.at(1 + i);
    for (int i = 0; i < 4; ++i)
        q.options[size_t(i)] = list.at(4 + i);
    q.answerKey = list.at(8);
    q.category = list.at(9);
    q.picture = list.at(10);
    return q;
}

QuestionFile QuestionFile::load(const QString &path)
{
    TextList list;
    list.loadFromFile(path);
    return fromList(list);
}

std::array<int, 4> answerFlags(const QString &key)
{
    static const char *const keys[4] = {"a1", "b1", "c1", "d1"};
    std::array<int, 4> flags{0, 0, 0, 0};
    // "b1" gives 0, 1, 0, 0, while "B1" matches nothing and gives four zeros.
    for (size_t i = 0; i < 4; ++i) {
        if (key == QLatin1String(keys[i]))
            flags[i] = 1;
    }
    return flags;
}

const std::array<CategoryInfo, 3> &categories()
{
    static const std::array<CategoryInfo, 3> table{{
        {"1", "Road Rules", "Question type: Road Rules", 1, 0},
        {"2", "Vehicle Controls", "Question type: Vehicle Controls", 2, 1},
        {"3", "Road Signs", "Question type: Road Signs", 3, 2},
    }};
    return table;
}

int categoryIndex(const QString &code)
{
    const auto &cats = categories();
    for (size_t i = 0; i < cats.size(); ++i) {
        if (code == QLatin1String(cats[i].code))
            return int(i);
    }
    // Callers have to test for -1 before using the result as an index into categories().
    return -1;
}

PictureKind pictureKind(const QString &code)
{
    if (code == QLatin1String("0"))
        return PictureKind::None;
    if (code == QLatin1String("lv"))
        return PictureKind::LightDiagram;
    if (code == QLatin1String("m"))
        return PictureKind::MotorcycleDiagram;
    // Any code not matched above counts as a file, even an empty one.
    return PictureKind::File;
}

QString picturePath(const QString &code)
{
    return QStringLiteral("images\\") + code + QStringLiteral(".png");
}

bool isPictureInImages(const QString &code)
{
    if (code.startsWith(QLatin1Char('/')) || code.startsWith(QLatin1Char('\\')) ||
        code.contains(QLatin1Char(':')))
        return false;
    // With both separators made alike, "a\..\b" splits into "a", "..", "b" and is refused. Only a
    // whole step counts, so "a..b" passes.
    QString steps = code;
    steps.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return !steps.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool isQuestionForCourse(int number, const QString &course, const QuestionNotes &notes)
{
    // Tests the whole range, not just its start: 110 is refused for "lv" whatever its note says.
    for (const CourseRange &r : courseRanges()) {
        if (number >= r.first && number <= r.last && r.skippedFor.contains(course))
            return false;
    }
    return notes.isForCourse(number, course);
}

const std::array<CourseRange, 3> &courseRanges()
{
    // Rows are in ascending order, with both ends included: 103 to 119 is 17 questions.
    static const std::array<CourseRange, 3> table{{
        {103, 119, {QStringLiteral("lv"), QStringLiteral("hv")},
         "Skipped 17 Motor Cycle Questions"},
        {127, 138, {QStringLiteral("m")}, "Skipped 12 Motor Vehicle Questions"},
        {150, 157, {QStringLiteral("m")}, "Skipped 8 Motor Vehicle Questions"},
    }};
    return table;
}

const CourseRange *rangeSkippedAt(int n, const QString &course)
{
    for (const CourseRange &r : courseRanges()) {
        // Matches only the first number of a range: for "lv", 103 finds the row and 104 gives
        // nullptr.
        if (r.first == n && r.skippedFor.contains(course))
            return &r;
    }
    return nullptr;
}

namespace {

struct CourseHeading
{
    const char *code;
    const char *heading;
};

const CourseHeading kCourseHeadings[] = {
    {"lv", "Light Motor Vehicle Questions"},
    {"hv", "Heavy Motor Vehicle Questions"},
    {"m", "Motor Cycle questions"},
};

} // namespace

QString courseHeading(const QString &course)
{
    for (const CourseHeading &c : kCourseHeadings) {
        if (course == QLatin1String(c.code))
            return QString::fromLatin1(c.heading);
    }
    return QString();
}

CourseStep stepForCourse(int n, const QString &course)
{
    CourseStep step{n + 1, courseHeading(course)};
    for (const CourseRange &r : courseRanges()) {
        // Tests the number as already moved, so one jump can lead into a later range. For "lv", n
        // = 102 gives 103, which becomes 120 with the row's notice as heading.
        if (step.number == r.first && r.skippedFor.contains(course)) {
            step.number = r.last + 1;
            step.heading = QString::fromLatin1(r.notice);
        }
    }
    return step;
}

CourseStep stepForCourse(int n, const QString &course, const QuestionNotes &notes, int total)
{
    CourseStep step = stepForCourse(n, course);
    // Each turn raises the number, so the loop ends, possibly at a number above total, which the
    // caller has to handle. If a note leaves "lv" out of 102, a step from 101 goes to 102, then
    // over the range to 120, whose note is tested in turn.
    while (step.number <= total && !notes.isForCourse(step.number, course)) {
        const CourseStep next = stepForCourse(step.number, course);
        step.number = next.number;
        // Replaces the heading only when this step made a jump, so plain steps afterwards do not
        // wipe out an earlier notice.
        if (next.heading != courseHeading(course))
            step.heading = next.heading;
    }
    return step;
}

int previousForCourse(int n, const QString &course, const QuestionNotes &notes)
{
    // Looks at the notes only. From n = 1 the loop does not run and the result is 0, which is no
    // question number.
    for (int p = n - 1; p >= 1; --p) {
        if (notes.isForCourse(p, course))
            return p;
    }
    return n - 1;
}

QString maxCountPath()
{
    return QStringLiteral("doc\\maxcount.lrn");
}

std::array<int, 3> readCategoryCounts(const TextList &list)
{
    std::array<int, 3> counts{0, 0, 0};
    for (int i = 0; i < 3; ++i)
        counts[size_t(i)] = qMax(0, toIntOrZero(list.at(i)));
    return counts;
}

void padCategoryCounts(TextList &list)
{
    while (list.count() < 3)
        list.add(QStringLiteral("0"));
}
