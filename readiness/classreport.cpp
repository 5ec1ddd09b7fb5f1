/*
 * Builds the class report and runs the command that writes it. gather() makes each program folder
 * current in turn, finds its learners and has readLearner() turn each one's progress, mock history
 * and answer log into a row, then sorts the rows. csv() and pdf() both take their text from
 * cells() and statusText(), so the two outputs agree. A row's lastActivity does double duty: left
 * invalid, it marks a learner whose files could not be used, and both the sorting and the remarks
 * depend on that. runClassReportCommand() checks the arguments and makes the paths absolute before
 * any folder is changed.
 */
#include "readiness/classreport.h"

#include "engine/learnerfiles.h"
#include "engine/questionnotes.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "platform/widgets.h"
#include "practice/mockhistory.h"
#include "practice/mockpaper.h"
#include "readiness/answerlog.h"
#include "readiness/knowledgemodel.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>

namespace
{

const QStringList &courseCodes()
{
    return QuestionNotes::courseCodes();
}

// Scores and section sizes are paired by index, so r.scores must be in the order of
// mockSections(). Scores of 29, 24 and 6 in sections of 30, 30 and 8 give "29/30 24/30 6/8 PASS"
// when passed() holds.
QString paperText(const MockRecord &r)
{
    QStringList parts;
    for (size_t s = 0; s < mockSections().size(); ++s)
        parts.append(QStringLiteral("%1/%2").arg(r.scores[s]).arg(mockSections()[s].count));
    parts.append(r.passed() ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    return parts.join(QLatin1Char(' '));
}

// The learners of the current folder: every "<name>.sav" whose "doc\<name>.lrn" exists.
QStringList learnerNames()
{
    QStringList names;
    const QFileInfoList files =
        QDir::current().entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files) {
        const QString file = f.fileName();
        // The size test drops a file called just ".sav", which would give an empty learner name.
        if (!file.endsWith(QLatin1String(".sav"), Qt::CaseInsensitive) || file.size() <= 4)
            continue;
        const QString name = file.left(file.size() - 4);
        if (fileExists(learnerRecordPath(name)))
            names.append(name);
    }
    return names;
}

// Looks files up by learner name in the current folder, so gather() must have switched to the
// learner's folder first. Both early returns and the catch leave lastActivity invalid, which puts
// the row in the last group of the report.
ClassReportRow readLearner(const QString &name, const QList<BankQuestion> &bank,
                           const QuestionNotes &notes, const QDateTime &now)
{
    ClassReportRow row;
    row.name = name;
    try {
        TextList progress;
        progress.loadFromFile(progressPath(name));
        TextList record;
        record.loadFromFile(learnerRecordPath(name));
        // The course code is the third line of the progress file. It is checked before use because
        // the question bank below is built for that course.
        row.course = progress.value(2);
        if (!courseCodes().contains(row.course)) {
            row.damaged = QStringLiteral("the progress file names no course");
            return row;
        }
        if (record.count() < 4) {
            row.damaged = QStringLiteral("the learner record is cut short");
            return row;
        }
        MockHistory history;
        history.load(mockHistoryPath(name));
        const QList<MockRecord> last = history.last(3);
        // Walked backwards, since the history keeps its newest paper at the end and the row wants
        // it first.
        for (auto it = last.crbegin(); it != last.crend(); ++it)
            row.lastMocks.append(paperText(*it));
        const AnswerLogContents log = AnswerLog::read(name);
        // Only a remark: the estimate still goes ahead on the lines that could be read, so a row
        // can carry both chances and a damage note.
        if (log.damagedLines > 0)
            row.damaged = QStringLiteral("%1 damaged lines of the answer log passed over")
                              .arg(log.damagedLines);
        const CourseBank course = CourseBank::build(bank, notes, row.course);
        // The current time goes through stamp() to become wall-clock seconds like the times in the
        // log; the model subtracts one from the other to work out forgetting.
        const KnowledgeModel model(course, log.records, AnswerRecord::stamp(now));
        // Counts only answers to questions in this course's bank, so it can be lower than the
        // number of records in the log.
        row.answers = model.evidence();
        row.enoughHistory = model.enoughEvidence();
        if (row.enoughHistory) {
            const PassChance chance = model.passChance();
            row.rules = chance.sections[0];
            row.signs = chance.sections[1];
            row.controls = chance.sections[2];
            row.overall = chance.overall;
            row.weakestTopics = model.weakestTopics(3);
        }
        // Takes the largest time, not the last record's: the log is in the order written, which
        // need not be time order if the clock was set back. Answers outside the course count as
        // activity too.
        qint64 latest = 0;
        for (const AnswerRecord &r : log.records)
            latest = std::max(latest, r.time);
        if (latest > 0)
            row.lastActivity = AnswerRecord{latest}.when();
        if (!history.records().isEmpty() && history.records().last().when > row.lastActivity)
            row.lastActivity = history.records().last().when;
        // A learner with no dated answers or mocks gets the progress file's own time. This keeps
        // lastActivity valid for readable files, so the row counts as too little history and not
        // as unreadable.
        if (!row.lastActivity.isValid())
            row.lastActivity = QFileInfo(resolvePath(progressPath(name))).lastModified();
    } catch (const FileError &e) {
        row.damaged = e.message();
        row.enoughHistory = false;
    }
    return row;
}

// Blank without an estimate, because the row's chances are then still 0 and would read as certain
// failure.
QString chanceCell(const ClassReportRow &r, double p)
{
    return r.enoughHistory ? percentText(p) : QString();
}

QString statusText(const ClassReportRow &r)
{
    QStringList parts;
    if (!r.damaged.isEmpty())
        parts.append(QStringLiteral("damaged learner file: ") + r.damaged);
    // An invalid lastActivity means the files were not usable, so asking for more answers would
    // mislead; only the damage is then reported.
    if (!r.enoughHistory && r.lastActivity.isValid())
        parts.append(QStringLiteral("too little history: answer at least %1 questions for an "
                                    "estimate")
                         .arg(kMinimumAnswersForEstimate));
    return parts.join(QStringLiteral("; "));
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""".
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The order here is that of the heading line in csv(), and pdf() picks cells by index, so a column
// added or moved must be changed in all three. value() gives an empty string where there are fewer
// than three mocks or topics.
QStringList cells(const ClassReportRow &r)
{
    return {r.name,
            r.course,
            QString::number(r.answers),
            r.lastMocks.value(0),
            r.lastMocks.value(1),
            r.lastMocks.value(2),
            chanceCell(r, r.rules),
            chanceCell(r, r.signs),
            chanceCell(r, r.controls),
            chanceCell(r, r.overall),
            r.weakestTopics.value(0),
            r.weakestTopics.value(1),
            r.weakestTopics.value(2),
            r.lastActivity.isValid() ? r.lastActivity.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                     : QString(),
            statusText(r),
            r.folder};
}

// The text is passed as an argument and not as the format, so a percent sign in a path prints as
// it stands.
void complain(const QString &text)
{
    std::fprintf(stderr, "TarvirUvevavaz: %s\n", qPrintable(text));
}

} // namespace

ClassReport ClassReport::gather(const QStringList &folders, const QDateTime &now)
{
    ClassReport report;
    report.mDate = now;
    // The learner and question lookups below take no folder and work in the current one. Going
    // back after each folder lets the next relative path start from the same place.
    const QString back = QDir::currentPath();
    for (const QString &folder : folders) {
        if (!QDir::setCurrent(folder))
            continue;
        QuestionNotes notes;
        try {
            notes = QuestionNotes::load(QuestionNotes::fileName());
        } catch (const FileError &) {
            // Without notes every question is for every course; the estimate still stands.
        }
        const QList<BankQuestion> bank = scanQuestionBank();
        for (const QString &name : learnerNames()) {
            ClassReportRow row = readLearner(name, bank, notes, now);
            row.folder = QDir::toNativeSeparators(QDir::currentPath());
            report.mRows.append(row);
        }
        QDir::setCurrent(back);
    }
    // Most ready first; then those with too little history; then the files that could not be read.
    auto rank = [](const ClassReportRow &r) {
        return r.enoughHistory ? 0 : (r.lastActivity.isValid() ? 1 : 2);
    };
    // Equal ranks mean both rows have an estimate or neither has, so testing a alone is enough.
    // Among estimates 0.82 comes before 0.64; ties and the other groups go by name. Being stable,
    // the sort keeps learners of the same name in the order of their folders.
    std::stable_sort(report.mRows.begin(), report.mRows.end(),
                     [&](const ClassReportRow &a, const ClassReportRow &b) {
                         if (rank(a) != rank(b))
                             return rank(a) < rank(b);
                         if (a.enoughHistory && a.overall != b.overall)
                             return a.overall > b.overall;
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
    return report;
}

QByteArray ClassReport::csv() const
{
    TextList list;
    list.add(QStringLiteral("Learner,Course,Answers,Last mock,Mock before,Mock before that,"
                            "Rules,Signs,Controls,Chance of passing,Weakest topic,"
                            "Second weakest topic,Third weakest topic,Last activity,Remarks,"
                            "Folder"));
    for (const ClassReportRow &r : mRows) {
        QStringList fields;
        for (const QString &c : cells(r))
            fields.append(csvField(c));
        list.add(fields.join(QLatin1Char(',')));
    }
    return TextList::encode(list.lines(), TextEncoding::Ansi);
}

QByteArray ClassReport::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Class report"));
    writer.setCreator(QStringLiteral("Tarvik Vuzurira"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    // At 96 dots an inch the page inside its margins is about 1031 by 703 units, which the fixed
    // heights below rely on. It has to be set before the painter's viewport is measured.
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    QPainter p(&writer);
    const qreal width = p.viewport().width();
    const qreal height = p.viewport().height();
    const QColor blue(33, 53, 171), maroon(128, 0, 0);
    // Shares of the page width, one for each entry of head; they add up to 1.
    const QList<qreal> columns{0.13, 0.04, 0.05, 0.22, 0.05, 0.05, 0.06, 0.06, 0.22, 0.12};
    const QStringList head{
        QStringLiteral("Learner"),        QStringLiteral("Course"),
        QStringLiteral("Answers"),        QStringLiteral("Last three mock tests"),
        QStringLiteral("Rules"),          QStringLiteral("Signs"),
        QStringLiteral("Controls"),       QStringLiteral("Chance"),
        QStringLiteral("Weakest topics"), QStringLiteral("Last activity")};
    const qreal rowHeight = 34;
    qreal y = 0;

    // Draws one row at y and moves y down past it. With a note, the cells keep to the upper 16
    // units and the note runs across the full width below them; without one, the cells may wrap
    // over the whole row.
    auto drawRow = [&](const QStringList &cellsOfRow, bool heading, const QString &note) {
        if (heading)
            p.fillRect(QRectF(0, y, width, rowHeight), QColor(225, 232, 250));
        p.setFont(winFont(QStringLiteral("Arial"), 9, heading));
        qreal x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const qreal w = width * columns.at(i);
            p.setPen(Qt::black);
            p.drawText(QRectF(x + 3, y + 1, w - 6, note.isEmpty() ? rowHeight - 2 : 16),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, cellsOfRow.value(i));
            x += w;
        }
        if (!note.isEmpty()) {
            p.setPen(maroon);
            p.drawText(QRectF(3, y + 17, width - 6, 16), Qt::AlignVCenter | Qt::AlignLeft, note);
        }
        p.setPen(QColor(200, 200, 210));
        p.drawLine(QPointF(0, y + rowHeight), QPointF(width, y + rowHeight));
        y += rowHeight;
    };
    // Starts at the current y and leaves it below the column headings: 34 + 26 + 34 = 94 units
    // when begun at 0.
    auto pageHead = [&]() {
        p.setPen(blue);
        p.setFont(winFont(QStringLiteral("Arial"), 20, true));
        p.drawText(QRectF(0, y, width, 32), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tarvik Vuzurira class report"));
        y += 34;
        p.setPen(Qt::black);
        p.setFont(winFont(QStringLiteral("Arial"), 11));
        p.drawText(QRectF(0, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 learners, %2; chance of passing a mock paper today")
                       .arg(mRows.size())
                       .arg(mDate.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        y += 26;
        drawRow(head, true, QString());
    };

    pageHead();
    if (mRows.isEmpty())
        drawRow({QStringLiteral("No learners in the folders given.")}, false, QString());
    for (const ClassReportRow &r : mRows) {
        // Breaks before a row that would cross the bottom edge. With 94 units of heading and 34 a
        // row, 17 rows end at 672 and an eighteenth would reach 706, past the 703 or so available.
        if (y + rowHeight > height) {
            writer.newPage();
            y = 0;
            pageHead();
        }
        const QStringList all = cells(r);
        // The mocks and topics are joined into one cell each, and the folder is left out to fit
        // the width. The remarks go in as the row's note.
        QStringList shown{all.at(0),
                          all.at(1),
                          all.at(2),
                          r.lastMocks.join(QStringLiteral(", ")),
                          all.at(6),
                          all.at(7),
                          all.at(8),
                          all.at(9),
                          r.weakestTopics.join(QStringLiteral(", ")),
                          all.at(13)};
        drawRow(shown, false, statusText(r));
    }
    // Ending the painter makes the writer finish the document into the buffer; before that the
    // bytes are not a complete PDF.
    p.end();
    return bytes;
}

// Any ending other than .csv gives a PDF; the command has already turned away the rest.
void ClassReport::write(const QString &path) const
{
    writeWholeFile(path, path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? csv() : pdf());
}

// Looks at the raw arguments, so it can be asked before any application object exists.
bool isClassReportCommand(int argc, char **argv)
{
    return argc > 1 && QByteArray(argv[1]) == "--class-report";
}

int runClassReportCommand(int argc, char **argv)
{
    // A school's server may have no display at all.
    chooseOffscreenWithoutDisplay();
    // Qt picks its platform as this object is built, so the offscreen choice has to come first.
    // The PDF's fonts need the object even though no window opens.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString usage = QStringLiteral("usage: TarvirUvevavaz.exe --class-report OUT.pdf|OUT.csv "
                                         "[FOLDER ...] (default: the current folder)");
    if (args.size() < 3) {
        complain(usage);
        return 1;
    }
    const QString out = args.at(2);
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) &&
        !out.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        complain(QStringLiteral("the report is written as .pdf or .csv, not \"%1\"").arg(out));
        complain(usage);
        return 1;
    }
    QStringList folders = args.mid(3);
    if (folders.isEmpty())
        folders.append(QStringLiteral("."));
    // Every folder is checked before any is read, because gather() passes over one it cannot enter
    // without a word. A mistyped name thus ends the run instead of giving a report with learners
    // left out.
    for (QString &folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir()) {
            complain(QStringLiteral("no folder \"%1\"").arg(folder));
            return 1;
        }
        folder = info.absoluteFilePath();
    }
    // Resolved while the starting folder is still current, so a relative OUT does not depend on
    // the folder changes in gather().
    const QString target = QFileInfo(out).absoluteFilePath();
    try {
        // Errors in a single learner's files were already turned into remarks by readLearner(); a
        // failure to write the report is caught here.
        ClassReport::gather(folders, QDateTime::currentDateTime()).write(target);
    } catch (const FileError &e) {
        complain(e.message());
        return 1;
    }
    return 0;
}
