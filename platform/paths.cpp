#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool fileExists(const QString &path)
{
    QFileInfo fi(resolvePath(path));
    return fi.exists() && !fi.isDir();
}

bool folderExists(const QString &path)
{
    return QFileInfo(resolvePath(path)).isDir();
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
