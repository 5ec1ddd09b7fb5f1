#pragma once

#include "practice/mockhistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

// A learner's progress report: learner, course, date, the three category scores of the menu's
// chart, the mock-test history as a table and a chart, and the sections with most mistakes.
// Written as a PDF.
struct ProgressReport
{
    struct SectionMistakes
    {
        QString section;
        int inMockTests = 0; // wrong or unanswered over every paper
        int inMyMistakes = 0;
    };

    QString learner;
    QString course; // course code
    QDateTime date;
    // Road Rules, Vehicle Controls, Road Signs: score and the count it is out of (0 unknown).
    std::array<int, 3> chartScores{0, 0, 0};
    std::array<int, 3> chartMaxima{0, 0, 0};
    QList<MockRecord> papers;
    QList<SectionMistakes> mistakes; // most first

    // Reads the learner's practice files and the categories of the bank's questions; the chart's
    // scores are given by the caller.
    static ProgressReport gather(const QString &learner, const QString &course,
                                 const QDateTime &date);
    QByteArray pdf() const;
    // Writes the PDF atomically; throws FileError naming the file.
    void write(const QString &path) const;
};

// "Light motor vehicle" for "lv" and so on; the code itself for any other text.
QString courseName(const QString &course);

// The command line "--report NAME OUT.pdf", run in the program folder before any window exists:
// 0 when the report is written; a message on the error stream and 1 for an unknown learner, an
// unwritable path or wrong arguments.
bool isReportCommand(int argc, char **argv);
int runReportCommand(int argc, char **argv);
