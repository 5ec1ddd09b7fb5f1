/*
 * Turns the tab-separated lines of the notes file into a table keyed by question number, and
 * answers lookups from it. Loading checks the file, reads its lines and hands them to the parser;
 * the shared copy goes the same way when the file's path or identity differs from the last one
 * seen. Single lookups rest on one search whose null result means "no line", and each turns that
 * into its own default: allowed for the course, or an empty text.
 */
#include "engine/questionnotes.h"

#include "platform/paths.h"
#include "platform/textlist.h"

#include <QFileInfo>
#include <algorithm>

const QStringList &QuestionNotes::courseCodes()
{
    static const QStringList codes = {QStringLiteral("lv"), QStringLiteral("hv"),
                                      QStringLiteral("m")};
    return codes;
}

QString QuestionNotes::fileName()
{
    return QStringLiteral("doc/notes.txt");
}

QuestionNotes QuestionNotes::parse(const QStringList &lines, QList<NotesProblem> *problems)
{
    QuestionNotes notes;
    // With a null list the report does nothing, so the same lines are taken or dropped whether or
    // not the caller wants the reasons.
    auto report = [problems](int line, const QString &text) {
        if (problems)
            problems->append({line, text});
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const int firstTab = line.indexOf(QLatin1Char('\t'));
        // No second tab is allowed: "12<TAB>lv,hv" gives a note with courses but no explanation or
        // topic.
        const int secondTab = firstTab < 0 ? -1 : line.indexOf(QLatin1Char('\t'), firstTab + 1);
        if (firstTab < 0) {
            report(i + 1, QStringLiteral("no tab after the question number"));
            continue;
        }
        bool ok = false;
        const QString numberText = line.left(firstTab).trimmed();
        const int number = numberText.toInt(&ok);
        // toInt alone would accept a sign, as in "+5", so each character must also be a digit.
        // Empty or overflowing text already leaves ok false.
        if (!ok || number < 1 || !std::all_of(numberText.begin(), numberText.end(),
                                              [](QChar c) { return c.isDigit(); })) {
            report(i + 1, QStringLiteral("\"%1\" is not a question number").arg(numberText));
            continue;
        }
        const QString courseText = secondTab < 0 ? line.mid(firstTab + 1)
                                                 : line.mid(firstTab + 1, secondTab - firstTab - 1);
        QuestionNote note;
        note.number = number;
        if (secondTab >= 0) {
            QString rest = line.mid(secondTab + 1);
            // A last field "topic=..." names the question's topic; it is no part of the text.
            const int lastTab = rest.lastIndexOf(QLatin1Char('\t'));
            // Without a further tab lastTab is -1, so the whole rest is tested. For
            // "3<TAB>lv<TAB>topic=signs" the topic becomes "signs" and qMax cuts the rest at 0,
            // leaving no explanation.
            const QString last = rest.mid(lastTab + 1).trimmed();
            if (last.startsWith(QLatin1String("topic="))) {
                note.topic = last.mid(6).trimmed();
                rest.truncate(qMax(lastTab, 0));
            }
            note.explanation = rest.trimmed();
        }
        bool coursesOk = true;
        // The split keeps empty parts, so "lv,,hv" or an empty course field is reported as an
        // unknown code; a stored note has at least one course.
        for (const QString &part : courseText.split(QLatin1Char(','))) {
            const QString code = part.trimmed().toLower();
            if (!courseCodes().contains(code)) {
                report(i + 1, QStringLiteral("unknown course code \"%1\"").arg(part.trimmed()));
                coursesOk = false;
                break;
            }
            if (!note.courses.contains(code))
                note.courses.append(code);
        }
        if (!coursesOk)
            continue;
        // Checked last, so a line dropped for a bad course does not claim its number and a later
        // good line can still be taken.
        if (notes.mNotes.contains(number)) {
            report(i + 1, QStringLiteral("a second line for question %1").arg(number));
            continue;
        }
        notes.mNotes.insert(number, note);
    }
    return notes;
}

QuestionNotes QuestionNotes::load(const QString &path, QList<NotesProblem> *problems)
{
    const QString resolved = resolvePath(path);
    if (!QFileInfo(resolved).isFile())
        return {};
    TextList list;
    list.loadFromFile(resolved);
    return parse(list.lines(), problems);
}

const QuestionNotes &QuestionNotes::current()
{
    static QuestionNotes notes;
    static QString stamp;
    const QString path = resolvePath(fileName());
    const QString now = QFileInfo(path).absoluteFilePath() + QLatin1Char('|') + fileIdentity(path);
    if (now != stamp) {
        // Set before loading, so a file that fails is not tried again on each call. The stamp
        // starts empty and now contains at least the bar, so the first call loads.
        stamp = now;
        try {
            notes = load(path);
        } catch (const std::exception &) {
            // Drops the notes of the earlier file, which would otherwise stay in use after a
            // failed read.
            notes = QuestionNotes();
        }
    }
    // The reference stays good, but a later call may refill the object, so don't keep pointers
    // from note() across calls.
    return notes;
}

const QuestionNote *QuestionNotes::note(int number) const
{
    auto it = mNotes.constFind(number);
    return it == mNotes.constEnd() ? nullptr : &it.value();
}

bool QuestionNotes::isForCourse(int number, const QString &course) const
{
    const QuestionNote *n = note(number);
    // The comparison is exact and parse stores codes in lower case, so the course must be passed
    // in lower case.
    return !n || n->courses.contains(course);
}

QString QuestionNotes::explanation(int number) const
{
    const QuestionNote *n = note(number);
    return n ? n->explanation : QString();
}

QString QuestionNotes::topic(int number) const
{
    const QuestionNote *n = note(number);
    return n ? n->topic : QString();
}

QList<int> QuestionNotes::numbers() const
{
    QList<int> out = mNotes.keys();
    // QHash gives its keys in no particular order.
    std::sort(out.begin(), out.end());
    return out;
}
