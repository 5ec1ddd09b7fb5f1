/*
 * Loads the sign table into memory. readTable turns a tab-separated file into rows of cells; the
 * SignTable constructor makes a sign of each row and passes the symbol column through parseSymbol
 * and parseItem; an index by entry then serves find. A wrong number of columns or colours, or a
 * repeated entry, throws.
 */
#include "signtable.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <stdexcept>

namespace pg
{

QVector<QStringList> readTable(const QString &path, int columns, bool header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QVector<QStringList> rows;
    // Counts the skipped lines too, so the number in an error is the line in the file.
    for (int n = 1; !in.atEnd(); ++n) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != columns)
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(n) + ": expected " +
                                     std::to_string(columns) + " columns");
        rows.append(cells);
    }
    return rows;
}

// Takes the modifier off the end first, so it can't become part of the argument, and splits at the
// first colon only: "ref:61/temp" gives kind ref, argument 61 and modifier temp.
Item parseItem(const QString &token)
{
    Item item;
    QString t = token.trimmed();
    for (const char *mod : {"/red", "/temp"}) {
        if (t.endsWith(QLatin1String(mod))) {
            item.mod = QString::fromLatin1(mod + 1);
            t.chop(int(qstrlen(mod)));
        }
    }
    const int colon = t.indexOf(QLatin1Char(':'));
    item.kind = colon < 0 ? t : t.left(colon);
    item.arg = colon < 0 ? QString() : t.mid(colon + 1);
    return item;
}

void parseSymbol(const QString &symbol, Sign &sign)
{
    if (symbol.trimmed().isEmpty())
        return;
    // Separators need a space on each side, so a plus sign inside a word of a legend survives.
    static const QRegularExpression itemSeparator(QStringLiteral(" [+|] "));
    for (const QString &rowText : symbol.split(QStringLiteral(" ; "))) {
        Row row;
        row.lanes = rowText.contains(QStringLiteral(" | "));
        for (const QString &token : rowText.split(itemSeparator)) {
            const Item item = parseItem(token);
            if (item.kind == QLatin1String("plate"))
                sign.plate = item.arg;
            else if (item.kind == QLatin1String("slash"))
                sign.slash = true;
            else
                row.items.append(item);
        }
        // A row that held only a plate or slash is dropped, as it would take up height in the
        // layout.
        if (!row.items.isEmpty())
            sign.rows.append(row);
    }
}

SignTable::SignTable(const QString &path)
{
    for (const QStringList &cells : readTable(path, 5)) {
        Sign s;
        s.entry = cells[0];
        s.family = cells[1];
        const QStringList colours = cells[2].split(QLatin1Char('/'));
        if (colours.size() != 3)
            throw std::runtime_error("colours of sign " + s.entry.toStdString() +
                                     " must be ground/border/ink");
        s.ground = colours[0];
        s.border = colours[1];
        s.ink = colours[2];
        s.symbol = cells[3];
        s.name = cells[4];
        parseSymbol(s.symbol, s);
        if (mIndex.contains(s.entry))
            throw std::runtime_error("sign " + s.entry.toStdString() + " is listed twice");
        // Positions rather than pointers, since append may move the signs while the table grows.
        mIndex.insert(s.entry, int(mSigns.size()));
        mSigns.append(s);
    }
}

// Null for an unknown entry; otherwise the pointer is valid as long as the table.
const Sign *SignTable::find(const QString &entry) const
{
    const auto it = mIndex.constFind(entry);
    return it == mIndex.constEnd() ? nullptr : &mSigns[*it];
}

QVector<Category> readSignPictures(const QString &path)
{
    QVector<Category> categories;
    for (const QStringList &cells : readTable(path, 2, false))
        categories.append({cells[0], cells[1].split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    return categories;
}

} // namespace pg
