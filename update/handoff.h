#pragma once

// The files through which the trainer and the updater TarvidErevuz hand a program update over
// (the updater takes no arguments and shares no code with the trainer, so these names are
// written out again in updater/). Paths are relative to the program folder.
//
// - doc\newver.txt: the version the downloaded TarvirUvevavaz<V>.exe holds, written by the
//   trainer just before it starts the updater. The trainer leaves doc\ver.txt alone: the updater
//   writes it only once the new program is in place.
// - doc\started.txt: the version of a trainer that has shown its window. The updater removes it,
//   starts the new trainer and waits for it; without it the old trainer comes back.

#include <QString>

// The version of a program folder whose doc\ver.txt is missing or empty: the first release.
inline QString defaultVersion() { return QStringLiteral("1001"); }

QString pendingVersionFile(); // doc\newver.txt
QString startedReportFile();  // doc\started.txt

// The line an updater that takes doc\newver.txt carries in its file (updater/main.cpp).
inline const char *handOffMark() { return "TarvidErevuz hand-off: doc\\newver.txt"; }
// Whether the updater file carries that line. An updater of the first releases (a program folder
// first installed from one keeps its updater, as an update brings only the trainer) does not,
// and reads the new version from doc\ver.txt instead. A file that cannot be read counts as new:
// starting it fails anyway.
bool updaterTakesPendingVersion(const QString &updaterFile);
// The first releases' hand-off, for their updater: doc\oldver.txt keeps the version file as it
// is and doc\ver.txt names the new version (that updater puts the old file back when the swap
// fails). False when either cannot be written.
bool writeVersionForEarlyUpdater(const QString &version);
// Takes that hand-off back when the updater could not be started.
void undoVersionForEarlyUpdater();

// Writes doc\newver.txt atomically; false when it cannot be written (then nothing may be handed
// over).
bool writePendingVersion(const QString &version);

// Tells a waiting updater that this trainer runs: writes doc\started.txt with the version the
// window shows. Called once the main window is on screen; a trainer started without an updater
// writes it too, which is harmless. Errors are ignored: the updater then puts the old trainer
// back, which is the safe side.
void reportTrainerStarted(const QString &version);
