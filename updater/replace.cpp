#include "updater/replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <filesystem>
#include <system_error>

namespace tarvid {

namespace {

// The stored spelling of a name of the working folder, matched without regard to case.
QString findEntry(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (dir.exists(name))
        return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder.isEmpty() ? e : folder + QLatin1Char('/') + e;
    }
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return utf16(bytes.mid(2));
    }
    return QString::fromLatin1(bytes); // a version is digits; the code page does not matter
}

void makeExecutable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

} // namespace

QString trainerName()
{
    return QStringLiteral("TarvirUvevavaz.exe");
}

QString downloadedName(const QString &version)
{
    return QStringLiteral("TarvirUvevavaz") + version + QStringLiteral(".exe");
}

QStringList readVersionFile()
{
    QFile f(findEntry(findEntry(QString(), QStringLiteral("doc")), QStringLiteral("ver.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool isUsableVersion(const QString &version)
{
    if (version.isEmpty() || version == QLatin1String(".") || version == QLatin1String(".."))
        return false;
    for (const QChar c : version) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool replaceFile(const QString &from, const QString &to, QString *why)
{
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemAbsoluteFilePath(),
                            QFileInfo(to).filesystemAbsoluteFilePath(), error);
    if (error && why)
        *why = QString::fromStdString(error.message());
    return !error;
}

Result replaceTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                      const Replace &replaceFn)
{
    const Replace replace = replaceFn ? replaceFn : Replace(replaceFile);
    if (!isUsableVersion(version))
        return {Outcome::NoVersion,
                QStringLiteral("doc\\ver.txt names no new version, so there is nothing to "
                               "install.")};
    const QString download = findEntry(QString(), downloadedName(version));
    if (!QFileInfo(download).isFile())
        return {Outcome::NoDownload,
                QStringLiteral("The update %1 was not found, so nothing was changed.")
                    .arg(downloadedName(version))};

    const QString trainer = findEntry(QString(), trainerName());
    QString why;
    // The trainer that started us may still be ending; on some systems its file cannot be
    // replaced until it has.
    for (int waited = 0;; waited += 100) {
        if (replace(download, trainer, &why)) {
            makeExecutable(trainer);
            return {Outcome::Replaced, QString()};
        }
        if (waited >= waitMs)
            break;
        if (idle)
            idle();
        QThread::msleep(100);
    }
    QFile::remove(download);
    return {Outcome::NotReplaced,
            QStringLiteral("%1 could not be replaced (%2), so the update was not installed; "
                           "the installed version was kept.")
                .arg(trainerName(), why)};
}

QString previousVersionFile()
{
    return findEntry(findEntry(QString(), QStringLiteral("doc")), QStringLiteral("oldver.txt"));
}

bool restorePreviousVersion()
{
    const QString previous = previousVersionFile();
    if (!QFileInfo(previous).isFile())
        return false;
    const QString current =
        findEntry(findEntry(QString(), QStringLiteral("doc")), QStringLiteral("ver.txt"));
    return replaceFile(previous, current, nullptr);
}

void dropPreviousVersion()
{
    QFile::remove(previousVersionFile());
}

} // namespace tarvid
