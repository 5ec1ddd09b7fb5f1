#include "tests/update/ftpserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TestFtpServer::TestFtpServer(Kind kind)
{
    QDir(mRoot.path()).mkpath(QStringLiteral("public_html/questions"));
    QDir(mRoot.path()).mkpath(QStringLiteral("public_html/updates"));
    QStringList args{QStringLiteral(TARVIK_FTP_SERVER_SCRIPT), mRoot.path(), user, password};
    if (kind == Kind::Silent)
        args << QStringLiteral("silent");
    mProcess.setProcessChannelMode(QProcess::SeparateChannels);
    mProcess.start(QStringLiteral("/usr/bin/python3"), args);
    if (!mProcess.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && mPort == 0) {
        mProcess.waitForReadyRead(100);
        readEvents();
        if (mProcess.state() != QProcess::Running)
            break;
    }
}

TestFtpServer::~TestFtpServer()
{
    stop();
}

void TestFtpServer::stop()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
}

void TestFtpServer::write(const QString &relative, const QByteArray &bytes) const
{
    const QString full = mRoot.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void TestFtpServer::remove(const QString &relative) const
{
    QFile::remove(mRoot.filePath(relative));
}

void TestFtpServer::readEvents()
{
    // Lines arrive as the server handles them; take all that are there, waiting briefly for
    // the ones still on their way.
    while (mProcess.state() == QProcess::Running && mProcess.waitForReadyRead(50))
        mBuffer += mProcess.readAllStandardOutput();
    mBuffer += mProcess.readAllStandardOutput();
    qsizetype nl;
    while ((nl = mBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(mBuffer.left(nl)).trimmed();
        mBuffer.remove(0, nl + 1);
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.value(0) == QLatin1String("PORT"))
            mPort = parts.value(1).toInt();
        else if (parts.value(0) == QLatin1String("OPEN"))
            ++mOpened;
        else if (parts.value(0) == QLatin1String("CLOSE"))
            ++mClosed;
        else if (parts.value(0) == QLatin1String("CMD"))
            mCommands << parts.mid(2).join(QLatin1Char(' ')).trimmed();
    }
}

QStringList TestFtpServer::commands()
{
    readEvents();
    return mCommands;
}

QStringList TestFtpServer::commands(const QString &verb)
{
    QStringList out;
    for (const QString &c : commands()) {
        if (c.section(QLatin1Char(' '), 0, 0) == verb)
            out << c;
    }
    return out;
}

int TestFtpServer::sessionsOpened()
{
    readEvents();
    return mOpened;
}

int TestFtpServer::sessionsOpen()
{
    readEvents();
    return mOpened - mClosed;
}

void TestFtpServer::writeConfig(const QString &programFolder, const QString &publicKey) const
{
    QFile f(QDir(programFolder).filePath(QStringLiteral("TarvirUvevavaz.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(QStringLiteral("[UpdateServer]\r\nHost=%1\r\nPort=%2\r\nUsername=%3\r\n"
                           "Password=\"%4\"\r\nPublicKey=%5\r\n")
                .arg(host())
                .arg(mPort)
                .arg(user, password, publicKey)
                .toUtf8());
}
