#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The sign picture table: for each sign category, the picture entry of every position of the
// category's sign list, in position order. Entries are file names ("8450", "TL"): entry E is the
// picture images\E.png. Only the position decides the picture, never the sign's name.
class SignPictureTable
{
public:
    // Reads the table's text form: one category a line, its name, a tab and its entries separated
    // by spaces; empty lines and lines starting with '#' are left out.
    static SignPictureTable parse(const QByteArray &text);
    // The table compiled into the program, read on first use.
    static const SignPictureTable &builtIn();

    // The category names in table order.
    const QStringList &categories() const { return mCategories; }
    // The entry at a position of a category (matched exactly), or an empty text when the
    // category has no entry there.
    QString entry(const QString &category, int position) const;
    int positionCount(const QString &category) const;

private:
    QStringList mCategories;
    QHash<QString, QStringList> mEntries;
};
