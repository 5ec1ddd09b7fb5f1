#include "update/ftpdownload.h"

#include "update/curlloop.h"
#include "update/ftpcurl.h"
#include "update/paintthrottle.h"

#include "platform/message.h"
#include "platform/paths.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <cmath>

namespace {

constexpr qint64 kChunk = 4096;
// libcurl hands over this much per call and reads up to 100 of them in one turn of the event
// loop while data keeps coming; 16 KiB keeps such a turn to about 1.6 MB. The progress still
// moves per 4096-byte chunk.
constexpr long kReceiveBuffer = 16 * 1024;

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

QString FmtFileSize(qint64 Size)
{
    QString text;
    if (Size >= 1000000)
        text = QString::asprintf("%.2f Mb", double(Size) / 1000000.0);
    else if (Size < 1000)
        return QString::number(Size) + QStringLiteral(" bytes");
    else
        text = QString::asprintf("%.2f Kb", double(Size) / 1000.0);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

int downloadPercent(quint32 received, quint32 size)
{
    if (size == 0)
        return 100;
    const double exact = double(received) * 100.0 / double(size);
    const double rounded = std::nearbyint(exact); // default rounding: halves go to even
    return int(qBound(0.0, rounded, 100.0));
}

FtpDownload::FtpDownload(QProgressBar *progressBar, QLabel *progressText, QObject *parent)
    : QObject(parent), mBar(progressBar), mText(progressText)
{
}

FtpDownload::~FtpDownload()
{
    cancel();
}

void FtpDownload::start(const Request &request)
{
    cancel();
    mRequest = request;
    mReceived = 0;
    mRemoteSize = 0;
    mChunkFill = 0;
    mOverflow = mWriteFailed = false;
    mHash.reset();
    mLoop = std::make_unique<CurlLoop>();
    mCurl = curl_easy_init();
    if (!mCurl || !mLoop->multi()) {
        end(Outcome::Failed, QStringLiteral("Unable to get access to WinInet.Dll"));
        return;
    }
    CURL *h = static_cast<CURL *>(mCurl);
    const UpdateServerSettings &s = mRequest.server;
    // The program's bytes are checked against the signed release statement's hash, so its data
    // connection may stay plain (active, as libcurl drives it reliably from the event loop);
    // the log-in and the commands go over TLS as on every connection.
    ftpcurl::setCommonOptions(h, s.username, s.password, s.tls, s.caFile, false);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L); // image type
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    mTlsStarted = false;
    ftpcurl::watchTlsStart(h, &mTlsStarted);
    runStep(Step::LogIn);
}

void FtpDownload::runStep(Step step)
{
    mStep = step;
    CURL *h = static_cast<CURL *>(mCurl);
    const UpdateServerSettings &s = mRequest.server;
    QByteArray url;
    switch (step) {
    case Step::LogIn:
        url = ftpcurl::url(s.host, s.port, QString());
        break;
    case Step::ChangeDir:
        url = ftpcurl::url(s.host, s.port, mRequest.ftpDir);
        break;
    case Step::Look:
    case Step::Body:
        url = mRequest.ftpFile.isEmpty()
                  ? QByteArray()
                  : ftpcurl::url(s.host, s.port, mRequest.ftpDir, mRequest.ftpFile);
        break;
    case Step::Idle:
        return;
    }
    if (url.isEmpty()) {
        // Handled like a failure of the step, from the event loop like every other end.
        QMetaObject::invokeMethod(this, [this] { stepDone(CURLE_URL_MALFORMAT); },
                                  Qt::QueuedConnection);
        return;
    }
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    const bool body = step == Step::Body;
    curl_easy_setopt(h, CURLOPT_NOBODY, body ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, body ? &FtpDownload::onBody : &discard);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, body ? this : nullptr);
    // The whole download has one overall deadline; the log-in steps have the step's.
    curl_easy_setopt(h, CURLOPT_TIMEOUT,
                     long(body ? ftpTimeouts().downloadSeconds : ftpTimeouts().stepSeconds));
    if (!mLoop->start(h, [this](CURLcode rc) { stepDone(rc); }))
        QMetaObject::invokeMethod(this, [this] { stepDone(CURLE_FAILED_INIT); },
                                  Qt::QueuedConnection);
}

void FtpDownload::stepDone(int code)
{
    const auto rc = CURLcode(code);
    const UpdateServerSettings &s = mRequest.server;
    const ftpcurl::Failure kind = ftpcurl::classify(rc);
    switch (mStep) {
    case Step::Idle:
        return;
    case Step::LogIn:
        if (ftpcurl::plainRetry(mRequest.server.tls, rc, mTlsStarted)) {
            // TLS=auto and a server without TLS: log in again in plain FTP.
            mRequest.server.tls = UpdateServerSettings::Tls::Off;
            ftpcurl::setCommonOptions(static_cast<CURL *>(mCurl), s.username, s.password, s.tls,
                                      s.caFile, false);
            curl_easy_setopt(static_cast<CURL *>(mCurl), CURLOPT_TRANSFERTEXT, 0L);
            runStep(Step::LogIn);
            return;
        }
        if (rc != CURLE_OK) {
            if (kind == ftpcurl::Failure::TlsRefused)
                end(Outcome::TlsRefused);
            else if (kind == ftpcurl::Failure::TlsFailed)
                end(Outcome::TlsFailed);
            else
                end(Outcome::Failed, QStringLiteral("Host \"%1\" is not available").arg(s.host));
            return;
        }
        runStep(Step::ChangeDir);
        return;
    case Step::ChangeDir:
        if (rc != CURLE_OK) {
            end(Outcome::Failed,
                QStringLiteral("Cannot set directory to %1.").arg(mRequest.ftpDir));
            return;
        }
        runStep(Step::Look);
        return;
    case Step::Look: {
        curl_off_t length = -1;
        if (rc != CURLE_OK ||
            curl_easy_getinfo(static_cast<CURL *>(mCurl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                              &length) != CURLE_OK ||
            length < 0) {
            end(Outcome::Failed, QStringLiteral("Cannot find file ") + mRequest.ftpFile);
            return;
        }
        if (mRequest.expectedSize >= 0 && length != mRequest.expectedSize) {
            end(Outcome::SizeMismatch);
            return;
        }
        if (length > mRequest.maxBytes) {
            end(Outcome::TooLarge);
            return;
        }
        mRemoteSize = quint32(quint64(length) & 0xFFFFFFFFu);
        mFile.setFileName(resolvePath(mRequest.targetFile));
        if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            end(Outcome::Failed);
            return;
        }
        if (mBar)
            mThrottle = std::make_unique<PaintThrottle>(mBar->window());
        runStep(Step::Body);
        return;
    }
    case Step::Body:
        if (rc != CURLE_OK) {
            end(mOverflow ? Outcome::TooLarge : Outcome::Failed);
            return;
        }
        showProgress(); // the end of the file: once more with nothing added
        mFile.close();
        if (mFile.error() != QFileDevice::NoError) {
            end(Outcome::Failed);
            return;
        }
        end(Outcome::Done);
        return;
    }
}

size_t FtpDownload::onBody(char *data, size_t size, size_t count, void *user)
{
    auto *self = static_cast<FtpDownload *>(user);
    const qint64 n = qint64(size * count);
    if (self->mReceived + n > self->mRequest.maxBytes) {
        self->mOverflow = true; // the server sends more than it announced or than is allowed
        return 0;
    }
    if (self->mFile.write(data, n) != n) {
        self->mWriteFailed = true;
        return 0;
    }
    self->mHash.addData(QByteArrayView(data, n));
    // The bar and the text follow every 4096-byte chunk, as the download always counted them.
    qint64 left = n;
    while (left > 0) {
        const qint64 piece = qMin(left, kChunk - self->mChunkFill);
        self->mReceived += piece;
        self->mChunkFill = (self->mChunkFill + piece) % kChunk;
        left -= piece;
        if (self->mChunkFill == 0 || left == 0)
            self->showProgress();
    }
    return size_t(n);
}

void FtpDownload::showProgress()
{
    const quint32 received = quint32(quint64(mReceived) & 0xFFFFFFFFu);
    const int percent = downloadPercent(received, mRemoteSize);
    if (mBar)
        mBar->setValue(percent);
    if (mText)
        mText->setText(QStringLiteral("%1 of %2 / %3 %")
                           .arg(FmtFileSize(received), FmtFileSize(mRemoteSize))
                           .arg(percent));
}

void FtpDownload::end(Outcome outcome, const QString &message)
{
    mStep = Step::Idle;
    mThrottle.reset();
    if (mLoop)
        mLoop->cancel(static_cast<CURL *>(mCurl));
    if (mCurl) {
        if (mLoop)
            mLoop->dropConnections(static_cast<CURL *>(mCurl));
        curl_easy_cleanup(static_cast<CURL *>(mCurl));
    }
    mCurl = nullptr;
    mLoop.reset();
    if (outcome != Outcome::Done && mFile.fileName().size()) {
        mFile.close();
        mFile.remove(); // half a download is of no use to anyone
    }
    mFile.setFileName(QString());
    if (!message.isEmpty())
        showMessage(message);
    emit finished(outcome);
}

void FtpDownload::cancel()
{
    if (mStep == Step::Idle)
        return;
    mStep = Step::Idle;
    mThrottle.reset();
    if (mLoop) {
        mLoop->cancel(static_cast<CURL *>(mCurl));
        mLoop->dropConnections(static_cast<CURL *>(mCurl));
    }
    if (mCurl)
        curl_easy_cleanup(static_cast<CURL *>(mCurl));
    mCurl = nullptr;
    mLoop.reset();
    if (!mFile.fileName().isEmpty()) {
        mFile.close();
        mFile.remove();
        mFile.setFileName(QString());
    }
}
