/*
 * Runs the fault script as a child process over a temporary folder that stands in for the server's
 * file tree. The constructor makes the two upload folders, starts the script and waits for the
 * port it reports; tests then fill the tree with write() and point the program at that port with
 * writeConfig().
 */
#include "tests/hardening/faultserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char *modeName(FaultServer::Mode mode)
{
    switch (mode) {
    case FaultServer::Mode::Die:
        return "die";
    case FaultServer::Mode::Freeze:
        return "freeze";
    case FaultServer::Mode::Silent:
        return "silent";
    }
    return "";
}
} // namespace

FaultServer::FaultServer(Mode mode, qint64 bytesBeforeFault)
{
    QDir(mRoot.path()).mkpath(QStringLiteral("public_html/questions"));
    QDir(mRoot.path()).mkpath(QStringLiteral("public_html/updates"));
    mProcess.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(TARVIK_FAULT_SERVER_SCRIPT), mRoot.path(),
                    QStringLiteral("publisher"), QStringLiteral("pw"),
                    QString::fromLatin1(modeName(mode)), QString::number(bytesBeforeFault)});
    if (!mProcess.waitForStarted(10000))
        return;
    QByteArray out;
    QDeadlineTimer deadline(15000);
    // The port line may arrive in pieces, so output is gathered until a newline; a script that
    // exits early ends the wait before the 15 seconds are up.
    while (!deadline.hasExpired() && !out.contains('\n') &&
           mProcess.state() == QProcess::Running) {
        mProcess.waitForReadyRead(100);
        out += mProcess.readAllStandardOutput();
    }
    // "PORT 2121\n" gives 2121; without that prefix mPort stays 0 and isRunning() is false.
    if (out.startsWith("PORT "))
        mPort = out.mid(5).trimmed().toInt();
}

FaultServer::~FaultServer()
{
    if (mProcess.state() != QProcess::NotRunning) {
        // A frozen or silent server would not end by itself.
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
}

bool FaultServer::hasDied()
{
    // The state is tested first because waitForFinished() returns false for a process that has
    // already ended.
    return mProcess.state() == QProcess::NotRunning || mProcess.waitForFinished(5000);
}

void FaultServer::write(const QString &relative, const QByteArray &bytes) const
{
    const QString full = mRoot.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void FaultServer::writeConfig(const QString &publicKey) const
{
    QFile f(QStringLiteral("TarvirUvevavaz.ini"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral("[UpdateServer]\r\nHost=127.0.0.1\r\nPort=%1\r\n"
                               "Username=publisher\r\nPassword=pw\r\nPublicKey=%2\r\nTLS=off\r\n")
                    .arg(mPort)
                    .arg(publicKey)
                    .toUtf8());
}
