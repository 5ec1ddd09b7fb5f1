#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A driving school's view of its learners: one row per learner found in the program folders
// given, with how far each has come and the chance of passing today.
struct ClassReportRow
{
    QString name;   // as the progress file's name has it
    QString folder; // the program folder it was found in
    QString course; // course code
    int answers = 0;
    QStringList lastMocks; // newest first, "29/30 24/30 6/8 PASS"
    bool enoughHistory = false;
    double rules = 0, signs = 0, controls = 0, overall = 0;
    QStringList weakestTopics;
    QDateTime lastActivity;
    QString damaged; // why a learner file could not be read; empty when all is well
};

class ClassReport
{
public:
    // Reads every learner (a "<name>.sav" with its "doc\<name>.lrn") of each folder. A file that
    // cannot be read makes its learner's row say so; it never stops the report. Changes the
    // current folder while reading and puts it back.
    static ClassReport gather(const QStringList &folders, const QDateTime &now);

    const QList<ClassReportRow> &rows() const { return mRows; }
    QDateTime date() const { return mDate; }

    // Comma-separated, a heading line first; text-list encoding (Windows-1252, or UTF-8 with its
    // mark for a name it cannot hold), CR LF.
    QByteArray csv() const;
    QByteArray pdf() const;
    // Writes the PDF, or the CSV for a path ending in ".csv", atomically; throws FileError.
    void write(const QString &path) const;

private:
    QList<ClassReportRow> mRows;
    QDateTime mDate;
};

// The command line "--class-report OUT.pdf|OUT.csv [FOLDER ...]" (default: the current folder),
// run before any window exists; picks the offscreen platform when there is no display. 0 when the
// report is written; a message on the error stream and 1 for wrong arguments, a folder that is
// not there or a path that cannot be written.
bool isClassReportCommand(int argc, char **argv);
int runClassReportCommand(int argc, char **argv);
