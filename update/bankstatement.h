#pragma once

// The publisher's signed statement of a question bank, questions.release beside the question
// files (signed in questions.release.sig with the same Ed25519 key as the program's release
// statements). It names the bank's version, the number of question files, and the size and
// SHA-256 of each file the trainer takes: every question file 1.lrn … N.lrn and, when the bank
// has notes, notes.txt. Lines, in any order, each key once:
//
//   version=2026121518
//   count=497
//   file=1.lrn 1234 <64 hex digits>
//   …
//   file=notes.txt 56789 <64 hex digits>

#include <QByteArray>
#include <QList>
#include <QString>

struct BankFile
{
    QString name;      // "N.lrn" or "notes.txt"
    qint64 size = -1;  // the bytes as served
    QByteArray sha256; // 32 bytes, of the bytes as served
};

struct BankStatement
{
    qint64 version = -1; // grows with each bank the publisher signs
    int count = 0;       // question files 1.lrn … count.lrn
    QList<BankFile> files; // ordered: 1.lrn … count.lrn, then notes.txt when there is one

    // The entry of a file, or nullptr when the statement does not list it.
    const BankFile *find(const QString &name) const;
    bool hasNotes() const { return find(QStringLiteral("notes.txt")) != nullptr; }
};

// The statement's and its signature's names in the server's question folder.
QString bankStatementName();          // questions.release
QString bankStatementSignatureName(); // questions.release.sig
// The delta that makes the current statement from an earlier one:
// questions.release.from-<first 16 hex digits of the earlier statement's SHA-256>.zst
QString bankStatementDeltaName(const QByteArray &earlierStatement);
// doc\questions.release: the verified statement of the installed bank, kept as the base of the
// next update's delta.
QString installedBankStatementFile();

enum class BankCheck {
    Ok,
    NotVerified, // no valid signature by the configured key
    Older,       // a lower version than the installed bank's
    Malformed,   // signed, but not a statement: a missing, repeated, unknown or bad line, a
                 // question file missing from 1 … count or beyond count
    TooMany,     // more than kMaxQuestionFiles question files, or a file over
                 // kMaxQuestionFileBytes (the limits of the bank update)
};

// Verifies the signature with the configured public key (base64, as PublicKey holds it) and
// reads the statement. A statement of the installed version is Ok (the same bank may be fetched
// again, e.g. after a crash); installedVersion < 0 means no bank version is known. *out is
// written only when the result is Ok.
BankCheck checkBankStatement(const QByteArray &text, const QByteArray &signatureFile,
                             const QString &publicKey, qint64 installedVersion,
                             BankStatement *out);

// doc\qver.txt: the version of the installed bank, one line (text-list rules, atomic save).
QString bankVersionFile();
// The installed bank's version; -1 when the file is missing or holds no version.
qint64 readInstalledBankVersion();
// Writes doc\qver.txt; false when it cannot be written.
bool writeInstalledBankVersion(qint64 version);
