#pragma once

#include <QString>

class QLabel;
class QProgressBar;

// Fetches one file of an FTP server folder into TargetFile (a path of the working folder) in
// 4096-byte chunks over active data connections, image type. Pending window events are handled
// before every chunk; after every chunk the progress bar shows the percentage and progressText
// (the Options panel's DLstatus) "<received> of <size> / <percentage> %". Failures to reach the
// server, to change to the folder or to find the file are shown as messages; every failure
// returns false. A transfer that breaks off leaves the local file with the bytes received so far.
bool FtpDownloadFile(const QString &strHost, const QString &strUser, const QString &strPwd,
                     int Port, const QString &ftpDir, const QString &ftpFile,
                     const QString &TargetFile, QProgressBar *ProgressBar, QLabel *progressText);

// A byte count for the progress text: "999 bytes", "1.00 Kb", "2.50 Mb" (units of 1000, two
// decimals with the locale's decimal separator).
QString FmtFileSize(qint64 Size);

// The progress bar position for received of size bytes: rounded to the nearest whole percent
// (halves to the even neighbour) and kept within 0..100. An empty file counts as done.
int downloadPercent(quint32 received, quint32 size);
