/*
 * Gives a test its own temporary working directory and routes messages and launches into lists it
 * can inspect. The constructor makes the folders, changes into the directory and installs both
 * handlers, and the destructor undoes these process-wide changes. The helpers build full paths
 * from mDir, while code that uses relative names depends on the current directory, so a second
 * live instance would pull the first one's test elsewhere.
 */
#include "tests/support/programfolder.h"

#include "platform/launch.h"
#include "platform/message.h"
#include "platform/textlist.h"

#include <QFile>
#include <QImage>

ProgramFolder::ProgramFolder(bool withQuestionsFolder)
{
    // Has to be read before setCurrent below, or the destructor would go back to the temporary
    // folder.
    mOldCurrent = QDir::currentPath();
    QDir root(mDir.path());
    root.mkdir(QStringLiteral("doc"));
    root.mkdir(QStringLiteral("images"));
    root.mkdir(QStringLiteral("adds"));
    if (withQuestionsFolder)
        root.mkdir(QStringLiteral("Questions"));
    QDir::setCurrent(mDir.path());
    setMessageSink([this](const QString &text) { messages.append(text); });
    setLaunchHook([this](const QString &name) {
        launches.append(name);
        return true;
    });
}

ProgramFolder::~ProgramFolder()
{
    // Both handlers capture this, so they are taken out before the lists they append to are
    // destroyed.
    setMessageSink({});
    setLaunchHook({});
    // Members are destroyed after this body, so the process has left the folder by the time mDir
    // removes it; Windows refuses to delete a current directory.
    QDir::setCurrent(mOldCurrent);
}

void ProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString full = mDir.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void ProgramFolder::writeLines(const QString &relative, const QStringList &lines) const
{
    write(relative, TextList::encode(lines, TextEncoding::Ansi));
}

QByteArray ProgramFolder::read(const QString &relative) const
{
    QFile f(mDir.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ProgramFolder::lines(const QString &relative) const
{
    return exists(relative) ? TextList::decode(read(relative)) : QStringList();
}

bool ProgramFolder::exists(const QString &relative) const
{
    return QFileInfo::exists(mDir.filePath(relative));
}

void ProgramFolder::writeQuestions(int n) const
{
    for (int i = 1; i <= n; ++i)
        writeLines(QStringLiteral("Questions/%1.lrn").arg(i), questionLines(i));
}

void ProgramFolder::writePicture(const QString &name) const
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString full = mDir.filePath(QStringLiteral("images/") + name + QStringLiteral(".png"));
    QDir().mkpath(QFileInfo(full).absolutePath());
    img.save(full);
}

QStringList questionLines(int n, const QString &key, const QString &category,
                          const QString &picture)
{
    return {QStringLiteral("Question %1 stem").arg(n),
            QStringLiteral("A. statement a"),
            QStringLiteral("B. statement b"),
            QStringLiteral("C. statement c"),
            QStringLiteral("1. A is the correct answer"),
            QStringLiteral("2. B is the correct answer"),
            QStringLiteral("3. A and B are correct"),
            QStringLiteral("4. All above are correct"),
            key,
            category,
            picture};
}
