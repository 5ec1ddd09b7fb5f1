#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One line of doc/notes.txt: which courses a question belongs to and why its answer is right.
struct QuestionNote
{
    int number = 0;
    QStringList courses; // a subset of "lv", "hv", "m", in the order written
    QString explanation; // may be empty
    QString topic;       // the rules or controls topic it asks about; may be empty
};

// A line of doc/notes.txt that was not taken, with the reason (line counted from 1).
struct NotesProblem
{
    int line = 0;
    QString text;
};

// The question notes, doc/notes.txt: one line per question,
// "N<TAB>courses<TAB>explanation[<TAB>topic=T]", courses a comma-separated subset of lv,hv,m. A question without a line is for every course and
// has no explanation. The file follows the text-list rules (Windows-1252 or a marked Unicode
// encoding, CR LF). Needs Qt Core only, so the bank checker can carry it.
class QuestionNotes
{
public:
    static const QStringList &courseCodes(); // "lv", "hv", "m"
    static QString fileName();               // "doc/notes.txt"

    // Blank lines are passed over; a malformed line, an unknown course code or a second line for
    // the same number is not taken (the first line stands) and reported in problems.
    static QuestionNotes parse(const QStringList &lines, QList<NotesProblem> *problems = nullptr);
    // A missing file gives no notes and no problem; a file that cannot be read throws FileError.
    static QuestionNotes load(const QString &path, QList<NotesProblem> *problems = nullptr);
    // The notes of the working folder's doc/notes.txt, read again only when the file changes; a
    // missing or unreadable file gives no notes (every question for every course).
    static const QuestionNotes &current();

    bool isEmpty() const { return mNotes.isEmpty(); }
    int count() const { return int(mNotes.size()); }
    bool has(int number) const { return mNotes.contains(number); }
    // Null when the question has no line.
    const QuestionNote *note(int number) const;
    // True when the question's line names the course, or when it has no line.
    bool isForCourse(int number, const QString &course) const;
    // Empty when the question has no line or its line gives none.
    QString explanation(int number) const;
    // Empty when the question has no line or its line names no topic.
    QString topic(int number) const;
    // The numbers that have a line, ascending.
    QList<int> numbers() const;

private:
    QHash<int, QuestionNote> mNotes;
};

