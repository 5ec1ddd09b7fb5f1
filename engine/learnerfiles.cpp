/*
 * Builds the paths and starting contents of a learner's two files, fills up files that have lost
 * lines, and decides which names may be used. The name goes into both paths unchanged and
 * unchecked, so it should pass isUsableLearnerName and not be reserved before a path is made from
 * it.
 */
#include "engine/learnerfiles.h"

#include "platform/textlist.h"
#include "study/signpictures.h"

QString progressPath(const QString &name)
{
    return name + QStringLiteral(".sav");
}

QString learnerRecordPath(const QString &name)
{
    return QStringLiteral("doc\\") + name + QStringLiteral(".lrn");
}

QStringList newLearnerRecord(const QString &name)
{
    QStringList lines{name};
    for (int i = 0; i < 6; ++i)
        lines.append(QStringLiteral("0"));
    return lines;
}

int returningPosition(int savedQuestion)
{
    // A saved 5 gives 3, so the next step shows question 4; a saved 1 would give -1 and is held at
    // 0.
    return qMax(0, savedQuestion - 2);
}

void padLearnerRecord(TextList &record)
{
    while (record.count() < 7)
        record.add(QStringLiteral("0"));
}

void padProgressFile(TextList &saver, const QString &name)
{
    const QString created[3] = {name, QStringLiteral("1"), QStringLiteral("lv")};
    // The current count is also the index of the first missing line: a file holding only the name
    // gets "1", then "lv". Lines already there stay as they are.
    while (saver.count() < 3)
        saver.add(created[saver.count()]);
}

bool isUsableLearnerName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.size() > kMaxLearnerNameLength)
        return false;
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return false;
    for (QChar ch : name) {
        if (ch.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(ch))
            return false;
    }
    return true;
}

bool isReservedLearnerName(const QString &name)
{
    // Learner records share doc\*.lrn with the category counts and the sign lists; a learner of
    // one of those names would read and overwrite the program's own file.
    if (name.compare(QLatin1String("maxcount"), Qt::CaseInsensitive) == 0)
        return true;
    // Compared without case because some file systems treat "Maxcount.lrn" and "maxcount.lrn" as
    // one file. Names come from the built-in table, so a category added there is reserved too.
    for (const QString &category : SignPictureTable::builtIn().categories()) {
        if (name.compare(category, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString reservedNameMessage()
{
    return QStringLiteral("That name belongs to one of the program's own files. Please add your "
                          "surname or an initial");
}

QString learnerNameRules(const QString &name)
{
    // Uses the same limit as isUsableLearnerName. Every other reason, an empty name included, gets
    // the general text below.
    if (name.size() > kMaxLearnerNameLength)
        return QStringLiteral("Your name is too long: please use at most %1 characters")
            .arg(kMaxLearnerNameLength);
    return QStringLiteral("Please type your name without the characters \\ / : * ? \" < > | "
                          "and without a blank or full stop at the end");
}
