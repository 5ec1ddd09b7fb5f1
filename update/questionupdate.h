#pragma once

#include <QByteArray>
#include <QString>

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

// Fetched text with CR LF line ends, as every text file of the program folder has them; text
// with a UTF-16 mark is kept as it is.
QByteArray withCrLf(const QByteArray &text);

// Writes a file of the working folder so that a crash leaves the old file or the new one.
bool saveAtomically(const QString &path, const QByteArray &bytes);
