// Question-bank update: a trainer without a complete bank fetches it from the update server. The
// first tick of qdowload learns the number of files; dlq then fetches one file per tick, from the
// highest number down to 1, into a staging folder that takes the place of Questions only when
// every file (and the notes, when the server has them) has come.

#include "shell/Unit2.h"

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "update/questionupdate.h"
#include "update/updatetexts.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <set>

namespace {
const QString kQuestionFolder = QStringLiteral("/public_html/questions");
const QString kCountFile = QStringLiteral("doc\\qcount.txt");
const QString kNotesFile = QStringLiteral("doc\\notes.txt");
const QString kStaging = QStringLiteral("Questions.download");
const QString kSetAside = QStringLiteral("Questions.previous");
constexpr qint64 kMaxCountFile = 64 * 1024;

QString bankFolder()
{
    return resolvePath(QStringLiteral("Questions"));
}

QString stagedQuestion(int n)
{
    return kStaging + QStringLiteral("/%1.lrn").arg(n);
}

// The status for a request that failed.
QString failureStatus(const FtpReply &reply, const QString &otherwise)
{
    if (reply.tlsRefused)
        return updatetext::tlsRefused();
    if (reply.tlsFailed)
        return updatetext::tlsFailed();
    return otherwise;
}

// Swaps the staged bank in: the folder that is there (empty or half a bank) goes aside, the
// staged one takes its name, the old one goes.
bool commitBank()
{
    const QString bank = bankFolder();
    QDir here(QStringLiteral("."));
    QDir(kSetAside).removeRecursively();
    const bool hadBank = QFileInfo(bank).isDir();
    if (hadBank && !here.rename(bank, kSetAside))
        return false;
    if (!here.rename(kStaging, bank)) {
        if (hadBank)
            here.rename(kSetAside, bank);
        return false;
    }
    QDir(kSetAside).removeRecursively();
    return true;
}

} // namespace

int serverQuestionCount(const QString &firstLine)
{
    bool ok = false;
    const int n = firstLine.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

QByteArray withCrLf(const QByteArray &text)
{
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return text;
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool saveAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(resolvePath(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool questionBankNeedsFetch()
{
    const QString bank = bankFolder();
    if (countFolderFiles(bank) == 0)
        return true;
    static const QRegularExpression number(QStringLiteral("^([0-9]{1,9})\\.lrn$"),
                                           QRegularExpression::CaseInsensitiveOption);
    std::set<int> present;
    for (const QString &name : QDir(bank).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = number.match(name);
        if (m.hasMatch())
            present.insert(m.captured(1).toInt());
    }
    int expected = present.empty() ? 0 : *present.rbegin();
    if (fileExists(kCountFile)) {
        try {
            TextList count;
            count.loadFromFile(kCountFile);
            const int n = serverQuestionCount(count.value(0));
            if (n <= kMaxQuestionFiles)
                expected = qMax(expected, n);
        } catch (const std::exception &) {
            // An unreadable count says nothing; the files alone decide.
        }
    }
    for (int n = 1; n <= expected; ++n) {
        if (!present.count(n))
            return true;
    }
    return false;
}

void cleanUpQuestionStaging()
{
    QDir(kStaging).removeRecursively();
    if (QFileInfo(kSetAside).isDir()) {
        if (!QFileInfo(bankFolder()).exists())
            QDir(QStringLiteral(".")).rename(kSetAside, QStringLiteral("Questions"));
        else
            QDir(kSetAside).removeRecursively();
    }
}

void TForm2::qdowloadTimer()
{
    qdowload.stop();
    deleteFile(kCountFile); // a copy left by an earlier attempt must not block the fetch
    showStatus();
    setUpdateStatus({updatetext::questionsDownloading()});
    applyServerSettings();
    FTP.Get(kQuestionFolder, QStringLiteral("qcount.txt"), kMaxCountFile, FtpClient::Type::Ascii,
            [this](const FtpReply &reply) { questionCountFetched(reply); });
}

void TForm2::questionCountFetched(const FtpReply &reply)
{
    QString status = failureStatus(reply, updatetext::noConnection());
    int count = 0;
    if (reply.ok && saveAtomically(kCountFile, withCrLf(reply.bytes))) {
        try {
            details.loadFromFile(kCountFile);
            count = serverQuestionCount(details.value(0));
        } catch (const std::exception &) {
            count = 0;
        }
        if (count > kMaxQuestionFiles) {
            deleteFile(kCountFile);
            status = updatetext::tooManyQuestions();
            count = 0;
        }
    }
    if (count > 0) {
        QDir(kStaging).removeRecursively();
        if (!QDir(QStringLiteral(".")).mkdir(kStaging)) {
            count = 0;
            status = updatetext::questionsFailed();
        }
    }
    if (count == 0) {
        dlq.stop();
        questionsToFetch = 0;
        ProgressBar1->setRange(0, 100);
        setUpdateStatus({status});
        FTP.Disconnect();
        return;
    }
    questionsToFetch = count;
    ProgressBar1->setRange(0, 0); // marquee
    dlq.start();
}

void TForm2::dlqTimer()
{
    if (questionsToFetch < 1) {
        dlq.stop();
        return;
    }
    if (questionFetchRunning)
        return; // the file of the last tick is still on its way
    const int n = questionsToFetch;
    questionFetchRunning = true;
    // Every request names its folder: the update check may have moved the shared client.
    FTP.Get(kQuestionFolder, QString::number(n) + QStringLiteral(".lrn"), kMaxQuestionFileBytes,
            FtpClient::Type::Ascii,
            [this, n](const FtpReply &reply) { questionFetched(n, reply); });
}

void TForm2::questionFetched(int n, const FtpReply &reply)
{
    questionFetchRunning = false;
    if (!reply.ok) {
        abandonQuestionUpdate(reply.tooLarge ? updatetext::questionTooLarge()
                                             : failureStatus(reply, updatetext::questionsFailed()));
        return;
    }
    // A plain write: the staging folder is swapped in whole or not at all, so no file of it
    // needs the synced save that would hold up the window on a busy disk.
    QFile staged(stagedQuestion(n));
    const QByteArray text = withCrLf(reply.bytes);
    if (!staged.open(QIODevice::WriteOnly) || staged.write(text) != text.size() ||
        !staged.flush()) {
        abandonQuestionUpdate(updatetext::questionsFailed());
        return;
    }
    --questionsToFetch;
    if (questionsToFetch > 0)
        return;
    dlq.stop();
    // The notes come last; a server without them leaves the local notes as they are.
    FTP.Get(kQuestionFolder, QStringLiteral("notes.txt"), kMaxQuestionFileBytes * 8,
            FtpClient::Type::Ascii, [this](const FtpReply &notes) { questionNotesFetched(notes); });
}

void TForm2::questionNotesFetched(const FtpReply &reply)
{
    if (!reply.ok && !reply.notFound) {
        abandonQuestionUpdate(reply.tooLarge ? updatetext::questionTooLarge()
                                             : failureStatus(reply, updatetext::questionsFailed()));
        return;
    }
    // The notes go first: a bank that then cannot be swapped in is fetched again at the next
    // start, and newer notes beside the old bank do no harm.
    if ((reply.ok && !saveAtomically(kNotesFile, withCrLf(reply.bytes))) || !commitBank()) {
        abandonQuestionUpdate(updatetext::questionsFailed());
        return;
    }
    setUpdateStatus({updatetext::questionsDone()});
    ProgressBar1->setRange(0, 100);
}

void TForm2::abandonQuestionUpdate(const QString &status)
{
    dlq.stop();
    questionsToFetch = 0;
    questionFetchRunning = false;
    // Nothing of a bank that did not come whole is kept; the next start tries anew.
    QDir(kStaging).removeRecursively();
    ProgressBar1->setRange(0, 100);
    setUpdateStatus({status});
    FTP.Disconnect();
}
