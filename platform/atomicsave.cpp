// Whole-file writes that a crash cannot leave half done.

#include "platform/atomicsave.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Puts the new file in place of the old in one step: a reader or a crash sees one or the other.
bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                       reinterpret_cast<const wchar_t *>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    // Written to a new file beside the target, closed, then renamed over the target in one step,
    // so a crash at any moment leaves the old file or the new one whole; the handle is closed
    // before the rename, which Windows needs. The new file is made the way any file is made, so it
    // takes the mode the umask gives; a replaced file's mode is carried over. There is no flush to
    // the disk on every save: learner files are saved at every question step and a flush costs
    // about 10 ms there, while the rename alone already keeps each file whole after a crash.
    const QString target = resolvePath(path);
    const QFileInfo info(target);
    if (info.isDir())
        throw FileError(
            QStringLiteral("Cannot create file \"%1\". It is a folder.").arg(nativePath(path)));
    QFile temp;
    for (int attempt = 0; attempt < 100 && !temp.isOpen(); ++attempt) {
        temp.setFileName(
            info.absolutePath() + QLatin1Char('/') + info.fileName() +
            QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16,
                                          QLatin1Char('0')));
        if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
            temp.error() != QFileDevice::OpenError)
            break;
    }
    if (!temp.isOpen())
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(nativePath(path), temp.errorString()));
    const bool written = temp.write(bytes) == bytes.size() && temp.flush();
    const QString error = temp.errorString();
    temp.close();
    if (written && info.exists())
        QFile::setPermissions(temp.fileName(), QFile::permissions(target));
    if (!written || !replaceFile(temp.fileName(), target)) {
        QFile::remove(temp.fileName());
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(nativePath(path), written ? QString() : error)
                            .trimmed());
    }
}

bool saveAtomically(const QString &path, const QByteArray &bytes)
{
    try {
        writeWholeFile(path, bytes);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

QByteArray withCrLf(const QByteArray &text)
{
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return text;
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool saveTextAtomically(const QString &path, const QByteArray &text)
{
    return saveAtomically(path, withCrLf(text));
}
