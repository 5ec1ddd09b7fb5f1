/*
 * Collects a learner's practice files into one report value, words it and draws it as an A4 PDF.
 * The work runs in two stages: make fills the fields from disk, first through gather and then
 * readChart, and pdf with its summary works from those fields afterwards. The line on readiness
 * belongs to neither stage, so a caller sets it between make and write. The command-line part at
 * the end takes this same path with an application object of its own and turns a FileError into a
 * message and exit code 1.
 */
#include "practice/progressreport.h"

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "platform/widgets.h"
#include "practice/historychart.h"
#include "practice/mistakes.h"
#include "practice/mockpaper.h"
#include "engine/learnerfiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>

// The match is exact, so "LV" comes back as it was given and not as a name.
QString courseName(const QString &course)
{
    static const struct
    {
        const char *code;
        const char *name;
    } kCourses[] = {{"lv", "Light motor vehicle"}, {"hv", "Heavy motor vehicle"},
                    {"m", "Motorcycle"}};
    for (const auto &c : kCourses) {
        if (course == QLatin1String(c.code))
            return QString::fromLatin1(c.name);
    }
    return course;
}

// Counts the papers first and the mistake list second, both into rows addressed by section index,
// so the sort has to come last. The chart's fields are left for readChart.
ProgressReport ProgressReport::gather(const QString &learner, const QString &course,
                                      const QDateTime &date)
{
    ProgressReport report;
    report.learner = learner;
    report.course = course;
    report.date = date;
    MockHistory history;
    history.load(mockHistoryPath(learner));
    report.papers = history.records();

    // Each section gets its row up front, even with nothing to count, so that row s belongs to
    // section s until the sort.
    const auto &sections = mockSections();
    for (const MockSection &s : sections)
        report.mistakes.append({QString::fromLatin1(s.name), 0, 0, 0});
    // A paper asks its sections in order, so an answer's place tells its section, whatever the
    // bank holds now. A paper left before it was handed in is not counted.
    for (const MockRecord &r : report.papers) {
        if (!r.handedIn)
            continue;
        // Runs on through all the sections of a paper: after a first section of 8 questions the
        // second starts at answer 8, counted from 0. The bound on it ends the loop where a shorter
        // record ends.
        int place = 0;
        for (size_t s = 0; s < sections.size(); ++s) {
            int open = 0;
            for (int i = 0; i < sections[s].count && place < r.answers.size(); ++i, ++place)
                open += r.answers.at(place).second == 0 ? 1 : 0;
            report.mistakes[int(s)].unanswered += open;
            // What is neither right nor open was answered wrong: 10 questions with a score of 7
            // and 1 open give 2. qMax stops a record whose score and open answers exceed the
            // section's count from lowering the total.
            report.mistakes[int(s)].wrong += qMax(0, sections[s].count - r.scores[s] - open);
        }
    }
    MistakeList mistakes;
    mistakes.load(mistakesPath(learner));
    // The bank is scanned only when there is a mistake to place in a section.
    if (mistakes.count() > 0) {
        QHash<int, QString> categoryOf;
        for (const BankQuestion &q : scanQuestionBank())
            categoryOf.insert(q.number, q.category);
        for (int n : mistakes.numbers()) {
            for (size_t s = 0; s < sections.size(); ++s) {
                // A number that the bank does not hold gets an empty category here. The loop has
                // no break, so a question counts in each section that shares its category.
                if (categoryOf.value(n) == QLatin1String(sections[s].category))
                    ++report.mistakes[int(s)].inMyMistakes;
            }
        }
    }
    // Rows go by the sum of their three counts: 3 wrong and 1 open (4) come before 2 wrong and 1
    // in My Mistakes (3). The stable sort leaves equal rows in the order of the sections.
    std::stable_sort(report.mistakes.begin(), report.mistakes.end(),
                     [](const SectionMistakes &a, const SectionMistakes &b) {
                         return a.wrong + a.unanswered + a.inMyMistakes >
                                b.wrong + b.unanswered + b.inMyMistakes;
                     });
    return report;
}

namespace {

// Draws a table row by row; columns as fractions of the width.
struct Table
{
    // Borrowed: the painter must outlive the table and be active while rows are drawn.
    QPainter &p;
    qreal left, width;
    QList<qreal> columns;
    // Top of the next row. The caller reads it back after the last row to go on below the table.
    qreal y;
    qreal rowHeight;

    // Sets font and pen afresh for each row, since the rule drawn at the end leaves the pen grey.
    // Cells beyond the last column are dropped, and a short row leaves its right part blank.
    void row(const QStringList &cells, bool heading = false)
    {
        if (heading)
            p.fillRect(QRectF(left, y, width, rowHeight), QColor(225, 232, 250));
        p.setFont(winFont(QStringLiteral("Arial"), 11, heading));
        p.setPen(Qt::black);
        qreal x = left;
        for (int i = 0; i < cells.size() && i < columns.size(); ++i) {
            // The text is inset by 4 on both sides: a 0.5 column of a 600 wide table is 300 wide
            // and gives its text 292.
            const qreal w = width * columns.at(i);
            p.drawText(QRectF(x + 4, y, w - 8, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       cells.at(i));
            x += w;
        }
        p.setPen(QColor(200, 200, 210));
        p.drawLine(QPointF(left, y + rowHeight), QPointF(left + width, y + rowHeight));
        y += rowHeight;
    }
};

} // namespace

namespace {

QString countedQuestions(int n)
{
    return n == 1 ? QStringLiteral("one question") : QStringLiteral("%1 questions").arg(n);
}

// Three items give "a, b and c", two give "a and b". The early return also keeps last() away from
// an empty list.
QString joinedAnd(const QStringList &items)
{
    if (items.size() <= 1)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + items.last();
}

// Handing in is tested first, so a paper that was left gets neither PASS nor FAIL, whatever its
// scores.
QString paperResult(const MockRecord &r)
{
    if (!r.handedIn)
        return QStringLiteral("NOT HANDED IN");
    return r.passed() ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}

} // namespace

// Builds one sentence in two halves, the chart and then the last handed-in paper. Needs the fields
// of both gather and readChart.
QString ProgressReport::summary() const
{
    QStringList scores;
    for (size_t i = 0; i < categories().size(); ++i) {
        const QString name = QString::fromLatin1(categories()[i].name);
        // The count decides the wording for each category: a score of 12 reads "12 of 40 in ..."
        // with a count of 40 and "12 in ..." with a count of 0.
        scores.append(chartMaxima[i] > 0 ? QStringLiteral("%1 of %2 in %3")
                                               .arg(chartScores[i])
                                               .arg(chartMaxima[i])
                                               .arg(name)
                                         : QStringLiteral("%1 in %2").arg(chartScores[i]).arg(name));
    }
    // Both texts go into one arg call, which fills the places in a single pass, so a "%2" within a
    // learner's name is not taken for a place.
    QString text = QStringLiteral("%1 scores %2 on the progress chart").arg(learner, joinedAnd(scores));
    if (std::all_of(chartMaxima.begin(), chartMaxima.end(), [](int m) { return m == 0; }))
        text += QStringLiteral(" (the first pass through the questions is not finished yet)");

    // Searches from the end of the list, so papers left after the last handed-in one are passed
    // over. The result may be used only after the test against rend.
    const auto last = std::find_if(papers.rbegin(), papers.rend(),
                                   [](const MockRecord &r) { return r.handedIn; });
    if (last == papers.rend()) {
        text += QStringLiteral("; no mock paper has been handed in yet.");
        return text;
    }
    QStringList passed, failed;
    const auto &sections = mockSections();
    for (size_t s = 0; s < sections.size(); ++s) {
        const QString name = QString::fromLatin1(sections[s].name).toLower();
        const int score = last->scores[s];
        // A failed section also tells how far it fell short: a pass mark of 7 and a score of 5
        // give "by 2 questions".
        if (sectionPassed(int(s), score))
            passed.append(name);
        else
            failed.append(QStringLiteral("%1 by %2").arg(name, countedQuestions(sections[s].passMark - score)));
    }
    text += QStringLiteral("; the last mock paper (%1) ").arg(last->when.toString(QStringLiteral("yyyy-MM-dd")));
    // The first two cases take out the empty lists, so the last sentence has a section to name on
    // both sides.
    if (failed.isEmpty())
        text += QStringLiteral("passed every section.");
    else if (passed.isEmpty())
        text += QStringLiteral("failed %1.").arg(joinedAnd(failed));
    else
        text += QStringLiteral("passed %1 and failed %2.").arg(joinedAnd(passed), joinedAnd(failed));
    return text;
}

// Draws from top to bottom with one running y that each block moves past itself. No new page is
// started here, so a block that grows pushes the later ones towards the page's lower edge.
QByteArray ProgressReport::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Progress report: %1").arg(learner));
    writer.setCreator(QStringLiteral("Tarvik Vuzurira"));
    // The page is set up before the painter opens, because the drawing width comes from it: 210 mm
    // less two margins of 15 at 96 dots per inch is about 680 units.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter p(&writer);
    const qreal width = p.viewport().width();
    const QColor maroon(128, 0, 0), blue(33, 53, 171);
    qreal y = 0;
    // Sizes above 20 are the blue title, the rest maroon section headings. Size 16 moves y on by
    // 16 * 1.6 + 4 = 29.6.
    auto heading = [&](const QString &text, int size) {
        p.setPen(size > 20 ? blue : maroon);
        p.setFont(winFont(QStringLiteral("Arial"), size, true));
        p.drawText(QRectF(0, y, width, size * 1.6), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += size * 1.6 + 4;
    };
    auto line = [&](const QString &text) {
        p.setPen(Qt::black);
        p.setFont(winFont(QStringLiteral("Arial"), 13));
        p.drawText(QRectF(0, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += 20;
    };
    // Measures the wrapped text before drawing it, so y moves by the height really used. The font
    // must be set first, as the measurement depends on it.
    auto paragraph = [&](const QString &text) {
        p.setPen(Qt::black);
        p.setFont(winFont(QStringLiteral("Arial"), 14));
        const QRectF box = p.boundingRect(QRectF(0, y, width, 1000), Qt::TextWordWrap, text);
        p.drawText(QRectF(0, y, width, box.height()), Qt::TextWordWrap, text);
        y += box.height() + 6;
    };

    heading(QStringLiteral("Tarvik Vuzurira progress report"), 24);
    line(QStringLiteral("Learner: %1").arg(learner));
    line(QStringLiteral("Course: %1").arg(courseName(course)));
    line(QStringLiteral("Date: %1").arg(date.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    y += 8;
    paragraph(summary());
    if (!readiness.isEmpty())
        paragraph(readiness);
    y += 6;

    heading(QStringLiteral("Learning progress chart"), 16);
    {
        Table t{p, 0, width, {0.5, 0.5}, y, 20};
        t.row({QStringLiteral("Category"), QStringLiteral("Score")}, true);
        for (size_t i = 0; i < categories().size(); ++i) {
            const QString score =
                chartMaxima[i] > 0
                    ? QStringLiteral("%1 of %2").arg(chartScores[i]).arg(chartMaxima[i])
                    : QString::number(chartScores[i]);
            t.row({QString::fromLatin1(categories()[i].name), score});
        }
        // Without this the next heading would be drawn over the table, whose rows moved only its
        // own y.
        y = t.y + 16;
    }

    heading(QStringLiteral("Mock tests"), 16);
    if (papers.isEmpty()) {
        line(QStringLiteral("No mock test handed in yet."));
    } else {
        constexpr int kRows = 12;
        // With 15 papers this starts at index 3 and keeps the last 12; with 5 the qMax makes it 0
        // and all are shown.
        const QList<MockRecord> shown = papers.mid(qMax(0, int(papers.size()) - kRows));
        if (shown.size() < papers.size())
            line(QStringLiteral("%1 papers in all; the last %2:").arg(papers.size()).arg(kRows));
        // Seven fractions that add up to 1: date, course, three sections, time and result. A
        // further section would need a fraction of its own, or Table::row would drop the result
        // column.
        Table t{p, 0, width, {0.18, 0.2, 0.12, 0.12, 0.12, 0.08, 0.18}, y, 20};
        QStringList head{QStringLiteral("Date"), QStringLiteral("Course")};
        for (const MockSection &s : mockSections())
            head.append(QString::fromLatin1(s.shortName));
        head << QStringLiteral("Time") << QStringLiteral("Result");
        t.row(head, true);
        for (const MockRecord &r : shown) {
            QStringList cells{r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                              courseName(r.course)};
            for (size_t s = 0; s < mockSections().size(); ++s)
                cells.append(QStringLiteral("%1/%2").arg(r.scores[s]).arg(mockSections()[s].count));
            // Minutes and seconds, both padded to two digits: 754 seconds read "12:34".
            cells << QStringLiteral("%1:%2")
                         .arg(r.secondsUsed / 60, 2, 10, QLatin1Char('0'))
                         .arg(r.secondsUsed % 60, 2, 10, QLatin1Char('0'))
                  << paperResult(r);
            t.row(cells);
        }
        y = t.y + 12;
        // The chart takes the last ten papers at most, two fewer than the table. It is 220 high,
        // and the step of 232 leaves a gap of 12.
        paintHistoryChart(p, QRectF(0, y, width, 220),
                          papers.mid(qMax(0, int(papers.size()) - 10)));
        y += 232;
    }

    heading(QStringLiteral("Where the mistakes are"), 16);
    {
        Table t{p, 0, width, {0.31, 0.23, 0.23, 0.23}, y, 20};
        t.row({QStringLiteral("Section"), QStringLiteral("Wrong in mock tests"),
               QStringLiteral("Unanswered in mock tests"), QStringLiteral("In My Mistakes now")},
              true);
        for (const SectionMistakes &m : mistakes)
            t.row({m.section, QString::number(m.wrong), QString::number(m.unanswered),
                   QString::number(m.inMyMistakes)});
        y = t.y;
    }
    // Ending the painter makes the writer finish the document, so the bytes are complete before
    // they are returned.
    p.end();
    return bytes;
}

// The PDF is made in memory before writeWholeFile is called, so the drawing is over by the time
// the file is touched.
void ProgressReport::write(const QString &path) const
{
    writeWholeFile(path, pdf());
}

// An empty path would become ".pdf", so a caller for whom empty means "write nothing" has to test
// that first.
QString withPdfSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
               ? path
               : path + QStringLiteral(".pdf");
}

// Finds its files by the learner field, which must be set before the call; make therefore runs
// gather first.
void ProgressReport::readChart()
{
    TextList record;
    record.loadFromFile(learnerRecordPath(learner));
    // A line that is not a number counts as 0, and qMax lifts a negative score to 0.
    for (size_t i = 0; i < categories().size(); ++i)
        chartScores[i] = qMax(0, record.value(categories()[i].recordLine).toInt());
    // Until the first pass has counted the whole bank there is no file, and no "of N" to give.
    chartMaxima = {0, 0, 0};
    if (fileExists(maxCountPath())) {
        TextList counts;
        counts.loadFromFile(maxCountPath());
        chartMaxima = readCategoryCounts(counts);
    }
}

ProgressReport ProgressReport::make(const QString &learner, const QString &course,
                                    const QDateTime &date)
{
    ProgressReport report = gather(learner, course, date);
    report.readChart();
    return report;
}

// Looks at the raw arguments, so it can be asked before an application object exists.
bool isReportCommand(int argc, char **argv)
{
    return argc > 1 && QByteArray(argv[1]) == "--report";
}

namespace {

void complain(const QString &text)
{
    std::fprintf(stderr, "TarvirUvevavaz: %s\n", qPrintable(text));
}

} // namespace

int runReportCommand(int argc, char **argv,
                     const std::function<QString(const QString &, const QString &)> &readiness)
{
    // Must come before the application object, which picks its display platform as it is
    // constructed. The object itself is needed for the fonts of the PDF.
    chooseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Four with the program's own name: program, --report, NAME and OUT.pdf.
    if (args.size() != 4) {
        complain(QStringLiteral("usage: TarvirUvevavaz.exe --report NAME OUT.pdf (run in the "
                                "program folder)"));
        return 1;
    }
    const QString typed = args.at(2);
    const QString out = args.at(3);
    // The name is checked before paths are made from it. The learner needs both the record and the
    // progress file, and any miss gives the same message.
    if (!isUsableLearnerName(typed) || isReservedLearnerName(typed) ||
        !fileExists(learnerRecordPath(typed)) || !fileExists(progressPath(typed))) {
        complain(QStringLiteral("no learner \"%1\" in this program folder").arg(typed));
        return 1;
    }
    // Names are matched without regard to case; the report names the learner as the progress
    // file does.
    const QString name = QFileInfo(resolvePath(progressPath(typed))).completeBaseName();
    try {
        TextList progress;
        progress.loadFromFile(progressPath(name));
        ProgressReport report =
            ProgressReport::make(name, progress.value(2), QDateTime::currentDateTime());
        // The function may be empty, as it is by default, and calling it then would throw. The
        // line must be set before write, which draws it.
        if (readiness)
            report.readiness = readiness(name, report.course);
        report.write(out);
    } catch (const FileError &e) {
        complain(e.message());
        return 1;
    }
    return 0;
}
