// Program update: the check compares the installed version with the server's; a newer one's
// signed release statement is verified, the executable it names is downloaded (or made from the
// installed one by a signed delta) and checked against it, recorded as installed and handed to
// the updater.

#include "update/programupdate.h"

#include "platform/atomicsave.h"
#include "platform/errors.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "platform/platforminfo.h"
#include "platform/textlist.h"
#include "update/handoff.h"
#include "update/updateports.h"
#include "update/updatetexts.h"

#include <QFile>

namespace {

const QString kUpdateFolder = QStringLiteral("/public_html/updates");
const QString kVersionFile = QStringLiteral("doc\\ver.txt");
const QString kOfferedFile = QStringLiteral("doc\\tempver.txt");
const QString kUpdater = QStringLiteral("TarvidErevuz.exe");
constexpr qint64 kMaxVersionFile = 64 * 1024;
constexpr qint64 kMaxStatementFile = 4096;

// A text every build carries in its program file (TARVIK_BUILD_NOTE, update/CMakeLists.txt). Two
// builds that differ only in it are the smallest change a release can bring: the delta benchmark
// measures what an update between them costs.
[[gnu::used]] const char kBuildNote[] = TARVIK_BUILD_NOTE;

void makeExecutable(const QString &file)
{
    const QString path = resolvePath(file);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

} // namespace

bool isUsableVersion(const QString &version)
{
    if (version.isEmpty() || version == QLatin1String(".") || version == QLatin1String(".."))
        return false;
    for (const QChar c : version) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

ProgramUpdate::ProgramUpdate(const Parts &parts, QObject *parent) : QObject(parent), mParts(parts)
{
    if (!mParts.launch)
        mParts.launch = &launchProgram;
    if (!mParts.settings)
        mParts.settings = &UpdateServerSettings::load;
    if (mParts.platform.isEmpty())
        mParts.platform = platformName();
    mHandOff.setSingleShot(true);
    connect(&mHandOff, &QTimer::timeout, this,
            [this] { runGuarded([this] { handOffToUpdater(); }); });
    connect(mParts.downloader, &ProgramDownloader::finished, this,
            [this](FtpDownload::Outcome o) { runGuarded([&] { programDownloaded(o); }); });
}

ProgramUpdate::~ProgramUpdate() = default;

bool ProgramUpdate::downloadRunning() const
{
    return mParts.downloader->isRunning();
}

void ProgramUpdate::check()
{
    deleteFile(kOfferedFile); // a stale copy never blocks a check
    ++mNewestCheck;
    emit statusAdded(updatetext::checking());
    emit checkEnabled(false);
    mParts.fetcher->useServer(mParts.settings());
    mParts.fetcher->Get(kUpdateFolder, releaseFileNames(mParts.platform, QString()).versionFile,
                        kMaxVersionFile, FtpClient::Type::Ascii,
                        [this](const FtpReply &reply) { versionFetched(reply); });
}

void ProgramUpdate::versionFetched(const FtpReply &reply)
{
    VersionLists &versions = *mParts.versions;
    bool ok = reply.ok && saveTextAtomically(kOfferedFile, reply.bytes);
    if (ok) {
        try {
            versions.loadInstalled(kVersionFile);
            versions.loadOffered(kOfferedFile);
        } catch (const FileError &) {
            ok = false;
        }
    }
    if (!ok) {
        mOfferPending = false;
        emit offerChanged(false);
        emit statusChanged({failureStatus(reply, updatetext::noConnection())});
        mParts.fetcher->Disconnect();
        emit checkEnabled(true);
        return;
    }
    const QString installed = versions.installed().value(0);
    const QString offered = versions.offered().value(0);
    if (installed == offered) {
        emit statusChanged({updatetext::upToDate()});
        deleteFile(kOfferedFile);
        reportNewestRelease();
    } else if (!isUsableVersion(offered)) {
        emit statusChanged({updatetext::invalidVersion()});
        deleteFile(kOfferedFile);
    } else if (!isNewerVersion(offered, installed)) {
        // Only a newer version is an update: a server never rolls a learner back.
        emit statusChanged({updatetext::upToDate()});
        deleteFile(kOfferedFile);
        reportNewestRelease();
    } else {
        emit statusChanged({updatetext::available(), updatetext::downloading()});
        mOfferPending = true;
        emit offerChanged(true);
    }
    // The button stays off until an offered update is installed or has failed.
    emit checkEnabled(!mOfferPending);
}

void ProgramUpdate::reportNewestRelease()
{
    // Only a signed statement says anything: without a key there is nothing to trust it by.
    if (mParts.settings().publicKey.isEmpty())
        return;
    const ReleaseFileNames names = releaseFileNames(mParts.platform, QString());
    const int check = ++mNewestCheck;
    mParts.fetcher->Get(
        kUpdateFolder, names.latest, kMaxStatementFile, FtpClient::Type::Image,
        [this, names, check](const FtpReply &latest) {
            // A server without the statement (or a broken link) leaves the status as it is.
            if (!latest.ok || check != mNewestCheck)
                return;
            mParts.fetcher->Get(
                kUpdateFolder, names.latestSignature, kMaxStatementFile, FtpClient::Type::Image,
                [this, text = latest.bytes, check](const FtpReply &signature) {
                    LatestStatement statement;
                    if (!signature.ok || check != mNewestCheck ||
                        checkLatestStatement(text, signature.bytes, mParts.settings().publicKey,
                                             mParts.platform, &statement) != LatestCheck::Ok)
                        return;
                    const qint64 days = releaseAgeDays(statement.date);
                    if (days >= 0)
                        emit statusAdded(updatetext::newestReleaseAge(days));
                });
        });
}

void ProgramUpdate::downloadOffered()
{
    mOfferPending = false;
    const QString version = mParts.versions->offered().value(0);
    if (!isUsableVersion(version) ||
        !isNewerVersion(version, mParts.versions->installed().value(0))) {
        emit checkEnabled(true);
        return;
    }
    // The signed statement first: nothing is downloaded that it does not name.
    const ReleaseFileNames names = releaseFileNames(mParts.platform, version);
    mParts.fetcher->useServer(mParts.settings());
    mParts.fetcher->Get(
        kUpdateFolder, names.statement, kMaxStatementFile, FtpClient::Type::Image,
        [this, version, names](const FtpReply &statement) {
            if (!statement.ok) {
                abandon(names.download, statement.notFound
                                            ? updatetext::notVerified()
                                            : failureStatus(statement, updatetext::noConnection()));
                return;
            }
            mParts.fetcher->Get(kUpdateFolder, names.signature, kMaxStatementFile,
                                FtpClient::Type::Image,
                                [this, version, text = statement.bytes](const FtpReply &signature) {
                                    releaseStatementFetched(version, text, signature);
                                });
        });
}

void ProgramUpdate::releaseStatementFetched(const QString &version, const QByteArray &statement,
                                            const FtpReply &signature)
{
    const ReleaseFileNames names = releaseFileNames(mParts.platform, version);
    const QString file = names.download;
    if (!signature.ok) {
        abandon(file, signature.notFound ? updatetext::notVerified()
                                         : failureStatus(signature, updatetext::noConnection()));
        return;
    }
    const UpdateServerSettings server = mParts.settings();
    switch (checkStatement(statement, signature.bytes, server.publicKey, mParts.platform, version,
                           mParts.versions->installed().value(0), &mOffered)) {
    case StatementCheck::Ok:
        break;
    case StatementCheck::WrongPlatform:
        abandon(file, updatetext::wrongPlatform());
        return;
    case StatementCheck::NotVerified:
        abandon(file, updatetext::notVerified());
        return;
    case StatementCheck::NotNewer:
        abandon(file, updatetext::notNewer());
        return;
    case StatementCheck::TooLarge:
        abandon(file, updatetext::tooLarge());
        return;
    }
    FtpDownload::Request request;
    request.server = server;
    request.ftpDir = kUpdateFolder;
    request.ftpFile = names.program;
    request.targetFile = file;
    request.maxBytes = mOffered.size;
    request.expectedSize = mOffered.size;
    fetchProgram(request);
}

void ProgramUpdate::fetchProgram(const FtpDownload::Request &full)
{
    mFullRequest = full;
    mDownload = full.targetFile;
    // A delta needs the installed program as it is on disk; one that cannot be read takes the
    // whole executable. (Without a key nothing signed can be checked, and no update gets here.)
    const QByteArray own =
        fileSha256(resolvePath(mParts.installedProgram), kMaxDeltaBaseBytes);
    if (own.isEmpty()) {
        startFullDownload();
        return;
    }
    const ReleaseFileNames names = releaseFileNames(mParts.platform, mOffered.version);
    mParts.fetcher->Get(
        kUpdateFolder, names.deltas, kMaxStatementFile, FtpClient::Type::Image,
        [this, names, own](const FtpReply &list) {
            if (mDownload.isEmpty())
                return; // ended meanwhile
            // A publisher who offers no deltas (or a server without them) costs one request.
            if (!list.ok) {
                startFullDownload();
                return;
            }
            mParts.fetcher->Get(kUpdateFolder, names.deltasSignature, kMaxStatementFile,
                                FtpClient::Type::Image,
                                [this, own, text = list.bytes](const FtpReply &signature) {
                                    if (!mDownload.isEmpty())
                                        deltaListFetched(text, signature, own);
                                });
        });
}

void ProgramUpdate::deltaListFetched(const QByteArray &text, const FtpReply &signature,
                                     const QByteArray &ownSha256)
{
    ProgramDeltaEntry delta;
    if (!signature.ok || !findProgramDelta(text, signature.bytes, mParts.settings().publicKey,
                                           mOffered, ownSha256, &delta)) {
        startFullDownload();
        return;
    }
    mDelta = delta;
    mDeltaRunning = true;
    FtpDownload::Request request = mFullRequest;
    request.ftpFile = deltaFileName(mParts.platform, mOffered.version, delta.fromSha256);
    request.targetFile = releaseFileNames(mParts.platform, mOffered.version).deltaDownload;
    request.maxBytes = delta.size;
    request.expectedSize = delta.size;
    request.quiet = true; // a delta that cannot be had is no news: the whole program follows
    mParts.downloader->start(request);
}

void ProgramUpdate::startFullDownload()
{
    mDeltaRunning = false;
    mParts.downloader->start(mFullRequest);
}

void ProgramUpdate::deltaDownloaded(FtpDownload::Outcome outcome)
{
    mDeltaRunning = false;
    const QString deltaFile = releaseFileNames(mParts.platform, mOffered.version).deltaDownload;
    QByteArray made;
    // The delta is checked against the list before it is applied, and what it makes against the
    // release statement, as the whole program would be.
    const bool applied =
        outcome == FtpDownload::Outcome::Done && mParts.downloader->received() == mDelta.size &&
        mParts.downloader->sha256() == mDelta.sha256 &&
        applyProgramDelta(resolvePath(mParts.installedProgram), resolvePath(deltaFile),
                          resolvePath(mDownload), mOffered.size, &made) == DeltaApply::Done &&
        made == mOffered.sha256;
    deleteFile(deltaFile);
    if (!applied) {
        deleteFile(mDownload);
        startFullDownload();
        return;
    }
    programVerified();
}

void ProgramUpdate::programDownloaded(FtpDownload::Outcome outcome)
{
    if (mDeltaRunning) {
        deltaDownloaded(outcome);
        return;
    }
    const QString file = mDownload;
    switch (outcome) {
    case FtpDownload::Outcome::Failed:
        // Its message was shown; the statuses stay until the next check.
        emit checkEnabled(true);
        return;
    case FtpDownload::Outcome::SizeMismatch:
        abandon(file, updatetext::sizeMismatch());
        return;
    case FtpDownload::Outcome::TooLarge:
        abandon(file, updatetext::tooLarge());
        return;
    case FtpDownload::Outcome::TlsRefused:
        abandon(file, updatetext::tlsRefused());
        return;
    case FtpDownload::Outcome::TlsFailed:
        abandon(file, updatetext::tlsFailed());
        return;
    case FtpDownload::Outcome::Done:
        break;
    }
    if (mParts.downloader->received() != mOffered.size) {
        abandon(file, updatetext::sizeMismatch());
        return;
    }
    if (mParts.downloader->sha256() != mOffered.sha256) {
        abandon(file, updatetext::hashMismatch());
        return;
    }
    programVerified();
}

void ProgramUpdate::programVerified()
{
    makeExecutable(mDownload);
    mVerified = true;
    if (!mHandOffAllowed) {
        // Answers not yet handed in stay safe: the updater takes over back on the menu.
        emit statusChanged({updatetext::updateWaits()});
        return;
    }
    startHandOff();
}

void ProgramUpdate::setHandOffAllowed(bool allowed)
{
    mHandOffAllowed = allowed;
    if (allowed && mVerified && !mHandOff.isActive())
        startHandOff();
    else if (!allowed)
        mHandOff.stop();
}

void ProgramUpdate::startHandOff()
{
    emit statusChanged({updatetext::applying()});
    emit progressText(updatetext::installing());
    mHandOff.start(mHandOffDelayMs);
}

bool ProgramUpdate::handOffToUpdater()
{
    mHandOff.stop();
    const QString version = mOffered.version;
    const QString file = mDownload;
    if (!mVerified || file.isEmpty() || !fileExists(file))
        return false;
    // doc\ver.txt stays as it is: the updater writes it once the new program is in place, so an
    // updater that never gets that far leaves the installed version named as it is. An updater of
    // the first releases knows only doc\ver.txt, and gets the hand-off it knows.
    const bool early = !updaterTakesPendingVersion(kUpdater);
    if (early ? !writeVersionForEarlyUpdater(version) : !writePendingVersion(version)) {
        abandon(file, updatetext::notInstalled());
        return false;
    }
    deleteFile(kOfferedFile);
    mParts.fetcher->Disconnect();
    if (!mParts.launch(kUpdater)) {
        if (early)
            undoVersionForEarlyUpdater();
        else
            deleteFile(pendingVersionFile());
        abandon(file, updatetext::updaterMissing());
        return false;
    }
    mOffered = ReleaseStatement();
    mDownload.clear();
    mVerified = false;
    emit closeRequested();
    return true;
}

void ProgramUpdate::abandon(const QString &download, const QString &status)
{
    mHandOff.stop();
    mParts.downloader->cancel();
    mDeltaRunning = false;
    if (!download.isEmpty())
        deleteFile(download);
    mOffered = ReleaseStatement();
    mDownload.clear();
    mVerified = false;
    emit statusChanged({status});
    emit progressReset();
    emit checkEnabled(true);
}

void ProgramUpdate::cancel()
{
    mOfferPending = false;
    ++mNewestCheck;
    // A verified update that waited for the learner is installed now, and the learner is told.
    if (mVerified && handOffToUpdater()) {
        emit exitNote(updatetext::installedAtExit());
        return;
    }
    mHandOff.stop();
    mParts.fetcher->Abort();
    mParts.downloader->cancel();
    mDeltaRunning = false;
    if (!mDownload.isEmpty())
        deleteFile(mDownload);
    mOffered = ReleaseStatement();
    mDownload.clear();
    mVerified = false;
}
