/*
 * Keeps a learner's missed questions as an ordered list in memory and moves it to and from a
 * tab-separated text file. missed() and answeredRight() change the memory alone, so a caller
 * loads, changes and then saves. Both find their entry through indexOf(), which relies on a
 * question number standing in the list once.
 */
#include "practice/mistakes.h"

#include "platform/paths.h"
#include "platform/textlist.h"

void MistakeList::load(const QString &path)
{
    mEntries.clear();
    if (!fileExists(path))
        return;
    TextList list;
    list.loadFromFile(path);
    for (const QString &line : list.lines()) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool okNumber = false, okCount = false;
        const int number = fields.value(0).toInt(&okNumber);
        const int right = fields.value(1).toInt(&okCount);
        // A count of 2 or more is refused, since such a question would already have left. When a
        // number is repeated, the first line wins.
        if (fields.size() != 2 || !okNumber || !okCount || number < 1 || right < 0 ||
            right >= kRightToLeave || contains(number))
            continue;
        mEntries.append({number, right});
    }
}

void MistakeList::save(const QString &path) const
{
    TextList list;
    for (const Entry &e : mEntries)
        list.add(QStringLiteral("%1\t%2").arg(e.number).arg(e.rightInARow));
    list.saveToFile(path);
}

void MistakeList::missed(int number)
{
    const int i = indexOf(number);
    if (i >= 0)
        mEntries.removeAt(i);
    mEntries.prepend({number, 0});
}

bool MistakeList::answeredRight(int number)
{
    const int i = indexOf(number);
    if (i < 0)
        return false;
    // The first right answer takes the count from 0 to 1 and the question stays; the second makes
    // it 2 and goes on to the removal.
    if (++mEntries[i].rightInARow < kRightToLeave)
        return false;
    mEntries.removeAt(i);
    return true;
}

QList<int> MistakeList::numbers() const
{
    QList<int> list;
    for (const Entry &e : mEntries)
        list.append(e.number);
    return list;
}

int MistakeList::indexOf(int number) const
{
    for (int i = 0; i < mEntries.size(); ++i) {
        if (mEntries.at(i).number == number)
            return i;
    }
    return -1;
}
