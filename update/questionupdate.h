#pragma once

#include "update/bankstatement.h"
#include "update/ftpclient.h"
#include "update/serversettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TextList;
class UpdateFetcher;

// The largest bank and the largest question file the update takes from a server.
constexpr int kMaxQuestionFiles = 10000;
constexpr qint64 kMaxQuestionFileBytes = 1024 * 1024;

// The number of question files named by the first line of the server's qcount.txt: a whole
// number of at least 1; anything else gives 0.
int serverQuestionCount(const QString &firstLine);

// True when start-up must fetch the question bank: the folder holds no file, or a bank left
// half-fetched (a number missing below the highest one present or below doc\qcount.txt's count).
bool questionBankNeedsFetch();

// Removes what an update cut short by a crash left beside the bank: the staging folder, and the
// set-aside bank of an interrupted swap (put back when the bank itself is missing).
void cleanUpQuestionStaging();

// The question-bank update: start learns the number of files from the server; every tick of the
// loop then fetches one file, from the highest number down to 1, into a staging folder that takes
// the place of Questions only when every file (and the notes, when the server has them) has come.
// With a PublicKey configured the publisher's signed bank statement comes first, and every file
// must have the size and SHA-256 it lists; a bank older than the installed one is refused. Files
// of the installed bank (and notes) that already have the listed size and SHA-256 are copied
// into the staging folder instead of fetched: only what changed goes over the wire.
// It reports what the learner sees by signals and never touches a widget itself.
class QuestionBankUpdate : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        UpdateFetcher *fetcher = nullptr;
        // The window's hidden list of doc\qcount.txt.
        TextList *details = nullptr;
        std::function<UpdateServerSettings()> settings = &UpdateServerSettings::load;
    };
    explicit QuestionBankUpdate(const Parts &parts, QObject *parent = nullptr);

    // The first step: the count file.
    void start();
    // One tick of the loop: the next file, unless the last one is still on its way.
    void fetchNext();
    // Ends everything at once; no part of the bank is kept.
    void cancel();

    // Question files still to fetch.
    int remaining() const { return mToFetch; }

signals:
    void statusChanged(const QStringList &lines);
    // The loop's timer runs while files remain; the bar moves endlessly meanwhile.
    void loopRunning(bool running);
    void marquee(bool on);

private:
    void fetchCount();
    // The signed statement: as a delta from the installed bank's one when there is one, whole
    // otherwise or when the delta does not serve.
    void fetchStatementDelta();
    void fetchWholeStatement();
    void fetchSignature(const QByteArray &statement, bool fromDelta);
    void statementFetched(const QByteArray &statement, const FtpReply &signature, bool fromDelta);
    // False (after abandoning) when a signed bank's file is not the one its statement lists.
    bool matchesStatement(const QString &name, const QByteArray &bytes);
    void commit();
    FtpClient::Type fileType() const;
    void countFetched(const FtpReply &reply);
    void questionFetched(int n, const FtpReply &reply);
    // The installed file, when the signed statement lists it under `name` with exactly its size
    // and SHA-256.
    std::optional<QByteArray> installedCopy(const QString &file, const QString &name) const;
    // Writes a question file into the staging folder (false after abandoning).
    bool stageQuestion(int n, const QByteArray &bytes);
    // Every question file is staged: the notes, then the swap.
    void questionsStaged();
    void notesFetched(const FtpReply &reply);
    void abandon(const QString &status);

    Parts mParts;
    // Kept apart from Qnumber, so that an update never moves the learner's question position.
    int mToFetch = 0;
    // A question file is on its way; the loop's tick waits for it.
    bool mFetchRunning = false;
    // The verified statement of a signed bank; mSigned is false for a server without a key.
    bool mSigned = false;
    BankStatement mStatement;
    QByteArray mStatementText;
};
