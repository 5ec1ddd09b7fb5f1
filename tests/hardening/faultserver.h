#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A loopback FTP server (faultserver.py) that fails on purpose: it kills itself or stands still
// once a number of file bytes have gone out, or never answers at all.
class FaultServer
{
public:
    enum class Mode { Die, Freeze, Silent };
    FaultServer(Mode mode, qint64 bytesBeforeFault = 0);
    ~FaultServer();

    bool isRunning() const { return mPort > 0; }
    int port() const { return mPort; }
    // True once the process has gone (after a Die fault).
    bool hasDied();
    // Writes a file under the root, creating its folders.
    void write(const QString &relative, const QByteArray &bytes) const;
    // TarvirUvevavaz.ini for this server in the working folder, with the public key of the
    // release statements.
    void writeConfig(const QString &publicKey = QString()) const;

private:
    QTemporaryDir mRoot;
    QProcess mProcess;
    int mPort = 0;
};
