/*
 * Parses the tab-separated sign table into ordered categories and their picture entries, keeps one
 * copy built from the embedded resource, and answers lookups by category and position.
 */
#include "study/signpictures.h"

#include <QFile>

SignPictureTable SignPictureTable::parse(const QByteArray &text)
{
    SignPictureTable table;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QString category = QString::fromUtf8(line.left(tab));
        QStringList entries;
        // Doubled spaces give empty pieces; dropping them keeps the later positions from shifting.
        for (const QByteArray &e : line.mid(tab + 1).split(' ')) {
            if (!e.isEmpty())
                entries.append(QString::fromUtf8(e));
        }
        // A repeated category keeps its first place, while its later entries replace the earlier
        // ones.
        if (!table.mEntries.contains(category))
            table.mCategories.append(category);
        table.mEntries.insert(category, entries);
    }
    return table;
}

const SignPictureTable &SignPictureTable::builtIn()
{
    static const SignPictureTable table = [] {
        QFile f(QStringLiteral(":/study/signpictures.tsv"));
        f.open(QIODevice::ReadOnly);
        return parse(f.readAll());
    }();
    return table;
}

QString SignPictureTable::entry(const QString &category, int position) const
{
    // An unknown category or a position out of range, even a negative one, yields an empty text.
    return mEntries.value(category).value(position);
}

int SignPictureTable::positionCount(const QString &category) const
{
    return int(mEntries.value(category).size());
}
