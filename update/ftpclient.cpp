#include "update/ftpclient.h"

#include "update/ftpcurl.h"

#include "platform/paths.h"
#include "platform/textlist.h"

namespace {

// Question files and version files are small; anything far larger is not what the server
// should send.
constexpr qint64 kMaxTextFile = 16 * 1024 * 1024;

struct Sink
{
    QByteArray *data;
    qint64 limit;
    bool overflow = false;
};

size_t collect(char *ptr, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    if (sink->data->size() + qint64(n) > sink->limit) {
        sink->overflow = true;
        return 0; // ends the transfer with a write error
    }
    sink->data->append(ptr, qsizetype(n));
    return n;
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// Failures that tell the connection is gone, as against a server that answered "no".
bool losesConnection(CURLcode rc)
{
    switch (rc) {
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        return false;
    default:
        return true;
    }
}

} // namespace

FtpClient::FtpClient() = default;

FtpClient::~FtpClient()
{
    Disconnect();
}

void FtpClient::perform(const QByteArray &url, bool noBody, Type type, QByteArray *sink,
                        qint64 maxBytes)
{
    if (url.isEmpty())
        throw FtpError(QStringLiteral("No update server is configured"));
    if (!mCurl) {
        mCurl = curl_easy_init();
        if (!mCurl)
            throw FtpError(QStringLiteral("The FTP library could not be started"));
    }
    CURL *h = static_cast<CURL *>(mCurl);
    ftpcurl::setCommonOptions(h, Username, Password);
    char error[CURL_ERROR_SIZE] = {};
    Sink data{sink, maxBytes};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, type == Type::Ascii ? 1L : 0L);
    if (sink) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &data);
    } else {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    }
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_OK) {
        mConnected = true;
        return;
    }
    if (losesConnection(rc))
        mConnected = false;
    if (data.overflow)
        throw FtpError(QStringLiteral("The server file is larger than expected"));
    QString text = QString::fromLocal8Bit(error[0] ? error : curl_easy_strerror(rc));
    throw FtpError(text.trimmed());
}

void FtpClient::Connect()
{
    perform(ftpcurl::url(Host, Port, QString()), true, Type::Ascii, nullptr, 0);
}

void FtpClient::ChangeDir(const QString &folder)
{
    perform(ftpcurl::url(Host, Port, folder), true, Type::Ascii, nullptr, 0);
    mDir = folder;
}

QByteArray FtpClient::fetch(const QString &remoteFile, Type type, qint64 maxBytes)
{
    QByteArray bytes;
    perform(ftpcurl::url(Host, Port, mDir, remoteFile), false, type, &bytes, maxBytes);
    return bytes;
}

void FtpClient::Get(const QString &remoteFile, const QString &localPath)
{
    if (fileExists(localPath))
        throw FtpError(QStringLiteral("The local file %1 already exists")
                           .arg(nativePath(localPath)));
    const QByteArray bytes = fetch(remoteFile, Type::Ascii, kMaxTextFile);
    writeWholeFile(resolvePath(localPath), bytes);
}

QByteArray FtpClient::getBytes(const QString &remoteFile, qint64 maxBytes)
{
    return fetch(remoteFile, Type::Image, maxBytes);
}

void FtpClient::Disconnect()
{
    if (mCurl)
        curl_easy_cleanup(static_cast<CURL *>(mCurl)); // says QUIT and closes the connection
    mCurl = nullptr;
    mConnected = false;
    mDir.clear();
}
