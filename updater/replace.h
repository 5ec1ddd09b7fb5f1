#pragma once

// The updater's work without its window: read the version to install and put the downloaded
// trainer in the place of the installed one, so that a failure never leaves the folder without a
// trainer. All paths are relative to the working folder, the program folder.
//
// The trainer hands the update over in files (the updater takes no arguments): it writes the new
// version to doc\newver.txt and starts the updater. The updater keeps the installed trainer as
// TarvirUvevavaz.old, puts the new one in its place, and only then writes doc\ver.txt. It starts
// the new trainer and waits for it to write doc\started.txt (its version) once its window is
// shown; when that does not come, the old trainer and doc\ver.txt go back. A trainer of an
// earlier release writes doc\ver.txt itself (keeping the old one as doc\oldver.txt) and no
// doc\newver.txt; the updater then swaps in one step as it always did.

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
                      const Replace &replace = replaceFile);

// doc\newver.txt, the version the trainer handed over; empty when there is none.
QString readPendingVersion();
void dropPendingVersion();

// doc\ver.txt's bytes as they are, so that they can be put back exactly; false when missing.
bool readVersionBytes(QByteArray *bytes);
// Writes doc\ver.txt (a new file renamed over the old one); hadFile false removes it instead.
bool writeVersionBytes(const QByteArray &bytes, bool hadFile = true);

// TarvirUvevavaz.old: the installed trainer while a new one proves itself.
QString keptTrainerName();

// Moves TarvirUvevavaz.exe aside as TarvirUvevavaz.old and TarvirUvevavaz<version>.exe in its
// place, trying again for up to waitMs while the old trainer is still ending. When the second
// step fails the old trainer goes back. When it cannot, the download is removed.
Result swapTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                   const Replace &replace = replaceFile);
// Puts TarvirUvevavaz.old back as TarvirUvevavaz.exe (trying for up to waitMs while the new
// trainer may still be ending); false, with the reason, when it cannot.
bool restoreKeptTrainer(int waitMs, const std::function<void()> &idle, QString *why);
void dropKeptTrainer();

// doc\started.txt: a running trainer's report of its version.
QString startedReportFile();
void dropStartedReport();
// True once doc\started.txt names the version.
bool startedReportNames(const QString &version);

// doc\oldver.txt, the version file as it was before the trainer recorded the new version.
QString previousVersionFile();
// Puts doc\oldver.txt back as doc\ver.txt (one rename); false when there is none to put back.
bool restorePreviousVersion();
// Removes doc\oldver.txt once the new version is in place.
void dropPreviousVersion();

} // namespace tarvid
