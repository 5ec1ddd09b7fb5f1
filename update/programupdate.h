#pragma once

#include "update/ftpclient.h"
#include "update/ftpdownload.h"
#include "update/programdelta.h"
#include "update/releasestatement.h"
#include "update/serversettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class ProgramDownloader;
class UpdateFetcher;
class VersionLists;

// True when a version offered by the server can stand inside a file name of the program folder:
// not empty, no folder separators, no control characters. Anything else could make the download
// land outside the folder or on the trainer itself.
bool isUsableVersion(const QString &version);

// The program update: the check compares the installed version with the server's; a newer one's
// signed release statement is verified, the executable it names is downloaded and checked
// against it, recorded as installed and handed to the updater, after which the window is asked
// to close. When the server's signed delta list has a delta from the installed program, that
// delta is fetched and applied instead of the whole executable, and the result is checked the
// same way; any fault on that way falls back to the whole executable. It reports what the
// learner sees by signals and never touches a widget itself.
class ProgramUpdate : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        UpdateFetcher *fetcher = nullptr;
        ProgramDownloader *downloader = nullptr;
        VersionLists *versions = nullptr;
        // Read at every step, so an edited configuration counts at the next click.
        std::function<UpdateServerSettings()> settings = &UpdateServerSettings::load;
        // Starts a program of the working folder (the launch seam by default).
        std::function<bool(const QString &)> launch;
        // The platform whose releases are fetched (platformName() by default).
        QString platform;
        // The installed program, which a delta turns into the new one.
        QString installedProgram = QStringLiteral("TarvirUvevavaz.exe");
    };
    explicit ProgramUpdate(const Parts &parts, QObject *parent = nullptr);
    ~ProgramUpdate() override;

    // The check: fetches the server's version file and compares it with the installed one.
    void check();
    // After an offer: the statement, the download and, when all is well, the hand-off.
    void downloadOffered();
    // Ends everything at once: nothing is installed or kept.
    void cancel();

    bool downloadRunning() const;
    // Whether the updater may take over now: not while a page with answers not yet handed in is
    // open. A verified update waits until it may, or until Exit.
    void setHandOffAllowed(bool allowed);
    // A verified update waits for the hand-off.
    bool handOffWaiting() const { return mVerified; }
    // How long the verified download waits before the hand-off, so its statuses can be read.
    void setHandOffDelay(int ms) { mHandOffDelayMs = ms; }

signals:
    // A line added after the status lines shown.
    void statusAdded(const QString &line);
    // The status lines replaced.
    void statusChanged(const QStringList &lines);
    // An update is offered (the download follows a few seconds later) or no more.
    void offerChanged(bool offered);
    // Whether the check may be started.
    void checkEnabled(bool enabled);
    // The progress text under the bar; both go back to empty when an update is abandoned.
    void progressText(const QString &text);
    void progressReset();
    // The updater has been started: the window must close now.
    void closeRequested();
    // A note for the learner at Exit (the waiting update is being installed).
    void exitNote(const QString &text);

private:
    void versionFetched(const FtpReply &reply);
    void releaseStatementFetched(const QString &version, const QByteArray &statement,
                                 const FtpReply &signature);
    // The download of the program, by a delta from the installed program when the server offers
    // one for it, else whole.
    void fetchProgram(const FtpDownload::Request &full);
    void deltaListFetched(const QByteArray &text, const FtpReply &signature,
                          const QByteArray &ownSha256);
    void startFullDownload();
    void programDownloaded(FtpDownload::Outcome outcome);
    void deltaDownloaded(FtpDownload::Outcome outcome);
    // The program is in place and matches its statement.
    void programVerified();
    // With a public key: the signed latest statement's date, as a line after "up to date", so a
    // server that keeps offering an old release shows as one.
    void reportNewestRelease();
    void startHandOff();
    bool handOffToUpdater();
    void abandon(const QString &download, const QString &status);

    Parts mParts;
    ReleaseStatement mOffered;
    // The downloaded program's name in the program folder.
    QString mDownload;
    // The whole program's download, when a delta is tried first.
    FtpDownload::Request mFullRequest;
    ProgramDeltaEntry mDelta;
    bool mDeltaRunning = false;
    bool mOfferPending = false;
    bool mVerified = false;
    bool mHandOffAllowed = true;
    QTimer mHandOff;
    int mHandOffDelayMs = 1500;
    // Which check a latest statement answers: a new check (or a cancel) makes older replies moot.
    int mNewestCheck = 0;
};
