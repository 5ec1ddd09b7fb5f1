#pragma once

#include "tests/support/programfolder.h"
#include "tests/update/ftpserver.h"
#include "tests/update/signing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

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

    // A whole bank of n questions: qcount.txt "n" and 1.lrn ... n.lrn.
    void serveBank(int n) const
    {
        QList<int> all;
        for (int i = 1; i <= n; ++i)
            all << i;
        serveQuestions(QByteArray::number(n) + "\r\n", all);
    }

    // The publisher's signed statement of the served bank 1.lrn ... count.lrn (and notes.txt
    // when served), as a trainer with a PublicKey requires it.
    void signQuestions(const TestSigningKey &key, int count, qint64 version = 1) const
    {
        const QString dir = server.root() + "/public_html/questions/";
        QByteArray text = "version=" + QByteArray::number(version) +
                          "\ncount=" + QByteArray::number(count) + "\n";
        QStringList names;
        for (int n = 1; n <= count; ++n)
            names << QString::number(n) + ".lrn";
        if (QFile::exists(dir + "notes.txt"))
            names << "notes.txt";
        for (const QString &name : names) {
            QFile f(dir + name);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            text += "file=" + name.toLatin1() + ' ' + QByteArray::number(bytes.size()) + ' ' +
                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
        }
        server.write("public_html/questions/questions.release", text);
        server.write("public_html/questions/questions.release.sig", key.sign(text));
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

// The status of a question bank update that took the whole bank.
inline const QString kBankUpdated =
    QStringLiteral("Update succesfull,please close program and reopen");

// Runs the event loop until the window's status list (updatestatus) shows exactly these lines or
// the time is up.
template <class StatusList>
bool runUntilStatus(const StatusList *status, const QStringList &lines, int ms)
{
    return runUntil([&] { return status->lines() == lines; }, ms);
}

// The hand-off of version 1002 to the updater, over a trainer at 1001 whose doc\ver.txt reads
// "1001", "kept": the download in place and executable, doc\newver.txt naming it, and
// doc\ver.txt naming the installed version until the updater has put the new one in place.
inline void expectHandedOver(const ProgramFolder &folder, const QByteArray &exe)
{
    EXPECT_EQ(folder.read("TarvirUvevavaz1002.exe"), exe);
    EXPECT_TRUE(QFileInfo("TarvirUvevavaz1002.exe").isExecutable());
    EXPECT_EQ(folder.read("doc/newver.txt"), "1002\r\n");
    EXPECT_EQ(folder.read("doc/ver.txt"), "1001\r\nkept\r\n");
    EXPECT_FALSE(folder.exists("doc/oldver.txt"));
    EXPECT_FALSE(folder.exists("doc/tempver.txt"));
}
