/*
 * Checks a signed list of question files against a key, its own rules and the installed version,
 * and keeps that version in a small text file. checkBankStatement verifies the signature over the
 * raw bytes, then lets parse read the lines, and compares versions last. Results are built in
 * local statements and copied out on success, so a refused text leaves the caller's copy as it
 * was. A version of -1 from readInstalledBankVersion turns the comparison off.
 */
#include "update/bankstatement.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "update/questionupdate.h"
#include "update/signature.h"
#include "update/statementlines.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace {

// A decimal number without a sign or leading zeros that fits a qint64 comfortably; -1 if not.
qint64 readNumber(const QByteArray &text)
{
    // Eighteen digits stay below the qint64 maximum of 9223372036854775807, so the conversion
    // cannot overflow. "0" passes but "007" does not, which leaves one spelling for each number.
    if (!isDecimalDigits(text) || text.size() > 18 || (text.size() > 1 && text.startsWith('0')))
        return -1;
    return text.toLongLong();
}

// The number N of a question file "N.lrn" (1 or more); 0 for any other name.
qint64 questionNumber(const QByteArray &name)
{
    if (!name.endsWith(".lrn"))
        return 0;
    // "12.lrn" loses its last four characters and gives 12; "0.lrn" and "01.lrn" both end as 0,
    // like a foreign name.
    const qint64 n = readNumber(name.chopped(4));
    return n > 0 ? n : 0;
}

enum class Parsed { Ok, Malformed, TooMany };

Parsed parse(const QByteArray &text, BankStatement *out)
{
    BankStatement s;
    // The flags turn away a second version or count line, which then falls to the last branch, and
    // show at the end that both lines were present.
    bool haveVersion = false, haveCount = false;
    QList<BankFile> questions;
    BankFile notes;
    QSet<qint64> seen;
    for (const StatementLine &line : statementLines(text)) {
        const QByteArray &key = line.key;
        const QByteArray &value = line.value;
        if (key == "version" && !haveVersion) {
            s.version = readNumber(value);
            if (s.version < 0)
                return Parsed::Malformed;
            haveVersion = true;
        } else if (key == "count" && !haveCount) {
            const qint64 count = readNumber(value);
            // This refuses 0 as well as the -1 of an unreadable number, so at least one question
            // file is required and questions.last() further down has an element.
            if (count < 1)
                return Parsed::Malformed;
            if (count > kMaxQuestionFiles)
                return Parsed::TooMany;
            s.count = int(count);
            haveCount = true;
        } else if (key == "file") {
            // Splitting at single spaces makes a doubled space yield an empty fourth part, which
            // is refused.
            const QList<QByteArray> parts = value.split(' ');
            if (parts.size() != 3)
                return Parsed::Malformed;
            BankFile f;
            f.name = QString::fromLatin1(parts.at(0));
            f.size = readNumber(parts.at(1));
            f.sha256 = QByteArray::fromHex(parts.at(2));
            // fromHex skips characters that are not hex digits, so the length tests alone are not
            // enough; encoding the bytes again and comparing shows that the text was pure hex, in
            // either case.
            if (f.size < 0 || parts.at(2).size() != 64 || f.sha256.size() != 32 ||
                f.sha256.toHex() != parts.at(2).toLower())
                return Parsed::Malformed;
            if (f.size > kMaxQuestionFileBytes)
                return Parsed::TooMany;
            const qint64 n = questionNumber(parts.at(0));
            if (n > 0) {
                // A number above the limit counts as TooMany, a repeated one as Malformed.
                if (seen.contains(n) || n > kMaxQuestionFiles)
                    return n > kMaxQuestionFiles ? Parsed::TooMany : Parsed::Malformed;
                seen.insert(n);
                questions.append(f);
            } else if (parts.at(0) == "notes.txt" && notes.name.isEmpty()) {
                notes = f;
            } else {
                return Parsed::Malformed;
            }
        } else {
            return Parsed::Malformed; // an unknown, repeated or keyless line
        }
    }
    if (!haveVersion || !haveCount || questions.size() != s.count)
        return Parsed::Malformed;
    // Exactly 1.lrn … count.lrn: as many distinct numbers as count, none above it.
    std::sort(questions.begin(), questions.end(), [](const BankFile &a, const BankFile &b) {
        // Ordered by number, because text order would put 10.lrn before 2.lrn.
        return questionNumber(a.name.toLatin1()) < questionNumber(b.name.toLatin1());
    });
    // With count=3 and the files 1, 2 and 4 the size matches, but the last number is 4, so the gap
    // at 3 is caught here.
    if (questionNumber(questions.last().name.toLatin1()) != s.count)
        return Parsed::Malformed;
    s.files = questions;
    // The notes join after the sort and the count check, so count covers question files alone.
    if (!notes.name.isEmpty())
        s.files.append(notes);
    *out = s;
    return Parsed::Ok;
}

} // namespace

const BankFile *BankStatement::find(const QString &name) const
{
    // The result points into files, so it lasts only until that list is changed or destroyed.
    for (const BankFile &f : files) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QString bankStatementName()
{
    return QStringLiteral("questions.release");
}

QString bankStatementSignatureName()
{
    return QStringLiteral("questions.release.sig");
}

BankCheck checkBankStatement(const QByteArray &text, const QByteArray &signatureFile,
                             const QString &publicKey, qint64 installedVersion,
                             BankStatement *out)
{
    const QByteArray key = ed25519PublicKey(publicKey);
    // The signature covers the exact bytes of text, so it is checked before anything is parsed; an
    // empty key also ends as NotVerified.
    if (key.isEmpty() || !verifyEd25519(text, ed25519Signature(signatureFile), key))
        return BankCheck::NotVerified;
    BankStatement s;
    switch (parse(text, &s)) {
    case Parsed::Malformed:
        return BankCheck::Malformed;
    case Parsed::TooMany:
        return BankCheck::TooMany;
    case Parsed::Ok:
        break;
    }
    // A server cannot roll a learner back to an older bank, even one signed by the publisher.
    if (installedVersion >= 0 && s.version < installedVersion)
        return BankCheck::Older;
    *out = s;
    return BankCheck::Ok;
}

QString bankStatementDeltaName(const QByteArray &earlierStatement)
{
    // Naming the delta by the hash of its base ties it to those exact bytes: a base differing in
    // one byte asks for another name.
    const QByteArray hash = QCryptographicHash::hash(earlierStatement, QCryptographicHash::Sha256);
    return bankStatementName() + QStringLiteral(".from-") +
           QString::fromLatin1(hash.toHex().left(16)) + QStringLiteral(".zst");
}

QString installedBankStatementFile()
{
    return QStringLiteral("doc\\questions.release");
}

QString bankVersionFile()
{
    return QStringLiteral("doc\\qver.txt");
}

qint64 readInstalledBankVersion()
{
    const QString path = resolvePath(bankVersionFile());
    if (!fileExists(path))
        return -1;
    TextList list;
    try {
        list.loadFromFile(path);
    } catch (const FileError &) {
        return -1;
    }
    // Surrounding blanks are dropped, and text that is not a plain number gives -1, the same
    // answer as a missing or unreadable file.
    return readNumber(list.value(0).trimmed().toLatin1());
}

bool writeInstalledBankVersion(qint64 version)
{
    // A negative number would be written with a sign, which readNumber refuses when it is read
    // back.
    if (version < 0)
        return false;
    try {
        TextList({QString::number(version)}).saveToFile(resolvePath(bankVersionFile()));
    } catch (const FileError &) {
        return false;
    }
    return true;
}
