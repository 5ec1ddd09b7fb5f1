#pragma once

// The road-sign set as the generator reads it: content/pictures/signs.tsv with each sign's
// symbol column parsed into rows of items.

#include <QHash>
#include <QString>
#include <QVector>

namespace pg
{

// One thing a sign shows: a pictogram ("car"), or a kind with an argument ("text:STOP",
// "arrow:left", "ref:61"), with an optional modifier ("red", "temp").
struct Item {
    QString kind;
    QString arg;
    QString mod;
};

struct Row {
    QVector<Item> items;
    bool lanes = false; // items separated by lane lines
};

struct Sign {
    QString entry;
    QString family;
    QString ground, border, ink; // colour names
    QString symbol;              // the column as written
    QString name;
    QVector<Row> rows;
    QString plate;      // legend of a plate under the sign
    bool slash = false; // the sign is drawn as ended
};

Item parseItem(const QString &token);
// Parses a symbol column into rows, plate and slash of the sign.
void parseSymbol(const QString &symbol, Sign &sign);

class SignTable
{
public:
    // Throws std::runtime_error naming the file and line on a malformed table.
    explicit SignTable(const QString &path);
    const QVector<Sign> &signs() const { return mSigns; }
    const Sign *find(const QString &entry) const;

private:
    QVector<Sign> mSigns;
    QHash<QString, int> mIndex;
};

// The sign picture table (study/signpictures.tsv): category and its entries by position.
struct Category {
    QString name;
    QStringList entries;
};
QVector<Category> readSignPictures(const QString &path);

// Rows of a tab-separated table, without its comment lines and its header line (the first
// line that is not a comment).
QVector<QStringList> readTable(const QString &path, int columns, bool header = true);

} // namespace pg
