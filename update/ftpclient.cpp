#include "update/ftpclient.h"

#include "update/curlloop.h"
#include "update/ftpcurl.h"

#include <QThread>

#include <mutex>

namespace {

// Where a request's bytes go, with its limit.
struct Sink
{
    QByteArray data;
    qint64 limit = 0;
    bool overflow = false;
};

size_t collect(char *ptr, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    if (sink->data.size() + qint64(n) > sink->limit) {
        sink->overflow = true;
        return 0; // ends the transfer with a write error
    }
    sink->data.append(ptr, qsizetype(n));
    return n;
}

// Failures that tell the connection is gone, as against a server that answered "no".
bool losesConnection(CURLcode rc)
{
    switch (rc) {
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return false;
    default:
        return true;
    }
}

} // namespace

struct FtpClient::Request
{
    QByteArray url;
    QString user;
    QString password;
    UpdateServerSettings::Tls tls;
    QString caFile;
    Type type;
    qint64 limit = 0;
    Done done;
};

// The thread that runs the client's libcurl handle. Its event loop drives the transfers through
// a CurlLoop; every result goes back to the client's thread as a queued call. The handle, the
// loop and their sockets belong to this thread alone: the client ends them by shutting the
// sockets (SocketWatch) and ending the thread, which cleans up on its way out.
class FtpWorker : public QThread
{
public:
    struct Job
    {
        quint64 generation = 0;
        QByteArray url;
        QString user;
        QString password;
        UpdateServerSettings::Tls tls;
        QString caFile;
        FtpClient::Type type;
        qint64 limit = 0;
    };
    // Runs on the client's thread with a finished job's result.
    using Deliver = std::function<void(quint64 generation, int code, const QByteArray &bytes,
                                       bool overflow, const QString &error)>;

    FtpWorker(QObject *receiver, Deliver deliver)
        : mReceiver(receiver), mDeliver(std::move(deliver))
    {
        mInbox.moveToThread(this);
    }

    // Reached only once the thread has ended (stop() or the end of a thread left to itself).
    ~FtpWorker() override
    {
        quit();
        wait();
    }

    void post(const Job &job)
    {
        QMetaObject::invokeMethod(&mInbox, [this, job] { runJob(job); }, Qt::QueuedConnection);
    }

    // Ends the connections at once and then the thread; no result is delivered after this. A
    // thread that does not end in time (libcurl stuck outside any socket, such as a name look-up)
    // is left to end on its own and delete itself; the caller must then let go of it.
    bool stop()
    {
        {
            const std::lock_guard<std::mutex> lock(mDeliverMutex);
            mReceiver = nullptr;
        }
        mSockets.shutAll();
        quit();
        if (wait(1500))
            return true;
        connect(this, &QThread::finished, this, &QObject::deleteLater);
        return false;
    }

protected:
    void run() override
    {
        exec();
        // Still on this thread: the handle and the loop go with it. Their sockets are shut, so
        // libcurl says no goodbye it would wait for.
        if (mLoop && mCurl)
            mLoop->cancel(mCurl);
        if (mCurl)
            curl_easy_cleanup(mCurl);
        mCurl = nullptr;
        mLoop.reset();
    }

private:
    void runJob(const Job &job)
    {
        mSink = Sink{QByteArray(), job.limit, false};
        mError[0] = 0;
        if (!mLoop)
            mLoop = std::make_unique<CurlLoop>(&mInbox);
        if (!mCurl) {
            mCurl = curl_easy_init();
            if (mCurl)
                mSockets.attach(mCurl);
        }
        if (!mCurl || !mLoop->multi()) {
            qstrncpy(mError, "The FTP library could not be started", sizeof mError);
            done(job.generation, CURLE_FAILED_INIT);
            return;
        }
        CURL *h = mCurl;
        ftpcurl::setCommonOptions(h, job.user, job.password, job.tls, job.caFile);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, long(ftpTimeouts().stepSeconds));
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, mError);
        curl_easy_setopt(h, CURLOPT_URL, job.url.constData());
        curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, job.type == FtpClient::Type::Ascii ? 1L : 0L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &mSink);
        const quint64 generation = job.generation;
        if (!mLoop->start(h, [this, generation](CURLcode rc) { done(generation, rc); })) {
            qstrncpy(mError, "The FTP library could not be started", sizeof mError);
            done(generation, CURLE_FAILED_INIT);
        }
    }

    void done(quint64 generation, int code)
    {
        if (mCurl)
            curl_easy_setopt(mCurl, CURLOPT_ERRORBUFFER, nullptr);
        const QString error =
            mSink.overflow ? QStringLiteral("The server file is larger than allowed")
                           : QString::fromLocal8Bit(mError[0] ? mError
                                                              : curl_easy_strerror(CURLcode(code)))
                                 .trimmed();
        const std::lock_guard<std::mutex> lock(mDeliverMutex);
        if (!mReceiver)
            return;
        QMetaObject::invokeMethod(
            mReceiver,
            [deliver = mDeliver, generation, code, bytes = std::move(mSink.data),
             overflow = mSink.overflow,
             error] { deliver(generation, code, bytes, overflow, error); },
            Qt::QueuedConnection);
        mSink.data = QByteArray();
    }

    QObject mInbox; // lives on this thread: posted jobs run here
    std::unique_ptr<CurlLoop> mLoop;
    CURL *mCurl = nullptr;
    ftpcurl::SocketWatch mSockets;
    Sink mSink;
    char mError[CURL_ERROR_SIZE] = {};
    // Results go to mReceiver (on the client's thread) until stop() clears it.
    std::mutex mDeliverMutex;
    QObject *mReceiver;
    Deliver mDeliver;
};

FtpClient::FtpClient() = default;

FtpClient::~FtpClient()
{
    Abort();
}

void FtpClient::Get(const QString &folder, const QString &remoteFile, qint64 maxBytes, Type type,
                    Done done)
{
    auto r = std::make_shared<Request>();
    r->url = ftpcurl::url(Host, Port, folder, remoteFile);
    r->user = Username;
    r->password = Password;
    // Once a server has said it has no TLS, the open plain connection serves the next requests.
    r->tls = Tls == UpdateServerSettings::Tls::Auto && mServerWithoutTls
                 ? UpdateServerSettings::Tls::Off
                 : Tls;
    r->caFile = CAFile;
    r->type = type;
    r->done = std::move(done);
    r->limit = maxBytes;
    mQueue.push_back(std::move(r));
    if (!mCurrent)
        startNext();
}

void FtpClient::startNext()
{
    if (mCurrent || mQueue.empty())
        return;
    mCurrent = mQueue.front();
    mQueue.pop_front();
    const Request &r = *mCurrent;
    if (r.url.isEmpty()) {
        // Like every other end, the callback comes from the event loop.
        QMetaObject::invokeMethod(
            &mGuard, [this, current = mCurrent] {
                if (mCurrent == current)
                    finish(CURLE_URL_MALFORMAT, QByteArray(), false,
                           QStringLiteral("No update server is configured"));
            },
            Qt::QueuedConnection);
        return;
    }
    if (!mWorker) {
        ftpcurl::ensureGlobal();
        mWorker = std::make_unique<FtpWorker>(
            &mGuard, [this](quint64 generation, int code, const QByteArray &bytes,
                            bool overflow, const QString &error) {
                // A result of a connection closed since is of no one's concern.
                if (generation == mGeneration && mCurrent)
                    finish(code, bytes, overflow, error);
            });
        mWorker->start();
    }
    FtpWorker::Job job;
    job.generation = mGeneration;
    job.url = r.url;
    job.user = r.user;
    job.password = r.password;
    job.tls = r.tls;
    job.caFile = r.caFile;
    job.type = r.type;
    job.limit = r.limit;
    mWorker->post(job);
}

void FtpClient::finish(int code, const QByteArray &bytes, bool overflow, const QString &error)
{
    const auto rc = CURLcode(code);
    const std::shared_ptr<Request> r = std::move(mCurrent);
    mCurrent.reset();
    if (!r)
        return;
    if (ftpcurl::plainRetry(r->tls, rc)) {
        // TLS=auto and a server without TLS: the same request in plain FTP, first in line.
        r->tls = UpdateServerSettings::Tls::Off;
        mServerWithoutTls = true;
        mQueue.push_front(r);
        startNext();
        return;
    }
    FtpReply reply;
    reply.ok = rc == CURLE_OK;
    if (reply.ok) {
        mConnected = true;
        reply.bytes = bytes;
    } else {
        if (losesConnection(rc))
            mConnected = false;
        reply.tooLarge = overflow;
        reply.notFound = rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE;
        const ftpcurl::Failure kind = ftpcurl::classify(rc);
        reply.tlsRefused = kind == ftpcurl::Failure::TlsRefused;
        reply.tlsFailed = kind == ftpcurl::Failure::TlsFailed;
        reply.error = error;
    }
    // The callback may ask for more (queued behind waiting requests) or disconnect.
    if (r->done)
        r->done(reply);
    startNext();
}

void FtpClient::Abort()
{
    mQueue.clear();
    mCurrent.reset();
    closeConnection();
}

void FtpClient::Disconnect()
{
    std::deque<std::shared_ptr<Request>> dropped;
    dropped.swap(mQueue);
    if (mCurrent)
        dropped.push_front(std::move(mCurrent));
    mCurrent.reset();
    closeConnection();
    for (const std::shared_ptr<Request> &r : dropped) {
        if (!r->done)
            continue;
        QMetaObject::invokeMethod(
            &mGuard,
            [done = r->done] {
                FtpReply reply;
                reply.error = QStringLiteral("The connection was closed");
                done(reply);
            },
            Qt::QueuedConnection);
    }
}

void FtpClient::closeConnection()
{
    ++mGeneration;
    if (mWorker && !mWorker->stop())
        (void)mWorker.release(); // ends on its own and deletes itself
    mWorker.reset();
    mConnected = false;
    mServerWithoutTls = false;
}
