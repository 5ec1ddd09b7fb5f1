#pragma once

#include "platform/textlist.h"

#include <QListWidget>

// A visible list of lines that loads from and saves to a text list file, keeping the encoding of
// the file last loaded. A sorted list keeps its items in ordinal order.
class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr, const QString &name = QString());

    void loadFromFile(const QString &path);
    void saveToFile(const QString &path) const;

    QStringList lines() const { return mList.lines(); }
    void setLines(const QStringList &lines);
    void addLine(const QString &line);
    void clearLines();
    int lineCount() const { return mList.count(); }
    QString line(int i) const { return mList.value(i); }
    const TextList &list() const { return mList; }

    void setSortedList(bool sorted);
    // Selects an item without raising the list's click handler (selection by the program).
    void selectQuietly(int row);

signals:
    // The learner chose an item by mouse or keyboard.
    void itemChosen();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();

    TextList mList;
    bool mSorted = false;
    bool mQuiet = false;
    bool mRowJustChanged = false;
};
