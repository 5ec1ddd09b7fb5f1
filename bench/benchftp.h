/*
 * Runs the server script as a child process on a temporary folder and learns its port from the
 * first line it prints. The constructor blocks until that line arrives, the process ends or 15
 * seconds pass, so port() is settled once the object exists and 0 means no port was read.
 * writeConfig passes the same host, port and login on to a program folder.
 */
#pragma once

// A loopback FTP server (bench/ftpserver.py, pyftpdlib) for the benchmarks that fetch files:
// it serves a temporary root on 127.0.0.1 and a free port for the life of the object.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class BenchFtpServer
{
public:
    BenchFtpServer()
    {
        QDir(mRoot.path()).mkpath(QStringLiteral("public_html/questions"));
        QDir(mRoot.path()).mkpath(QStringLiteral("public_html/updates"));
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(TARVIK_BENCH_FTP_SERVER), mRoot.path(), user, password});
        QDeadlineTimer deadline(15000);
        QByteArray out;
        // Waits in slices of 100 ms so that an early exit is noticed. The newline is required
        // because output can arrive in pieces, and "PORT 21" might be the start of "PORT 2121".
        while (!deadline.hasExpired() && mProcess.state() != QProcess::NotRunning &&
               !out.contains('\n')) {
            mProcess.waitForReadyRead(100);
            out += mProcess.readAllStandardOutput();
        }
        if (out.startsWith("PORT "))
            mPort = out.mid(5).trimmed().toInt();
    }
    ~BenchFtpServer()
    {
        // The server is stopped here, before the members are destroyed and mRoot removes the
        // folder it serves.
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }

    int port() const { return mPort; }
    QString root() const { return mRoot.path(); }
    const QString host = QStringLiteral("127.0.0.1");
    const QString user = QStringLiteral("bench");
    const QString password = QStringLiteral("bench-pw");

    // TarvirUvevavaz.ini for this server in a program folder.
    void writeConfig(const QString &programFolder) const
    {
        QFile f(QDir(programFolder).filePath(QStringLiteral("TarvirUvevavaz.ini")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QStringLiteral("[UpdateServer]\r\nHost=%1\r\nPort=%2\r\nUsername=%3\r\n"
                                   "Password=\"%4\"\r\nTLS=off\r\n")
                        .arg(host)
                        .arg(mPort)
                        .arg(user, password)
                        .toUtf8());
    }

private:
    QTemporaryDir mRoot;
    QProcess mProcess;
    int mPort = 0;
};
