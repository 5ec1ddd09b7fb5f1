#include "update/ftpcurl.h"

#include "platform/netsocket.h"

#include <QStringList>
#include <QUrl>

namespace {
FtpTimeouts &timeouts()
{
    static FtpTimeouts t;
    return t;
}

} // namespace

const FtpTimeouts &ftpTimeouts()
{
    return timeouts();
}

void setFtpTimeouts(const FtpTimeouts &t)
{
    timeouts() = t;
}

namespace ftpcurl {

void ensureGlobal()
{
    // Every request forms its URL here on the window's thread first, so the first call comes
    // before any worker thread starts.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

QByteArray url(const QString &host, int port, const QString &folder, const QString &file)
{
    ensureGlobal();
    if (host.isEmpty() || port <= 0 || port > 65535)
        return {};
    // An FTP URL's path is relative to the log-in folder; "%2F" makes it absolute.
    QByteArray path = "/";
    QString rest = folder;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rest.startsWith(QLatin1Char('/'))) {
        path += "%2F";
        rest.remove(0, 1);
    }
    for (const QString &segment : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(segment) + '/';
    if (!file.isEmpty())
        path += QUrl::toPercentEncoding(file);

    QString hostPart = host;
    if (hostPart.contains(QLatin1Char(':')) && !hostPart.startsWith(QLatin1Char('[')))
        hostPart = QLatin1Char('[') + hostPart + QLatin1Char(']');

    CURLU *u = curl_url();
    if (!u)
        return {};
    QByteArray result;
    if (curl_url_set(u, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_HOST, hostPart.toUtf8().constData(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_PORT, QByteArray::number(port).constData(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_PATH, path.constData(), 0) == CURLUE_OK) {
        char *text = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK) {
            result = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(u);
    return result;
}

void setCommonOptions(CURL *h, const QString &user, const QString &password,
                      UpdateServerSettings::Tls tls, const QString &caFile)
{
    const FtpTimeouts &t = ftpTimeouts();
    curl_easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_MAXCONNECTS, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(t.connectSeconds));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(t.responseSeconds));
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, long(t.responseSeconds) * 1000L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(t.stallSeconds));

    // Explicit TLS (AUTH TLS) on the control connection before the log-in, so the password and
    // every command go encrypted, and on every data connection (PROT P), so the files do too.
    // Auto asks the same as require: a server (or anyone on the path) that refuses AUTH TLS ends
    // the step, and nothing is sent in plain FTP unless the setting says off. A certificate that
    // does not verify ends the step too. Data connections are passive, with TLS and without: on
    // an active one libcurl 7.88 never starts the TLS handshake, and in plain FTP whoever
    // connects to an open active port first (any local user) would deliver the file.
    using Tls = UpdateServerSettings::Tls;
    const bool tlsOn = tls != Tls::Off;
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(tlsOn ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_FTPPORT, nullptr);
    // A passive data connection goes to the address of the control connection, never to one the
    // server's PASV reply names.
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.toLocal8Bit().constData());
}

Failure classify(CURLcode code)
{
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return Failure::TlsRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
        return Failure::TlsFailed;
    default:
        return Failure::Other;
    }
}

void shutdownSocket(curl_socket_t socket)
{
    // curl.h brings the system's socket header on every platform; 2 is SHUT_RDWR and SD_BOTH.
    if (socket != CURL_SOCKET_BAD)
        ::shutdown(socket, 2);
}

void SocketWatch::attach(CURL *h)
{
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &SocketWatch::open);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &SocketWatch::close);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);
}

void SocketWatch::shutAll()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mClosing = true;
    for (const curl_socket_t s : mSockets)
        shutdownSocket(s);
}

curl_socket_t SocketWatch::open(void *watch, curlsocktype, curl_sockaddr *address)
{
    auto *self = static_cast<SocketWatch *>(watch);
    const std::lock_guard<std::mutex> lock(self->mMutex);
    if (self->mClosing)
        return CURL_SOCKET_BAD; // the handle is being ended: no new connection
    const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
    if (s != CURL_SOCKET_BAD)
        self->mSockets.insert(s);
    return s;
}

int SocketWatch::close(void *watch, curl_socket_t s)
{
    auto *self = static_cast<SocketWatch *>(watch);
    {
        const std::lock_guard<std::mutex> lock(self->mMutex);
        self->mSockets.erase(s);
    }
    closeNetSocket(qintptr(s));
    return 0;
}

} // namespace ftpcurl
