#pragma once

// What the two update controllers take from around them: the shared client's requests, the
// program download, the version lists. Each is a small interface, so that the window hands its
// parts over and tests hand over their own.

#include "update/ftpclient.h"
#include "update/ftpdownload.h"
#include "update/serversettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TextList;

// Requests of the shared FTP client: a file of a server folder, at most maxBytes long; the
// callback runs later, from the event loop.
class UpdateFetcher
{
public:
    virtual ~UpdateFetcher() = default;
    // The server the next requests go to.
    virtual void useServer(const UpdateServerSettings &server) = 0;
    virtual void Get(const QString &folder, const QString &remoteFile, qint64 maxBytes,
                     FtpClient::Type type, FtpClient::Done done) = 0;
    // Closes the connection; requests still waiting end as failures.
    virtual void Disconnect() = 0;
    // Ends everything at once; no callback runs any more.
    virtual void Abort() = 0;
};

// The window's FtpClient as a fetcher.
class FtpClientFetcher : public UpdateFetcher
{
public:
    explicit FtpClientFetcher(FtpClient &client) : mClient(client) {}
    void useServer(const UpdateServerSettings &server) override { mClient.useServer(server); }
    void Get(const QString &folder, const QString &remoteFile, qint64 maxBytes,
             FtpClient::Type type, FtpClient::Done done) override
    {
        mClient.Get(folder, remoteFile, maxBytes, type, std::move(done));
    }
    void Disconnect() override { mClient.Disconnect(); }
    void Abort() override { mClient.Abort(); }

private:
    FtpClient &mClient;
};

// The chunked download of the program: started with a request, reports its end once.
class ProgramDownloader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(const FtpDownload::Request &request) = 0;
    // Ends it now; its file goes and finished is not signalled.
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
    virtual qint64 received() const = 0;
    virtual QByteArray sha256() const = 0;

signals:
    void finished(FtpDownload::Outcome outcome);
};

// FtpDownload as the program downloader; it moves the given bar and text.
class FtpProgramDownloader : public ProgramDownloader
{
    Q_OBJECT
public:
    FtpProgramDownloader(QProgressBar *bar, QLabel *text, QObject *parent = nullptr);
    void start(const FtpDownload::Request &request) override { mDownload.start(request); }
    void cancel() override { mDownload.cancel(); }
    bool isRunning() const override { return mDownload.isRunning(); }
    qint64 received() const override { return mDownload.received(); }
    QByteArray sha256() const override { return mDownload.sha256(); }

private:
    FtpDownload mDownload;
};

// The installed and the offered version, as the window's hidden lists hold them: the lines of
// doc\ver.txt and of doc\tempver.txt.
class VersionLists
{
public:
    virtual ~VersionLists() = default;
    // Throw FileError naming the file when it cannot be read.
    virtual void loadInstalled(const QString &path) = 0;
    virtual void loadOffered(const QString &path) = 0;
    virtual QStringList installed() const = 0;
    virtual QStringList offered() const = 0;
    virtual void setInstalled(const QStringList &lines) = 0;
};

// The status of a request that failed: the TLS statuses, or the given one.
QString failureStatus(const FtpReply &reply, const QString &otherwise);
