#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A learner's mistakes: every question answered wrong in learn mode, test mode or a mock test,
// most recently missed first. A question leaves after two right answers in a row in My Mistakes;
// a wrong answer there starts its count again and brings it to the front.
// The file "doc\<name>.miss" holds one line per question, "N<TAB>right answers in a row", in the
// list's order; text-list rules and atomic saves.
class MistakeList
{
public:
    struct Entry
    {
        int number = 0;
        int rightInARow = 0;
    };
    static constexpr int kRightToLeave = 2;

    // A missing file is an empty list; lines that cannot be read are passed over.
    void load(const QString &path);
    // Throws FileError naming the file.
    void save(const QString &path) const;

    void missed(int number);
    // Returns true when the question left the list.
    bool answeredRight(int number);

    bool contains(int number) const { return indexOf(number) >= 0; }
    const QList<Entry> &entries() const { return mEntries; }
    QList<int> numbers() const;
    int count() const { return int(mEntries.size()); }

private:
    int indexOf(int number) const;
    QList<Entry> mEntries;
};
