/*
 * Runs a scripted FTP server as a child process and reports what clients did to it. The
 * constructor prepares the served folders, makes certificates for the TLS kinds, starts the script
 * and waits until it prints its port. From then on the script's standard output is an event log:
 * readEvents turns its lines into counters and lists, and the query methods call it first so that
 * their answers are current. settings and writeConfig describe the same server to a client, as a
 * struct or as an ini file.
 */
#include "tests/update/ftpserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A certificate authority and a server certificate for 127.0.0.1 made for this test alone with
// the openssl command line; the server's key and certificate go into server.pem.
bool makeCertificates(const QString &dir)
{
    // A program that cannot be started, runs over 30 seconds or exits with an error all give
    // false, so a machine without openssl ends up here too.
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    QFile ext(dir + QStringLiteral("/san.ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    // Closing flushes the text to disk; the third openssl call reads this file.
    ext.close();
    const QString ec = QStringLiteral("ec_paramgen_curve:P-256");
    // The order matters: the authority comes first, then the server's key and request, then the
    // signing that needs both. The -nodes option leaves the keys without a passphrase, so nothing
    // stops to prompt. The address goes in through -extfile because clients match an IP address
    // against subjectAltName.
    if (!run({"req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-days", "2", "-subj",
              "/CN=Tarvik test CA", "-keyout", "ca.key", "-out", "ca.pem"}) ||
        !run({"req", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-subj", "/CN=127.0.0.1",
              "-keyout", "server.key", "-out", "server.csr"}) ||
        !run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
              "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.crt"}))
        return false;
    QFile out(dir + QStringLiteral("/server.pem"));
    QFile crt(dir + QStringLiteral("/server.crt")), key(dir + QStringLiteral("/server.key"));
    if (!out.open(QIODevice::WriteOnly) || !crt.open(QIODevice::ReadOnly) ||
        !key.open(QIODevice::ReadOnly))
        return false;
    // Certificate and key share one PEM file; it is flushed when out goes out of scope, before the
    // constructor starts the script.
    out.write(crt.readAll() + key.readAll());
    return true;
}

} // namespace

TestFtpServer::TestFtpServer(Kind kind) : mKind(kind)
{
    QDir(mRoot.path()).mkpath(QStringLiteral("public_html/questions"));
    QDir(mRoot.path()).mkpath(QStringLiteral("public_html/updates"));
    // The script takes its arguments by position: root folder, user, password, then an optional
    // mode word and, for the TLS modes, the PEM path. The plain kind passes no mode.
    QStringList args{QStringLiteral(TARVIK_FTP_SERVER_SCRIPT), mRoot.path(), user, password};
    switch (kind) {
    case Kind::Ftp:
        break;
    case Kind::Silent:
        args << QStringLiteral("silent");
        break;
    case Kind::Trickle:
        args << QStringLiteral("trickle");
        break;
    case Kind::Slow:
        args << QStringLiteral("slow");
        break;
    case Kind::Sluggish:
        args << QStringLiteral("sluggish");
        break;
    case Kind::Tls:
    case Kind::TlsRequired:
    case Kind::TlsControlOnly:
        // Without certificates the script is not started at all.
        if (!makeCertificates(mCerts.path()))
            return;
        args << QString::fromLatin1(kind == Kind::Tls           ? "tls"
                                    : kind == Kind::TlsRequired ? "tlsonly"
                                                                : "tlscontrol")
             << mCerts.filePath(QStringLiteral("server.pem"));
        break;
    }
    // Keeps error output, such as a Python traceback, out of the event lines parsed from standard
    // output.
    mProcess.setProcessChannelMode(QProcess::SeparateChannels);
    mProcess.start(QStringLiteral("/usr/bin/python3"), args);
    if (!mProcess.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(15000);
    // Ends as soon as a PORT line has set mPort, after about 15 seconds, or early when the script
    // has exited.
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
    // Makes a second call harmless, which the destructor relies on after a test has stopped the
    // server itself.
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        // kill only asks for the end; waiting lets the process be gone before mProcess is
        // destroyed.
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

QByteArray TestFtpServer::read(const QString &relative) const
{
    QFile f(mRoot.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestFtpServer::readEvents()
{
    // Lines arrive as the server handles them; take all that are there, waiting briefly for
    // the ones still on their way.
    while (mProcess.state() == QProcess::Running && mProcess.waitForReadyRead(50))
        mBuffer += mProcess.readAllStandardOutput();
    // Takes what an earlier wait had already buffered, and the last output of a script that has
    // exited; the loop above reads neither.
    mBuffer += mProcess.readAllStandardOutput();
    qsizetype nl;
    // Handles complete lines only; a partial last line stays in mBuffer until a later call brings
    // the rest.
    while ((nl = mBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(mBuffer.left(nl)).trimmed();
        mBuffer.remove(0, nl + 1);
        // Splits at each space, so the text after the second word is joined again: "CMD 1 RETR my
        // file.txt" is stored as "RETR my file.txt". value gives an empty string for a missing
        // word, so a blank line matches no event.
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.value(0) == QLatin1String("PORT"))
            mPort = parts.value(1).toInt();
        else if (parts.value(0) == QLatin1String("OPEN"))
            ++mOpened;
        else if (parts.value(0) == QLatin1String("CLOSE"))
            ++mClosed;
        else if (parts.value(0) == QLatin1String("CMD"))
            mCommands << parts.mid(2).join(QLatin1Char(' ')).trimmed();
        else if (parts.value(0) == QLatin1String("DATA"))
            mData << parts.mid(2).join(QLatin1Char(' '));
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
        // Compares the whole first word, case included, so a verb that merely begins the same way
        // is not picked up.
        if (c.section(QLatin1Char(' '), 0, 0) == verb)
            out << c;
    }
    return out;
}

QStringList TestFtpServer::dataConnections()
{
    readEvents();
    return mData;
}

int TestFtpServer::sessionsOpened()
{
    readEvents();
    return mOpened;
}

int TestFtpServer::sessionsOpen()
{
    readEvents();
    // One read comes before both counters are used: three OPEN and two CLOSE lines give 1.
    return mOpened - mClosed;
}

UpdateServerSettings TestFtpServer::settings() const
{
    UpdateServerSettings s;
    s.host = host();
    s.port = port();
    s.username = user;
    s.password = password;
    if (plain()) {
        s.tls = UpdateServerSettings::Tls::Off;
    } else {
        // A server with TLS is never offered as optional here, and caFile lets the client verify
        // the certificate made for this run.
        s.tls = UpdateServerSettings::Tls::Require;
        s.caFile = caFile();
    }
    return s;
}

bool TestFtpServer::plain() const
{
    return mKind != Kind::Tls && mKind != Kind::TlsRequired && mKind != Kind::TlsControlOnly;
}

void TestFtpServer::writeConfig(const QString &programFolder, const QString &publicKey,
                                const QString &extra) const
{
    QFile f(QDir(programFolder).filePath(QStringLiteral("TarvirUvevavaz.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The last arg call fills %3 to %6 in a single pass, so a password containing %5 stays as it
    // is. A plain server gets TLS=off in front of extra unless extra has its own TLS= line; for a
    // TLS server extra is written unchanged, so any TLS setting must come from the caller.
    f.write(QStringLiteral("[UpdateServer]\r\nHost=%1\r\nPort=%2\r\nUsername=%3\r\n"
                           "Password=\"%4\"\r\nPublicKey=%5\r\n%6\r\n")
                .arg(host())
                .arg(mPort)
                .arg(user, password, publicKey,
                     extra.contains(QLatin1String("TLS=")) || !plain()
                         ? extra
                         : QStringLiteral("TLS=off\r\n") + extra)
                .toUtf8());
}
