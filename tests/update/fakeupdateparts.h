#pragma once

// Stand-ins for what the update controllers take from the window: a fetcher that serves files
// from a table and answers when the test says so, a program downloader that writes what the test
// hands it, and version lists over plain text lists. No server, no window.

#include "platform/atomicsave.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "update/updateports.h"

#include <QCryptographicHash>
#include <QFile>

#include <deque>
#include <map>
#include <optional>

class FakeFetcher : public UpdateFetcher
{
public:
    // Files by "folder/name"; a file not in the table is not found.
    std::map<QString, QByteArray> files;
    // When set, every request fails this way instead (no server, TLS refused, ...).
    std::optional<FtpReply> failure;
    QStringList requests; // "folder/name", in the order asked
    int servers = 0, disconnects = 0, aborts = 0;

    void serve(const QString &path, const QByteArray &bytes) { files[path] = bytes; }

    void useServer(const UpdateServerSettings &) override { ++servers; }
    void Get(const QString &folder, const QString &remoteFile, qint64 maxBytes, FtpClient::Type,
             FtpClient::Done done) override
    {
        const QString path = folder + QLatin1Char('/') + remoteFile;
        requests << path;
        mPending.push_back({path, maxBytes, std::move(done), false});
    }
    // Requests still waiting end as failures, as the client's do.
    void Disconnect() override
    {
        ++disconnects;
        for (Pending &p : mPending)
            p.cut = true;
    }
    void Abort() override
    {
        ++aborts;
        mPending.clear();
    }

    bool waiting() const { return !mPending.empty(); }
    // Answers the oldest waiting request; false when none waits.
    bool answerOne()
    {
        if (mPending.empty())
            return false;
        Pending p = std::move(mPending.front());
        mPending.pop_front();
        p.done(replyFor(p));
        return true;
    }
    // Answers until nothing waits, the requests the answers make included.
    int answerAll()
    {
        int n = 0;
        while (answerOne())
            ++n;
        return n;
    }

private:
    struct Pending
    {
        QString path;
        qint64 maxBytes;
        FtpClient::Done done;
        bool cut;
    };
    FtpReply replyFor(const Pending &p) const
    {
        FtpReply r;
        if (p.cut)
            return r;
        if (failure)
            return *failure;
        const auto it = files.find(p.path);
        if (it == files.end()) {
            r.notFound = true;
            return r;
        }
        if (it->second.size() > p.maxBytes) {
            r.tooLarge = true;
            return r;
        }
        r.ok = true;
        r.bytes = it->second;
        return r;
    }
    std::deque<Pending> mPending;
};

class FakeDownloader : public ProgramDownloader
{
public:
    std::optional<FtpDownload::Request> request;
    int cancels = 0;

    void start(const FtpDownload::Request &r) override
    {
        request = r;
        mRunning = true;
    }
    void cancel() override
    {
        if (!mRunning)
            return;
        ++cancels;
        mRunning = false;
        QFile::remove(resolvePath(request->targetFile));
    }
    bool isRunning() const override { return mRunning; }
    qint64 received() const override { return mReceived; }
    QByteArray sha256() const override { return mSha256; }

    // The server sent these bytes: the file is written and the download ends well.
    void deliver(const QByteArray &bytes)
    {
        writeWholeFile(request->targetFile, bytes);
        mReceived = bytes.size();
        mSha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        mRunning = false;
        emit finished(FtpDownload::Outcome::Done);
    }
    // The download ended otherwise; it leaves no file.
    void end(FtpDownload::Outcome outcome)
    {
        mRunning = false;
        emit finished(outcome);
    }

private:
    bool mRunning = false;
    qint64 mReceived = 0;
    QByteArray mSha256;
};

class FakeVersionLists : public VersionLists
{
public:
    TextList v1, v2;
    void loadInstalled(const QString &path) override { v1.loadFromFile(path); }
    void loadOffered(const QString &path) override { v2.loadFromFile(path); }
    QStringList installed() const override { return v1.lines(); }
    QStringList offered() const override { return v2.lines(); }
    void setInstalled(const QStringList &lines) override { v1.setLines(lines); }
};
