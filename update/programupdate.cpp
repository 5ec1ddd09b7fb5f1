// Program update: the check of the Options panel compares the installed version with the
// server's; a different one is downloaded, verified, recorded as installed and handed to the
// updater, and the trainer closes.

#include "shell/Unit2.h"

#include "platform/errors.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "update/ftpdownload.h"
#include "update/programupdate.h"
#include "update/serversettings.h"
#include "update/signature.h"
#include "update/updatetexts.h"

#include <QFile>

namespace {

const QString kUpdateFolder = QStringLiteral("/public_html/updates");
const QString kVersionFile = QStringLiteral("doc\\ver.txt");
const QString kOfferedFile = QStringLiteral("doc\\tempver.txt");
const QString kUpdater = QStringLiteral("TarvidErevuz.exe");
constexpr qint64 kMaxSignatureFile = 4096;

// True when the downloaded file carries the publisher's signature, fetched from the same server
// folder as "<file>.sig".
bool isSignedUpdate(FtpClient &ftp, const QString &file, const QString &publicKeyText)
{
    const QByteArray key = ed25519PublicKey(publicKeyText);
    if (key.isEmpty())
        return false;
    try {
        ftp.ChangeDir(kUpdateFolder);
        const QByteArray signature =
            ed25519Signature(ftp.getBytes(file + QStringLiteral(".sig"), kMaxSignatureFile));
        return verifyEd25519(readWholeFile(resolvePath(file)), signature, key);
    } catch (const std::exception &) {
        return false;
    }
}

void makeExecutable(const QString &file)
{
    const QString path = resolvePath(file);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

// The version file as it was, to be put back if the hand-off cannot happen.
struct SavedFile
{
    bool existed = false;
    QByteArray bytes;

    static SavedFile of(const QString &file)
    {
        SavedFile s;
        s.existed = fileExists(file);
        if (s.existed)
            s.bytes = readWholeFile(resolvePath(file));
        return s;
    }
    void restore(const QString &file) const
    {
        if (existed)
            writeWholeFile(resolvePath(file), bytes);
        else
            deleteFile(file);
    }
};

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
    try {
        applyServerSettings();
        FTP.Connect();
        FTP.ChangeDir(kUpdateFolder);
        FTP.Get(QStringLiteral("ver.txt"), kOfferedFile);
        v1->loadFromFile(kVersionFile);
        if (fileExists(kOfferedFile)) {
            v2->loadFromFile(kOfferedFile);
            if (v1->line(0) == v2->line(0)) {
                setUpdateStatus({updatetext::upToDate()});
                deleteFile(kOfferedFile);
            } else if (!isUsableVersion(v2->line(0))) {
                setUpdateStatus({updatetext::invalidVersion()});
                deleteFile(kOfferedFile);
            } else {
                setUpdateStatus({updatetext::available(), updatetext::downloading()});
                uptime1.start();
            }
        }
        if (!FTP.Connected())
            FTP.Connect();
    } catch (const std::exception &) {
        uptime1.stop();
        setUpdateStatus({updatetext::noConnection()});
        FTP.Disconnect();
    }
    // The button stays off until an offered update is installed or has failed.
    SpeedButton7->setEnabled(!uptime1.isActive());
}

void TForm2::uptime1Timer()
{
    uptime1.stop();
    const QString version = v2->line(0);
    if (!isUsableVersion(version)) {
        SpeedButton7->setEnabled(true);
        return;
    }
    const QString file = downloadName(version);
    const bool existed = fileExists(file);
    const UpdateServerSettings server = UpdateServerSettings::load();
    if (!FtpDownloadFile(server.host, server.username, server.password, server.port,
                         kUpdateFolder, file, file, ProgressBar1, DLstatus)) {
        if (!existed)
            deleteFile(file); // half a download is of no use to anyone
        SpeedButton7->setEnabled(true);
        return;
    }

    // Downloaded code runs only when the publisher signed it.
    applyServerSettings();
    if (!isSignedUpdate(FTP, file, server.publicKey)) {
        abandonProgramUpdate(file, updatetext::notVerified());
        return;
    }
    makeExecutable(file);

    setUpdateStatus({updatetext::applying()});
    DLstatus->setText(updatetext::installing());
    const SavedFile installed = SavedFile::of(kVersionFile);
    try {
        TextList({version}).saveToFile(kVersionFile);
    } catch (const FileError &) {
        abandonProgramUpdate(file, updatetext::notInstalled());
        throw;
    }
    v1->setLines({version});
    deleteFile(kOfferedFile);
    FTP.Disconnect();
    if (!launchProgram(kUpdater)) {
        installed.restore(kVersionFile);
        v1->setLines(TextList::decode(installed.bytes));
        abandonProgramUpdate(file, updatetext::updaterMissing());
        return;
    }
    close();
}

void TForm2::abandonProgramUpdate(const QString &download, const QString &status)
{
    deleteFile(download);
    setUpdateStatus({status});
    DLstatus->clear();
    ProgressBar1->setValue(0);
    SpeedButton7->setEnabled(true);
}
