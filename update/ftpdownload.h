#pragma once

#include "update/serversettings.h"
#include "update/sha256.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CurlLoop;
class PaintThrottle;
class QLabel;
class QProgressBar;

// The chunked download of one file of an FTP server folder into a file of the working folder
// (the program update's FtpDownloadFile): its own connection, active data connections (passive
// ones, encrypted, when TLS is in use), image type, driven from the event loop. The steps log in,
// change to the folder, look the file up and fetch it; failures to reach the server, to change to
// the folder or to find the file are shown as messages, as they always were. For every 4096 bytes
// received the progress bar shows the percentage and the progress text "<received> of <size> /
// <percentage> %"; the window repaints them at most at the display's rate. A download that does
// not end well leaves no file.
class FtpDownload : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        UpdateServerSettings server;
        QString ftpDir;
        QString ftpFile;
        QString targetFile;
        qint64 maxBytes = 0;      // never more than this
        qint64 expectedSize = -1; // the size the server must announce; -1: any up to maxBytes
    };
    enum class Outcome { Done, Failed, SizeMismatch, TooLarge, TlsRefused, TlsFailed };

    FtpDownload(QProgressBar *progressBar, QLabel *progressText, QObject *parent = nullptr);
    // An unfinished download ends at once; its file goes.
    ~FtpDownload() override;

    void start(const Request &request);
    // Ends the download now; its file goes and finished is not signalled.
    void cancel();
    bool isRunning() const { return mStep != Step::Idle; }

    qint64 received() const { return mReceived; }
    // SHA-256 of the bytes received.
    QByteArray sha256() const { return mHash.result(); }

signals:
    void finished(FtpDownload::Outcome outcome);

private:
    enum class Step { Idle, LogIn, ChangeDir, Look, Body };
    void runStep(Step step);
    void stepDone(int code);
    void end(Outcome outcome, const QString &message = QString());
    void showProgress();
    static size_t onBody(char *data, size_t size, size_t count, void *self);

    QPointer<QProgressBar> mBar;
    QPointer<QLabel> mText;
    Request mRequest;
    std::unique_ptr<CurlLoop> mLoop;
    void *mCurl = nullptr; // CURL*
    std::unique_ptr<PaintThrottle> mThrottle;
    Step mStep = Step::Idle;
    QFile mFile;
    Sha256 mHash;
    qint64 mReceived = 0;
    quint32 mRemoteSize = 0;
    qint64 mChunkFill = 0; // bytes of the current 4096-byte chunk received so far
    bool mOverflow = false;
    bool mWriteFailed = false;
    bool mTlsStarted = false; // the server accepted TLS (see ftpcurl::watchTlsStart)
};

// A byte count for the progress text: "999 bytes", "1.00 Kb", "2.50 Mb" (units of 1000, two
// decimals with the locale's decimal separator).
QString FmtFileSize(qint64 Size);

// The progress bar position for received of size bytes: rounded to the nearest whole percent
// (halves to the even neighbour) and kept within 0..100. An empty file counts as done.
int downloadPercent(quint32 received, quint32 size);
