#pragma once

#include "tests/support/programfolder.h"
#include "tests/update/ftpserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <ostream>

// Readable failures: gtest prints texts and lists of texts as they read.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A loopback update server and a temporary program folder configured for it.
struct UpdateFixture
{
    TestFtpServer server;
    ProgramFolder folder;

    explicit UpdateFixture(const QString &publicKey = QString(),
                           TestFtpServer::Kind kind = TestFtpServer::Kind::Ftp)
        : server(kind)
    {
        server.writeConfig(folder.path(), publicKey);
    }

    void serveQuestions(const QByteArray &count, const QList<int> &numbers) const
    {
        server.write("public_html/questions/qcount.txt", count);
        for (int n : numbers)
            server.write(QStringLiteral("public_html/questions/%1.lrn").arg(n),
                         questionLines(n).join("\r\n").toLatin1() + "\r\n");
    }
};

// Runs the event loop (timers included) until the condition holds or the time is up.
inline bool runUntil(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}
