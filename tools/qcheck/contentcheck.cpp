#include "tools/qcheck/contentcheck.h"

#include "platform/textlist.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr int kStatementLine = 1;
constexpr int kFirstOption = 4;
constexpr int kKeyLine = 8;
constexpr int kCategoryLine = 9;
constexpr int kPictureLine = 10;

// The categories whose signs warn of a danger ahead: the warning triangles, the chevron boards
// and hazard plates, and the temporary warning sign.
const char *const kWarningCategories[] = {"ROAD LAYOUT SIGNS", "SYMBOLIC SIGNS",
                                          "HAZARD MARKER SIGN", "TEMPORARY WARNING SIGNS"};

QString percent(int part, int whole)
{
    return whole == 0 ? QStringLiteral("-")
                      : QStringLiteral("%1 %").arg(100.0 * part / whole, 0, 'f', 1);
}

double share(int part, int whole)
{
    return whole == 0 ? 0.0 : double(part) / whole;
}

// The option text without its "1. " .. "4. " number.
QString optionText(const QString &line)
{
    static const QRegularExpression number(QStringLiteral("^[1-4]\\.\\s*"));
    QString text = line;
    return text.remove(number);
}

BankFinding figureFinding(const QString &message)
{
    return {QString(), 0, message};
}

} // namespace

SignTable SignTable::parse(const QStringList &lines)
{
    SignTable table;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        table.categories.append({line.left(tab).trimmed(),
                                 line.mid(tab + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return table;
}

QStringList SignTable::entriesOf(const QStringList &categoryNames) const
{
    QStringList out;
    for (const auto &c : categories) {
        if (!categoryNames.contains(c.first))
            continue;
        for (const QString &e : c.second) {
            if (!out.contains(e.toLower()))
                out.append(e.toLower());
        }
    }
    return out;
}

QStringList SignTable::markingCategories() const
{
    QStringList out;
    for (const auto &c : categories) {
        if (c.first.endsWith(QLatin1String("MARKINGS")))
            out.append(c.first);
    }
    return out;
}

QStringList SignTable::warningCategories() const
{
    QStringList out;
    for (const char *name : kWarningCategories)
        out.append(QString::fromLatin1(name));
    return out;
}

const QList<NoteRange> &noteRanges()
{
    static const QList<NoteRange> ranges{
        {103, 119, {QStringLiteral("m")}},
        {127, 138, {QStringLiteral("lv"), QStringLiteral("hv")}},
        {150, 157, {QStringLiteral("lv"), QStringLiteral("hv")}},
    };
    return ranges;
}

QList<BankFinding> checkNotes(const QString &notesFile, const QStringList &noteLines, int fileCount)
{
    QList<BankFinding> findings;
    QList<NotesProblem> problems;
    const QuestionNotes notes = QuestionNotes::parse(noteLines, &problems);
    for (const NotesProblem &p : problems)
        findings.append({notesFile, p.line, p.text});

    // The line that stands for each number: the first one, as the reader takes it.
    QHash<int, int> lineOf;
    for (int i = 0; i < noteLines.size(); ++i) {
        bool ok = false;
        const int n = noteLines.at(i).section(QLatin1Char('\t'), 0, 0).trimmed().toInt(&ok);
        if (ok && notes.has(n) && !lineOf.contains(n))
            lineOf.insert(n, i + 1);
    }
    for (int n : notes.numbers()) {
        const int line = lineOf.value(n);
        if (n > fileCount)
            findings.append({notesFile, line,
                             QStringLiteral("question %1 is beyond the bank of %2 questions")
                                 .arg(n)
                                 .arg(fileCount)});
        if (notes.explanation(n).isEmpty())
            findings.append(
                {notesFile, line, QStringLiteral("question %1 has no explanation").arg(n)});
        for (const NoteRange &r : noteRanges()) {
            if (n < r.first || n > r.last)
                continue;
            for (const QString &course : notes.note(n)->courses) {
                if (!r.courses.contains(course))
                    findings.append(
                        {notesFile, line,
                         QStringLiteral("question %1 is for course %2, but the trainer shows "
                                        "questions %3 to %4 only to %5")
                             .arg(n)
                             .arg(course)
                             .arg(r.first)
                             .arg(r.last)
                             .arg(r.courses.join(QLatin1Char(',')))});
            }
        }
    }
    for (int n = 1; n <= fileCount; ++n) {
        if (!notes.has(n))
            findings.append({notesFile, 0, QStringLiteral("question %1 has no note").arg(n)});
    }
    return findings;
}

ContentFigures measureBank(const QString &bankFolder, int fileCount, const QuestionNotes *notes,
                           const SignTable *signs)
{
    ContentFigures f;
    QSet<QString> asked;
    QList<QString> pictures;
    for (int n = 1; n <= fileCount; ++n) {
        QFile file(QDir(bankFolder).filePath(QStringLiteral("%1.lrn").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = TextList::decode(file.readAll());
        if (lines.size() <= kPictureLine)
            continue;
        ++f.questions;
        const QString key = lines.at(kKeyLine);
        const QString category = lines.at(kCategoryLine);
        ++f.keys[key];
        if (notes) {
            const QuestionNote *note = notes->note(n);
            const QStringList courses = note ? note->courses : QuestionNotes::courseCodes();
            for (const QString &course : courses)
                ++f.perCourse[course][category];
        }
        const int right = QStringList{"a1", "b1", "c1", "d1"}.indexOf(key);
        if (right >= 0) {
            const QString rightText = optionText(lines.at(kFirstOption + right));
            if (!lines.at(kStatementLine).isEmpty()) {
                ++f.combinationQuestions;
                ++f.combinations[rightText];
            } else {
                ++f.directQuestions;
                bool longest = true;
                for (int i = 0; i < 4; ++i) {
                    if (i != right &&
                        optionText(lines.at(kFirstOption + i)).size() >= rightText.size())
                        longest = false;
                }
                if (longest)
                    ++f.longestRight;
            }
        }
        pictures.append(lines.at(kPictureLine).toLower());
    }
    if (!signs)
        return f;
    f.hasSigns = true;
    QStringList allCategories;
    for (const auto &c : signs->categories)
        allCategories.append(c.first);
    const QStringList all = signs->entriesOf(allCategories);
    for (const QString &p : pictures) {
        if (all.contains(p))
            asked.insert(p);
    }
    f.signPictures = int(all.size());
    f.distinctSigns = int(asked.size());
    for (const auto &c : signs->categories) {
        const QStringList entries = signs->entriesOf({c.first});
        int count = 0;
        for (const QString &p : pictures)
            count += entries.contains(p) ? 1 : 0;
        f.perSignCategory.append({c.first, count});
    }
    const QStringList markings = signs->entriesOf(signs->markingCategories());
    f.markingPictures = int(markings.size());
    for (const QString &e : markings)
        f.markings += asked.contains(e) ? 1 : 0;
    const QStringList warnings = signs->entriesOf(signs->warningCategories());
    f.warningPictures = int(warnings.size());
    for (const QString &e : warnings) {
        if (!asked.contains(e))
            f.warningMissing.append(e);
    }
    return f;
}

QStringList ContentFigures::toText() const
{
    QStringList out;
    out << QStringLiteral("questions: %1").arg(questions);
    const QMap<QString, QString> names{{"1", "rules"}, {"2", "controls"}, {"3", "signs"}};
    for (const QString &course : QuestionNotes::courseCodes()) {
        if (!perCourse.contains(course))
            continue;
        QStringList parts;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.value()).arg(perCourse[course].value(it.key()));
        out << QStringLiteral("course %1: %2").arg(course, parts.join(QStringLiteral(", ")));
    }
    QStringList keyParts;
    for (const char *key : {"a1", "b1", "c1", "d1"}) {
        const QString k = QString::fromLatin1(key);
        keyParts << QStringLiteral("%1 %2").arg(k, percent(keys.value(k), questions));
    }
    out << QStringLiteral("answer keys: %1").arg(keyParts.join(QStringLiteral(", ")));
    QStringList combinationParts;
    for (auto it = combinations.cbegin(); it != combinations.cend(); ++it)
        combinationParts
            << QStringLiteral("\"%1\" %2").arg(it.key(), percent(it.value(), combinationQuestions));
    out << QStringLiteral("combination questions: %1; right: %2")
               .arg(combinationQuestions)
               .arg(combinationParts.join(QStringLiteral(", ")));
    out << QStringLiteral("direct questions: %1; the longest option is right in %2 (%3)")
               .arg(directQuestions)
               .arg(longestRight)
               .arg(percent(longestRight, directQuestions));
    if (hasSigns) {
        out << QStringLiteral("sign pictures asked: %1 of %2; markings %3 of %4; warning signs "
                              "%5 of %6")
                   .arg(distinctSigns)
                   .arg(signPictures)
                   .arg(markings)
                   .arg(markingPictures)
                   .arg(warningPictures - warningMissing.size())
                   .arg(warningPictures);
        QStringList categoryParts;
        for (const auto &c : perSignCategory)
            categoryParts << QStringLiteral("%1 %2").arg(c.first).arg(c.second);
        out << QStringLiteral("questions per sign category: %1")
                   .arg(categoryParts.join(QStringLiteral(", ")));
    }
    return out;
}

QList<BankFinding> checkLimits(const ContentFigures &f, const ContentLimits &limits)
{
    QList<BankFinding> out;
    if (f.questions < limits.minQuestions)
        out << figureFinding(QStringLiteral("the bank has %1 questions, fewer than %2")
                                 .arg(f.questions)
                                 .arg(limits.minQuestions));
    const QList<QPair<QString, int>> minima{{QStringLiteral("1"), limits.minRules},
                                            {QStringLiteral("2"), limits.minControls},
                                            {QStringLiteral("3"), limits.minSigns}};
    const QMap<QString, QString> names{{"1", "rules"}, {"2", "controls"}, {"3", "signs"}};
    for (auto it = f.perCourse.cbegin(); it != f.perCourse.cend(); ++it) {
        for (const auto &m : minima) {
            if (it.value().value(m.first) < m.second)
                out << figureFinding(QStringLiteral("course %1 has %2 %3 questions, fewer than %4")
                                         .arg(it.key())
                                         .arg(it.value().value(m.first))
                                         .arg(names.value(m.first))
                                         .arg(m.second));
        }
    }
    for (const char *key : {"a1", "b1", "c1", "d1"}) {
        const QString k = QString::fromLatin1(key);
        const double s = share(f.keys.value(k), f.questions);
        if (s < limits.minKeyShare || s > limits.maxKeyShare)
            out << figureFinding(QStringLiteral("answer key %1 is right in %2 of the questions, "
                                                "outside %3 % to %4 %")
                                     .arg(k, percent(f.keys.value(k), f.questions))
                                     .arg(limits.minKeyShare * 100)
                                     .arg(limits.maxKeyShare * 100));
    }
    for (auto it = f.combinations.cbegin(); it != f.combinations.cend(); ++it) {
        if (share(it.value(), f.combinationQuestions) > limits.maxCombinationShare)
            out << figureFinding(QStringLiteral("\"%1\" is right in %2 of the combination "
                                                "questions, more than %3 %")
                                     .arg(it.key(), percent(it.value(), f.combinationQuestions))
                                     .arg(limits.maxCombinationShare * 100));
    }
    if (share(f.longestRight, f.directQuestions) > limits.maxLongestShare)
        out << figureFinding(QStringLiteral("the longest option is right in %1 of the direct "
                                            "questions, more than %2 %")
                                 .arg(percent(f.longestRight, f.directQuestions))
                                 .arg(limits.maxLongestShare * 100));
    if (!f.hasSigns)
        return out;
    if (f.distinctSigns < limits.minDistinctSigns)
        out << figureFinding(QStringLiteral("%1 distinct sign pictures are asked, fewer than %2")
                                 .arg(f.distinctSigns)
                                 .arg(limits.minDistinctSigns));
    for (const auto &c : f.perSignCategory) {
        if (c.second < limits.minPerSignCategory)
            out << figureFinding(QStringLiteral("sign category %1 is asked %2 times, fewer than %3")
                                     .arg(c.first)
                                     .arg(c.second)
                                     .arg(limits.minPerSignCategory));
    }
    if (f.markings < limits.minMarkings)
        out << figureFinding(QStringLiteral("%1 markings are asked, fewer than %2")
                                 .arg(f.markings)
                                 .arg(limits.minMarkings));
    if (limits.everyWarningSign && !f.warningMissing.isEmpty())
        out << figureFinding(QStringLiteral("warning signs never asked: %1")
                                 .arg(f.warningMissing.join(QStringLiteral(", "))));
    return out;
}
