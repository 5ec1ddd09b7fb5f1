#pragma once

#include "update/serversettings.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib) on 127.0.0.1 and a free port, serving a temporary root that holds
// public_html/questions and public_html/updates. It reports the commands it receives, so tests can
// see the order of fetches and whether a connection was kept.
class TestFtpServer
{
public:
    // Plain FTP; a server that never answers; one that sends its greeting a byte a second; one
    // that waits 100 ms before every reply; one that offers TLS; one that requires it; one that
    // offers TLS for the control connection only (refuses PROT P).
    enum class Kind { Ftp, Silent, Trickle, Slow, Sluggish, Tls, TlsRequired, TlsControlOnly };
    explicit TestFtpServer(Kind kind = Kind::Ftp);
    ~TestFtpServer();

    bool isRunning() const { return mPort > 0; }
    int port() const { return mPort; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString root() const { return mRoot.path(); }
    const QString user = QStringLiteral("publisher");
    const QString password = QStringLiteral("s3cret,pw");

    // The address and the account, as a trainer's settings name them: TLS=off for the plain
    // kinds, TLS=require with the test's own authority for the TLS kinds.
    UpdateServerSettings settings() const;

    // Writes a file under the root, creating its folders.
    void write(const QString &relative, const QByteArray &bytes) const;
    void remove(const QString &relative) const;
    // A served file's bytes (empty when it is missing).
    QByteArray read(const QString &relative) const;
    // Stops the server; its port then refuses connections.
    void stop();

    // Every command so far, "VERB argument", in the order received.
    QStringList commands();
    // The verbs "RETR"/"SIZE"/... with their arguments, filtered by verb.
    QStringList commands(const QString &verb);
    // Every data connection that closed, "tls <bytes>" when its TLS handshake was made, else
    // "plain <bytes>".
    QStringList dataConnections();
    int sessionsOpened();
    int sessionsOpen();

    // TarvirUvevavaz.ini for this server in a program folder; extra lines go into its group
    // (TLS=, CAFile=). Without a TLS= line among them, a plain server's file says TLS=off.
    void writeConfig(const QString &programFolder, const QString &publicKey = QString(),
                     const QString &extra = QString()) const;
    // The certificate of the test's own authority that signed the TLS server's certificate.
    QString caFile() const { return mCerts.filePath(QStringLiteral("ca.pem")); }

private:
    void readEvents();

    bool plain() const;

    Kind mKind;
    QTemporaryDir mRoot;
    QTemporaryDir mCerts;
    QProcess mProcess;
    int mPort = 0;
    QByteArray mBuffer;
    QStringList mCommands;
    QStringList mData;
    int mOpened = 0;
    int mClosed = 0;
};
