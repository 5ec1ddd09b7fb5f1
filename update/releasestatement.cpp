/*
 * Names a release's files on the update server and decides whether a signed statement about it may
 * be acted on. Both check functions take the same path: the signature is verified over the raw
 * bytes, the text is then parsed strictly, and the parsed fields are compared with what the caller
 * expects. The caller's struct is written only after every test has passed, so a refusal leaves it
 * as it was.
 */
#include "update/releasestatement.h"

#include "update/signature.h"
#include "update/statementlines.h"

#include <QMap>

namespace {

// Decimal digits only; a character beyond Latin-1 becomes '?' and so is none.
bool isDigits(const QString &text)
{
    return isDecimalDigits(text.toLatin1());
}

// The loop stops before the last digit, so "007" becomes "7" and "000" becomes "0" rather than an
// empty text.
QString withoutLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// YYYY-MM-DD, a real day.
QDate readDate(const QByteArray &value)
{
    // An invalid date is the failure value, which callers test with isValid(); the 30th of
    // February gives one too.
    if (value.size() != 10)
        return {};
    return QDate::fromString(QString::fromLatin1(value), QStringLiteral("yyyy-MM-dd"));
}

// A missing or unreadable key refuses every statement. An unreadable signature comes back empty
// and fails the length test in verifyEd25519.
bool verified(const QByteArray &text, const QByteArray &signatureFile, const QString &publicKey)
{
    const QByteArray key = ed25519PublicKey(publicKey);
    const QByteArray signature = ed25519Signature(signatureFile);
    return !key.isEmpty() && verifyEd25519(text, signature, key);
}

} // namespace

QString productName()
{
    return QStringLiteral("TarvirUvevavaz");
}

ReleaseFileNames releaseFileNames(const QString &platform, const QString &version)
{
    // The Windows names are those of the releases before platforms were named, so trainers of
    // those releases still find their updates.
    const bool first = platform == QLatin1String("windows-x86_64");
    // For platform linux-x86_64 and version 12 the base is TarvirUvevavaz12-linux-x86_64; the
    // program, its statement and its delta list all build on it.
    const QString suffix = first ? QString() : QLatin1Char('-') + platform;
    const QString base = productName() + version + suffix;
    ReleaseFileNames n;
    n.versionFile = first ? QStringLiteral("ver.txt") : QStringLiteral("ver-%1.txt").arg(platform);
    n.program = base + QStringLiteral(".exe");
    n.statement = base + QStringLiteral(".release");
    n.signature = n.statement + QStringLiteral(".sig");
    n.latest = QStringLiteral("latest-%1.release").arg(platform);
    n.latestSignature = n.latest + QStringLiteral(".sig");
    n.deltas = base + QStringLiteral(".deltas");
    n.deltasSignature = n.deltas + QStringLiteral(".sig");
    // The local names leave the platform out, so they are the same on every platform.
    n.download = productName() + version + QStringLiteral(".exe");
    n.deltaDownload = productName() + version + QStringLiteral(".delta");
    return n;
}

QString deltaFileName(const QString &platform, const QString &version,
                      const QByteArray &fromSha256)
{
    const QString program = releaseFileNames(platform, version).program;
    // Cuts off the four characters of ".exe"; eight hash bytes print as sixteen hex digits.
    return program.left(program.size() - 4) + QStringLiteral("-from-") +
           QString::fromLatin1(fromSha256.left(8).toHex()) + QStringLiteral(".zst");
}

bool ReleaseStatement::parse(const QByteArray &text, ReleaseStatement *out)
{
    QMap<QByteArray, QByteArray> v;
    if (!statementFields(text, {"product", "platform", "version", "file", "size", "sha256", "date"},
                         &v))
        return false;
    // The product, platform and date may be absent here; checkStatement is what refuses a
    // statement without them.
    if (!v.contains("version") || !v.contains("file") || !v.contains("size") ||
        !v.contains("sha256"))
        return false;
    ReleaseStatement s;
    s.version = QString::fromLatin1(v.value("version"));
    s.file = QString::fromUtf8(v.value("file"));
    const QByteArray size = v.value("size");
    const QByteArray hash = v.value("sha256");
    bool sizeOk = false;
    s.size = size.toLongLong(&sizeOk);
    s.sha256 = QByteArray::fromHex(hash);
    // toLongLong also accepts a sign and fromHex skips characters that are not hex, so the texts
    // themselves are tested too: "+5" fails isDecimalDigits, and the hash must come back from its
    // bytes unchanged. toHex writes lower case, hence toLower for a hash given in capitals.
    if (!isDigits(s.version) || s.file.isEmpty() || !sizeOk || s.size < 0 ||
        !isDecimalDigits(size) || hash.size() != 64 || s.sha256.size() != 32 ||
        s.sha256.toHex() != hash.toLower())
        return false;
    // A key with nothing after its '=' is refused, so an empty product in the result means that
    // the line was absent.
    if (v.contains("product")) {
        s.product = QString::fromUtf8(v.value("product"));
        if (s.product.isEmpty())
            return false;
    }
    if (v.contains("platform")) {
        s.platform = QString::fromUtf8(v.value("platform"));
        if (s.platform.isEmpty())
            return false;
    }
    if (v.contains("date")) {
        s.date = readDate(v.value("date"));
        if (!s.date.isValid())
            return false;
    }
    *out = s;
    return true;
}

bool isNewerVersion(const QString &offered, const QString &installed)
{
    if (!isDigits(offered) || !isDigits(installed))
        return false;
    // The numbers are compared as text, so a long version cannot overflow. Without leading zeros
    // the longer one is greater: "0100" against "99" is three digits against two. At equal length,
    // text order is number order.
    const QString a = withoutLeadingZeros(offered);
    const QString b = withoutLeadingZeros(installed);
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

StatementCheck checkStatement(const QByteArray &text, const QByteArray &signatureFile,
                              const QString &publicKey, const QString &platform,
                              const QString &offeredVersion, const QString &installedVersion,
                              ReleaseStatement *out)
{
    // The signature comes before parsing, so no field of an unverified text is acted on.
    if (!verified(text, signatureFile, publicKey))
        return StatementCheck::NotVerified;
    ReleaseStatement s;
    if (!ReleaseStatement::parse(text, &s))
        return StatementCheck::NotVerified;
    if (s.product.isEmpty() || s.platform.isEmpty() || !s.date.isValid())
        return StatementCheck::NotVerified;
    // A release of another product or for another platform would replace the trainer with a
    // program that does not run here.
    if (s.product != productName() || s.platform != platform)
        return StatementCheck::WrongPlatform;
    // A statement of another version (an old one under a new name) is not this release's.
    if (s.version != offeredVersion ||
        s.file != releaseFileNames(platform, offeredVersion).program)
        return StatementCheck::NotVerified;
    // The version equals the offered one character for character by now; "07" offered as "7" was
    // refused above.
    if (!isNewerVersion(s.version, installedVersion))
        return StatementCheck::NotNewer;
    // A size of exactly 536870912 bytes still passes.
    if (s.size > kMaxProgramBytes)
        return StatementCheck::TooLarge;
    *out = s;
    return StatementCheck::Ok;
}

bool LatestStatement::parse(const QByteArray &text, LatestStatement *out)
{
    QMap<QByteArray, QByteArray> v;
    // Unknown and repeated keys are already refused, so four entries mean that each of the four
    // keys is present.
    if (!statementFields(text, {"product", "platform", "version", "date"}, &v) || v.size() != 4)
        return false;
    LatestStatement s;
    s.product = QString::fromUtf8(v.value("product"));
    s.platform = QString::fromUtf8(v.value("platform"));
    s.version = QString::fromLatin1(v.value("version"));
    s.date = readDate(v.value("date"));
    if (s.product.isEmpty() || s.platform.isEmpty() || !isDigits(s.version) || !s.date.isValid())
        return false;
    *out = s;
    return true;
}

LatestCheck checkLatestStatement(const QByteArray &text, const QByteArray &signatureFile,
                                 const QString &publicKey, const QString &platform,
                                 LatestStatement *out)
{
    if (!verified(text, signatureFile, publicKey))
        return LatestCheck::NotVerified;
    LatestStatement s;
    // Malformed means that the signature was good but the signed text could not be read.
    if (!LatestStatement::parse(text, &s))
        return LatestCheck::Malformed;
    if (s.product != productName() || s.platform != platform)
        return LatestCheck::WrongPlatform;
    *out = s;
    return LatestCheck::Ok;
}

// Released on the 1st and asked on the 11th of a month gives 10. QDate also gives 0 when either
// date is invalid, so validity has to be tested beforehand.
qint64 releaseAgeDays(const QDate &released, const QDate &today)
{
    return released.daysTo(today);
}
