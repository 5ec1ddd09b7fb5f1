#include "practice/progressreport.h"

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "platform/widgets.h"
#include "practice/historychart.h"
#include "practice/mistakes.h"
#include "practice/mockpaper.h"
#include "shell/learnerfiles.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>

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

    const auto &sections = mockSections();
    for (const MockSection &s : sections)
        report.mistakes.append({QString::fromLatin1(s.name), 0, 0});
    for (const MockRecord &r : report.papers) {
        for (size_t s = 0; s < sections.size(); ++s)
            report.mistakes[int(s)].inMockTests += sections[s].count - r.scores[s];
    }
    MistakeList mistakes;
    mistakes.load(mistakesPath(learner));
    if (mistakes.count() > 0) {
        QHash<int, QString> categoryOf;
        for (const BankQuestion &q : scanQuestionBank())
            categoryOf.insert(q.number, q.category);
        for (int n : mistakes.numbers()) {
            for (size_t s = 0; s < sections.size(); ++s) {
                if (categoryOf.value(n) == QLatin1String(sections[s].category))
                    ++report.mistakes[int(s)].inMyMistakes;
            }
        }
    }
    std::stable_sort(report.mistakes.begin(), report.mistakes.end(),
                     [](const SectionMistakes &a, const SectionMistakes &b) {
                         return a.inMockTests + a.inMyMistakes > b.inMockTests + b.inMyMistakes;
                     });
    return report;
}

namespace {

// Draws a table row by row; columns as fractions of the width.
struct Table
{
    QPainter &p;
    qreal left, width;
    QList<qreal> columns;
    qreal y;
    qreal rowHeight;

    void row(const QStringList &cells, bool heading = false)
    {
        if (heading)
            p.fillRect(QRectF(left, y, width, rowHeight), QColor(225, 232, 250));
        p.setFont(winFont(QStringLiteral("Arial"), 11, heading));
        p.setPen(Qt::black);
        qreal x = left;
        for (int i = 0; i < cells.size() && i < columns.size(); ++i) {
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

QByteArray ProgressReport::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Progress report: %1").arg(learner));
    writer.setCreator(QStringLiteral("Tarvik Vuzurira"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter p(&writer);
    const qreal width = p.viewport().width();
    const QColor maroon(128, 0, 0), blue(33, 53, 171);
    qreal y = 0;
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

    heading(QStringLiteral("Tarvik Vuzurira progress report"), 24);
    line(QStringLiteral("Learner: %1").arg(learner));
    line(QStringLiteral("Course: %1").arg(courseName(course)));
    line(QStringLiteral("Date: %1").arg(date.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    y += 10;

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
        y = t.y + 16;
    }

    heading(QStringLiteral("Mock tests"), 16);
    if (papers.isEmpty()) {
        line(QStringLiteral("No mock test handed in yet."));
    } else {
        constexpr int kRows = 12;
        const QList<MockRecord> shown = papers.mid(qMax(0, int(papers.size()) - kRows));
        if (shown.size() < papers.size())
            line(QStringLiteral("%1 papers in all; the last %2:").arg(papers.size()).arg(kRows));
        Table t{p, 0, width, {0.22, 0.1, 0.16, 0.14, 0.16, 0.1, 0.12}, y, 20};
        QStringList head{QStringLiteral("Date"), QStringLiteral("Course")};
        for (const MockSection &s : mockSections())
            head.append(QString::fromLatin1(s.name));
        head << QStringLiteral("Time") << QStringLiteral("Result");
        t.row(head, true);
        for (const MockRecord &r : shown) {
            QStringList cells{r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), r.course};
            for (size_t s = 0; s < mockSections().size(); ++s)
                cells.append(QStringLiteral("%1/%2").arg(r.scores[s]).arg(mockSections()[s].count));
            cells << QStringLiteral("%1:%2")
                         .arg(r.secondsUsed / 60, 2, 10, QLatin1Char('0'))
                         .arg(r.secondsUsed % 60, 2, 10, QLatin1Char('0'))
                  << (r.passed() ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
            t.row(cells);
        }
        y = t.y + 12;
        paintHistoryChart(p, QRectF(0, y, width, 200),
                          papers.mid(qMax(0, int(papers.size()) - 10)));
        y += 212;
    }

    heading(QStringLiteral("Where the mistakes are"), 16);
    {
        Table t{p, 0, width, {0.4, 0.3, 0.3}, y, 20};
        t.row({QStringLiteral("Section"), QStringLiteral("Missed in mock tests"),
               QStringLiteral("In My Mistakes now")},
              true);
        for (const SectionMistakes &m : mistakes)
            t.row({m.section, QString::number(m.inMockTests), QString::number(m.inMyMistakes)});
        y = t.y;
    }
    p.end();
    return bytes;
}

void ProgressReport::write(const QString &path) const
{
    writeWholeFile(path, pdf());
}

bool isReportCommand(int argc, char **argv)
{
    return argc > 1 && QByteArray(argv[1]) == "--report";
}

namespace {

void complain(const QString &text)
{
    std::fprintf(stderr, "TarvirUvevavaz: %s\n", qPrintable(text));
}

// The chart's scores of a learner record and the counts of doc\maxcount.lrn, read only.
void readChart(const QString &name, ProgressReport *report)
{
    TextList record;
    record.loadFromFile(learnerRecordPath(name));
    for (size_t i = 0; i < categories().size(); ++i)
        report->chartScores[i] = qMax(0, record.value(categories()[i].recordLine).toInt());
    if (fileExists(maxCountPath())) {
        TextList counts;
        counts.loadFromFile(maxCountPath());
        const std::array<int, 3> maxima = readCategoryCounts(counts);
        report->chartMaxima = maxima;
    }
}

} // namespace

int runReportCommand(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        complain(QStringLiteral("usage: TarvirUvevavaz.exe --report NAME OUT.pdf (run in the "
                                "program folder)"));
        return 1;
    }
    const QString name = args.at(2);
    const QString out = args.at(3);
    if (!isUsableLearnerName(name) || isReservedLearnerName(name) ||
        !fileExists(learnerRecordPath(name)) || !fileExists(progressPath(name))) {
        complain(QStringLiteral("no learner \"%1\" in this program folder").arg(name));
        return 1;
    }
    try {
        TextList progress;
        progress.loadFromFile(progressPath(name));
        ProgressReport report =
            ProgressReport::gather(name, progress.value(2), QDateTime::currentDateTime());
        readChart(name, &report);
        report.write(out);
    } catch (const FileError &e) {
        complain(e.message());
        return 1;
    }
    return 0;
}
