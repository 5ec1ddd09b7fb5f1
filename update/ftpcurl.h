#pragma once

// What the trainer's two FTP ways (the shared client and the chunked download) set up alike on
// their libcurl handles.

#include "update/serversettings.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <mutex>
#include <set>

// Time limits of every FTP step, so that a dead, silent or trickling server ends in a failure,
// never in an update that runs for ever.
struct FtpTimeouts
{
    int connectSeconds = 15;    // TCP connection to the server
    int responseSeconds = 60;   // each reply on the control connection
    int stallSeconds = 60;      // a data connection that moves no byte
    int stepSeconds = 60;       // a version check, a count file or a question file, in all
    int downloadSeconds = 1800; // the program download, in all
};
const FtpTimeouts &ftpTimeouts();
// Tests shorten the limits.
void setFtpTimeouts(const FtpTimeouts &timeouts);

namespace ftpcurl {

// The URL of a server folder (absolute paths stay absolute, "CWD /public_html/questions") or of
// a file in it; empty when the host or the port cannot form one.
QByteArray url(const QString &host, int port, const QString &folder, const QString &file = {});

// Account, TLS (for the commands and every data connection), passive data connections, one CWD
// per folder, time limits, no signals.
void setCommonOptions(CURL *handle, const QString &user, const QString &password,
                      UpdateServerSettings::Tls tls, const QString &caFile);

// What went wrong, for the status line: the server refused TLS (TLS=require or auto), or TLS was
// tried and the server's certificate (or the handshake) failed.
enum class Failure { Other, TlsRefused, TlsFailed };
Failure classify(CURLcode code);

// Ends the connection behind a socket at once, so that closing a handle never waits for a
// server's goodbye.
void shutdownSocket(curl_socket_t socket);

// libcurl's global set-up, which is not thread-safe: done on the window's thread before any
// worker thread runs libcurl.
void ensureGlobal();

// The sockets a libcurl handle opens, known to another thread: the thread that owns a handle
// running on a worker can end all its connections at once (the worker's libcurl call then
// returns) without touching the handle. Once shut, the handle opens no new socket, and a socket
// is forgotten before it is closed, so a descriptor number reused elsewhere is never shut.
class SocketWatch
{
public:
    // Lets the handle's sockets be opened and closed through this watch, which must outlive them.
    void attach(CURL *handle);
    // Shuts every open socket of the handle and refuses new ones.
    void shutAll();

private:
    static curl_socket_t open(void *watch, curlsocktype purpose, curl_sockaddr *address);
    static int close(void *watch, curl_socket_t socket);

    std::mutex mMutex;
    std::set<curl_socket_t> mSockets;
    bool mClosing = false;
};

} // namespace ftpcurl
