// Program update: the check of the Options panel compares the installed version with the
// server's; a newer one's signed release statement is verified, the executable it names is
// downloaded and checked against it, recorded as installed and handed to the updater, and the
// trainer closes.

#include "shell/Unit2.h"

#include "platform/errors.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "update/ftpdownload.h"
#include "update/programupdate.h"
#include "update/questionupdate.h"
#include "update/releasestatement.h"
#include "update/serversettings.h"
#include "update/signature.h"
#include "update/updatetexts.h"

#include <QFile>

namespace {

const QString kUpdateFolder = QStringLiteral("/public_html/updates");
const QString kVersionFile = QStringLiteral("doc\\ver.txt");
// The version file as it was before the hand-off; the updater puts it back when it cannot
// install the new program.
const QString kPreviousVersionFile = QStringLiteral("doc\\oldver.txt");
const QString kOfferedFile = QStringLiteral("doc\\tempver.txt");
const QString kUpdater = QStringLiteral("TarvidErevuz.exe");
constexpr qint64 kMaxVersionFile = 64 * 1024;
constexpr qint64 kMaxStatementFile = 4096;
// Long enough for "Applying Update" to be read before the window closes.
constexpr int kHandOffDelayMs = 1500;

void makeExecutable(const QString &file)
{
    const QString path = resolvePath(file);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

QString failureStatus(const FtpReply &reply)
{
    if (reply.tlsRefused)
        return updatetext::tlsRefused();
    if (reply.tlsFailed)
        return updatetext::tlsFailed();
    return updatetext::noConnection();
}

} // namespace

QString downloadName(const QString &version)
{
    return QStringLiteral("TarvirUvevavaz") + version + QStringLiteral(".exe");
}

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

void TForm2::SpeedButton7Click()
{
    deleteFile(kOfferedFile); // a stale copy never blocks a check
    showStatus();
    updatestatus->addLine(updatetext::checking());
    SpeedButton7->setEnabled(false);
    applyServerSettings();
    FTP.Get(kUpdateFolder, QStringLiteral("ver.txt"), kMaxVersionFile, FtpClient::Type::Ascii,
            [this](const FtpReply &reply) { versionFetched(reply); });
}

void TForm2::versionFetched(const FtpReply &reply)
{
    try {
        if (!reply.ok)
            throw std::runtime_error("no reply");
        if (!saveAtomically(kOfferedFile, withCrLf(reply.bytes)))
            throw std::runtime_error("doc\\tempver.txt cannot be written");
        v1->loadFromFile(kVersionFile);
        v2->loadFromFile(kOfferedFile);
        const QString offered = v2->line(0);
        if (v1->line(0) == offered) {
            setUpdateStatus({updatetext::upToDate()});
            deleteFile(kOfferedFile);
        } else if (!isUsableVersion(offered)) {
            setUpdateStatus({updatetext::invalidVersion()});
            deleteFile(kOfferedFile);
        } else if (!isNewerVersion(offered, v1->line(0))) {
            // Only a newer version is an update: a server never rolls a learner back.
            setUpdateStatus({updatetext::upToDate()});
            deleteFile(kOfferedFile);
        } else {
            setUpdateStatus({updatetext::available(), updatetext::downloading()});
            uptime1.start();
        }
    } catch (const std::exception &) {
        uptime1.stop();
        setUpdateStatus({failureStatus(reply)});
        FTP.Disconnect();
    }
    // The button stays off until an offered update is installed or has failed.
    SpeedButton7->setEnabled(!uptime1.isActive());
}

void TForm2::uptime1Timer()
{
    uptime1.stop();
    const QString version = v2->line(0);
    if (!isUsableVersion(version) || !isNewerVersion(version, v1->line(0))) {
        SpeedButton7->setEnabled(true);
        return;
    }
    // The signed statement first: nothing is downloaded that it does not name.
    applyServerSettings();
    FTP.Get(kUpdateFolder, statementName(version), kMaxStatementFile, FtpClient::Type::Image,
            [this, version](const FtpReply &statement) {
                if (!statement.ok) {
                    abandonProgramUpdate(downloadName(version),
                                         statement.notFound ? updatetext::notVerified()
                                                            : failureStatus(statement));
                    return;
                }
                FTP.Get(kUpdateFolder, statementSignatureName(version), kMaxStatementFile,
                        FtpClient::Type::Image,
                        [this, version, text = statement.bytes](const FtpReply &signature) {
                            releaseStatementFetched(version, text, signature);
                        });
            });
}

void TForm2::releaseStatementFetched(const QString &version, const QByteArray &statement,
                                     const FtpReply &signature)
{
    const QString file = downloadName(version);
    if (!signature.ok) {
        abandonProgramUpdate(file, signature.notFound ? updatetext::notVerified()
                                                      : failureStatus(signature));
        return;
    }
    const UpdateServerSettings server = UpdateServerSettings::load();
    switch (checkStatement(statement, signature.bytes, server.publicKey, version, v1->line(0),
                           &offeredRelease)) {
    case StatementCheck::Ok:
        break;
    case StatementCheck::NotVerified:
        abandonProgramUpdate(file, updatetext::notVerified());
        return;
    case StatementCheck::NotNewer:
        abandonProgramUpdate(file, updatetext::notNewer());
        return;
    case StatementCheck::TooLarge:
        abandonProgramUpdate(file, updatetext::tooLarge());
        return;
    }
    if (!programDownload) {
        programDownload = new FtpDownload(ProgressBar1, DLstatus, this);
        connect(programDownload, &FtpDownload::finished, this, [this](FtpDownload::Outcome o) {
            runGuarded([&] { programDownloaded(o); });
        });
    }
    FtpDownload::Request request;
    request.server = server;
    request.ftpDir = kUpdateFolder;
    request.ftpFile = file;
    request.targetFile = file;
    request.maxBytes = offeredRelease.size;
    request.expectedSize = offeredRelease.size;
    programDownload->start(request);
}

void TForm2::programDownloaded(FtpDownload::Outcome outcome)
{
    const QString file = offeredRelease.file;
    switch (outcome) {
    case FtpDownload::Outcome::Failed:
        // Its message was shown; the statuses stay until the next check.
        SpeedButton7->setEnabled(true);
        return;
    case FtpDownload::Outcome::SizeMismatch:
        abandonProgramUpdate(file, updatetext::sizeMismatch());
        return;
    case FtpDownload::Outcome::TooLarge:
        abandonProgramUpdate(file, updatetext::tooLarge());
        return;
    case FtpDownload::Outcome::TlsRefused:
        abandonProgramUpdate(file, updatetext::tlsRefused());
        return;
    case FtpDownload::Outcome::TlsFailed:
        abandonProgramUpdate(file, updatetext::tlsFailed());
        return;
    case FtpDownload::Outcome::Done:
        break;
    }
    if (programDownload->received() != offeredRelease.size) {
        abandonProgramUpdate(file, updatetext::sizeMismatch());
        return;
    }
    if (programDownload->sha256() != offeredRelease.sha256) {
        abandonProgramUpdate(file, updatetext::hashMismatch());
        return;
    }
    makeExecutable(file);
    setUpdateStatus({updatetext::applying()});
    DLstatus->setText(updatetext::installing());
    // Both are on screen before the window closes.
    updatestatus->repaint();
    DLstatus->repaint();
    handOff.start(kHandOffDelayMs);
}

void TForm2::handOffToUpdater()
{
    handOff.stop();
    const QString version = offeredRelease.version;
    const QString file = offeredRelease.file;
    if (!fileExists(file))
        return;
    // The updater puts the old version file back if it cannot install the new program.
    const bool hadVersionFile = fileExists(kVersionFile);
    const QByteArray previous = hadVersionFile ? readWholeFile(resolvePath(kVersionFile))
                                               : QByteArrayLiteral("1001\r\n");
    if (!saveAtomically(kPreviousVersionFile, previous) ||
        !saveAtomically(kVersionFile, version.toLatin1() + "\r\n")) {
        deleteFile(kPreviousVersionFile);
        abandonProgramUpdate(file, updatetext::notInstalled());
        return;
    }
    v1->setLines({version});
    deleteFile(kOfferedFile);
    FTP.Disconnect();
    if (!launchProgram(kUpdater)) {
        if (hadVersionFile)
            saveAtomically(kVersionFile, previous);
        deleteFile(kPreviousVersionFile);
        v1->setLines(TextList::decode(previous));
        abandonProgramUpdate(file, updatetext::updaterMissing());
        return;
    }
    offeredRelease = ReleaseStatement();
    close();
}

void TForm2::abandonProgramUpdate(const QString &download, const QString &status)
{
    handOff.stop();
    if (programDownload)
        programDownload->cancel();
    if (!download.isEmpty())
        deleteFile(download);
    offeredRelease = ReleaseStatement();
    setUpdateStatus({status});
    DLstatus->clear();
    ProgressBar1->setValue(0);
    SpeedButton7->setEnabled(true);
}
