/*
 * Connects the FTP download to the ProgramDownloader interface by relaying its finished signal,
 * and chooses the status text for a failed reply.
 */
#include "update/updateports.h"

#include "update/updatetexts.h"

FtpProgramDownloader::FtpProgramDownloader(QProgressBar *bar, QLabel *text, QObject *parent)
    : ProgramDownloader(parent), mDownload(bar, text)
{
    connect(&mDownload, &FtpDownload::finished, this, &ProgramDownloader::finished);
}

QString failureStatus(const FtpReply &reply, const QString &otherwise)
{
    // A TLS refusal takes precedence when both flags are set.
    if (reply.tlsRefused)
        return updatetext::tlsRefused();
    if (reply.tlsFailed)
        return updatetext::tlsFailed();
    return otherwise;
}
