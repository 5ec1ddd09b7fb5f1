// Question-bank update: a trainer with an empty question folder fetches a bank of 200 files from
// a loopback pyftpdlib server through its own timers (qdowload, then dlq once a tick). The whole
// update, from qdowload's tick to the last file, is set against the floor of the timer alone
// (200 ticks of 200 ms); the time of one fetch inside a tick against its budget of 5 ms.
// Usage: bench_qupdate PROGRAM_FOLDER  (TARVIK_BENCH_QUPDATE_RUNS sets the runs, default 3)

#include "bench/benchftp.h"
#include "bench/benchutil.h"
#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "platform/textlist.h"
#include "shell/Unit2.h"
#include "update/updatetexts.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kBank = 200;
constexpr double kFetchBudgetMs = 5.0;

using Clock = std::chrono::steady_clock;

// Notes the moment a timer's tick arrives, before its handler runs.
class TickWatch : public QObject
{
public:
    Clock::time_point last;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            last = Clock::now();
        return false;
    }
};

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    setMessageSink([](const QString &m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
    setLaunchHook([](const QString &) { return false; });
    const int runs = qMax(1, qEnvironmentVariableIntValue("TARVIK_BENCH_QUPDATE_RUNS") ?: 3);

    BenchFtpServer server;
    if (!server.port()) {
        std::fprintf(stderr, "bench_qupdate: the FTP server did not start\n");
        return 2;
    }
    writeFile(server.root() + QStringLiteral("/public_html/questions/qcount.txt"),
              QByteArray::number(kBank) + "\r\n");
    for (int i = 1; i <= kBank; ++i)
        writeFile(server.root() + QStringLiteral("/public_html/questions/%1.lrn").arg(i),
                  TextList::encode(benchQuestionLines(i), TextEncoding::Ansi));

    std::vector<double> totals, fetches;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir folder;
        copyFolder(program, folder.path());
        QDir(folder.filePath(QStringLiteral("Questions"))).removeRecursively();
        QDir(folder.path()).mkpath(QStringLiteral("Questions"));
        server.writeConfig(folder.path());
        QDir::setCurrent(folder.path());

        TForm2 form;
        if (!form.qdowload.isActive()) {
            std::fprintf(stderr, "bench_qupdate: the update did not start\n");
            return 1;
        }
        TickWatch startTick, dlqTick;
        form.qdowload.installEventFilter(&startTick);
        form.dlq.installEventFilter(&dlqTick);
        QEventLoop loop;
        Clock::time_point end;
        // Connected after the window's own handler, so this runs once the tick's work is done.
        QObject::connect(&form.dlq, &QTimer::timeout, &loop, [&] {
            fetches.push_back(msBetween(dlqTick.last, Clock::now()));
        });
        // The update ends in a reply's callback; a short poll notes the moment.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const QStringList status = form.updatestatus->lines();
            if (status == QStringList{updatetext::questionsDone()} ||
                status == QStringList{updatetext::questionsFailed()} ||
                status == QStringList{updatetext::noConnection()}) {
                end = Clock::now();
                loop.quit();
            }
        });
        poll.start(2);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        if (form.updatestatus->lines() != QStringList{updatetext::questionsDone()} ||
            QDir(QStringLiteral("Questions")).entryList(QDir::Files).size() != kBank) {
            std::fprintf(stderr, "bench_qupdate: the update did not finish: %s\n",
                         qPrintable(form.updatestatus->lines().join(QLatin1Char('|'))));
            return 1;
        }
        totals.push_back(msBetween(startTick.last, end));
        QDir::setCurrent(QDir::rootPath());
    }
    std::sort(fetches.begin(), fetches.end());
    std::fprintf(stderr, "bench_qupdate: fetch in a tick: median %.3f ms, 95th %.3f ms, max %.3f ms\n",
                 median(fetches), fetches[fetches.size() * 95 / 100], fetches.back());
    report("question-bank update, 200 files", median(totals), kBank * 200.0, "ms", 1.05);
    report("question-bank update: one fetch in a tick", median(fetches), kFetchBudgetMs, "ms",
           1.0);

    // The same 200 files from a server that answers every command 100 ms late: the longest gap
    // between two ticks of a 5 ms timer is the longest the window waited.
    qputenv("TARVIK_BENCH_FTP_DELAY_MS", "100");
    BenchFtpServer slow;
    qunsetenv("TARVIK_BENCH_FTP_DELAY_MS");
    if (!slow.port())
        return 2;
    writeFile(slow.root() + QStringLiteral("/public_html/questions/qcount.txt"),
              QByteArray::number(kBank) + "\r\n");
    for (int i = 1; i <= kBank; ++i)
        writeFile(slow.root() + QStringLiteral("/public_html/questions/%1.lrn").arg(i),
                  TextList::encode(benchQuestionLines(i), TextEncoding::Ansi));
    QTemporaryDir folder;
    copyFolder(program, folder.path());
    QDir(folder.filePath(QStringLiteral("Questions"))).removeRecursively();
    QDir(folder.path()).mkpath(QStringLiteral("Questions"));
    slow.writeConfig(folder.path());
    QDir::setCurrent(folder.path());
    double longest = 0;
    {
        TForm2 form;
        QEventLoop loop;
        auto last = Clock::now();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            const auto now = Clock::now();
            longest = std::max(longest, msBetween(last, now));
            last = now;
            if (form.updatestatus->lines() == QStringList{updatetext::questionsDone()} ||
                form.updatestatus->lines() == QStringList{updatetext::questionsFailed()})
                loop.quit();
        });
        ticker.start(5);
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QDir::setCurrent(QDir::rootPath());
    report("question-bank update, 100 ms replies: longest stall", longest, 50.0, "ms", 1.0);
    return 0;
}
