#pragma once

#include "practice/mockhistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// A learner's progress report: learner, course, date, a plain summary, the three category scores
// of the menu's chart, the mock-test history as a table and a chart, and the sections with most
// mistakes. Written as a PDF.
struct ProgressReport
{
    struct SectionMistakes
    {
        QString section;
        int wrong = 0;      // answered wrong over every handed-in paper
        int unanswered = 0; // left open over every handed-in paper
        int inMyMistakes = 0;
    };

    QString learner;
    QString course; // course code
    QDateTime date;
    // Road Rules, Vehicle Controls, Road Signs: score and the count it is out of (0 while the
    // first pass has not counted the bank yet).
    std::array<int, 3> chartScores{0, 0, 0};
    std::array<int, 3> chartMaxima{0, 0, 0};
    QList<MockRecord> papers;
    QList<SectionMistakes> mistakes; // most first
    // The menu's line on the chance of passing today; empty leaves it out.
    QString readiness;

    // The report of a learner as it stands: the practice files, the categories of the bank's
    // questions, the chart's scores from the learner record and the counts from
    // doc\maxcount.lrn (all read only). The menu and the command line both make it so, and
    // their reports agree. Throws FileError when the learner record cannot be read.
    static ProgressReport make(const QString &learner, const QString &course,
                               const QDateTime &date);
    // The practice files and the bank only; the chart stays at zero.
    static ProgressReport gather(const QString &learner, const QString &course,
                                 const QDateTime &date);
    // Reads the chart's scores and counts of the learner's files into the report.
    void readChart();

    // A few plain sentences for a parent: the chart's scores and how the last paper went.
    QString summary() const;
    QByteArray pdf() const;
    // Writes the PDF atomically; throws FileError naming the file.
    void write(const QString &path) const;
};

// "Light motor vehicle" for "lv" and so on; the code itself for any other text.
QString courseName(const QString &course);
// The path with ".pdf" added when it does not end so (in any case).
QString withPdfSuffix(const QString &path);

// The command line "--report NAME OUT.pdf", run in the program folder before any window exists
// (on a machine without a display too): 0 when the report is written; a message on the error
// stream and 1 for an unknown learner, an unwritable path or wrong arguments.
// `readiness` gives the report's line on the chance of passing (see ProgressReport::readiness).
bool isReportCommand(int argc, char **argv);
int runReportCommand(int argc, char **argv,
                     const std::function<QString(const QString &learner, const QString &course)>
                         &readiness = {});
