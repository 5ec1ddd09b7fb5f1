#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

QString findEntry(const QString &folder, const QString &name)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return name;
}

} // namespace

QString resolvePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    const QStringList parts = p.split(QLatin1Char('/'));
    QString result;
    bool missing = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString name = part;
        if (!missing && !part.isEmpty() && part != QLatin1String(".") &&
            part != QLatin1String("..")) {
            const QString candidate = result.isEmpty() ? part : result + QLatin1Char('/') + part;
            if (!QFileInfo::exists(candidate)) {
                name = findEntry(result.isEmpty() && p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : result, part);
                if (name == part)
                    missing = true;
            }
        }
        if (i == 0)
            result = name;
        else
            result += QLatin1Char('/') + name;
    }
    return result;
}

namespace {

// One look at the path as written (the common case: the program's own spelling), and the
// case-blind search only when that finds nothing.
QFileInfo entryInfo(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo direct(p);
    if (p.isEmpty() || direct.exists())
        return direct;
    return QFileInfo(resolvePath(p));
}

} // namespace

bool fileExists(const QString &path)
{
    const QFileInfo fi = entryInfo(path);
    return fi.exists() && !fi.isDir();
}

bool folderExists(const QString &path)
{
    return entryInfo(path).isDir();
}

QString fileIdentity(const QString &resolved)
{
#ifdef Q_OS_UNIX
    // One stat, and no time-zone conversion (which reads the zone file on every call).
    struct stat st;
    if (stat(QFile::encodeName(resolved).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
#else
    const QFileInfo info(resolved);
    if (!info.isFile())
        return {};
    return info.absoluteFilePath() + QLatin1Char(':') + QString::number(info.size()) +
           QLatin1Char(':') +
           QString::number(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
#endif
}

bool deleteFile(const QString &path)
{
    const QString p = resolvePath(path);
    if (!QFileInfo::exists(p))
        return true;
    return QFile::remove(p);
}

QString nativePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(p);
}

int countFolderFiles(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Counted from the raw listing: the entry types come with it, so only links and entries of
    // unknown type need a look of their own. Much cheaper than a QFileInfo per entry on large
    // folders, and counted alike.
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return 0;
    int n = 0;
    while (const dirent *e = readdir(dir)) {
        if (e->d_type == DT_DIR)
            continue;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            const QByteArray full = path + '/' + e->d_name;
            if (stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue; // a folder, or a link to one
        }
        ++n;
    }
    closedir(dir);
    return n;
#else
    if (!QFileInfo(folder).isDir())
        return 0;
    return int(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
#endif
}
