#pragma once

#include "engine/questionnotes.h"
#include "tools/qcheck/bankcheck.h"

#include <QHash>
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
    // The lane lines and arrows of GUIDANCE MARKINGS: its entries from position 8 on (the first
    // eight are the edge, lane and arrow-set markings the other marking categories teach too).
    QStringList guidanceMarkingEntries() const;
};

// The words painted on each sign (content/pictures/signs.tsv: the text: and plate: legends of
// the symbol column), lower case, words of three or more letters but for filler words (the, and,
// ...); entry -> words. A sign
// question whose right answer repeats one of them is answered by reading the sign.
struct SignLegends
{
    QHash<QString, QStringList> words;

    static SignLegends parse(const QStringList &lines);
};

// Words that make a statement absolute; learners learn to bet on or against them.
const QStringList &absoluteWords();


// The figures of a bank that decide whether it serves the practice papers and cannot be gamed.
// A share is a fraction from 0 to 1.
struct ContentLimits
{
    int minQuestions = 480;
    int minRules = 150;   // category 1, per course
    int minControls = 24; // category 2, per course
    int minSigns = 90;    // category 3, per course
    int minPerTopic = 8;  // rules questions of a topic, for every course it concerns
    int minDistinctSigns = 190;
    int minPerSignCategory = 2;
    int minMarkings = 20;
    bool everyWarningSign = true;
    double minKeyShare = 0.20;
    double maxKeyShare = 0.30;
    double maxCombinationShare = 0.30;
    double maxTwoTrueShare = 0.50;
    double maxAbsoluteGap = 0.05; // between the shares of right and wrong answers
    double maxLongestShare = 0.35;
    double maxSignWordsShare = 0.10;
    int minGuidanceMarkings = 16;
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
    int twoTrue = 0;      // combination questions whose right answer names two statements
    // Rules questions (category 1) per topic and course; questions without a topic count under
    // an empty name.
    QMap<QString, QMap<QString, int>> rulesPerTopic;
    // Answers a learner weighs: the options of direct questions and the statements of
    // combination questions, right (true) and wrong (false), and how many hold an absolute word.
    int rightAnswers = 0;
    int rightAbsolute = 0;
    int wrongAnswers = 0;
    int wrongAbsolute = 0;
    // Sign questions (category 3 showing a sign picture) and those whose right answer repeats a
    // word painted on the sign (only with legends).
    bool hasLegends = false;
    int signQuestions = 0;
    int signWordsAnswer = 0;
    QStringList signWordsNumbers;
    // Sign coverage (only with a sign table).
    bool hasSigns = false;
    int distinctSigns = 0;
    int signPictures = 0;
    QList<QPair<QString, int>> perSignCategory; // questions per category, table order
    // Distinct pictures per category, same order: a category of one picture cannot be asked
    // twice without repeating a question, so its floor is one.
    QList<int> signCategoryPictures;
    int markings = 0;
    int markingPictures = 0;
    QStringList warningMissing; // warning-sign entries no question shows
    int warningPictures = 0;
    int guidanceMarkings = 0; // lane lines and arrows of GUIDANCE MARKINGS asked
    int guidanceMarkingPictures = 0;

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
// per-course or per-topic figures), signs may be null (no sign figures), legends may be null (no
// sign-words figure).
ContentFigures measureBank(const QString &bankFolder, int fileCount, const QuestionNotes *notes,
                           const SignTable *signs, const SignLegends *legends = nullptr);

// One finding per figure past its limit (file empty, line 0).
QList<BankFinding> checkLimits(const ContentFigures &figures, const ContentLimits &limits);
