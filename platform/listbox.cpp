/*
 * Shows a text list in a list widget and keeps the two in step: a change goes to mList first, and
 * refresh() then rebuilds the items from it. The base widget's signals are turned into itemChosen,
 * raised once per choice. mQuiet silences them during rebuilds and selection by the program.
 */
#include "platform/listbox.h"

#include <QMouseEvent>
#include <algorithm>

ListBox::ListBox(QWidget *parent, const QString &name) : QListWidget(parent)
{
    setObjectName(name);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (mQuiet || row < 0)
            return;
        // Notes that the press already raised itemChosen, so the itemClicked that follows it does
        // not raise it twice.
        mRowJustChanged = true;
        emit itemChosen();
    });
    // A click on the item that is already selected chooses it again.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *) {
        if (mQuiet)
            return;
        if (mRowJustChanged) {
            mRowJustChanged = false;
            return;
        }
        emit itemChosen();
    });
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    // Clears a mark left by a keyboard move, which no click followed; otherwise the next click on
    // the selected item would be swallowed.
    mRowJustChanged = false;
    QListWidget::mousePressEvent(event);
}

void ListBox::loadFromFile(const QString &path)
{
    TextList loaded;
    loaded.loadFromFile(path);
    mList = loaded;
    if (mSorted) {
        QStringList l = mList.lines();
        std::sort(l.begin(), l.end());
        mList.setLines(l);
    }
    refresh();
}

void ListBox::saveToFile(const QString &path) const
{
    mList.saveToFile(path);
}

void ListBox::setLines(const QStringList &lines)
{
    QStringList l = lines;
    if (mSorted)
        std::sort(l.begin(), l.end());
    mList.setLines(l);
    refresh();
}

void ListBox::addLine(const QString &line)
{
    QStringList l = mList.lines();
    l.append(line);
    setLines(l);
}

void ListBox::clearLines()
{
    mList.clear();
    refresh();
}

void ListBox::setSortedList(bool sorted)
{
    mSorted = sorted;
    setLines(mList.lines());
}

void ListBox::selectQuietly(int row)
{
    mQuiet = true;
    setCurrentRow(row);
    mQuiet = false;
}

void ListBox::refresh()
{
    mQuiet = true;
    QListWidget::clear();
    addItems(mList.lines());
    mQuiet = false;
}
