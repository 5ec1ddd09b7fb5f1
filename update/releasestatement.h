#pragma once

// The publisher's signed release statement: a few lines naming the version, the executable's
// file name, its size and its SHA-256, signed with the publisher's Ed25519 key. The trainer
// checks the statement before it downloads the executable, so a file renamed to another
// version, an older build, or a changed file is never installed.

#include <QByteArray>
#include <QString>

// The largest program the trainer ever installs.
constexpr qint64 kMaxProgramBytes = 512LL * 1024 * 1024;

struct ReleaseStatement
{
    QString version;
    QString file;
    qint64 size = -1;
    QByteArray sha256; // 32 bytes

    // The statement's text: "version=", "file=", "size=", "sha256=" lines in any order, each
    // once, nothing else (blank lines aside). False when it is not such a text.
    static bool parse(const QByteArray &text, ReleaseStatement *out);
};

// The names of the statement and its signature on the server, beside the executable.
QString statementName(const QString &version);
QString statementSignatureName(const QString &version);

// True when both are versions (decimal digits) and the first is the greater number.
bool isNewerVersion(const QString &offered, const QString &installed);

enum class StatementCheck { Ok, NotVerified, NotNewer, TooLarge };

// Verifies the signature with the configured public key and that the statement is the one of
// the offered version: same version, the executable of that version, newer than the installed
// one, no larger than kMaxProgramBytes.
StatementCheck checkStatement(const QByteArray &text, const QByteArray &signatureFile,
                              const QString &publicKey, const QString &offeredVersion,
                              const QString &installedVersion, ReleaseStatement *out);
