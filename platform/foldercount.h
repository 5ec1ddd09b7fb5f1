#pragma once

#include <QString>
#include <functional>

// The number of files of a folder (as countFolderFiles counts them), kept between calls and
// counted again only when the folder may have changed.
//
// A folder's modification and change times move whenever an entry is added, removed or renamed,
// and a folder put in place of another (a staging folder renamed over it) has another identity.
// The kept count is trusted only while the folder's stamp is unchanged AND that stamp is older
// than the moment of the last count by more than the file system's time resolution: a change in
// the same clock tick as a count leaves the stamp as it was, so a young stamp is never trusted
// (the folder is counted on each call until its stamp has aged).
class FolderFileCount
{
public:
    using Clock = std::function<qint64()>; // nanoseconds since the epoch, the files' clock

    // margin: how old a stamp must be before it is trusted; 0 takes the margin of the folder's
    // file system (timeStampMargin).
    explicit FolderFileCount(qint64 marginNs = 0, Clock now = {});

    // The number of files in folder (a path as given, not resolved); 0 when it is no folder.
    int count(const QString &folder);
    // Forgets the kept count, so the next call counts.
    void invalidate();
    // How many times the folder was really counted (for tests and benchmarks).
    int recounts() const { return mRecounts; }

    // The stamp of a folder: identity and times, all zero when it is no folder.
    struct Stamp
    {
        qint64 modified = 0;
        qint64 changed = 0;
        quint64 device = 0;
        quint64 identity = 0;
        bool isFolder = false;
        bool operator==(const Stamp &o) const
        {
            return modified == o.modified && changed == o.changed && device == o.device &&
                   identity == o.identity && isFolder == o.isFolder;
        }
    };
    static Stamp stampOf(const QString &folder);
    static qint64 systemNow();
    // How old a stamp of this folder must be before a change could not share its clock tick:
    // 20 ms on local file systems whose stamps come from the kernel's tick (ext4, XFS, Btrfs,
    // tmpfs, overlays of them), two seconds anywhere else (FAT keeps two-second stamps; a
    // network file system's clock is another machine's).
    static qint64 timeStampMargin(const QString &folder);

private:
    qint64 mFixedMargin;
    qint64 mMargin;
    Clock mNow;
    QString mFolder;
    Stamp mStamp;
    qint64 mCountedAt = 0;
    int mCount = 0;
    bool mValid = false;
    int mRecounts = 0;
};
