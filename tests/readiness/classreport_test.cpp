/*
 * Runs the real trainer with --class-report on program folders built for the test, then checks the
 * exit code, the error output and the CSV or PDF it leaves behind. writeBank and addLearner write
 * the input files, and School combines them into two folders whose learners each stand for a
 * different case. classReport starts the process and waits for it; parseCsvLine and pdfText turn
 * the result back into text that can be compared. The expected values follow from the numbers in
 * School, so a change there has to be carried into the tests.
 */
#include "practice/mockhistory.h"
#include "tests/support/programfolder.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

struct ReportRun

{
    // -1 stands for a crash or a timeout, so neither can pass for the 0 or 1 that the tests
    // expect.
    int exitCode;
    QString errors;
};

// The real trainer's command line, with no display and no platform named: it must find its own.
ReportRun classReport(const QString &workingFolder, const QStringList &args)
{
    QProcess p;
    // Relative paths among the arguments, such as "class.pdf", are resolved against this folder.
    p.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // With an offscreen build the variable stays unset, so the trainer has to choose that platform
    // by itself; any other platform is named for it.
    if (QStringLiteral(TARVIK_TRAINER_PLATFORM) != QLatin1String("offscreen"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral(TARVIK_TRAINER_PLATFORM));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVIK_TRAINER_EXE),
            QStringList{QStringLiteral("--class-report")} + args);
    // On a timeout the process is still running; it is killed when p is destroyed on return.
    if (!p.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// A learner's two files and, when given, an answer log of `answers` lines, every `wrongEvery`th
// one wrong, over questions 1.. of the bank.
void addLearner(const ProgramFolder &f, const QString &name, const QString &course, int answers,
                int wrongEvery)
{
    f.writeLines(name + QStringLiteral(".sav"), {name, QStringLiteral("1"), course});
    f.writeLines(QStringLiteral("doc/") + name + QStringLiteral(".lrn"),
                 {name, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    QStringList lines;
    for (int i = 0; i < answers; ++i) {
        // Zero means no wrong answers and is tested first, which also avoids a division by zero.
        // Otherwise the first answer is wrong: 200 answers with wrongEvery 9 miss at 0, 9, up to
        // 198, which is 23 wrong.
        const bool right = wrongEvery == 0 || i % wrongEvery != 0;
        // Sixty answers go on each day, one a minute from 10:00. For i = 125 that gives 12
        // December, 10:05, question 46. The questions wrap after 80, the size of the bank that
        // writeBank makes.
        lines.append(QStringLiteral("2026-12-%1 10:%2:00\t%3\t1\t%4\tlearn")
                         .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(1 + i % 80)
                         .arg(right ? 1 : 0));
    }
    if (answers > 0)
        f.writeLines(QStringLiteral("doc/") + name + QStringLiteral(".ans"), lines);
}

// 35 rules, 10 controls, 35 signs, numbered in that order, every key "a1".
void writeBank(const ProgramFolder &f)
{
    // n runs on across the categories, giving questions 1 to 35, 36 to 45 and 46 to 80.
    int n = 1;
    for (const auto &[count, category] :
         {std::pair{35, "1"}, std::pair{10, "2"}, std::pair{35, "3"}}) {
        for (int i = 0; i < count; ++i, ++n)
            f.writeLines(QStringLiteral("Questions/%1.lrn").arg(n),
                         questionLines(n, QStringLiteral("a1"), QString::fromLatin1(category)));
    }
    f.writeLines(QStringLiteral("doc/notes.txt"),
                 {QStringLiteral("1\tlv,hv,m\tBecause.\ttopic=Overtaking")});
}

// Splits one line at the commas outside quotes and removes the quoting, so a name such as "Ann,
// Lee" comes back as one field.
QStringList parseCsvLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A doubled quote inside a quoted field stands for one quote character. This has to be
        // tested before the plain quote below, which would otherwise close the field and open it
        // again, losing the character.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == c) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; an empty line gives one empty
    // field.
    fields.append(field);
    return fields;
}

QString pdfText(const QString &path)
{
    QProcess p;
    // The layout option keeps the text of a table row together on a line, and "-" sends it to
    // standard output. A failure returns a text with none of the expected words, so the checks for
    // them fail and show it.
    p.start(QStringLiteral(TARVIK_PDFTOTEXT),
            {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Two machines' program folders: Ann (ready enough, with a half-written log line and mock papers),
// Bo (too little history) and Cy (a progress file without a course) on one, Di on the other.
struct School
{
    ProgramFolder one, two;
    School()
    {
        writeBank(one);
        writeBank(two);
        addLearner(one, QStringLiteral("Ann, Lee"), QStringLiteral("lv"), 200, 9);
        // The fragment has no line end and must be reported as one damaged line, while the 200
        // whole answers still count.
        one.write(QStringLiteral("doc/Ann, Lee.ans"),
                  one.read(QStringLiteral("doc/Ann, Lee.ans")) + "2026-12-14 09:0");
        MockHistory history;
        MockRecord r;
        r.course = QStringLiteral("lv");
        r.secondsUsed = 1800;
        const int scores[3][3] = {{20, 22, 5}, {25, 26, 7}, {27, 28, 8}};
        for (int i = 0; i < 4; ++i) {
            r.when = QDateTime(QDate(2026, 12, 10 + i), QTime(18, 0));
            // The fourth paper repeats the third one's scores, so the latest result is 27, 28 and
            // 8, dated 13 December.
            const int *s = scores[std::min(i, 2)];
            r.scores = {s[0], s[1], s[2]};
            history.append(r, one.path() + QStringLiteral("/doc/Ann, Lee.mock"));
        }
        addLearner(one, QStringLiteral("Bo"), QStringLiteral("hv"), 5, 0);
        addLearner(one, QStringLiteral("Cy"), QStringLiteral("??"), 60, 3);
        // Half of Di's 240 answers are wrong against 23 of Ann's 200, which is what puts Ann above
        // Di in the sorted report.
        addLearner(two, QStringLiteral("Di"), QStringLiteral("m"), 240, 2);
        // A progress file without its learner record is nobody.
        one.writeLines(QStringLiteral("Ghost.sav"), {QStringLiteral("Ghost")});
    }
};

} // namespace

TEST(ClassReport, CsvHasOneRowPerLearnerOfEveryFolderSortedByTheChance)
{
    School school;
    QTemporaryDir out;
    const QString csv = out.path() + QStringLiteral("/class.csv");
    const ReportRun run =
        classReport(school.one.path(), {csv, school.one.path(), school.two.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines =
        QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and four learners; Ghost must not get a row.
    ASSERT_EQ(lines.size(), 5) << bytes.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Learner,Course,Answers,Last mock,")));
    QList<QStringList> rows;
    for (int i = 1; i < lines.size(); ++i) {
        rows.append(parseCsvLine(lines[i]));
        // Asserted for each row because the checks below index up to column 15.
        ASSERT_EQ(rows.last().size(), 16) << lines[i].toStdString();
    }
    // Ann and Di have estimates, the more ready first; then Bo; then Cy's damaged file.
    EXPECT_EQ(rows[0][0], QStringLiteral("Ann, Lee"));
    EXPECT_EQ(rows[1][0], QStringLiteral("Di"));
    EXPECT_EQ(rows[2][0], QStringLiteral("Bo"));
    EXPECT_EQ(rows[3][0], QStringLiteral("Cy"));
    const QStringList &ann = rows[0];
    EXPECT_EQ(ann[1], QStringLiteral("lv"));
    EXPECT_EQ(ann[2], QStringLiteral("200"));
    EXPECT_EQ(ann[3], QStringLiteral("27/30 28/30 8/8 PASS"));
    EXPECT_EQ(ann[5], QStringLiteral("25/30 26/30 7/8 PASS"));
    for (int c = 6; c <= 9; ++c)
        EXPECT_TRUE(ann[c].endsWith(QStringLiteral(" %"))) << ann[c].toStdString();
    // Dropping the last two characters takes off the " %" so that the chances compare as numbers.
    EXPECT_GT(ann[9].chopped(2).toInt(), rows[1][9].chopped(2).toInt());
    EXPECT_FALSE(ann[10].isEmpty());
    EXPECT_EQ(ann[13], QStringLiteral("2026-12-13 18:00")); // the last mock paper
    EXPECT_TRUE(ann[14].contains(QStringLiteral("1 damaged lines"))) << ann[14].toStdString();
    EXPECT_EQ(ann[15], QDir::toNativeSeparators(QDir(school.one.path()).absolutePath()));
    EXPECT_EQ(rows[1][1], QStringLiteral("m"));
    EXPECT_EQ(rows[1][15], QDir::toNativeSeparators(QDir(school.two.path()).absolutePath()));
    const QStringList &bo = rows[2];
    EXPECT_EQ(bo[2], QStringLiteral("5"));
    // With too little history the chance is left blank, and the remark in column 14 says why.
    EXPECT_TRUE(bo[9].isEmpty());
    EXPECT_TRUE(bo[14].startsWith(QStringLiteral("too little history"))) << bo[14].toStdString();
    EXPECT_TRUE(rows[3][14].startsWith(QStringLiteral("damaged learner file")))
        << rows[3][14].toStdString();
}

TEST(ClassReport, PdfOfTheCurrentFolderReadsBack)
{
    School school;
    // No folder is named, so the report covers the working folder, and the PDF is written there
    // too.
    const ReportRun run = classReport(school.one.path(), {QStringLiteral("class.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString text = pdfText(school.one.path() + QStringLiteral("/class.pdf"));
    for (const char *expected : {"class report", "Ann, Lee", "Bo", "Cy", "too little history",
                                 "damaged learner file", "27/30 28/30 8/8 PASS"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                  << text.toStdString();
    // Di belongs to the other folder. The search is for a case-sensitive piece of text, so any
    // word in the report that begins with "Di" would fail it as well.
    EXPECT_FALSE(text.contains(QStringLiteral("Di")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ghost")));
}

TEST(ClassReport, BadArgumentsAndUnwritablePathsExitOneWithAMessage)
{
    School school;
    // With a plain file of this name in place, "blocker/class.pdf" has no folder to be written to.
    school.one.write(QStringLiteral("blocker"), "a file where a folder must be");
    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        {{}, "usage"},
        {{QStringLiteral("class.txt")}, ".pdf or .csv"},
        {{QStringLiteral("class.csv"), QStringLiteral("no-such-folder")}, "no-such-folder"},
        {{QStringLiteral("blocker/class.pdf")}, "class.pdf"},
    };
    for (const auto &c : cases) {
        const ReportRun run = classReport(school.one.path(), c.args);
        // The text looked for in the error output also labels the case when the exit code is
        // wrong.
        EXPECT_EQ(run.exitCode, 1) << c.says;
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.says))) << run.errors.toStdString();
    }
}
