// Download: FtpDownloadFile of a 16,101,967-byte file from a loopback pyftpdlib server, against
// the curl command line fetching the same file from the same server over a passive data
// connection, as the trainer does (curl --ftp-pasv).
// Both write the file to disk; the figure is throughput, so higher is better.
// Usage: bench_download PROGRAM_FOLDER (the window is made there; the file is generated)

#include "bench/benchftp.h"
#include "bench/benchutil.h"
#include "platform/application.h"
#include "platform/message.h"
#include "update/ftpdownload.h"

#include "platform/launch.h"
#include "shell/Unit2.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>

namespace {
constexpr qint64 kSize = 16101967;
constexpr int kRuns = 7;
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    setMessageSink([](const QString &m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });

    BenchFtpServer server;
    if (!server.port()) {
        std::fprintf(stderr, "bench_download: the FTP server did not start\n");
        return 2;
    }
    QByteArray payload(kSize, Qt::Uninitialized);
    QRandomGenerator random(9);
    for (qsizetype i = 0; i + 4 <= payload.size(); i += 4) {
        const quint32 word = random.generate();
        std::memcpy(payload.data() + i, &word, 4);
    }
    writeFile(server.root() + QStringLiteral("/public_html/updates/TarvirUvevavaz.exe"), payload);

    // The program update shows its progress in the Options panel of the window, on the menu page.
    if (argc < 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    setLaunchHook([](const QString &) { return false; });
    TForm2 form;
    form.qdowload.stop();
    form.show();
    form.showPage(form.MenuT);
    form.showStatus();
    // The window's first paint is no part of any download: let it happen before the first one.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    const QString url = QStringLiteral("ftp://%1:%2@%3:%4/public_html/updates/TarvirUvevavaz.exe")
                            .arg(server.user, server.password, server.host)
                            .arg(server.port());
    const QString curlTarget = work.filePath(QStringLiteral("curl.bin"));
    // The download with the Options panel's bar and text, as the program update runs it, and
    // without them: the difference is the window's share (events and repaints after every chunk).
    // The longest gap between two ticks of a 5 ms timer while the download runs.
    double longestStall = 0;
    const auto download = [&](QProgressBar *bar, QLabel *text) {
        bool ok = false;
        const double ms = elapsedMs([&] {
            FtpDownload d(bar, text);
            bool ended = false;
            QObject::connect(&d, &FtpDownload::finished, [&](FtpDownload::Outcome o) {
                ok = o == FtpDownload::Outcome::Done;
                ended = true;
            });
            FtpDownload::Request r;
            r.server.host = server.host;
            r.server.username = server.user;
            r.server.password = server.password;
            r.server.port = server.port();
            r.server.tls = UpdateServerSettings::Tls::Off; // as plain as the curl command line
            r.ftpDir = QStringLiteral("/public_html/updates");
            r.ftpFile = QStringLiteral("TarvirUvevavaz.exe");
            r.targetFile = QStringLiteral("download.bin");
            r.maxBytes = kSize;
            QElapsedTimer gap;
            QTimer ticker;
            ticker.setInterval(5);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                if (bar)
                    longestStall = std::max(longestStall, double(gap.restart()));
            });
            d.start(r);
            gap.start();
            ticker.start();
            QEventLoop loop;
            QObject::connect(&d, &FtpDownload::finished, &loop, &QEventLoop::quit);
            if (!ended)
                loop.exec();
        });
        if (!ok || QFileInfo(QStringLiteral("download.bin")).size() != kSize) {
            std::fprintf(stderr, "bench_download: FtpDownloadFile failed\n");
            std::exit(1);
        }
        return ms;
    };
    std::vector<double> trainer, bare, curl;
    for (int run = 0; run < kRuns; ++run) {
        trainer.push_back(download(form.ProgressBar1, form.DLstatus));
        bare.push_back(download(nullptr, nullptr));
        int status = -1;
        curl.push_back(elapsedMs([&] {
            status = QProcess::execute(QStringLiteral("curl"),
                                       {QStringLiteral("-sS"), QStringLiteral("--ftp-pasv"),
                                        QStringLiteral("-o"), curlTarget, url});
        }));
        if (status != 0 || QFileInfo(curlTarget).size() != kSize) {
            std::fprintf(stderr, "bench_download: curl failed (%d)\n", status);
            return 1;
        }
    }
    const auto throughput = [](double ms) { return double(kSize) / 1e6 / (ms / 1000.0); };
    report("download throughput (16 MB, passive FTP)", throughput(median(trainer)),
           throughput(median(curl)), "MB/s", 0.9, true);
    report("download throughput, no progress widgets", throughput(median(bare)),
           throughput(median(curl)), "MB/s", 0.9, true);
    report("download: longest event-loop stall", longestStall, 50.0, "ms", 1.0, false);
    QDir::setCurrent(QDir::rootPath());
    return 0;
}
