#include "update/ftpclient.h"

#include "update/curlthread.h"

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

// The end of one job of the worker.
struct FtpWorkerResult
{
    quint64 generation = 0;
    int code = 0; // CURLcode
    QByteArray bytes;
    bool overflow = false;
    QString error;
};

// The thread that runs the client's libcurl handle. Its event loop takes one job at a time and
// drives it to its end; every result goes back to the client's thread as a queued call. The
// client ends it with stop(); it cleans up on its way out.
class FtpWorker : public CurlThread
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
    using Result = FtpWorkerResult;
    // Runs on the client's thread with a finished job's result.
    using Deliver = std::function<void(const Result &)>;

    FtpWorker(QObject *receiver, Deliver deliver)
        : mReceiver(receiver), mDeliver(std::move(deliver))
    {
        mInbox.moveToThread(this);
    }

    void post(const Job &job)
    {
        QMetaObject::invokeMethod(&mInbox, [this, job] { runJob(job); }, Qt::QueuedConnection);
    }

protected:
    void silence() override
    {
        const std::lock_guard<std::mutex> lock(mDeliverMutex);
        mReceiver = nullptr;
    }

    void run() override
    {
        startMulti();
        exec();
        // Still on this thread: the handle goes with it. Its sockets are shut, so libcurl says no
        // goodbye it would wait for.
        if (mCurl)
            curl_easy_cleanup(mCurl);
        mCurl = nullptr;
        endMulti();
    }

private:
    void runJob(const Job &job)
    {
        mSink = Sink{QByteArray(), job.limit, false};
        mError[0] = 0;
        if (!mCurl) {
            mCurl = curl_easy_init();
            if (mCurl)
                mSockets.attach(mCurl);
        }
        if (!mCurl || !startMulti() || stopping()) {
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
        done(job.generation, perform(h));
    }

    void done(quint64 generation, int code)
    {
        if (mCurl)
            curl_easy_setopt(mCurl, CURLOPT_ERRORBUFFER, nullptr);
        Result result;
        result.generation = generation;
        result.code = code;
        result.bytes = std::move(mSink.data);
        mSink.data = QByteArray();
        result.overflow = mSink.overflow;
        result.error =
            mSink.overflow ? QStringLiteral("The server file is larger than allowed")
                           : QString::fromLocal8Bit(mError[0] ? mError
                                                              : curl_easy_strerror(CURLcode(code)))
                                 .trimmed();
        const std::lock_guard<std::mutex> lock(mDeliverMutex);
        if (!mReceiver)
            return;
        QMetaObject::invokeMethod(
            mReceiver, [deliver = mDeliver, result] { deliver(result); }, Qt::QueuedConnection);
    }

    QObject mInbox; // lives on this thread: posted jobs run here
    CURL *mCurl = nullptr;
    Sink mSink;
    char mError[CURL_ERROR_SIZE] = {};
    // Results go to mReceiver (on the client's thread) until stop() clears it.
    std::mutex mDeliverMutex;
    QObject *mReceiver;
    Deliver mDeliver;
};

FtpClient::FtpClient() = default;

void FtpClient::useServer(const UpdateServerSettings &server)
{
    Host = server.host;
    Username = server.username;
    Password = server.password;
    Port = server.port;
    Tls = server.tls;
    CAFile = server.caFile;
}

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
    r->tls = Tls;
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
                if (mCurrent != current)
                    return;
                FtpWorker::Result result;
                result.code = CURLE_URL_MALFORMAT;
                result.error = QStringLiteral("No update server is configured");
                finish(result);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!mWorker) {
        ftpcurl::ensureGlobal();
        mWorker = std::make_unique<FtpWorker>(&mGuard, [this](const FtpWorker::Result &result) {
            // A result of a connection closed since is of no one's concern.
            if (result.generation == mGeneration && mCurrent)
                finish(result);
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

void FtpClient::finish(const FtpWorkerResult &result)
{
    const auto rc = CURLcode(result.code);
    const std::shared_ptr<Request> r = std::move(mCurrent);
    mCurrent.reset();
    if (!r)
        return;
    FtpReply reply;
    reply.ok = rc == CURLE_OK;
    if (reply.ok) {
        mConnected = true;
        reply.bytes = result.bytes;
    } else {
        if (losesConnection(rc))
            mConnected = false;
        reply.tooLarge = result.overflow;
        reply.notFound = rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE;
        const ftpcurl::Failure kind = ftpcurl::classify(rc);
        reply.tlsRefused = kind == ftpcurl::Failure::TlsRefused;
        reply.tlsFailed = kind == ftpcurl::Failure::TlsFailed;
        reply.error = result.error;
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
}
