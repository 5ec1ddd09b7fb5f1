/*
 * Passes the new version from the trainer to the updater through short text files under doc. A
 * hand-off starts with updaterTakesPendingVersion, whose answer chooses between
 * writePendingVersion and writeVersionForEarlyUpdater; undoVersionForEarlyUpdater belongs to the
 * second way. Both writers return false on failure, so the caller can stop before it starts the
 * updater.
 */
#include "update/handoff.h"

#include "platform/atomicsave.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"

#include <QFile>

namespace {

const QString kVersionFile = QStringLiteral("doc\\ver.txt");
const QString kPreviousVersionFile = QStringLiteral("doc\\oldver.txt");

bool writeLine(const QString &file, const QString &line)
{
    try {
        TextList({line}).saveToFile(resolvePath(file));
    } catch (const FileError &) {
        return false;
    }
    return true;
}

} // namespace

QString pendingVersionFile()
{
    return QStringLiteral("doc\\newver.txt");
}

QString startedReportFile()
{
    return QStringLiteral("doc\\started.txt");
}

bool updaterTakesPendingVersion(const QString &updaterFile)
{
    QFile file(resolvePath(updaterFile));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return file.readAll().contains(handOffMark());
}

bool writeVersionForEarlyUpdater(const QString &version)
{
    // doc\oldver.txt is the version file as it stands, byte for byte; that updater copies it back
    // when the swap fails.
    QFile current(resolvePath(kVersionFile));
    // Without a readable version file the copy holds "1001" and a line end, so there is still
    // something to put back.
    const QByteArray installed = current.open(QIODevice::ReadOnly)
                                     ? current.readAll()
                                     : defaultVersion().toLatin1() + "\r\n";
    // The copy comes first: if it fails, doc\ver.txt has not been touched.
    if (!saveAtomically(kPreviousVersionFile, installed))
        return false;
    if (saveAtomically(kVersionFile, version.toLatin1() + "\r\n"))
        return true;
    QFile::remove(resolvePath(kPreviousVersionFile));
    return false;
}

void undoVersionForEarlyUpdater()
{
    QFile previous(resolvePath(kPreviousVersionFile));
    // The copy is removed once its bytes are back in doc\ver.txt; a failed save keeps it.
    if (previous.open(QIODevice::ReadOnly) && saveAtomically(kVersionFile, previous.readAll()))
        QFile::remove(resolvePath(kPreviousVersionFile));
}

bool writePendingVersion(const QString &version)
{
    return writeLine(pendingVersionFile(), version);
}

void reportTrainerStarted(const QString &version)
{
    writeLine(startedReportFile(), version);
}
