// Question-bank update: a trainer without a complete bank fetches it from the update server. The
// first step learns the number of files; the loop then fetches one file per tick, from the
// highest number down to 1, into a staging folder that takes the place of Questions only when
// every file (and the notes, when the server has them) has come. Of a signed bank, the files the
// installed bank already holds byte for byte are copied, not fetched.

#include "update/questionupdate.h"

#include "engine/questionbank.h"
#include "platform/atomicsave.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "update/programdelta.h"
#include "update/updateports.h"
#include "update/updatetexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <set>

namespace {
const QString kQuestionFolder = QStringLiteral("/public_html/questions");
const QString kCountFile = QStringLiteral("doc\\qcount.txt");
const QString kNotesFile = QStringLiteral("doc\\notes.txt");
const QString kStaging = QStringLiteral("Questions.download");
const QString kSetAside = QStringLiteral("Questions.previous");
constexpr qint64 kMaxCountFile = 64 * 1024;
constexpr qint64 kMaxBankStatement = 2 * 1024 * 1024;
constexpr qint64 kMaxNotesBytes = kMaxQuestionFileBytes * 8;
// How much of the installed bank one tick of the loop reads and copies (about 2 ms of work).
constexpr qint64 kLocalBytesPerTick = 4 * 1024 * 1024;

QString bankFolder()
{
    return resolvePath(QStringLiteral("Questions"));
}

QString stagedQuestion(int n)
{
    return kStaging + QStringLiteral("/%1.lrn").arg(n);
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

QuestionBankUpdate::QuestionBankUpdate(const Parts &parts, QObject *parent)
    : QObject(parent), mParts(parts)
{
    if (!mParts.settings)
        mParts.settings = &UpdateServerSettings::load;
}

void QuestionBankUpdate::start()
{
    deleteFile(kCountFile); // a copy left by an earlier attempt must not block the fetch
    emit statusChanged({updatetext::questionsDownloading()});
    const UpdateServerSettings server = mParts.settings();
    mParts.fetcher->useServer(server);
    mSigned = !server.publicKey.isEmpty();
    mStatement = BankStatement();
    mStatementText.clear();
    if (!mSigned) {
        fetchCount();
        return;
    }
    fetchStatementDelta();
}

void QuestionBankUpdate::fetchStatementDelta()
{
    // The statement lists every file of the bank and is most of what a small change costs: a
    // trainer that holds the statement of its bank first asks for the delta from that one.
    QByteArray installed;
    if (!readWhole(resolvePath(installedBankStatementFile()), kMaxBankStatement, &installed) ||
        installed.isEmpty()) {
        fetchWholeStatement();
        return;
    }
    mParts.fetcher->Get(kQuestionFolder, bankStatementDeltaName(installed), kMaxBankStatement,
                        FtpClient::Type::Image, [this, installed](const FtpReply &delta) {
                            QByteArray text;
                            // Whatever is wrong with it, the whole statement costs one fetch more.
                            if (delta.ok && applyDeltaInMemory(installed, delta.bytes,
                                                               kMaxBankStatement, &text))
                                fetchSignature(text, true);
                            else
                                fetchWholeStatement();
                        });
}

void QuestionBankUpdate::fetchWholeStatement()
{
    mParts.fetcher->Get(
        kQuestionFolder, bankStatementName(), kMaxBankStatement, FtpClient::Type::Image,
        [this](const FtpReply &statement) {
            if (!statement.ok) {
                abandon(statement.notFound ? updatetext::bankNotSigned()
                                           : failureStatus(statement, updatetext::noConnection()));
                return;
            }
            fetchSignature(statement.bytes, false);
        });
}

void QuestionBankUpdate::fetchSignature(const QByteArray &statement, bool fromDelta)
{
    mParts.fetcher->Get(kQuestionFolder, bankStatementSignatureName(), 4096,
                        FtpClient::Type::Image,
                        [this, statement, fromDelta](const FtpReply &signature) {
                            statementFetched(statement, signature, fromDelta);
                        });
}

void QuestionBankUpdate::statementFetched(const QByteArray &statement, const FtpReply &signature,
                                          bool fromDelta)
{
    if (!signature.ok) {
        abandon(signature.notFound ? updatetext::bankNotSigned()
                                   : failureStatus(signature, updatetext::noConnection()));
        return;
    }
    const BankCheck check = checkBankStatement(statement, signature.bytes,
                                               mParts.settings().publicKey,
                                               readInstalledBankVersion(), &mStatement);
    // A delta that made anything but the signed statement (one left from an earlier bank, or a
    // damaged one) is dropped for the whole statement.
    if (fromDelta && (check == BankCheck::NotVerified || check == BankCheck::Malformed)) {
        fetchWholeStatement();
        return;
    }
    switch (check) {
    case BankCheck::Ok:
        mStatementText = statement;
        fetchCount();
        return;
    case BankCheck::Older:
        abandon(updatetext::bankOlder());
        return;
    case BankCheck::TooMany:
        abandon(updatetext::tooManyQuestions());
        return;
    case BankCheck::NotVerified:
    case BankCheck::Malformed:
        abandon(updatetext::bankNotVerified());
        return;
    }
}

void QuestionBankUpdate::fetchCount()
{
    mParts.fetcher->Get(kQuestionFolder, QStringLiteral("qcount.txt"), kMaxCountFile,
                        FtpClient::Type::Ascii,
                        [this](const FtpReply &reply) { countFetched(reply); });
}

FtpClient::Type QuestionBankUpdate::fileType() const
{
    // The statement hashes the files as published, byte for byte: a signed bank comes in image
    // type, where an ASCII transfer would hand over other line ends than were signed.
    return mSigned ? FtpClient::Type::Image : FtpClient::Type::Ascii;
}

bool QuestionBankUpdate::matchesStatement(const QString &name, const QByteArray &bytes)
{
    if (!mSigned)
        return true;
    const BankFile *listed = mStatement.find(name);
    if (listed && listed->size == bytes.size() &&
        listed->sha256 == QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
        return true;
    abandon(updatetext::bankMismatch());
    return false;
}

void QuestionBankUpdate::countFetched(const FtpReply &reply)
{
    QString status = failureStatus(reply, updatetext::noConnection());
    int count = 0;
    if (reply.ok && saveTextAtomically(kCountFile, reply.bytes)) {
        try {
            mParts.details->loadFromFile(kCountFile);
            count = serverQuestionCount(mParts.details->value(0));
        } catch (const FileError &) {
            count = 0;
        }
        if (count > kMaxQuestionFiles) {
            deleteFile(kCountFile);
            status = updatetext::tooManyQuestions();
            count = 0;
        }
    }
    if (count > 0 && mSigned && count != mStatement.count) {
        // The server offers other files than the signed list names.
        abandon(updatetext::bankMismatch());
        return;
    }
    if (count > 0) {
        QDir(kStaging).removeRecursively();
        if (!QDir(QStringLiteral(".")).mkdir(kStaging)) {
            count = 0;
            status = updatetext::questionsFailed();
        }
    }
    if (count == 0) {
        mToFetch = 0;
        emit loopRunning(false);
        emit marquee(false);
        emit statusChanged({status});
        mParts.fetcher->Disconnect();
        return;
    }
    mToFetch = count;
    emit marquee(true);
    emit loopRunning(true);
}

void QuestionBankUpdate::fetchNext()
{
    if (mToFetch < 1) {
        emit loopRunning(false);
        return;
    }
    if (mFetchRunning)
        return; // the file of the last tick is still on its way
    // A signed bank's files that the installed bank holds byte for byte are copied into the
    // staging folder instead of fetched, so an update costs only what changed. A tick copies at
    // most kLocalBytesPerTick, so a large bank never holds up the window.
    qint64 budget = kLocalBytesPerTick;
    while (mToFetch > 0 && budget > 0) {
        const int n = mToFetch;
        const std::optional<QByteArray> local =
            installedCopy(questionPath(n), QString::number(n) + QStringLiteral(".lrn"));
        if (!local)
            break;
        budget -= local->size() + 1;
        if (!stageQuestion(n, *local))
            return;
    }
    if (mToFetch == 0) {
        questionsStaged();
        return;
    }
    if (budget <= 0)
        return; // the rest at the next tick
    const int n = mToFetch;
    mFetchRunning = true;
    // Every request names its folder: the update check may have moved the shared client.
    mParts.fetcher->Get(kQuestionFolder, QString::number(n) + QStringLiteral(".lrn"),
                        kMaxQuestionFileBytes, fileType(),
                        [this, n](const FtpReply &reply) { questionFetched(n, reply); });
}

std::optional<QByteArray> QuestionBankUpdate::installedCopy(const QString &file,
                                                            const QString &name) const
{
    if (!mSigned)
        return std::nullopt;
    const BankFile *listed = mStatement.find(name);
    QFile installed(resolvePath(file));
    if (!listed || !installed.open(QIODevice::ReadOnly) || installed.size() != listed->size)
        return std::nullopt;
    QByteArray bytes = installed.readAll();
    if (bytes.size() != listed->size ||
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != listed->sha256)
        return std::nullopt;
    return bytes;
}

void QuestionBankUpdate::questionFetched(int n, const FtpReply &reply)
{
    mFetchRunning = false;
    if (!reply.ok) {
        if (mSigned && reply.notFound)
            abandon(updatetext::bankMismatch()); // listed, but not on the server
        else
            abandon(reply.tooLarge ? updatetext::questionTooLarge()
                                   : failureStatus(reply, updatetext::questionsFailed()));
        return;
    }
    if (!matchesStatement(QString::number(n) + QStringLiteral(".lrn"), reply.bytes))
        return;
    if (stageQuestion(n, reply.bytes) && mToFetch == 0)
        questionsStaged();
}

bool QuestionBankUpdate::stageQuestion(int n, const QByteArray &bytes)
{
    // The limit is on what goes to the disk: bare line ends grow by a byte each.
    const QByteArray text = withCrLf(bytes);
    if (text.size() > kMaxQuestionFileBytes) {
        abandon(updatetext::questionTooLarge());
        return false;
    }
    // A plain write: the staging folder is swapped in whole or not at all, so no file of it
    // needs the synced save that would hold up the window on a busy disk.
    QFile staged(stagedQuestion(n));
    if (!staged.open(QIODevice::WriteOnly) || staged.write(text) != text.size() ||
        !staged.flush()) {
        abandon(updatetext::questionsFailed());
        return false;
    }
    --mToFetch;
    return true;
}

void QuestionBankUpdate::questionsStaged()
{
    emit loopRunning(false);
    // A signed bank without notes keeps the local ones; notes it does not list are not taken,
    // and listed notes the installed ones already are need no fetch.
    if (mSigned && (!mStatement.hasNotes() ||
                    installedCopy(kNotesFile, QStringLiteral("notes.txt")))) {
        commit();
        return;
    }
    // The notes come last; a server without them leaves the local notes as they are.
    mParts.fetcher->Get(kQuestionFolder, QStringLiteral("notes.txt"), kMaxNotesBytes, fileType(),
                        [this](const FtpReply &notes) { notesFetched(notes); });
}

void QuestionBankUpdate::notesFetched(const FtpReply &reply)
{
    if (!reply.ok && !reply.notFound) {
        abandon(reply.tooLarge ? updatetext::questionTooLarge()
                               : failureStatus(reply, updatetext::questionsFailed()));
        return;
    }
    if (mSigned && !reply.ok) {
        abandon(updatetext::bankMismatch()); // listed, but not on the server
        return;
    }
    if (reply.ok) {
        if (!matchesStatement(QStringLiteral("notes.txt"), reply.bytes))
            return;
        const QByteArray text = withCrLf(reply.bytes);
        if (text.size() > kMaxNotesBytes) {
            abandon(updatetext::questionTooLarge());
            return;
        }
        // The notes go first: a bank that then cannot be swapped in is fetched again at the next
        // start, and newer notes beside the old bank do no harm.
        if (!saveAtomically(kNotesFile, text)) {
            abandon(updatetext::questionsFailed());
            return;
        }
    }
    commit();
}

void QuestionBankUpdate::commit()
{
    if (!commitBank()) {
        abandon(updatetext::questionsFailed());
        return;
    }
    if (mSigned) {
        writeInstalledBankVersion(mStatement.version);
        // The base of the next update's statement delta; without it the next one fetches the
        // whole statement.
        saveAtomically(resolvePath(installedBankStatementFile()), mStatementText);
    }
    emit statusChanged({updatetext::questionsDone()});
    emit marquee(false);
}

void QuestionBankUpdate::abandon(const QString &status)
{
    mToFetch = 0;
    mFetchRunning = false;
    emit loopRunning(false);
    // Nothing of a bank that did not come whole is kept; the next start tries anew.
    QDir(kStaging).removeRecursively();
    emit marquee(false);
    emit statusChanged({status});
    mParts.fetcher->Disconnect();
}

void QuestionBankUpdate::cancel()
{
    mParts.fetcher->Abort();
    mToFetch = 0;
    mFetchRunning = false;
    emit loopRunning(false);
    cleanUpQuestionStaging();
}
