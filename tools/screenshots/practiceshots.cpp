// Renders the practice pages (mock test start page, paper with a question with statements, a
// direct question and a sign question, the hand-in and leave confirmations, result and review, My
// Mistakes) and the menu with their entries, for the README, and writes a sample progress report.
// A copy of the program folder is used, so the program folder itself stays as it is.
// Usage: practiceshots OUTPUT_FOLDER PROGRAM_FOLDER

#include "engine/questionbank.h"
#include "engine/questionview.h"
#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "practice/mistakespractice.h"
#include "practice/mocktest.h"
#include "practice/practicehost.h"
#include "shell/Unit2.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>

namespace {

bool copyFolder(const QString &folder, const QString &to)
{
    const QString from = QDir(folder).absolutePath();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Answers the paper: the right option in `right` of every ten questions, a wrong one otherwise.
void answerPaper(MockTest *mock, int right)
{
    for (int i = 0; i < mock->paper().count(); ++i) {
        mock->goTo(i);
        const int key = mock->paper().item(i).key;
        mock->answer(i % 10 < right ? key : key % 4 + 1);
    }
}

// The first place on the paper whose question is direct (no statements) or not, and shows a
// picture or not; -1 when there is none.
int findQuestion(const MockPaper &paper, bool direct, bool picture)
{
    for (int i = 0; i < paper.count(); ++i) {
        try {
            const QuestionFile q = QuestionFile::load(questionPath(paper.item(i).number));
            if (QuestionView::isDirectQuestion(q) == direct &&
                (pictureKind(q.picture) != PictureKind::None) == picture)
                return i;
        } catch (const std::exception &) {
        }
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: practiceshots OUTPUT_FOLDER PROGRAM_FOLDER\n");
        return 2;
    }
    const QString out = QDir(args.at(1)).absolutePath();
    QTemporaryDir work;
    if (!QDir().mkpath(out) || !work.isValid() || !copyFolder(args.at(2), work.path()) ||
        !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "cannot prepare %s from %s\n", qPrintable(out),
                     qPrintable(args.at(2)));
        return 1;
    }
    for (const QString &old : QDir(QStringLiteral("doc")).entryList({"*.mock", "*.miss"}))
        QFile::remove(QStringLiteral("doc/") + old);
    setMessageSink(
        [](const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    setLaunchHook([](const QString &) { return false; });

    TForm2 form;
    form.qdowload.stop();
    form.show();
    auto clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(17, 30)));
    ManualClock *time = clock.get();
    PracticeHost *host = form.practice;
    host->setClock(std::move(clock));
    host->setRandomSource(RandomSource(1215));
    form.edit2->setText(QStringLiteral("Demo Learner"));
    form.SpeedButton21Click();
    form.chooseCourse(1);
    form.SpeedButton22Click();
    form.Panel2->hide();
    settle(800);

    int written = 0;
    auto shoot = [&](const QString &name) {
        QCoreApplication::processEvents();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (form.grab().save(file))
            ++written;
        else
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    };
    shoot(QStringLiteral("menu-practice-entries"));

    // Earlier papers, so the start page has a history to chart.
    MockTest *mock = host->mockTest();
    const int scores[] = {6, 7, 7, 8, 9};
    for (int right : scores) {
        mock->open();
        if (!mock->startPaper())
            return 1;
        answerPaper(mock, right);
        time->advance(40 * 60 + right * 60);
        mock->handIn();
        time->advance(24 * 3600);
    }
    // One paper started by accident and left: it shows apart on the chart.
    mock->open();
    mock->startPaper();
    answerPaper(mock, 3);
    time->advance(4 * 60);
    mock->askLeave();
    shoot(QStringLiteral("mock-test-leave"));
    mock->confirm();
    time->advance(3600);
    mock->open();
    shoot(QStringLiteral("mock-test-start"));

    mock->startPaper();
    for (int i = 0; i < 23; ++i) {
        mock->goTo(i);
        mock->answer(mock->paper().item(i).key);
    }
    mock->goTo(6);
    mock->toggleFlag();
    mock->goTo(23);
    time->advance(17 * 60 + 25);
    mock->tick();
    shoot(QStringLiteral("mock-test-paper"));
    const struct
    {
        const char *name;
        bool direct, picture;
    } kinds[] = {{"mock-test-direct-question", true, false},
                 {"mock-test-sign-question", true, true}};
    for (const auto &k : kinds) {
        const int at = findQuestion(mock->paper(), k.direct, k.picture);
        if (at < 0)
            continue;
        mock->goTo(at);
        shoot(QString::fromLatin1(k.name));
    }
    mock->goTo(23);
    mock->askHandIn();
    shoot(QStringLiteral("mock-test-hand-in"));
    mock->cancelHandIn();
    answerPaper(mock, 9);
    mock->handIn();
    shoot(QStringLiteral("mock-test-result"));
    // The review at the first sign question, with its sign.
    form.findChild<QTextBrowser *>(QStringLiteral("MockReview"))
        ->scrollToAnchor(QStringLiteral("q31"));
    shoot(QStringLiteral("mock-test-review-signs"));
    form.findChild<QWidget *>(QStringLiteral("MockWrongOnly"))->setProperty("checked", true);
    shoot(QStringLiteral("mock-test-review-wrong"));

    host->mistakes()->open();
    const int first = host->mistakes()->round().value(0);
    Q_UNUSED(first);
    host->mistakes()->answer(1);
    shoot(QStringLiteral("my-mistakes"));

    host->setReportPathChooser(
        [&](const QString &) { return out + QStringLiteral("/progress-report.pdf"); });
    form.showPage(form.MenuT);
    host->progressReportClick();
    std::printf("%d pictures and progress-report.pdf written to %s\n", written, qPrintable(out));
    return 0;
}
