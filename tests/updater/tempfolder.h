/*
 * Gives a test its own folder with a doc subfolder and makes it the process's current directory,
 * so code using relative paths works there.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A temporary program folder that the test changes into for its lifetime.
class TempFolder
{
public:
    TempFolder() : mOld(QDir::currentPath())
    {
        QDir(mDir.path()).mkdir(QStringLiteral("doc"));
        QDir::setCurrent(mDir.path());
    }
    // Runs before mDir deletes the folder, so the process has already left it.
    ~TempFolder() { QDir::setCurrent(mOld); }

    QString path() const { return mDir.path(); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(mDir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(mDir.filePath(name));
        // A missing file reads as empty, so exists() tells the two apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFileInfo::exists(mDir.filePath(name)); }
    QStringList entries() const
    {
        return QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private:
    QString mOld;
    QTemporaryDir mDir;
};
