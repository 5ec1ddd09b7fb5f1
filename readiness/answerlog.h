#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class PracticeClock;

// Where an answer was given.
enum class AnswerMode { Learn, Test, Mock, Mistakes, Practise };

// "learn", "test", "mock", "mistakes", "practise".
QString answerModeName(AnswerMode mode);
// False for any other text.
bool answerModeFromName(const QString &name, AnswerMode *mode);

// One answer a learner gave. The time is kept as wall-clock seconds (the Julian day times 86,400
// plus the seconds of the day) so that a long log reads without any time-zone work.
struct AnswerRecord
{
    qint64 time = 0;
    int question = 0;
    int option = 0; // 1..4
    bool right = false;
    AnswerMode mode = AnswerMode::Learn;

    // An answer with its fields; time 0 lets the log stamp it.
    static AnswerRecord make(int question, int option, bool right, AnswerMode mode,
                             qint64 time = 0);
    static qint64 stamp(const QDateTime &when);
    QDateTime when() const;
};

// What reading a log gives: the answers in the order written, and how many lines could not be
// read (a half-written line after a crash, a line edited by hand); those are passed over.
struct AnswerLogContents
{
    QList<AnswerRecord> records;
    int damagedLines = 0;
};

// A learner's answer log "doc\<name>.ans": one line per answer, oldest first,
// "yyyy-MM-dd HH:mm:ss<TAB>question<TAB>option<TAB>1|0<TAB>mode". Text-list encoding (Windows-1252
// or a marked Unicode file, CR LF), but appended to instead of saved whole: each answer is one
// write of one whole line, so a crash loses at most the line being written, and a line cut short
// by one is ended before the next is added. No program file in doc ends in ".ans", so no learner
// name makes the log one of the program's own files.
class AnswerLog
{
public:
    explicit AnswerLog(const PracticeClock &clock) : mClock(clock) {}

    static QString path(const QString &learnerName);

    // Adds one answer, stamped with the clock's time when the record has none (time 0). Throws
    // FileError naming the file when it cannot be written, or for a name that is not a plain file
    // name.
    void append(const QString &learnerName, AnswerRecord record) const;

    // The learner's log; a missing file is an empty log. Throws FileError naming the file when it
    // exists and cannot be read.
    static AnswerLogContents read(const QString &learnerName);
    static AnswerLogContents readFile(const QString &path);
    // The log held in bytes (exposed for the tests and the benchmark).
    static AnswerLogContents parse(const QByteArray &bytes);

    static QString formatLine(const AnswerRecord &record);

private:
    const PracticeClock &mClock;
};
