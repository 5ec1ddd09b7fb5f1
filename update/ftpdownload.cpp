#include "update/ftpdownload.h"

#include "update/ftpcurl.h"

#include "platform/message.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <cmath>
#include <memory>

namespace {

constexpr int kChunk = 4096;
constexpr int kPollMs = 100;

struct EasyDeleter
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter
{
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

size_t collect(char *ptr, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(ptr, qsizetype(size * count));
    return size * count;
}

// One request on the download's own handle, run through its multi handle so that the control
// connection stays the same from the log-in to the transfer. Blocks until it ends.
CURLcode runStep(CURLM *multi, CURL *easy)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        bool done = false;
        while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                done = true;
            }
        }
        if (done)
            break;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

// The transfer of the file body, handed out in chunks of at most 4096 bytes.
class BodyReader
{
public:
    BodyReader(CURLM *multi, CURL *easy) : mMulti(multi), mEasy(easy)
    {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &mPending);
        mAdded = curl_multi_add_handle(multi, easy) == CURLM_OK;
        if (!mAdded) {
            mDone = true;
            mResult = CURLE_FAILED_INIT;
        }
    }
    ~BodyReader()
    {
        if (mAdded)
            curl_multi_remove_handle(mMulti, mEasy);
    }

    // Waits until the server has started sending (or has ended at once, for an empty file).
    // False when the file could not be opened on the server.
    bool start()
    {
        pump(1);
        return !(mPending.isEmpty() && mDone && mResult != CURLE_OK);
    }

    // Up to 4096 bytes; an empty chunk at the end of the file. False when the transfer failed.
    bool read(QByteArray *chunk)
    {
        pump(kChunk);
        if (mPending.isEmpty() && mDone && mResult != CURLE_OK)
            return false;
        *chunk = mPending.left(kChunk);
        mPending.remove(0, chunk->size());
        return true;
    }

private:
    void pump(qsizetype wanted)
    {
        while (!mDone && mPending.size() < wanted) {
            int running = 0;
            if (curl_multi_perform(mMulti, &running) != CURLM_OK) {
                mDone = true;
                mResult = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (CURLMsg *msg = curl_multi_info_read(mMulti, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    mDone = true;
                    mResult = msg->data.result;
                }
            }
            if (!mDone && mPending.size() < wanted) {
                curl_multi_poll(mMulti, nullptr, 0, kPollMs, nullptr);
                // A slow server must not freeze the window between two chunks.
                QCoreApplication::processEvents();
            }
        }
    }

    CURLM *mMulti;
    CURL *mEasy;
    QByteArray mPending;
    bool mAdded = false;
    bool mDone = false;
    CURLcode mResult = CURLE_OK;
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

bool FtpDownloadFile(const QString &strHost, const QString &strUser, const QString &strPwd,
                     int Port, const QString &ftpDir, const QString &ftpFile,
                     const QString &TargetFile, QProgressBar *ProgressBar, QLabel *progressText)
{
    const QByteArray rootUrl = ftpcurl::url(strHost, Port, QString());
    Easy easy(curl_easy_init());
    Multi multi(curl_multi_init());
    if (!easy || !multi) {
        showMessage(QStringLiteral("Unable to get access to WinInet.Dll"));
        return false;
    }
    CURL *h = easy.get();
    ftpcurl::setCommonOptions(h, strUser, strPwd);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L); // image type
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);

    // Log in.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_URL, rootUrl.constData());
    if (rootUrl.isEmpty() || runStep(multi.get(), h) != CURLE_OK) {
        showMessage(QStringLiteral("Host \"%1\" is not available").arg(strHost));
        return false;
    }

    // Change to the folder.
    const QByteArray folderUrl = ftpcurl::url(strHost, Port, ftpDir);
    curl_easy_setopt(h, CURLOPT_URL, folderUrl.constData());
    if (runStep(multi.get(), h) != CURLE_OK) {
        showMessage(QStringLiteral("Cannot set directory to %1.").arg(ftpDir));
        return false;
    }

    // Look the file up and take its size (SIZE, which needs image type).
    const QByteArray fileUrl = ftpcurl::url(strHost, Port, ftpDir, ftpFile);
    curl_easy_setopt(h, CURLOPT_URL, fileUrl.constData());
    curl_off_t length = -1;
    if (ftpFile.isEmpty() || runStep(multi.get(), h) != CURLE_OK ||
        curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length < 0) {
        showMessage(QStringLiteral("Cannot find file ") + ftpFile);
        return false;
    }
    const quint32 remoteSize = quint32(quint64(length) & 0xFFFFFFFFu);

    BodyReader body(multi.get(), h);
    if (!body.start())
        return false;
    QFile local(resolvePath(TargetFile));
    if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    quint32 received = 0;
    qsizetype last = kChunk;
    bool ok = true;
    QByteArray chunk;
    while (last > 0) {
        QCoreApplication::processEvents();
        if (!body.read(&chunk)) {
            ok = false;
            break;
        }
        last = chunk.size();
        if (last > 0 && local.write(chunk) != last) {
            ok = false;
            break;
        }
        received += quint32(last);
        const int percent = downloadPercent(received, remoteSize);
        if (ProgressBar)
            ProgressBar->setValue(percent);
        if (progressText)
            progressText->setText(QStringLiteral("%1 of %2 / %3 %")
                                      .arg(FmtFileSize(received), FmtFileSize(remoteSize))
                                      .arg(percent));
    }
    local.close();
    return ok;
}
