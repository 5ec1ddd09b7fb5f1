#include "tests/practice/practicefixture.h"

#include "practice/progressreport.h"

#include <QFileInfo>
#include <QProcess>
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

ReportRun runReport(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral(TARVIK_TRAINER_PLATFORM));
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
    s.form->SpinRR.setValue(12);
    s.folder.messages.clear();
    s.host()->progressReportClick();
    EXPECT_TRUE(suggested.endsWith("Ann Lee progress report.pdf")) << suggested.toStdString();
    ASSERT_EQ(s.folder.messages.size(), 1);
    EXPECT_TRUE(s.folder.messages.at(0).startsWith("Your progress report is saved"));

    const QString text = canReadPdf() ? pdfText(out) : QString();
    for (const char *expected :
         {"Learner: Ann Lee", "Course: Light motor vehicle", "Date: 2026-12-15 09:00",
          "Road Rules", "12", "Vehicle Controls", "Road Signs", "2026-12-14 18:05", "23/30",
          "27/30", "8/8", "41:00", "FAIL", "29/30", "24/30", "6/8", "PASS",
          "Where the mistakes are", "Rules of the road"}) {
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
