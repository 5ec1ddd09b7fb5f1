#pragma once

#include "tests/support/programfolder.h"
#include "tests/update/ftpserver.h"
#include "tests/update/updatefixture.h"
#include "update/ftpclient.h"
#include "update/ftpdownload.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

// One request of the shared client, run to its end.
inline FtpReply fetch(FtpClient &ftp, const QString &folder, const QString &file,
                      qint64 max = 1 << 20)
{
    FtpReply reply;
    bool ended = false;
    ftp.Get(folder, file, max, FtpClient::Type::Ascii, [&](const FtpReply &r) {
        reply = r;
        ended = true;
    });
    EXPECT_FALSE(ended); // the reply always comes from the event loop
    EXPECT_TRUE(runUntil([&] { return ended; }, 60000));
    return reply;
}

// A request for a file of the server.
inline FtpDownload::Request downloadRequest(const UpdateServerSettings &server,
                                            const QString &dir, const QString &file,
                                            const QString &target, qint64 maxBytes,
                                            qint64 expectedSize = -1)
{
    FtpDownload::Request r;
    r.server = server;
    r.ftpDir = dir;
    r.ftpFile = file;
    r.targetFile = target;
    r.maxBytes = maxBytes;
    r.expectedSize = expectedSize;
    return r;
}

// Runs one download without a bar or text to its end, as the window's event loop would; Failed
// when it has not ended in time.
inline FtpDownload::Outcome runDownload(const FtpDownload::Request &r, int ms = 60000)
{
    FtpDownload download(nullptr, nullptr);
    bool ended = false;
    FtpDownload::Outcome outcome = FtpDownload::Outcome::Failed;
    QObject::connect(&download, &FtpDownload::finished, [&](FtpDownload::Outcome o) {
        outcome = o;
        ended = true;
    });
    download.start(r);
    EXPECT_TRUE(runUntil([&] { return ended; }, ms));
    return ended ? outcome : FtpDownload::Outcome::Failed;
}

// A server, a program folder, the Options panel's bar and text, and one program download at a
// time over them.
struct DownloadFixture
{
    TestFtpServer server;
    ProgramFolder folder;
    QProgressBar bar;
    QLabel text;
    std::unique_ptr<FtpDownload> current;
    bool ended = false;
    FtpDownload::Outcome outcome = FtpDownload::Outcome::Failed;
    QByteArray lastHash;

    explicit DownloadFixture(TestFtpServer::Kind kind = TestFtpServer::Kind::Ftp) : server(kind)
    {
        bar.setRange(0, 100);
        bar.setValue(0);
    }

    // A request for a file of this server; password and port replace the server's when given.
    FtpDownload::Request request(const QString &dir, const QString &file, const QString &target,
                                 const QString &password = QString(), int port = 0,
                                 qint64 maxBytes = 100000000, qint64 expectedSize = -1) const
    {
        UpdateServerSettings settings = server.settings();
        if (!password.isEmpty())
            settings.password = password;
        if (port)
            settings.port = port;
        return downloadRequest(settings, dir, file, target, maxBytes, expectedSize);
    }

    // Starts a new download; ended, outcome and lastHash tell how it ends.
    void start(const FtpDownload::Request &r)
    {
        current = std::make_unique<FtpDownload>(&bar, &text);
        ended = false;
        outcome = FtpDownload::Outcome::Failed;
        QObject::connect(current.get(), &FtpDownload::finished, [this](FtpDownload::Outcome o) {
            outcome = o;
            lastHash = current->sha256();
            ended = true;
        });
        current->start(r);
    }

    // Runs a download to its end, as the window's event loop would.
    FtpDownload::Outcome run(const QString &dir, const QString &file, const QString &target,
                             const QString &password = QString(), int port = 0,
                             qint64 maxBytes = 100000000, qint64 expectedSize = -1)
    {
        start(request(dir, file, target, password, port, maxBytes, expectedSize));
        EXPECT_TRUE(runUntil([&] { return ended; }, 60000));
        return outcome;
    }
    bool download(const QString &dir, const QString &file, const QString &target,
                  const QString &password = QString(), int port = 0)
    {
        return run(dir, file, target, password, port) == FtpDownload::Outcome::Done;
    }
};
