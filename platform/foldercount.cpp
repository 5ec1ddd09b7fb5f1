/*
 * Counts a folder's files and answers later calls from memory while the folder's stamp shows no
 * change. count() takes a fresh stamp each time, compares it with the one kept from the last
 * count, and recounts when they differ or when the stamp was too young at that count. The margin
 * that decides what is too young is fixed by the caller or chosen from the file system type.
 */
#include "platform/foldercount.h"

#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#endif

FolderFileCount::FolderFileCount(qint64 marginNs, Clock now)
    : mFixedMargin(marginNs), mMargin(marginNs), mNow(now ? std::move(now) : Clock(&FolderFileCount::systemNow))
{
}

qint64 FolderFileCount::systemNow()
{
#ifdef Q_OS_UNIX
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
#else
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000LL;
#endif
}

FolderFileCount::Stamp FolderFileCount::stampOf(const QString &folder)
{
    Stamp s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return s;
    s.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
    s.changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000LL + st.st_ctim.tv_nsec;
    s.device = quint64(st.st_dev);
    s.identity = quint64(st.st_ino);
#else
    // No inode here: a folder put in place of another shows by its creation time instead.
    const QFileInfo fi(folder);
    if (!fi.isDir())
        return s;
    s.modified = fi.lastModified().toMSecsSinceEpoch() * 1'000'000LL;
    s.changed = fi.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000LL;
    s.identity = quint64(fi.birthTime().toMSecsSinceEpoch());
#endif
    s.isFolder = true;
    return s;
}

qint64 FolderFileCount::timeStampMargin(const QString &folder)
{
    constexpr qint64 kFine = 20'000'000LL;
    constexpr qint64 kCoarse = 2'000'000'000LL;
#ifdef Q_OS_LINUX
    struct statfs fs;
    if (statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return kCoarse;
    switch (quint32(fs.f_type)) {
    case 0xEF53u:     // ext2/3/4
    case 0x58465342u: // XFS
    case 0x9123683Eu: // Btrfs
    case 0x01021994u: // tmpfs
    case 0x794C7630u: // overlay
    case 0xF2F52010u: // F2FS
        return kFine;
    default:
        return kCoarse;
    }
#else
    Q_UNUSED(folder);
    return kCoarse;
#endif
}

void FolderFileCount::invalidate()
{
    mValid = false;
}

int FolderFileCount::count(const QString &folder)
{
    const Stamp stamp = stampOf(folder);
    // Measured from the last count, not from now: with a 20 ms margin, a folder changed 5 ms
    // before a count is counted again on the next call, and the first count made later than 20 ms
    // after the change settles it.
    const bool settled = mCountedAt - mStamp.modified > mMargin &&
                         mCountedAt - mStamp.changed > mMargin;
    if (mValid && folder == mFolder && stamp == mStamp && settled)
        return mCount;
    // The moment is taken before the listing, so a change during it makes the stamp young.
    mCountedAt = mNow();
    // The margin is looked up again only for another folder or device, which spares ordinary
    // recounts a statfs call.
    if (mFixedMargin == 0 && (folder != mFolder || !(stamp.device == mStamp.device)))
        mMargin = stamp.isFolder ? timeStampMargin(folder) : 0;
    mCount = stamp.isFolder ? countFolderFiles(folder) : 0;
    // The stamp kept is the one read before the listing, so a change made meanwhile shows as a
    // different stamp on the next call.
    mStamp = stamp;
    mFolder = folder;
    mValid = true;
    ++mRecounts;
    return mCount;
}
