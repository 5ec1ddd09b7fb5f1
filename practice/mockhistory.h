#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The practice files of a learner in doc: the mock-test history "doc\<name>.mock" and My Mistakes
// "doc\<name>.miss". No program file in doc has either extension, so no learner name that the
// sign-in takes can make them one of the program's own files.
QString mockHistoryPath(const QString &name);
QString mistakesPath(const QString &name);

// One paper: handed in (by the learner or at 0:00), or left before it was.
struct MockRecord
{
    QDateTime when;
    QString course;
    std::array<int, 3> scores{0, 0, 0}; // in the order of mockSections()
    int secondsUsed = 0;
    QList<QPair<int, int>> answers; // question number, option given (0 none)
    bool handedIn = true;           // false: left with "Leave paper", neither passed nor failed

    // Only a handed-in paper passes.
    bool passed() const;
};

// A learner's mock-test history: one line per paper, oldest first,
// "yyyy-MM-dd hh:mm:ss<TAB>course<TAB>s1<TAB>s2<TAB>s3<TAB>seconds<TAB>n=a n=a ...", and for a
// paper left before it was handed in a last field "left" (lines without it are handed-in papers).
// Text-list rules and atomic saves; a line that cannot be read is passed over on loading and kept
// as it stands on saving, so nothing a learner has is lost.
class MockHistory
{
public:
    static QString formatLine(const MockRecord &record);
    // False when the line is not a paper.
    static bool parseLine(const QString &line, MockRecord *record);

    // A missing file is an empty history; an unreadable one throws FileError.
    void load(const QString &path);
    // Adds the paper and saves the whole history; throws FileError naming the file.
    void append(const MockRecord &record, const QString &path);

    const QList<MockRecord> &records() const { return mRecords; }
    // The last n papers, oldest first.
    QList<MockRecord> last(int n) const;

private:
    QStringList mLines;
    QList<MockRecord> mRecords;
};
