/*
 * Turns a mock-test paper into one tab-separated line and back, and keeps a learner's papers in a
 * text file. MockHistory holds the raw lines, which are what gets saved, beside the records parsed
 * from them, which callers read. The two lists can differ in length, because a line that
 * parseLine() refuses stays among the raw lines alone. An existing file has to be loaded before
 * append(), which writes out the lines in memory plus the new one.
 */
#include "practice/mockhistory.h"

#include "platform/paths.h"
#include "platform/textlist.h"
#include "practice/mockpaper.h"

namespace {
const char *const kStamp = "yyyy-MM-dd HH:mm:ss";
const char *const kLeft = "left";
}

QString mockHistoryPath(const QString &name)
{
    return QStringLiteral("doc\\") + name + QStringLiteral(".mock");
}

QString mistakesPath(const QString &name)
{
    return QStringLiteral("doc\\") + name + QStringLiteral(".miss");
}

bool MockRecord::passed() const
{
    return handedIn && paperPassed(scores);
}

QString MockHistory::formatLine(const MockRecord &record)
{
    QStringList answers;
    // Option 3 given to question 12 becomes "12=3"; an unanswered one is written as "12=0".
    for (const auto &a : record.answers)
        answers.append(QStringLiteral("%1=%2").arg(a.first).arg(a.second));
    QStringList fields{record.when.toString(QString::fromLatin1(kStamp)),
                       record.course,
                       QString::number(record.scores[0]),
                       QString::number(record.scores[1]),
                       QString::number(record.scores[2]),
                       QString::number(record.secondsUsed),
                       answers.join(QLatin1Char(' '))};
    if (!record.handedIn)
        fields.append(QString::fromLatin1(kLeft));
    return fields.join(QLatin1Char('\t'));
}

bool MockHistory::parseLine(const QString &line, MockRecord *record)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Seven fields are a handed-in paper; eight are taken only when the last one is the "left"
    // mark.
    if (fields.size() != 7 && !(fields.size() == 8 && fields.at(7) == QLatin1String(kLeft)))
        return false;
    MockRecord r;
    r.handedIn = fields.size() == 7;
    r.when = QDateTime::fromString(fields.at(0), QString::fromLatin1(kStamp));
    if (!r.when.isValid())
        return false;
    r.course = fields.at(1);
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        r.scores[size_t(i)] = fields.at(2 + i).toInt(&ok);
        // The upper bound is the section's question count, so a third score of 9 refuses the line
        // (the section has 8). The loop stops at the first bad field.
        ok = ok && r.scores[size_t(i)] >= 0 &&
             r.scores[size_t(i)] <= mockSections()[size_t(i)].count;
    }
    if (!ok)
        return false;
    r.secondsUsed = fields.at(5).toInt(&ok);
    if (!ok || r.secondsUsed < 0)
        return false;
    // An empty answers field is accepted and gives a paper with no answers.
    const QStringList answers = fields.at(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : answers) {
        const QStringList parts = pair.split(QLatin1Char('='));
        bool okNumber = false, okAnswer = false;
        const int number = parts.value(0).toInt(&okNumber);
        const int answer = parts.value(1).toInt(&okAnswer);
        if (parts.size() != 2 || !okNumber || !okAnswer || number < 1 || answer < 0 || answer > 4)
            return false;
        r.answers.append({number, answer});
    }
    *record = r;
    return true;
}

void MockHistory::load(const QString &path)
{
    mLines.clear();
    mRecords.clear();
    if (!fileExists(path))
        return;
    TextList list;
    list.loadFromFile(path);
    mLines = list.lines();
    for (const QString &line : mLines) {
        MockRecord r;
        if (parseLine(line, &r))
            mRecords.append(r);
    }
}

void MockHistory::append(const MockRecord &record, const QString &path)
{
    // The members change only after the save has worked, so when saveToFile() throws, memory still
    // holds the former history.
    TextList list(mLines + QStringList{formatLine(record)});
    list.saveToFile(path);
    mLines = list.lines();
    mRecords.append(record);
}

QList<MockRecord> MockHistory::last(int n) const
{
    // With 12 records and n = 10 the list starts at index 2; with 4 records the difference is
    // negative and qMax() makes it 0.
    return mRecords.mid(qMax(0, int(mRecords.size()) - n));
}
