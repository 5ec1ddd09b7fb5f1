#pragma once

#include "update/serversettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class FtpWorker;
struct FtpWorkerResult;

// The end of one request of the shared client.
struct FtpReply
{
    bool ok = false;
    QByteArray bytes;   // the file, when ok
    QString error;      // what went wrong; never holds the password
    bool notFound = false;   // the server has no such file
    bool tooLarge = false;   // the file was longer than the request allowed
    bool tlsRefused = false; // TLS asked for (require, auto) and the server offers none
    bool tlsFailed = false;  // the TLS handshake or the server's certificate failed
};

// The window's FTP client: one libcurl handle that keeps its control connection open between
// requests; passive data connections (encrypted when TLS is in use), ASCII type for text. A request logs in when needed, changes to the folder and fetches the file. libcurl runs
// on a worker thread of the client's own, because it waits for some server replies inside its
// own calls; requests go to it and results come back as queued calls, so a request's callback
// runs from the window's event loop when it ends, never before Get returns. Requests made while
// one runs wait their turn.
class FtpClient
{
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Written before every request.
    QString Host;
    QString Username;
    QString Password;
    int Port = 21;
    UpdateServerSettings::Tls Tls = UpdateServerSettings::Tls::Require;
    QString CAFile;
    // Writes the six above from the update server's settings.
    void useServer(const UpdateServerSettings &server);

    enum class Type { Ascii, Image };
    using Done = std::function<void(const FtpReply &)>;

    // Fetches a file of a server folder, at most maxBytes long, within the step's overall time
    // limit.
    void Get(const QString &folder, const QString &remoteFile, qint64 maxBytes, Type type,
             Done done);
    // True while the control connection is open (after a request that ended well).
    bool Connected() const { return mConnected; }
    // True while a request runs or waits.
    bool busy() const { return mCurrent != nullptr || !mQueue.empty(); }
    // Closes the control connection without waiting for the server; requests still running or
    // waiting end as failures (their callbacks run later from the event loop).
    void Disconnect();
    // The same, but the requests' callbacks never run: for ending every update at once.
    void Abort();

private:
    struct Request;
    void startNext();
    void closeConnection();
    void finish(const FtpWorkerResult &result);

    // Runs libcurl; made with the first request after a close, ended by every close.
    std::unique_ptr<FtpWorker> mWorker;
    // Tells a result of a request of an earlier connection from one of the running request.
    quint64 mGeneration = 0;
    std::deque<std::shared_ptr<Request>> mQueue;
    std::shared_ptr<Request> mCurrent;
    bool mConnected = false;
    QObject mGuard; // context of the client's own later calls, gone with the client
};
