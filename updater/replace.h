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

// Waits until the file is gone or can be opened for writing, which it cannot while the program
// it holds is running. Calls idle between checks. False when the time ran out.
bool waitUntilReplaceable(const QString &path, int timeoutMs, const std::function<void()> &idle);

enum class Outcome { Replaced, NoVersion, NoDownload, TrainerBusy, NotReplaced };

struct Result
{
    Outcome outcome;
    QString message; // what the learner is told when the outcome is not Replaced
};

// A rename that fails when the new name exists (the default is QFile::rename).
using Rename = std::function<bool(const QString &from, const QString &to)>;

// Replaces TarvirUvevavaz.exe by TarvirUvevavaz<version>.exe: waits up to waitMs for the old
// trainer to end, sets the old file aside, renames the new one into place and drops the old one;
// when the new one cannot be renamed, the old one is put back.
Result replaceTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                      const Rename &rename = {});

} // namespace tarvid
