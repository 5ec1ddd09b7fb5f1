/*
 * Judges the notes and the makeup of a question bank, beyond the form of its files. There are two
 * separate routes: checkNotes() compares the notes with the question numbers, while measureBank()
 * reads the question files into a ContentFigures, which toText() prints and checkLimits() holds
 * against a ContentLimits. SignTable and SignLegends turn text lines into the lookups
 * measureBank() needs for its sign figures. Notes, signs and legends may each be null there;
 * hasSigns and hasLegends record what was measured, so that the later steps leave out the rest.
 */
#include "tools/qcheck/contentcheck.h"

#include "platform/textlist.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Indexes from 0 into the decoded lines. Statements A to C stand at 1 to 3 and the four options at
// 4 to 7, so the code adds an offset to the first of each group.
constexpr int kStatementLine = 1;
constexpr int kFirstOption = 4;
constexpr int kKeyLine = 8;
constexpr int kCategoryLine = 9;
constexpr int kPictureLine = 10;

// The categories whose signs warn of a danger ahead: the warning triangles, the chevron boards
// and hazard plates, and the temporary warning sign.
const char *const kWarningCategories[] = {"ROAD LAYOUT SIGNS", "SYMBOLIC SIGNS",
                                          "HAZARD MARKER SIGN", "TEMPORARY WARNING SIGNS"};

// Gives a dash when there is nothing to divide by, so an empty group is not shown as 0 %. 1 of 8
// gives "12.5 %".
QString percent(int part, int whole)
{
    return whole == 0 ? QStringLiteral("-")
                      : QStringLiteral("%1 %").arg(100.0 * part / whole, 0, 'f', 1);
}

// An empty group has share 0, which keeps it under any positive upper limit in checkLimits()
// without a test of its own.
double share(int part, int whole)
{
    return whole == 0 ? 0.0 : double(part) / whole;
}

// The option text without its "1. " .. "4. " number.
QString optionText(const QString &line)
{
    // Anchored at the start, so a number later in the text stays: "2. Wait 3. seconds" becomes
    // "Wait 3. seconds". A line without a number comes back unchanged.
    static const QRegularExpression number(QStringLiteral("^[1-4]\\.\\s*"));
    QString text = line;
    return text.remove(number);
}

BankFinding figureFinding(const QString &message)
{
    return {QString(), 0, message};
}

// The words of a text, lower case, letters only.
QStringList wordsOf(const QString &text)
{
    // Anything that is not a letter ends a word: "Don't stop at 50" gives don, t, stop and at.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    QStringList out;
    auto it = word.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0).toLower();
    return out;
}

// Compares whole words, so "allow" does not count as "all".
bool hasAbsoluteWord(const QString &text)
{
    for (const QString &w : wordsOf(text)) {
        if (absoluteWords().contains(w))
            return true;
    }
    return false;
}

// The statement text without its "A. " .. "C. " letter.
QString statementText(const QString &line)
{
    static const QRegularExpression letter(QStringLiteral("^[A-C]\\.\\s*"));
    QString text = line;
    return text.remove(letter);
}

// The statements a combination answer names ("A and C are correct" -> "AC").
QString namedStatements(const QString &combination)
{
    // An answer that starts with "All " names no letters but stands for the three statements.
    // Other answers are searched for single capital letters, so "Only B is correct" gives "B" and
    // an answer without such a letter gives an empty string.
    if (combination.startsWith(QLatin1String("All ")))
        return QStringLiteral("ABC");
    QString out;
    for (const QString &w : combination.split(QLatin1Char(' '))) {
        // The size test comes first because contains() looks for a substring and would accept the
        // empty word that two blanks in a row leave behind.
        if (w.size() == 1 && QStringLiteral("ABC").contains(w))
            out += w;
    }
    return out;
}

// Number of entries at the start of GUIDANCE MARKINGS that guidanceMarkingEntries() passes over,
// which makes the order of entries in that table line matter.
constexpr int kGuidanceLanePositions = 8;

// Words of a legend that tell nothing by themselves.
const QStringList kFillerWords{"the", "and", "for", "from", "with", "not", "you", "your"};

} // namespace

// A line holds a category name, a tab and the entries parted by blanks: "SYMBOLIC SIGNS", tab, "s1
// s2" gives that category with two entries. Blank lines, # lines and lines without a name before a
// tab are passed over without a message. The order of the lines is kept.
SignTable SignTable::parse(const QStringList &lines)
{
    SignTable table;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        // Covers both a line without a tab (-1) and one that starts with a tab (0) and so has no
        // category name.
        if (tab <= 0)
            continue;
        table.categories.append({line.left(tab).trimmed(),
                                 line.mid(tab + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return table;
}

// Returns the entries in lower case, each once, in table order, even when several of the named
// categories list the same one. measureBank() relies on this form: it compares the entries with
// lower-case picture codes and takes the size of the list as a number of pictures. A name the
// table does not have adds nothing.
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

// Goes by the end of the name, so a new category in the table joins the marking figures as soon as
// its name ends in MARKINGS. GUIDANCE MARKINGS is among them, so its entries count here as well as
// in guidanceMarkingEntries().
QStringList SignTable::markingCategories() const
{
    QStringList out;
    for (const auto &c : categories) {
        if (c.first.endsWith(QLatin1String("MARKINGS")))
            out.append(c.first);
    }
    return out;
}

// These names are fixed and must match the table letter for letter; entriesOf() finds nothing for
// one that differs.
QStringList SignTable::warningCategories() const
{
    QStringList out;
    for (const char *name : kWarningCategories)
        out.append(QString::fromLatin1(name));
    return out;
}

QStringList SignTable::guidanceMarkingEntries() const
{
    for (const auto &c : categories) {
        if (c.first == QLatin1String("GUIDANCE MARKINGS")) {
            QStringList out;
            // With 11 entries in the category the last three are returned; with eight or fewer
            // mid() gives an empty list.
            for (const QString &e : c.second.mid(kGuidanceLanePositions)) {
                if (!out.contains(e.toLower()))
                    out.append(e.toLower());
            }
            return out;
        }
    }
    return {};
}

// Collects, for each picture name in the first column, the words painted on the sign, which are
// taken from the fourth column. Signs without usable words get no entry, so a lookup for them
// gives an empty list.
SignLegends SignLegends::parse(const QStringList &lines)
{
    // Captures what follows "text:" or "plate:" up to the next ;, + or |. From "text:NO ENTRY;" it
    // takes "NO ENTRY", of which only "entry" is kept, because words under three letters are
    // dropped below.
    static const QRegularExpression legend(QStringLiteral("(?:text|plate):([^;+|]*)"));
    SignLegends out;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() < 4)
            continue;
        QStringList words;
        auto it = legend.globalMatch(columns.at(3));
        while (it.hasNext()) {
            for (const QString &w : wordsOf(it.next().captured(1))) {
                if (w.size() >= 3 && !kFillerWords.contains(w) && !words.contains(w))
                    words << w;
            }
        }
        // The key is in lower case because measureBank() looks it up with a lower-case picture
        // code.
        if (!words.isEmpty())
            out.words.insert(columns.at(0).toLower(), words);
    }
    return out;
}

// The words must be in lower case, since hasAbsoluteWord() compares them exactly with the output
// of wordsOf().
const QStringList &absoluteWords()
{
    static const QStringList words{"only",    "always", "never", "all",     "every",
                                   "none",    "nothing", "nobody", "anywhere", "whatever",
                                   "whenever", "completely"};
    return words;
}

// Both ends of a range belong to it. A note on a question inside a range may name only the courses
// listed there; numbers outside the ranges are not restricted.
const QList<NoteRange> &noteRanges()
{
    static const QList<NoteRange> ranges{
        {103, 119, {QStringLiteral("m")}},
        {127, 138, {QStringLiteral("lv"), QStringLiteral("hv")}},
        {150, 157, {QStringLiteral("lv"), QStringLiteral("hv")}},
    };
    return ranges;
}

// Reports in three steps: what the parser complained about, what is wrong with each existing note,
// and which questions from 1 to fileCount have no note. The findings stay in that order and are
// not sorted by line.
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
        // The number is the text before the first tab. A line that does not start with a number,
        // such as a comment, fails the conversion and is passed over; i + 1 turns the index into
        // an editor's line number.
        const int n = noteLines.at(i).section(QLatin1Char('\t'), 0, 0).trimmed().toInt(&ok);
        if (ok && notes.has(n) && !lineOf.contains(n))
            lineOf.insert(n, i + 1);
    }
    for (int n : notes.numbers()) {
        // Gives 0, the value for the file as a whole, if no line was matched to the number.
        const int line = lineOf.value(n);
        if (n > fileCount)
            findings.append({notesFile, line,
                             QStringLiteral("question %1 is beyond the bank of %2 questions")
                                 .arg(n)
                                 .arg(fileCount)});
        if (notes.explanation(n).isEmpty())
            findings.append(
                {notesFile, line, QStringLiteral("question %1 has no explanation").arg(n)});
        // A note on question 110 for the courses m and lv gets one finding, for lv, because 103 to
        // 119 allow only m.
        for (const NoteRange &r : noteRanges()) {
            if (n < r.first || n > r.last)
                continue;
            // The pointer is used without a null test because n comes from numbers() of the same
            // notes.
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

// Reads questions 1 to fileCount once and adds up the figures, then derives the sign figures from
// the pictures gathered on the way. Files that cannot be opened or are too short are left out
// without a finding, as checkBank() reports those, so f.questions can be lower than fileCount and
// is the base for the shares.
ContentFigures measureBank(const QString &bankFolder, int fileCount, const QuestionNotes *notes,
                           const SignTable *signs, const SignLegends *legends)
{
    ContentFigures f;
    // The legends are of use only with the sign table, because a question counts as a sign
    // question only if its picture is in that table.
    f.hasLegends = legends && signs;
    QStringList signEntries;
    if (signs) {
        QStringList allCategories;
        for (const auto &c : signs->categories)
            allCategories.append(c.first);
        signEntries = signs->entriesOf(allCategories);
    }
    QSet<QString> asked;
    // Keeps repeats, unlike asked: a picture used by three questions counts three times for its
    // sign category but once among the distinct signs.
    QList<QString> pictures;
    for (int n = 1; n <= fileCount; ++n) {
        QFile file(QDir(bankFolder).filePath(QStringLiteral("%1.lrn").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = TextList::decode(file.readAll());
        // Guards the at() calls below, the highest of which reads the picture line.
        if (lines.size() <= kPictureLine)
            continue;
        ++f.questions;
        const QString key = lines.at(kKeyLine);
        const QString category = lines.at(kCategoryLine);
        ++f.keys[key];
        // Without notes perCourse and rulesPerTopic stay empty, and checkLimits() then has no
        // course or topic to compare.
        if (notes) {
            const QuestionNote *note = notes->note(n);
            // A question without a note counts for all courses, and a rules question without one
            // goes under the empty topic, which checkLimits() reports separately.
            const QStringList courses = note ? note->courses : QuestionNotes::courseCodes();
            for (const QString &course : courses) {
                ++f.perCourse[course][category];
                if (category == QLatin1String("1"))
                    ++f.rulesPerTopic[note ? note->topic : QString()][course];
            }
        }
        const QString picture = lines.at(kPictureLine).toLower();
        const bool signQuestion =
            category == QLatin1String("3") && signEntries.contains(picture);
        f.signQuestions += signQuestion ? 1 : 0;
        QStringList rightAnswers; // what the learner must know to be right
        // The position of the key is also the offset of the right option: c1 gives 2, the option
        // at line index 6. An unknown key gives -1; the question then counts in the total and
        // under its key, but as neither combination nor direct.
        const int right = QStringList{"a1", "b1", "c1", "d1"}.indexOf(key);
        if (right >= 0) {
            const QString rightText = optionText(lines.at(kFirstOption + right));
            // Text in the line of statement A marks a combination question. There the three
            // statements are judged as answers instead of the options: with "A and C are correct",
            // A and C count as right, B as wrong, and the question has exactly two true
            // statements.
            if (!lines.at(kStatementLine).isEmpty()) {
                ++f.combinationQuestions;
                ++f.combinations[rightText];
                const QString named = namedStatements(rightText);
                f.twoTrue += named.size() == 2 ? 1 : 0;
                for (int i = 0; i < 3; ++i) {
                    const QString statement = statementText(lines.at(kStatementLine + i));
                    const bool isTrue = named.contains(QLatin1Char('A' + i));
                    const bool absolute = hasAbsoluteWord(statement);
                    (isTrue ? f.rightAnswers : f.wrongAnswers) += 1;
                    (isTrue ? f.rightAbsolute : f.wrongAbsolute) += absolute ? 1 : 0;
                    if (isTrue)
                        rightAnswers << statement;
                }
            } else {
                ++f.directQuestions;
                rightAnswers << rightText;
                // A direct question adds one right and three wrong answers, so the two groups
                // differ in size and are compared by share, not by count.
                for (int i = 0; i < 4; ++i) {
                    const bool absolute = hasAbsoluteWord(optionText(lines.at(kFirstOption + i)));
                    (i == right ? f.rightAnswers : f.wrongAnswers) += 1;
                    (i == right ? f.rightAbsolute : f.wrongAbsolute) += absolute ? 1 : 0;
                }
                // The right option must be longer than each of the others; a tie does not count.
                // With lengths 20, 35, 35 and 10 and the second one right, longest becomes false.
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
        if (signQuestion && f.hasLegends) {
            // One word shared between the sign and a right answer is enough: a sign that reads "NO
            // ENTRY" tells an answer containing "entry". The numbers of such questions are kept so
            // that toText() can list them.
            const QStringList painted = legends->words.value(picture);
            bool told = false;
            for (const QString &answer : rightAnswers) {
                for (const QString &w : wordsOf(answer))
                    told = told || painted.contains(w);
            }
            if (told) {
                ++f.signWordsAnswer;
                f.signWordsNumbers << QString::number(n);
            }
        }
        // Added for questions of every category, so the category counts below also include rules
        // questions that show a sign.
        pictures.append(picture);
    }
    // Leaves the remaining sign figures at their defaults and hasSigns unset, which stops the sign
    // checks in checkLimits().
    if (!signs)
        return f;
    f.hasSigns = true;
    const QStringList &all = signEntries;
    for (const QString &p : pictures) {
        if (all.contains(p))
            asked.insert(p);
    }
    f.signPictures = int(all.size());
    f.distinctSigns = int(asked.size());
    // Fills perSignCategory and signCategoryPictures in step; checkLimits() pairs them by index. A
    // picture listed in two categories counts in both.
    for (const auto &c : signs->categories) {
        const QStringList entries = signs->entriesOf({c.first});
        int count = 0;
        for (const QString &p : pictures)
            count += entries.contains(p) ? 1 : 0;
        f.perSignCategory.append({c.first, count});
        f.signCategoryPictures.append(int(entries.size()));
    }
    const QStringList markings = signs->entriesOf(signs->markingCategories());
    f.markingPictures = int(markings.size());
    for (const QString &e : markings)
        f.markings += asked.contains(e) ? 1 : 0;
    const QStringList warnings = signs->entriesOf(signs->warningCategories());
    f.warningPictures = int(warnings.size());
    // Keeps the names of the missing signs rather than a count, because checkLimits() lists them;
    // toText() gets the number asked by subtraction.
    for (const QString &e : warnings) {
        if (!asked.contains(e))
            f.warningMissing.append(e);
    }
    const QStringList guidance = signs->guidanceMarkingEntries();
    f.guidanceMarkingPictures = int(guidance.size());
    for (const QString &e : guidance)
        f.guidanceMarkings += asked.contains(e) ? 1 : 0;
    return f;
}

// Builds one line per figure or group. Lines that depend on notes, legends or a sign table appear
// only if those were measured.
QStringList ContentFigures::toText() const
{
    QStringList out;
    out << QStringLiteral("questions: %1").arg(questions);
    // The map is walked in key order, so each course line lists rules, controls and signs in that
    // order; a category without questions shows 0.
    const QMap<QString, QString> names{
        {"1", "rules"}, {"2", "own-vehicle controls"}, {"3", "signs"}};
    for (const QString &course : QuestionNotes::courseCodes()) {
        if (!perCourse.contains(course))
            continue;
        QStringList parts;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.value()).arg(perCourse[course].value(it.key()));
        out << QStringLiteral("course %1: %2").arg(course, parts.join(QStringLiteral(", ")));
    }
    for (auto it = rulesPerTopic.cbegin(); it != rulesPerTopic.cend(); ++it) {
        QStringList parts;
        for (const QString &course : QuestionNotes::courseCodes()) {
            if (it.value().contains(course))
                parts << QStringLiteral("%1 %2").arg(course).arg(it.value().value(course));
        }
        out << QStringLiteral("rules topic %1: %2")
                   .arg(it.key().isEmpty() ? QStringLiteral("(none)") : it.key(),
                        parts.join(QStringLiteral(", ")));
    }
    QStringList keyParts;
    // The shares are taken of all questions, so they add up to less than 100 % when some question
    // has an unknown key.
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
    out << QStringLiteral("combination questions with exactly two true statements: %1 (%2)")
               .arg(twoTrue)
               .arg(percent(twoTrue, combinationQuestions));
    out << QStringLiteral("direct questions: %1; the longest option is right in %2 (%3)")
               .arg(directQuestions)
               .arg(longestRight)
               .arg(percent(longestRight, directQuestions));
    // The gap is in percentage points: 30 % of the right answers against 12.5 % of the wrong ones
    // gives 17.5, whichever side is higher.
    out << QStringLiteral("absolute words: in %1 of the right answers, %2 of the wrong ones "
                          "(gap %3 points)")
               .arg(percent(rightAbsolute, rightAnswers), percent(wrongAbsolute, wrongAnswers))
               .arg(100.0 * std::abs(share(rightAbsolute, rightAnswers) -
                                     share(wrongAbsolute, wrongAnswers)),
                    0, 'f', 1);
    if (hasLegends)
        out << QStringLiteral("sign questions answered by the sign's words: %1 of %2 (%3)%4")
                   .arg(signWordsAnswer)
                   .arg(signQuestions)
                   .arg(percent(signWordsAnswer, signQuestions))
                   .arg(signWordsNumbers.isEmpty()
                            ? QString()
                            : QStringLiteral(": ") + signWordsNumbers.join(QLatin1Char(' ')));
    if (hasSigns) {
        // The warning signs asked are those in the table less the missing ones: 40 pictures with 3
        // missing print as 37 of 40.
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
        out << QStringLiteral("guidance markings asked (lane lines and arrows): %1 of %2")
                   .arg(guidanceMarkings)
                   .arg(guidanceMarkingPictures);
    }
    return out;
}

// Returns one finding for each figure outside its limit and an empty list if there is none. The
// comparisons are strict, so a figure that equals its limit passes. Limits are shares from 0 to 1
// and are multiplied by 100 only for the messages.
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
    const QMap<QString, QString> names{
        {"1", "rules"}, {"2", "own-vehicle controls"}, {"3", "signs"}};
    // Each course is held to the same three minima. value() gives 0 for a category the course does
    // not have, which is then reported like any other shortfall.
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
    // Walks the four valid keys rather than the counted ones, so a key that is never right has
    // share 0 and is tested against the lower limit too.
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
    for (auto it = f.rulesPerTopic.cbegin(); it != f.rulesPerTopic.cend(); ++it) {
        // Rules questions without a topic are reported whatever the limits are. A question counts
        // once for each of its courses, so the largest course count is used: 4, 4 and 3 give 4,
        // where a sum would give 11.
        if (it.key().isEmpty()) {
            int count = 0;
            for (int n : it.value())
                count = std::max(count, n);
            out << figureFinding(
                QStringLiteral("%1 rules questions name no topic").arg(count));
            continue;
        }
        for (auto c = it.value().cbegin(); c != it.value().cend(); ++c) {
            if (c.value() < limits.minPerTopic)
                out << figureFinding(QStringLiteral("rules topic %1 has %2 questions for course "
                                                    "%3, fewer than %4")
                                         .arg(it.key())
                                         .arg(c.value())
                                         .arg(c.key())
                                         .arg(limits.minPerTopic));
        }
    }
    if (share(f.twoTrue, f.combinationQuestions) > limits.maxTwoTrueShare)
        out << figureFinding(QStringLiteral("%1 of the combination questions have exactly two "
                                            "true statements, more than %2 %")
                                 .arg(percent(f.twoTrue, f.combinationQuestions))
                                 .arg(limits.maxTwoTrueShare * 100));
    // The sign of the gap does not matter: 10 % of the right answers against 30 % of the wrong
    // ones gives -0.2 and is judged as 0.2, since absolute words can point to a wrong answer as
    // well as to a right one.
    const double gap =
        share(f.rightAbsolute, f.rightAnswers) - share(f.wrongAbsolute, f.wrongAnswers);
    if (std::abs(gap) > limits.maxAbsoluteGap)
        out << figureFinding(QStringLiteral("absolute words stand in %1 of the right answers and "
                                            "%2 of the wrong ones, more than %3 points apart")
                                 .arg(percent(f.rightAbsolute, f.rightAnswers),
                                      percent(f.wrongAbsolute, f.wrongAnswers))
                                 .arg(limits.maxAbsoluteGap * 100));
    if (f.hasLegends && share(f.signWordsAnswer, f.signQuestions) > limits.maxSignWordsShare)
        out << figureFinding(QStringLiteral("the sign's own words give the answer in %1 of the "
                                            "sign questions, more than %2 %")
                                 .arg(percent(f.signWordsAnswer, f.signQuestions))
                                 .arg(limits.maxSignWordsShare * 100));
    if (share(f.longestRight, f.directQuestions) > limits.maxLongestShare)
        out << figureFinding(QStringLiteral("the longest option is right in %1 of the direct "
                                            "questions, more than %2 %")
                                 .arg(percent(f.longestRight, f.directQuestions))
                                 .arg(limits.maxLongestShare * 100));
    // Without a sign table the figures below are all 0 and would fall short of their minima for no
    // reason.
    if (!f.hasSigns)
        return out;
    if (f.distinctSigns < limits.minDistinctSigns)
        out << figureFinding(QStringLiteral("%1 distinct sign pictures are asked, fewer than %2")
                                 .arg(f.distinctSigns)
                                 .arg(limits.minDistinctSigns));
    for (int i = 0; i < f.perSignCategory.size(); ++i) {
        const auto &c = f.perSignCategory.at(i);
        // A category is not asked for more questions than it has pictures: with a minimum of 3,
        // one with two pictures needs only 2. The index test falls back to the plain minimum if
        // the figures hold no picture count for that category.
        const int floor = i < f.signCategoryPictures.size()
                              ? std::min(limits.minPerSignCategory, f.signCategoryPictures.at(i))
                              : limits.minPerSignCategory;
        if (c.second < floor)
            out << figureFinding(QStringLiteral("sign category %1 is asked %2 times, fewer than %3")
                                     .arg(c.first)
                                     .arg(c.second)
                                     .arg(floor));
    }
    if (f.markings < limits.minMarkings)
        out << figureFinding(QStringLiteral("%1 markings are asked, fewer than %2")
                                 .arg(f.markings)
                                 .arg(limits.minMarkings));
    // Gives a single finding that names all the missing signs, not one for each.
    if (limits.everyWarningSign && !f.warningMissing.isEmpty())
        out << figureFinding(QStringLiteral("warning signs never asked: %1")
                                 .arg(f.warningMissing.join(QStringLiteral(", "))));
    if (f.guidanceMarkings < limits.minGuidanceMarkings)
        out << figureFinding(QStringLiteral("%1 guidance markings (lane lines and arrows) are "
                                            "asked, fewer than %2")
                                 .arg(f.guidanceMarkings)
                                 .arg(limits.minGuidanceMarkings));
    return out;
}
