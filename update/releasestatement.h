#pragma once

// The publisher's signed release statement: a few lines naming the product, the platform, the
// version, the executable's file name on the server, its size, its SHA-256 and the release
// date, signed with the publisher's Ed25519 key. The trainer checks the statement before it
// downloads the executable, so a file renamed to another version, an older build, a build for
// another platform or a changed file is never installed.
//
// Beside it the publisher signs a "latest" statement per platform, naming the newest version
// and its date, so the trainer can tell how old the newest release it has seen is.

#include <QByteArray>
#include <QDate>
#include <QString>

// The largest program the trainer ever installs.
constexpr qint64 kMaxProgramBytes = 512LL * 1024 * 1024;

// The product every statement of this trainer names.
QString productName(); // "TarvirUvevavaz"

// The names on the update server of one platform's release of a version, and the name the
// downloaded program takes in the program folder (the one the updater looks for). Windows keeps
// the names of the first releases (ver.txt, TarvirUvevavaz<V>.exe, …); other platforms carry
// their name: ver-linux-x86_64.txt, TarvirUvevavaz<V>-linux-x86_64.exe, ….
struct ReleaseFileNames
{
    QString versionFile;     // ver.txt / ver-<platform>.txt: the offered version
    QString program;         // the executable on the server
    QString statement;       // its release statement
    QString signature;       // the statement's signature
    QString latest;          // latest-<platform>.release
    QString latestSignature; // latest-<platform>.release.sig
    QString deltas;          // the signed list of the program's deltas: <program base>.deltas
    QString deltasSignature; // its signature
    QString download;        // TarvirUvevavaz<V>.exe in the program folder
    QString deltaDownload;   // TarvirUvevavaz<V>.delta in the program folder, while it is applied
};
ReleaseFileNames releaseFileNames(const QString &platform, const QString &version);
// The delta on the server that turns the program whose SHA-256 is fromSha256 (32 bytes) into the
// release's: <program base>-from-<the first 16 hex digits of fromSha256>.zst.
QString deltaFileName(const QString &platform, const QString &version,
                      const QByteArray &fromSha256);

struct ReleaseStatement
{
    QString product;
    QString platform;
    QString version;
    QString file;
    qint64 size = -1;
    QByteArray sha256; // 32 bytes
    QDate date;

    // The statement's text: "version=", "file=", "size=", "sha256=" lines and, in statements
    // bound to a platform, "product=", "platform=" and "date=" (YYYY-MM-DD) lines; in any order,
    // each once, nothing else (blank lines aside). False when it is not such a text.
    static bool parse(const QByteArray &text, ReleaseStatement *out);
};


// True when both are versions (decimal digits) and the first is the greater number.
bool isNewerVersion(const QString &offered, const QString &installed);

enum class StatementCheck {
    Ok,
    NotVerified,   // no valid signature, or a statement of another version or file
    NotNewer,      // not newer than the installed version
    TooLarge,      // a program larger than kMaxProgramBytes
    WrongPlatform, // signed for another product or another platform
};

// Verifies the signature with the configured public key and that the statement is the one of
// the offered version for this product and platform: product and platform as given, same
// version, the server file releaseFileNames(platform, version).program, a date, newer than the
// installed one, no larger than kMaxProgramBytes.
StatementCheck checkStatement(const QByteArray &text, const QByteArray &signatureFile,
                              const QString &publicKey, const QString &platform,
                              const QString &offeredVersion, const QString &installedVersion,
                              ReleaseStatement *out);

// The signed latest-<platform>.release: "product=", "platform=", "version=" and "date=" lines.
struct LatestStatement
{
    QString product;
    QString platform;
    QString version;
    QDate date;

    static bool parse(const QByteArray &text, LatestStatement *out);
};

enum class LatestCheck { Ok, NotVerified, WrongPlatform, Malformed };

// Verifies the latest statement with the configured public key and that it is this product's
// and platform's.
LatestCheck checkLatestStatement(const QByteArray &text, const QByteArray &signatureFile,
                                 const QString &publicKey, const QString &platform,
                                 LatestStatement *out);

// Whole days from the release date to today (0 on the day itself; negative for a date to come).
qint64 releaseAgeDays(const QDate &released, const QDate &today = QDate::currentDate());
