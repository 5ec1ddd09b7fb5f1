#pragma once

#include <QString>
#include <QStringList>

// A hidden radio group: a fixed list of items and the index of the chosen one (-1 for none).
class Choice
{
public:
    explicit Choice(const QStringList &items = {}) : mItems(items) {}

    int itemIndex() const { return mIndex; }
    void setItemIndex(int i) { mIndex = (i >= 0 && i < mItems.size()) ? i : -1; }
    const QStringList &items() const { return mItems; }
    QString current() const { return mIndex >= 0 ? mItems.at(mIndex) : QString(); }
    int indexOf(const QString &item) const { return int(mItems.indexOf(item)); }

private:
    QStringList mItems;
    int mIndex = -1;
};
