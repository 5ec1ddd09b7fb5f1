#pragma once

// The updater's work without its window: read the new version from doc\ver.txt and put the
// downloaded trainer in the place of the installed one, so that a failure never leaves the
// folder without a trainer. All paths are relative to the working folder, the program folder.

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvid {

// The trainer's file name, and that of the downloaded executable of a version.
QString trainerName();
QString downloadedName(const QString &version);

// The lines of doc\ver.txt (names matched without regard to case); empty when it is missing or
// unreadable.
QStringList readVersionFile();

// True when the version can stand inside a file name: not empty, no folder separators, no
// control characters.
bool isUsableVersion(const QString &version);

enum class Outcome { Replaced, NoVersion, NoDownload, NotReplaced };

struct Result
{
    Outcome outcome;
    QString message; // what the learner is told when the outcome is not Replaced
};

// Puts a file in the place of another in one step, replacing it (std::filesystem::rename: a
// rename(2) on POSIX, MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows), so that the
// target name always names a whole file. False, with the system's reason, when it cannot.
bool replaceFile(const QString &from, const QString &to, QString *why);
using Replace = std::function<bool(const QString &from, const QString &to, QString *why)>;

// Replaces TarvirUvevavaz.exe by TarvirUvevavaz<version>.exe in one rename, trying again for up
// to waitMs while the old trainer is still ending (calling idle in between). When it cannot, the
// download is removed and the installed trainer stays.
Result replaceTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                      const Replace &replace = {});

// doc\oldver.txt, the version file as it was before the trainer recorded the new version.
QString previousVersionFile();
// Puts doc\oldver.txt back as doc\ver.txt (one rename); false when there is none to put back.
bool restorePreviousVersion();
// Removes doc\oldver.txt once the new version is in place.
void dropPreviousVersion();

} // namespace tarvid
