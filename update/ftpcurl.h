#pragma once

// What the trainer's two FTP ways (the shared client and the chunked download) set up alike on
// their libcurl handles.

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

// Time limits of every FTP step, so that a dead or silent server ends in a failure, never in a
// window that hangs.
struct FtpTimeouts
{
    int connectSeconds = 15;  // TCP connection to the server
    int responseSeconds = 60; // each reply on the control connection
    int stallSeconds = 60;    // a data connection that moves no byte
};
const FtpTimeouts &ftpTimeouts();
// Tests shorten the limits.
void setFtpTimeouts(const FtpTimeouts &timeouts);

namespace ftpcurl {

// The URL of a server folder (absolute paths stay absolute, "CWD /public_html/questions") or of
// a file in it; empty when the host or the port cannot form one.
QByteArray url(const QString &host, int port, const QString &folder, const QString &file = {});

// Account, active data connections, one CWD per folder, time limits, no signals.
void setCommonOptions(CURL *handle, const QString &user, const QString &password);

} // namespace ftpcurl
