#include "update/ftpdownload.h"

#include "update/curlthread.h"
#include "update/paintthrottle.h"
#include "update/sha256.h"

#include "platform/message.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace {

constexpr qint64 kChunk = 4096;
// libcurl hands over up to this much per call (the curl tool reads 100 KB at a time); the
// progress still moves per 4096-byte chunk.
constexpr long kReceiveBuffer = 256 * 1024;
// The received bytes waiting to be written and hashed, at most.
constexpr qint64 kSinkQueueBytes = 8 * 1024 * 1024;
// The chunk counts the window shows in one call at most (128 KB of the file).
constexpr qsizetype kCountsPerCall = 32;

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// Writes the received bytes to the file as they come, on the receiving thread (as the curl tool
// does), and hashes a copy of them on a thread of its own, so the hash runs beside the transfer
// instead of between its reads. At most kSinkQueueBytes wait to be hashed; a receiver that gets
// that far ahead waits for room.
class FileSink
{
public:
    FileSink(QFile *file, Sha256 *hash) : mFile(file), mHash(hash), mThread([this] { run(); }) {}
    ~FileSink() { end(true); }

    // Writes the bytes and queues a copy for the hash; false once a write has failed.
    bool put(const char *data, qint64 n)
    {
        const bool written = mFile->write(data, n) == n;
        std::unique_lock<std::mutex> lock(mMutex);
        if (!written) {
            mFailed = true;
            mWork.notify_one();
            return false;
        }
        mRoom.wait(lock, [&] { return mQueued == 0 || mQueued + n <= kSinkQueueBytes; });
        mQueue.emplace_back(data, n);
        mQueued += n;
        mWork.notify_one();
        return true;
    }

    // Waits until every queued byte is hashed (or, when dropping, only for the piece at hand);
    // true when every write succeeded.
    bool end(bool drop = false)
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mEnding = true;
            mDropping = mDropping || drop;
            mWork.notify_one();
        }
        if (mThread.joinable())
            mThread.join();
        return !mFailed;
    }

private:
    void run()
    {
        for (;;) {
            QByteArray piece;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mWork.wait(lock, [&] { return mDropping || mEnding || mFailed || !mQueue.empty(); });
                if (mDropping || mFailed || mQueue.empty())
                    return;
                piece = std::move(mQueue.front());
                mQueue.pop_front();
            }
            mHash->addData(piece);
            const std::lock_guard<std::mutex> lock(mMutex);
            mQueued -= piece.size();
            mRoom.notify_one();
        }
    }

    QFile *const mFile;
    Sha256 *const mHash;
    std::mutex mMutex;
    std::condition_variable mWork, mRoom;
    std::deque<QByteArray> mQueue;
    qint64 mQueued = 0;
    bool mEnding = false, mDropping = false, mFailed = false;
    std::thread mThread; // last: it starts once everything above is there
};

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

// The thread that runs one download from its log-in to its end. It writes and hashes the file as
// the bytes come and reports to the download's thread by queued calls: the size once the file is
// found, the counts of the 4096-byte chunks, and the end. The download ends it early with stop();
// its file then goes.
class DownloadWorker : public CurlThread
{
public:
    using Outcome = FtpDownload::Outcome;

    DownloadWorker(FtpDownload *owner, quint64 generation, const FtpDownload::Request &request,
                   const QString &target)
        : mOwner(owner), mReceiver(&owner->mGuard), mGeneration(generation), mRequest(request),
          mFile(target)
    {
    }

protected:
    void silence() override
    {
        const std::lock_guard<std::mutex> lock(mReportMutex);
        mReceiver = nullptr;
    }

    void run() override
    {
        QString message;
        const Outcome outcome = download(&message);
        mSockets.shutAll(); // no goodbye to wait for: the server's replies are all in
        if (mCurl)
            curl_easy_cleanup(mCurl);
        mCurl = nullptr;
        endMulti();
        if (outcome != Outcome::Done && mOpened) {
            mFile.close();
            mFile.remove(); // half a download is of no use to anyone
        }
        const qint64 received = mReceived;
        const QByteArray digest = mHash.result();
        report([outcome, message, received, digest](FtpDownload *d) {
            d->ended(outcome, message, received, digest);
        });
    }

private:
    enum class Step { LogIn, ChangeDir, Look, Body };

    // Runs call on the download's thread, unless the download has been cancelled (or started
    // again) by then.
    template<typename F>
    void report(F call)
    {
        const std::lock_guard<std::mutex> lock(mReportMutex);
        if (!mReceiver)
            return;
        QMetaObject::invokeMethod(
            mReceiver,
            [owner = mOwner, generation = mGeneration, call] {
                if (owner->mGeneration == generation && owner->mWorker)
                    call(owner);
            },
            Qt::QueuedConnection);
    }

    void configure(UpdateServerSettings::Tls tls)
    {
        const UpdateServerSettings &s = mRequest.server;
        // The program's bytes are checked against the signed release statement's hash; with TLS
        // they travel encrypted all the same, like every file.
        ftpcurl::setCommonOptions(mCurl, s.username, s.password, tls, s.caFile);
        curl_easy_setopt(mCurl, CURLOPT_TRANSFERTEXT, 0L); // image type
        curl_easy_setopt(mCurl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    }

    Outcome download(QString *message)
    {
        const UpdateServerSettings &s = mRequest.server;
        mCurl = curl_easy_init();
        if (!mCurl || !startMulti()) {
            *message = QStringLiteral("Unable to get access to WinInet.Dll");
            return Outcome::Failed;
        }
        mSockets.attach(mCurl);
        configure(s.tls);

        const CURLcode rc = runStep(Step::LogIn);
        if (rc != CURLE_OK) {
            switch (ftpcurl::classify(rc)) {
            case ftpcurl::Failure::TlsRefused:
                return Outcome::TlsRefused;
            case ftpcurl::Failure::TlsFailed:
                return Outcome::TlsFailed;
            case ftpcurl::Failure::Other:
                break;
            }
            *message = QStringLiteral("Host \"%1\" is not available").arg(s.host);
            return Outcome::Failed;
        }
        if (runStep(Step::ChangeDir) != CURLE_OK) {
            *message = QStringLiteral("Cannot set directory to %1.").arg(mRequest.ftpDir);
            return Outcome::Failed;
        }
        curl_off_t length = -1;
        if (runStep(Step::Look) != CURLE_OK ||
            curl_easy_getinfo(mCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
            length < 0) {
            *message = QStringLiteral("Cannot find file ") + mRequest.ftpFile;
            return Outcome::Failed;
        }
        if (mRequest.expectedSize >= 0 && length != mRequest.expectedSize)
            return Outcome::SizeMismatch;
        if (length > mRequest.maxBytes)
            return Outcome::TooLarge;
        mRemoteSize = quint32(quint64(length) & 0xFFFFFFFFu);
        if (stopping() || !mFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Outcome::Failed;
        mOpened = true;
        report([size = mRemoteSize](FtpDownload *d) { d->bodyStarts(size); });
        mSink = std::make_unique<FileSink>(&mFile, &mHash);
        const CURLcode body = runStep(Step::Body);
        const bool written = mSink->end(body != CURLE_OK);
        mSink.reset();
        if (body != CURLE_OK)
            return mOverflow ? Outcome::TooLarge : Outcome::Failed;
        if (!written)
            return Outcome::Failed;
        // The end of the file: every count not shown yet, then once more with nothing added.
        report([n = mReceived](FtpDownload *d) {
            d->mWorker->showCounts(d, std::numeric_limits<qsizetype>::max());
            if (d->isRunning())
                d->progressed(n);
        });
        mFile.close();
        if (mFile.error() != QFileDevice::NoError)
            return Outcome::Failed;
        return Outcome::Done;
    }

    CURLcode runStep(Step step)
    {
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
        }
        if (url.isEmpty())
            return CURLE_URL_MALFORMAT;
        CURL *h = mCurl;
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        const bool body = step == Step::Body;
        curl_easy_setopt(h, CURLOPT_NOBODY, body ? 0L : 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, body ? &DownloadWorker::onBody : &discard);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, body ? this : nullptr);
        // The whole download has one overall deadline; the log-in steps have the step's.
        curl_easy_setopt(h, CURLOPT_TIMEOUT,
                         long(body ? ftpTimeouts().downloadSeconds : ftpTimeouts().stepSeconds));
        return perform(h);
    }

    static size_t onBody(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<DownloadWorker *>(user);
        const qint64 n = qint64(size * count);
        if (self->stopping())
            return 0;
        if (self->mReceived + n > self->mRequest.maxBytes) {
            self->mOverflow = true; // the server sends more than it announced or than is allowed
            return 0;
        }
        if (!self->mSink || !self->mSink->put(data, n))
            return 0;
        // The bar and the text follow every 4096-byte chunk, as the download always counted them.
        // The counts wait in one list for the download's thread: only the first count of an empty
        // list posts a call, which then shows every count gathered by the time it runs, in order.
        // So a fast link costs the window one event per turn of its loop, not one per hand-over.
        bool post = false;
        {
            const std::lock_guard<std::mutex> lock(self->mCountsMutex);
            post = self->mCounts.isEmpty();
            qint64 left = n;
            while (left > 0) {
                const qint64 piece = qMin(left, kChunk - self->mChunkFill);
                self->mReceived += piece;
                self->mChunkFill = (self->mChunkFill + piece) % kChunk;
                left -= piece;
                if (self->mChunkFill == 0 || left == 0)
                    self->mCounts.append(self->mReceived);
            }
        }
        if (post)
            self->report([](FtpDownload *d) { d->mWorker->showCounts(d, kCountsPerCall); });
        return size_t(n);
    }

    // On the download's thread: shows the counts gathered so far, in order, at most `limit` of
    // them in one call so that a window that fell behind still handles its other events between
    // them; the rest follow in a call of their own.
    void showCounts(FtpDownload *d, qsizetype limit)
    {
        QList<qint64> counts;
        bool more = false;
        {
            const std::lock_guard<std::mutex> lock(mCountsMutex);
            const qsizetype n = qMin(mCounts.size(), limit);
            counts = mCounts.first(n);
            mCounts.remove(0, n);
            more = !mCounts.isEmpty();
        }
        if (more)
            report([](FtpDownload *d) { d->mWorker->showCounts(d, kCountsPerCall); });
        // A handler of the bar may cancel the download on the way. The bar takes every count (it
        // passes every whole percent); the text, which nothing paints before this call returns,
        // only the last one shown.
        qsizetype shown = 0;
        for (; shown < counts.size() && d->isRunning(); ++shown)
            d->progressed(counts.at(shown), false);
        if (shown > 0)
            d->showProgress();
    }

    FtpDownload *const mOwner;
    // Reports go to mReceiver (the owner's guard, on its thread) until stop() clears it.
    std::mutex mReportMutex;
    QObject *mReceiver;
    const quint64 mGeneration;
    const FtpDownload::Request mRequest;
    CURL *mCurl = nullptr;
    QFile mFile;
    bool mOpened = false;
    Sha256 mHash;
    qint64 mReceived = 0;
    quint32 mRemoteSize = 0;
    qint64 mChunkFill = 0; // bytes of the current 4096-byte chunk received so far
    // Chunk counts not shown yet; a call to show them is on its way while it is not empty.
    std::mutex mCountsMutex;
    QList<qint64> mCounts;
    std::unique_ptr<FileSink> mSink; // while the body comes
    bool mOverflow = false;
};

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
    mReceived = 0;
    mRemoteSize = 0;
    mSha256.clear();
    mQuiet = request.quiet;
    ftpcurl::ensureGlobal(); // not thread-safe: here, before the worker runs libcurl
    // Resolved here: the worker's file is the one the program folder names now.
    const QString target = QFileInfo(resolvePath(request.targetFile)).absoluteFilePath();
    mWorker = std::make_unique<DownloadWorker>(this, ++mGeneration, request, target);
    mWorker->start();
}

void FtpDownload::bodyStarts(quint32 remoteSize)
{
    mRemoteSize = remoteSize;
    if (mBar)
        mThrottle = std::make_unique<PaintThrottle>(mBar->window());
}

void FtpDownload::progressed(qint64 received, bool withText)
{
    mReceived = received;
    showProgress(withText);
}

void FtpDownload::ended(Outcome outcome, const QString &message, qint64 received,
                        const QByteArray &sha256)
{
    mThrottle.reset();
    mWorker.reset(); // its report is the thread's last act: this waits no longer than that
    mReceived = received;
    mSha256 = sha256;
    if (!message.isEmpty() && !mQuiet)
        showMessage(message);
    emit finished(outcome);
}

void FtpDownload::showProgress(bool withText)
{
    const quint32 received = quint32(quint64(mReceived) & 0xFFFFFFFFu);
    const int percent = downloadPercent(received, mRemoteSize);
    if (mBar)
        mBar->setValue(percent);
    if (mText && withText)
        mText->setText(QStringLiteral("%1 of %2 / %3 %")
                           .arg(FmtFileSize(received), FmtFileSize(mRemoteSize))
                           .arg(percent));
}

void FtpDownload::cancel()
{
    if (!mWorker)
        return;
    ++mGeneration;
    mThrottle.reset();
    if (!mWorker->stop())
        (void)mWorker.release(); // ends on its own, removes its file and deletes itself
    mWorker.reset();
}
