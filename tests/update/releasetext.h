#pragma once

// Release statements as the publisher's script writes them, for the update tests.

#include "platform/platforminfo.h"
#include "update/releasestatement.h"

#include <QCryptographicHash>
#include <QString>

// The statement of a program release for a platform (this trainer's by default); size -1 takes
// the program's own size.
inline QByteArray releaseStatementOf(const QString &version, const QByteArray &exe,
                                     qint64 size = -1, const QString &platform = platformName(),
                                     QString file = QString())
{
    if (file.isEmpty())
        file = releaseFileNames(platform, version).program;
    return QStringLiteral("product=TarvirUvevavaz\nplatform=%1\nversion=%2\nfile=%3\nsize=%4\n"
                          "sha256=%5\ndate=2026-12-01\n")
        .arg(platform, version, file)
        .arg(size < 0 ? exe.size() : size)
        .arg(QString::fromLatin1(QCryptographicHash::hash(exe, QCryptographicHash::Sha256).toHex()))
        .toUtf8();
}

// The names of this trainer's platform on the server.
inline ReleaseFileNames serverNames(const QString &version)
{
    return releaseFileNames(platformName(), version);
}
