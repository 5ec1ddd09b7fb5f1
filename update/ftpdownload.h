#pragma once

#include "update/serversettings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DownloadWorker;
class PaintThrottle;
class QLabel;
class QProgressBar;

// The chunked download of one file of an FTP server folder into a file of the working folder
// (the program update's FtpDownloadFile): its own connection, image type. The steps log in, change
// to the folder, look the file up and fetch it; failures to reach the server, to change to the
// folder or to find the file are shown as messages, as they always were. libcurl runs on a thread
// of the download's own, because it waits for some server replies inside its own calls (the
// server's last reply after the file, for one); the file is written and hashed there too. For
// every 4096 bytes received the progress bar shows the percentage and the progress text
// "<received> of <size> / <percentage> %", set from the window's event loop; the window repaints
// them at most at the display's rate. A download that does not end well leaves no file.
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
        bool quiet = false;       // failures show no message: a try that has a fallback
    };
    enum class Outcome { Done, Failed, SizeMismatch, TooLarge, TlsRefused, TlsFailed };

    FtpDownload(QProgressBar *progressBar, QLabel *progressText, QObject *parent = nullptr);
    // An unfinished download ends at once; its file goes.
    ~FtpDownload() override;

    void start(const Request &request);
    // Ends the download now without waiting for the server; its file goes and finished is not
    // signalled.
    void cancel();
    bool isRunning() const { return mWorker != nullptr; }

    qint64 received() const { return mReceived; }
    // SHA-256 of the bytes received, once the download has finished.
    QByteArray sha256() const { return mSha256; }

signals:
    void finished(FtpDownload::Outcome outcome);

private:
    friend class DownloadWorker;
    // The worker's reports, of the running download only.
    void bodyStarts(quint32 remoteSize);
    // withText false: the bar only (a batch of counts sets the text once, at its end).
    void progressed(qint64 received, bool withText = true);
    void ended(Outcome outcome, const QString &message, qint64 received,
               const QByteArray &sha256);
    void showProgress(bool withText = true);

    QPointer<QProgressBar> mBar;
    QPointer<QLabel> mText;
    // Runs the steps; made by start, ended by the end of the download or by cancel.
    std::unique_ptr<DownloadWorker> mWorker;
    // Tells a report of a download cancelled since from one of the running download.
    quint64 mGeneration = 0;
    std::unique_ptr<PaintThrottle> mThrottle;
    qint64 mReceived = 0;
    quint32 mRemoteSize = 0;
    QByteArray mSha256;
    bool mQuiet = false;
    QObject mGuard; // receives the worker's reports; its queued ones go with the download
};

// A byte count for the progress text: "999 bytes", "1.00 Kb", "2.50 Mb" (units of 1000, two
// decimals with the locale's decimal separator).
QString FmtFileSize(qint64 Size);

// The progress bar position for received of size bytes: rounded to the nearest whole percent
// (halves to the even neighbour) and kept within 0..100. An empty file counts as done.
int downloadPercent(quint32 received, quint32 size);
