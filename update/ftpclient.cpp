#include "update/ftpclient.h"

#include "update/curlloop.h"
#include "update/ftpcurl.h"

#include <QCoreApplication>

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
    Done done;
    Sink sink;
    char error[CURL_ERROR_SIZE] = {};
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
    r->sink.limit = maxBytes;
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
    Request &r = *mCurrent;
    if (r.url.isEmpty()) {
        qstrncpy(r.error, "No update server is configured", sizeof r.error);
        // Like every other end, the callback comes from the event loop.
        QMetaObject::invokeMethod(
            &mGuard, [this, current = mCurrent] {
                if (mCurrent == current)
                    finish(CURLE_URL_MALFORMAT);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!mLoop)
        mLoop = std::make_unique<CurlLoop>();
    if (!mCurl)
        mCurl = curl_easy_init();
    CURL *h = static_cast<CURL *>(mCurl);
    ftpcurl::setCommonOptions(h, r.user, r.password, r.tls, r.caFile);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(ftpTimeouts().stepSeconds));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, r.error);
    curl_easy_setopt(h, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, r.type == Type::Ascii ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.sink);
    if (!mLoop->start(h, [this](CURLcode rc) { finish(rc); })) {
        qstrncpy(r.error, "The FTP library could not be started", sizeof r.error);
        QMetaObject::invokeMethod(
            &mGuard, [this, current = mCurrent] {
                if (mCurrent == current)
                    finish(CURLE_FAILED_INIT);
            },
            Qt::QueuedConnection);
    }
}

void FtpClient::finish(int code)
{
    const auto rc = CURLcode(code);
    const std::shared_ptr<Request> r = std::move(mCurrent);
    mCurrent.reset();
    if (!r)
        return;
    if (mCurl)
        curl_easy_setopt(static_cast<CURL *>(mCurl), CURLOPT_ERRORBUFFER, nullptr);
    if (ftpcurl::plainRetry(r->tls, rc)) {
        // TLS=auto and a server without TLS: the same request in plain FTP, first in line.
        r->tls = UpdateServerSettings::Tls::Off;
        mServerWithoutTls = true;
        r->sink = Sink{QByteArray(), r->sink.limit, false};
        r->error[0] = 0;
        mQueue.push_front(r);
        startNext();
        return;
    }
    FtpReply reply;
    reply.ok = rc == CURLE_OK;
    if (reply.ok) {
        mConnected = true;
        reply.bytes = std::move(r->sink.data);
    } else {
        if (losesConnection(rc))
            mConnected = false;
        reply.tooLarge = r->sink.overflow;
        reply.notFound = rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE;
        const ftpcurl::Failure kind = ftpcurl::classify(rc);
        reply.tlsRefused = kind == ftpcurl::Failure::TlsRefused;
        reply.tlsFailed = kind == ftpcurl::Failure::TlsFailed;
        reply.error = reply.tooLarge ? QStringLiteral("The server file is larger than allowed")
                                     : QString::fromLocal8Bit(r->error[0] ? r->error
                                                                          : curl_easy_strerror(rc))
                                           .trimmed();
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
    if (mLoop) {
        CURL *h = static_cast<CURL *>(mCurl);
        mLoop->cancel(h);
        mLoop->dropConnections(h);
    }
    if (mCurl)
        curl_easy_cleanup(static_cast<CURL *>(mCurl));
    mCurl = nullptr;
    mLoop.reset(); // closes the cached control connection; its socket is already shut
    mConnected = false;
    mServerWithoutTls = false;
}
