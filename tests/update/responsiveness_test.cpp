// The window's event loop never waits for the network: while a bank update or the program
// download runs against a server that answers every command 400 ms late, and while a check runs
// against a server that sends a byte a second, a 10 ms timer in this process never sees a gap of
// 200 ms. A wait for the server on the window's thread would make a gap of 400 ms at least; the
// rest leaves room for a loaded machine. The time the thread spent waiting for a processor is
// taken out of each gap, as the kernel reports it in /proc/thread-self/schedstat; where that file
// is missing the raw gap counts. How short the gaps are is measured by the benchmarks.

#include "shell/Unit2.h"
#include "tests/update/downloadfixture.h"
#include "tests/update/updatefixture.h"
#include "update/ftpdownload.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <iostream>

namespace {

// Nanoseconds this thread has waited on a run queue so far; 0 when the system does not say.
qint64 runQueueWaitNs()
{
    QFile f("/proc/thread-self/schedstat");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toLongLong();
}

qint64 rawLongest = 0;

// The longest time between two ticks of a 10 ms timer while the condition is false, less the
// time the thread waited for a processor in that gap.
qint64 longestStall(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock, total;
    qint64 longest = 0;
    rawLongest = 0;
    qint64 waited = runQueueWaitNs();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 gap = clock.restart();
        const qint64 now = runQueueWaitNs();
        rawLongest = qMax(rawLongest, gap);
        longest = qMax(longest, gap - (now - waited) / 1000000);
        waited = now;
    });
    clock.start();
    total.start();
    timer.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || total.elapsed() > ms)
            loop.quit();
    });
    check.start();
    loop.exec();
    return longest;
}

constexpr qint64 kLimitMs = 200;

} // namespace

TEST(Responsiveness, BankUpdateAgainstASlowServer)
{
    UpdateFixture f(QString(), TestFtpServer::Kind::Sluggish);
    ASSERT_TRUE(f.server.isRunning());
    f.serveBank(5);
    TForm2 form;
    form.show();
    form.qdowloadTimer();
    const qint64 stall = longestStall(
        [&] {
            return form.updatestatus->lines() == QStringList{kBankUpdated};
        },
        120000);
    std::cout << "[ stall ] bank update, 400 ms per reply: " << stall << " ms (raw " << rawLongest
              << " ms)\n";
    EXPECT_EQ(QDir("Questions").entryList(QDir::Files).size(), 5);
    EXPECT_LE(stall, kLimitMs);
}

TEST(Responsiveness, ProgramDownloadFromASlowServer)
{
    DownloadFixture f(TestFtpServer::Kind::Sluggish);
    ASSERT_TRUE(f.server.isRunning());
    const QByteArray body(4000000, 'x');
    f.server.write("public_html/updates/TarvirUvevavaz1002.exe", body);
    f.bar.show();
    f.text.show();
    f.start(f.request("/public_html/updates", "TarvirUvevavaz1002.exe", "TarvirUvevavaz1002.exe",
                      {}, 0, body.size()));
    const qint64 stall = longestStall([&] { return f.ended; }, 120000);
    std::cout << "[ stall ] program download, 400 ms per reply: " << stall << " ms (raw "
              << rawLongest << " ms)\n";
    EXPECT_EQ(f.outcome, FtpDownload::Outcome::Done);
    EXPECT_EQ(f.folder.read("TarvirUvevavaz1002.exe").size(), body.size());
    EXPECT_EQ(f.bar.value(), 100);
    EXPECT_LE(stall, kLimitMs);
}

TEST(Responsiveness, CheckAgainstAServerSendingAByteASecond)
{
    UpdateFixture f(QString(), TestFtpServer::Kind::Trickle);
    ASSERT_TRUE(f.server.isRunning());
    f.folder.writeQuestions(1);
    TForm2 form;
    form.show();
    form.SpeedButton7Click();
    const qint64 stall = longestStall([] { return false; }, 4000);
    std::cout << "[ stall ] check, a byte a second: " << stall << " ms (raw " << rawLongest
              << " ms)\n";
    EXPECT_FALSE(form.SpeedButton7->isEnabled()); // still waiting for the server
    EXPECT_LE(stall, kLimitMs);
    QElapsedTimer t;
    t.start();
    form.showPage(form.MenuT); // Exit is an entry of the menu page
    form.TextFader9Click(); // Exit ends it at once
    EXPECT_LT(t.elapsed(), 2000);
}
