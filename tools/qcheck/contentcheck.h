#pragma once

#include "practice/questionnotes.h"
#include "tools/qcheck/bankcheck.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The sign picture table (study/signpictures.tsv): per category, in file order, the picture
// entries of its sign list. Lines starting with '#' and blank lines are passed over.
struct SignTable
{
    QList<QPair<QString, QStringList>> categories;

    static SignTable parse(const QStringList &lines);
    // Every entry of the categories named, lower case (picture codes are matched like file
    // names, without regard to case).
    QStringList entriesOf(const QStringList &categoryNames) const;
    QStringList markingCategories() const; // the categories whose name ends in "MARKINGS"
    QStringList warningCategories() const; // the categories of warning signs and plates
};

// The figures of a bank that decide whether it serves the practice papers and cannot be gamed.
// A share is a fraction from 0 to 1.
struct ContentLimits
{
    int minQuestions = 480;
    int minRules = 90;    // category 1, per course
    int minControls = 24; // category 2, per course
    int minSigns = 90;    // category 3, per course
    int minDistinctSigns = 190;
    int minPerSignCategory = 2;
    int minMarkings = 20;
    bool everyWarningSign = true;
    double minKeyShare = 0.20;
    double maxKeyShare = 0.30;
    double maxCombinationShare = 0.35;
    double maxLongestShare = 0.35;
};

struct ContentFigures
{
    int questions = 0;
    // Course code -> category code ("1", "2", "3") -> questions, counted through the notes.
    QMap<QString, QMap<QString, int>> perCourse;
    QMap<QString, int> keys; // "a1" .. "d1"
    int combinationQuestions = 0;
    QMap<QString, int> combinations; // the right option's text without its number
    int directQuestions = 0;
    int longestRight = 0; // direct questions whose right option is longer than every other
    // Sign coverage (only with a sign table).
    bool hasSigns = false;
    int distinctSigns = 0;
    int signPictures = 0;
    QList<QPair<QString, int>> perSignCategory; // questions per category, table order
    int markings = 0;
    int markingPictures = 0;
    QStringList warningMissing; // warning-sign entries no question shows
    int warningPictures = 0;

    QStringList toText() const;
};

// The course ranges the trainer applies: a question in a range is shown only to these courses.
struct NoteRange
{
    int first;
    int last;
    QStringList courses;
};
const QList<NoteRange> &noteRanges();

// Checks the question notes against a bank of fileCount questions: lines the reader does not
// take, numbers beyond the bank, questions without a note or without an explanation, and notes
// whose courses contradict the course ranges. Findings name notesFile and the line.
QList<BankFinding> checkNotes(const QString &notesFile, const QStringList &noteLines,
                              int fileCount);

// Reads questions 1 to fileCount of the bank folder and measures them. notes may be null (no
// per-course figures), signs may be null (no sign figures).
ContentFigures measureBank(const QString &bankFolder, int fileCount, const QuestionNotes *notes,
                           const SignTable *signs);

// One finding per figure past its limit (file empty, line 0).
QList<BankFinding> checkLimits(const ContentFigures &figures, const ContentLimits &limits);
