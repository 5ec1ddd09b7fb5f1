#include "updater/replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

namespace tarvid {

namespace {

const char *const kAside = "TarvirUvevavaz.old";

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

bool defaultRename(const QString &from, const QString &to)
{
    return QFile::rename(from, to);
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

bool waitUntilReplaceable(const QString &path, int timeoutMs, const std::function<void()> &idle)
{
    for (int waited = 0;; waited += 100) {
        if (!QFileInfo::exists(path))
            return true;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) // appends nothing, changes nothing
            return true;
        if (waited >= timeoutMs)
            return false;
        if (idle)
            idle();
        QThread::msleep(100);
    }
}

Result replaceTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                      const Rename &renameFn)
{
    const Rename rename = renameFn ? renameFn : Rename(defaultRename);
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
    if (!waitUntilReplaceable(trainer, waitMs, idle))
        return {Outcome::TrainerBusy,
                QStringLiteral("%1 is still running, so the update could not be installed. "
                               "Close the trainer and start TarvidErevuz.exe again.")
                    .arg(trainerName())};

    const QString notReplaced =
        QStringLiteral("%1 could not be put in the place of %2; the installed version was kept.")
            .arg(downloadedName(version), trainerName());
    const bool hadTrainer = QFileInfo::exists(trainer);
    const QString aside = QString::fromLatin1(kAside);
    if (hadTrainer) {
        QFile::remove(aside); // left over from an earlier attempt
        if (!rename(trainer, aside))
            return {Outcome::NotReplaced, notReplaced};
    }
    if (!rename(download, trainerName())) {
        if (hadTrainer)
            rename(aside, trainer);
        return {Outcome::NotReplaced, notReplaced};
    }
    makeExecutable(trainerName());
    if (hadTrainer)
        QFile::remove(aside);
    return {Outcome::Replaced, QString()};
}

} // namespace tarvid
