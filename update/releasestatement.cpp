#include "update/releasestatement.h"

#include "update/programupdate.h"
#include "update/signature.h"

#include <QList>

namespace {

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

} // namespace

bool ReleaseStatement::parse(const QByteArray &text, ReleaseStatement *out)
{
    ReleaseStatement s;
    bool haveVersion = false, haveFile = false, haveSize = false, haveHash = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return false;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "version" && !haveVersion) {
            s.version = QString::fromLatin1(value);
            haveVersion = isDigits(s.version);
        } else if (key == "file" && !haveFile) {
            s.file = QString::fromUtf8(value);
            haveFile = !s.file.isEmpty();
        } else if (key == "size" && !haveSize) {
            bool ok = false;
            s.size = value.toLongLong(&ok);
            haveSize = ok && s.size >= 0 && isDigits(QString::fromLatin1(value));
        } else if (key == "sha256" && !haveHash) {
            s.sha256 = QByteArray::fromHex(value);
            haveHash = value.size() == 64 && s.sha256.size() == 32 &&
                       s.sha256.toHex() == value.toLower();
        } else {
            return false; // an unknown or repeated line
        }
        if (!(key == "version" ? haveVersion
              : key == "file"  ? haveFile
              : key == "size"  ? haveSize
                               : haveHash))
            return false;
    }
    if (!(haveVersion && haveFile && haveSize && haveHash))
        return false;
    *out = s;
    return true;
}

QString statementName(const QString &version)
{
    return QStringLiteral("TarvirUvevavaz") + version + QStringLiteral(".release");
}

QString statementSignatureName(const QString &version)
{
    return statementName(version) + QStringLiteral(".sig");
}

bool isNewerVersion(const QString &offered, const QString &installed)
{
    if (!isDigits(offered) || !isDigits(installed))
        return false;
    const QString a = withoutLeadingZeros(offered);
    const QString b = withoutLeadingZeros(installed);
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

StatementCheck checkStatement(const QByteArray &text, const QByteArray &signatureFile,
                              const QString &publicKey, const QString &offeredVersion,
                              const QString &installedVersion, ReleaseStatement *out)
{
    const QByteArray key = ed25519PublicKey(publicKey);
    const QByteArray signature = ed25519Signature(signatureFile);
    if (key.isEmpty() || !verifyEd25519(text, signature, key))
        return StatementCheck::NotVerified;
    ReleaseStatement s;
    // A statement of another version (an old one under a new name) is not this release's.
    if (!ReleaseStatement::parse(text, &s) || s.version != offeredVersion ||
        s.file != downloadName(s.version))
        return StatementCheck::NotVerified;
    if (!isNewerVersion(s.version, installedVersion))
        return StatementCheck::NotNewer;
    if (s.size > kMaxProgramBytes)
        return StatementCheck::TooLarge;
    *out = s;
    return StatementCheck::Ok;
}
