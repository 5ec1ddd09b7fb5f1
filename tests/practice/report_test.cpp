#include "tests/practice/practicefixture.h"

#include "practice/progressreport.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The text of a PDF, as pdftotext reads it.
// True where the PDF reader of the build machine can be run (not from a Windows program under
// Wine, for one): the report's text is then checked where it can be read.
bool canReadPdf()
{
    QProcess p;
    p.start(QStringLiteral(TARVIK_PDFTOTEXT), {QStringLiteral("-v")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit;
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral(TARVIK_PDFTOTEXT),
            {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") +
               QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

void addPapers(const QString &name)
{
    MockHistory history;
    history.load(mockHistoryPath(name));
    MockRecord r;
    r.when = QDateTime(QDate(2026, 12, 14), QTime(18, 5));
    r.course = QStringLiteral("lv");
    r.scores = {23, 27, 8};
    r.secondsUsed = 41 * 60;
    history.append(r, mockHistoryPath(name));
    r.when = r.when.addDays(1);
    r.scores = {29, 24, 6};
    history.append(r, mockHistoryPath(name));
}

struct ReportRun
{
    int exitCode;
    QString errors;
};

// Runs the trainer's report command; `headless` runs it as a school's script on a machine without
// a display would: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM.
ReportRun runReport(const QString &folder, const QStringList &args, bool headless = false)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (headless) {
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral(TARVIK_TRAINER_PLATFORM));
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVIK_TRAINER_EXE), QStringList{QStringLiteral("--report")} + args);
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(ProgressReport, WrittenFromTheMenuWhereTheLearnerChooses)
{
    PracticeSession s;
    s.signIn("Ann Lee");
    addPapers("Ann Lee");
    s.host()->answersMissed("Ann Lee", {1, 2, 40});
    QString suggested;
    const QString out = s.folder.path() + QStringLiteral("/reports/Ann.pdf");
    QDir().mkpath(s.folder.path() + QStringLiteral("/reports"));
    s.host()->setReportPathChooser([&](const QString &path) {
        suggested = path;
        return out;
    });
    // The chart's scores as the learner record holds them.
    s.folder.writeLines("doc/Ann Lee.lrn", {"Ann Lee", "12", "0", "0", "0", "0", "0"});
    s.folder.messages.clear();
    s.host()->progressReportClick();
    EXPECT_TRUE(suggested.endsWith("Ann Lee progress report.pdf")) << suggested.toStdString();
    ASSERT_EQ(s.folder.messages.size(), 1);
    EXPECT_TRUE(s.folder.messages.at(0).startsWith("Your progress report is saved"));

    // Words as they read, whatever the lines the PDF broke them into.
    const QString text = canReadPdf() ? pdfText(out).simplified() : QString();
    for (const char *expected :
         {"Learner: Ann Lee", "Course: Light motor vehicle", "Date: 2026-12-15 09:00",
          "Road Rules", "12", "Vehicle Controls", "Road Signs", "2026-12-14 18:05", "23/30",
          "27/30", "8/8", "41:00", "FAIL", "29/30", "24/30", "6/8", "PASS",
          "Where the mistakes are", "Rules of the road",
          // The plain summary at the top, and the chart's dates.
          "Ann Lee scores 12", "the last mock paper (2026-12-15) passed every",
          "14.12.", "15.12."}) {
        if (!text.isNull())
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                       << text.toStdString();
    }
    EXPECT_GT(QFileInfo(out).size(), 0);

    // A learner who cancels the choice gets no file and no message.
    s.host()->setReportPathChooser([](const QString &) { return QString(); });
    s.folder.messages.clear();
    s.host()->progressReportClick();
    EXPECT_TRUE(s.folder.messages.isEmpty());
}

TEST(ProgressReport, CommandLineForADrivingSchool)
{
    PracticeSession s;
    s.signIn("Ann");
    addPapers("Ann");
    // The chart's scores come from the learner record and the counts file, which stay as they
    // are.
    s.folder.writeLines("doc/Ann.lrn", {"Ann", "7", "3", "9", "0", "0", "0"});
    s.folder.writeLines("doc/maxcount.lrn", {"35", "10", "35"});
    const QByteArray lrn = s.folder.read("doc/Ann.lrn"), sav = s.folder.read("Ann.sav");

    const ReportRun ok = runReport(s.folder.path(), {"Ann", "Ann.pdf"});
    EXPECT_EQ(ok.exitCode, 0) << ok.errors.toStdString();
    const QString text = canReadPdf() ? pdfText(s.folder.path() + "/Ann.pdf") : QString();
    for (const char *expected : {"Learner: Ann", "Course: Light motor vehicle", "7 of 35",
                                 "3 of 10", "9 of 35", "23/30", "29/30"}) {
        if (!text.isNull())
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                       << text.toStdString();
    }
    EXPECT_GT(QFileInfo(s.folder.path() + "/Ann.pdf").size(), 0);
    EXPECT_EQ(s.folder.read("doc/Ann.lrn"), lrn);
    EXPECT_EQ(s.folder.read("Ann.sav"), sav);

    const ReportRun unknown = runReport(s.folder.path(), {"Nobody", "n.pdf"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.errors.contains("no learner \"Nobody\"")) << unknown.errors.toStdString();
    EXPECT_FALSE(s.folder.exists("n.pdf"));

    // A file stands where the report's folder must be.
    s.folder.write("blocked", "x");
    const ReportRun unwritable = runReport(s.folder.path(), {"Ann", "blocked/r.pdf"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.errors.contains("r.pdf")) << unwritable.errors.toStdString();

    const ReportRun usage = runReport(s.folder.path(), {"Ann"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_TRUE(usage.errors.contains("usage")) << usage.errors.toStdString();
}

TEST(ProgressReport, AReportNameWithoutPdfGetsIt)
{
    PracticeSession s;
    s.signIn("Ann");
    const QString out = s.folder.path() + QStringLiteral("/for parents");
    s.host()->setReportPathChooser([&](const QString &) { return out; });
    s.folder.messages.clear();
    s.host()->progressReportClick();
    EXPECT_TRUE(QFileInfo::exists(out + ".pdf"));
    EXPECT_FALSE(QFileInfo::exists(out));
    ASSERT_EQ(s.folder.messages.size(), 1);
    EXPECT_TRUE(s.folder.messages.at(0).contains("for parents.pdf"))
        << s.folder.messages.at(0).toStdString();
}

TEST(ProgressReport, MenuAndCommandLineGiveTheSameFigures)
{
    if (!canReadPdf())
        GTEST_SKIP() << "no PDF reader on this machine";
    // During the first pass: the window has counted 4 road rules questions so far and no counts
    // file exists yet.
    PracticeSession s;
    s.signIn("Ann Lee");
    addPapers("Ann Lee");
    s.host()->answersMissed("Ann Lee", {1, 40});
    s.folder.writeLines("doc/Ann Lee.lrn", {"Ann Lee", "1", "2", "3", "0", "0", "0"});
    s.form->rrmax.setValue(4);
    s.form->SpinRR.setValue(1);
    ASSERT_FALSE(s.folder.exists("doc/maxcount.lrn"));
    const QString menuPdf = s.folder.path() + "/menu.pdf";
    s.host()->setReportPathChooser([&](const QString &) { return menuPdf; });
    s.host()->progressReportClick();
    const ReportRun cli = runReport(s.folder.path(), {"Ann Lee", "cli.pdf"});
    ASSERT_EQ(cli.exitCode, 0) << cli.errors.toStdString();

    // The same text but for the time it was made.
    const auto figures = [](QString text) {
        QStringList lines = text.split('\n');
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString &l) { return l.contains("Date: "); }),
                    lines.end());
        return lines.join('\n');
    };
    const QString menuText = pdfText(menuPdf);
    EXPECT_EQ(figures(menuText), figures(pdfText(s.folder.path() + "/cli.pdf")));
    EXPECT_FALSE(menuText.contains("1 of 4")) << menuText.toStdString();
}

TEST(ProgressReport, CommandLineWithoutADisplayNamesTheLearnerAsTheFilesDo)
{
    PracticeSession s;
    s.signIn("Lena Voss");
    addPapers("Lena Voss");
    // A third paper with 3 rules questions wrong and 2 open, failing controls by one; then one
    // left before it was handed in.
    MockHistory history;
    history.load(mockHistoryPath("Lena Voss"));
    MockRecord r;
    r.when = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
    r.course = "lv";
    r.scores = {25, 28, 5};
    r.secondsUsed = 3000;
    for (int i = 0; i < 68; ++i)
        r.answers.append({i + 1, i == 0 || i == 1 ? 0 : 1});
    history.append(r, mockHistoryPath("Lena Voss"));
    r.handedIn = false;
    r.when = r.when.addSecs(3600);
    history.append(r, mockHistoryPath("Lena Voss"));

    const ReportRun run = runReport(s.folder.path(), {"lena voss", "lena.pdf"}, true);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_GT(QFileInfo(s.folder.path() + "/lena.pdf").size(), 0);
    if (!canReadPdf())
        return;
    const QString text = pdfText(s.folder.path() + "/lena.pdf").simplified();
    for (const char *expected :
         {"Learner: Lena Voss", "Light motor vehicle", "NOT HANDED IN",
          "the last mock paper (2026-12-16) passed rules of the road and road signs and failed "
          "vehicle controls by one question",
          "Wrong in mock tests", "Unanswered in mock tests"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                   << text.toStdString();
    EXPECT_FALSE(text.contains("lena voss")) << text.toStdString();
    // Rules of the road over the three handed-in papers: (30-23) + (30-29) + (30-25-2) wrong,
    // 2 unanswered.
    EXPECT_TRUE(text.contains("Rules of the road 11 2 0"))
        << text.toStdString();
}
